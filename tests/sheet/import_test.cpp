// Import of tab-separated text and of dBASE III tables (written here with shapelib) into the
// sheet; size limits and messages through the modal script.
#include <gtest/gtest.h>

#include <shapefil.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/fw/modal.h"
#include "platform/fw/msgmeter.h"
#include "platform/grid/gridlib.h"
#include "platform/rt/files.h"
#include "sheet/import.h"
#include "sheet/textreader.h"
#include "sheet/ttab.h"

using fw::ModalScript;

namespace {

// A fresh sheet, scripted dialogs and a temporary directory for one import test. An import that
// fills cells shows a progress dialog and needs meter() called before it, while a refusal needs an
// answer for its message box instead. Unused answers fail the test at its end, so the two cannot
// be mixed up.
struct Import : ::testing::Test {
    ModalScript script;
    TTab tab;
    std::string dir;
    void SetUp() override
    {
        tab.Init();
        // mkdtemp writes the final name over the six X, so the template has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/zup_import_XXXXXX";
        dir = mkdtemp(tmpl);
    }
    void TearDown() override
    {
        EXPECT_EQ(script.unused(), 0u);
        std::string cmd = "rm -rf '" + dir + "'";
        (void)std::system(cmd.c_str());
    }
    std::string file(const std::string& name, const std::string& bytes)
    {
        // Writing the same name again replaces the earlier file, which lets a loop reuse one name
        // for all its inputs.
        std::string p = dir + "/" + name;
        rt::writeFile(p, bytes);
        return p;
    }
    // The progress dialog of an import that gets as far as filling the cells.
    void meter() { script.answer(); }
    // The whole stored text of a cell (GetText reads 99 characters at most).
    const std::string& raw(int r, int c) { return tab.control()->model.text(r, c); }
};

// Smallest table for the cancel test: one field named A and one record holding 1.
std::string makeDbfForCancel(const std::string& path)
{
    DBFHandle h = DBFCreate(path.c_str());
    DBFAddField(h, "A", FTInteger, 4, 0);
    DBFWriteIntegerAttribute(h, 0, 0, 1);
    DBFClose(h);
    return path;
}

// ---- text -------------------------------------------------------------------------------------

TEST_F(Import, EveryLineEndGivesTheSameSheet)
{
    // The five inputs hold the same two lines and differ in their line ends alone, including a
    // last line without one and two kinds within one file.
    const std::vector<std::pair<const char*, std::string>> inputs = {
        {"CR LF", "a\tb\r\n1\t2,5\r\n"},
        {"LF", "a\tb\n1\t2,5\n"},
        {"CR", "a\tb\r1\t2,5\r"},
        {"no end", "a\tb\r\n1\t2,5"},
        {"mixed", "a\tb\n1\t2,5\r"},
    };
    for (const auto& [name, bytes] : inputs) {
        SCOPED_TRACE(name);
        long cols = 0, rows = 0;
        std::string p = file("t.txt", bytes);
        // Counts columns and rows without touching a sheet; the import that follows must arrive at
        // the same size.
        GETEXCELFO(p, cols, rows);
        EXPECT_EQ(cols, 2);
        EXPECT_EQ(rows, 2);
        meter();
        ASSERT_TRUE(IMPORT_TXT(tab, p, 1, 1));
        EXPECT_EQ(tab.GetText(1, 1), "a");
        EXPECT_EQ(tab.GetText(1, 2), "b");
        EXPECT_DOUBLE_EQ(tab.uGetVal(2, 1).num(), 1.0);
        EXPECT_DOUBLE_EQ(tab.uGetVal(2, 2).num(), 2.5);
        EXPECT_EQ(tab.GetText(2, 2), "2.50");
        // The last used cell shows that no line end produced an extra, empty row.
        EXPECT_EQ(tab.GetLstRowCol(), std::make_pair(2, 2));
    }
}

TEST_F(Import, CrFollowedByAnotherByteKeepsIt)
{
    // A lone CR ends a line, so the reader has to look at the byte after it to recognise CR LF.
    // That byte is b here and belongs to the next line.
    std::string p = file("t.txt", "a\rb\r\n");
    meter();
    ASSERT_TRUE(IMPORT_TXT(tab, p, 1, 1));
    EXPECT_EQ(tab.GetText(1, 1), "a");
    EXPECT_EQ(tab.GetText(2, 1), "b");
}

TEST_F(Import, DataEndAtNulAndCtrlZ)
{
    // The explicit length keeps the bytes behind the NUL in the file; without it the string would
    // end there and the test would prove nothing.
    std::string withNul("x\t1\r\n\0y\t2\r\n", 12);
    meter();
    ASSERT_TRUE(IMPORT_TXT(tab, file("n.txt", withNul), 1, 1));
    EXPECT_EQ(tab.GetText(1, 1), "x");
    EXPECT_EQ(tab.GetText(2, 1), "");
    // The line behind the NUL would have given a second row. Row 1, column 2 as the last used cell
    // shows that reading stopped.
    EXPECT_EQ(tab.GetLstRowCol(), std::make_pair(1, 2));

    meter();

    ASSERT_TRUE(IMPORT_TXT(tab, file("z.txt", "p\r\nq\x1Ar\r\n"), 1, 1));
    EXPECT_EQ(tab.GetText(1, 1), "p");
    EXPECT_EQ(tab.GetText(2, 1), "q") << "the line before the Ctrl-Z, without its end";
    EXPECT_EQ(tab.GetText(3, 1), "");
}

TEST_F(Import, AnOverlongItemIsCutToOneCell)
{
    std::string p = file("l.txt", std::string(200, 'x') + "\ty\tz\r\n1\t2\t3\r\n");
    long cols = 0, rows = 0;
    GETEXCELFO(p, cols, rows);
    EXPECT_EQ(cols, 3);
    meter();
    ASSERT_TRUE(IMPORT_TXT(tab, p, 1, 1));
    // A cell holds 128 bytes, so 72 of the 200 are dropped. They have to be read up to the TAB all
    // the same, or they would appear as an item of their own.
    EXPECT_EQ(raw(1, 1), std::string(128, 'x'));
    EXPECT_EQ(tab.GetText(1, 2), "y") << "the rest of the long item does not shift the line";
    EXPECT_EQ(tab.GetText(1, 3), "z");
    EXPECT_EQ(tab.GetText(2, 1), "1.00");
    EXPECT_EQ(tab.GetText(3, 1), "");

    // A delimiter in the 128th place still ends the item.
    meter();
    // With 127 letters the TAB is the 128th byte. A reader that stops at 128 bytes without looking
    // for the delimiter would report a cut item here.
    ASSERT_TRUE(IMPORT_TXT(tab, file("m.txt", std::string(127, 'a') + "\tb\r\n"), 1, 1));
    EXPECT_EQ(raw(1, 1), std::string(127, 'a'));
    EXPECT_EQ(tab.GetText(1, 2), "b");
    // An overlong item of umlauts is not cut inside a character.
    std::string u;
    for (int i = 0; i < 70; ++i)
        u += "ä";
    meter();
    ASSERT_TRUE(IMPORT_TXT(tab, file("u.txt", "a" + u + "\r\n"), 1, 1));
    // The a puts each ä on an odd offset: one byte and 63 umlauts make 127, and the 128th byte
    // would be half of the next ä. The cut therefore falls back to 127 bytes.
    EXPECT_EQ(raw(1, 1), "a" + u.substr(0, 126));
}

TEST_F(Import, PasteLeavesCellsRightOfShortLinesAlone)
{
    tab.SetText(3, 4, "keep");
    tab.SetText(9, 9, "far");
    meter();
    // The last argument false keeps the sheet's other cells. The block starts at (2, 2), so its
    // second line, which has one item, ends at column 2 and must not empty (3, 4).
    ASSERT_TRUE(IMPORT_TXT(tab, file("p.txt", "1\t2\t3\r\n4\r\n"), 2, 2, false));
    EXPECT_EQ(tab.GetText(2, 4), "3.00");
    EXPECT_EQ(tab.GetText(3, 2), "4.00");
    EXPECT_EQ(tab.GetText(3, 4), "keep");
    EXPECT_EQ(tab.GetText(9, 9), "far");
    // With replace the sheet is reset first.
    meter();
    ASSERT_TRUE(IMPORT_TXT(tab, file("p.txt", "1\r\n"), 1, 1));
    EXPECT_EQ(tab.GetText(9, 9), "");
    EXPECT_TRUE(tab.GetAttr(1, 5).lBold) << "the reset is finished with AftInit";
}

TEST_F(Import, EncodingsOfTheFile)
{
    meter();
    // The same words come first as Windows-1252 bytes and then as UTF-8, with nothing in the file
    // to say which. The e stands in a literal of its own because it would otherwise extend the
    // escape before it.
    ASSERT_TRUE(IMPORT_TXT(tab, file("w.txt", "M\xFC" "ll\tGr\xF6\xDF" "e\r\n"), 1, 1));
    EXPECT_EQ(tab.GetText(1, 1), "Müll");
    EXPECT_EQ(tab.GetText(1, 2), "Größe");
    meter();
    ASSERT_TRUE(IMPORT_TXT(tab, file("u.txt", "Müll\r\n"), 1, 1));
    EXPECT_EQ(tab.GetText(1, 1), "Müll");
}

TEST_F(Import, SizeLimitsRefuseBeforeAnyChange)
{
    tab.SetText(2, 2, "old");
    std::string wide;
    for (int i = 0; i < 40; ++i)
        wide += (i ? "\t" : "") + std::to_string(i);
    // A refused import shows one message box and no progress dialog, so meter() is not called
    // here.
    script.answer().press(IDOK);
    EXPECT_FALSE(IMPORT_TXT(tab, file("w.txt", wide + "\r\n"), 1, 1));
    EXPECT_EQ(script.last().text, "Es dürfen maximal 32 Spalten eingefügt werden. (40)");
    EXPECT_EQ(script.last().title, "Achtung!");

    std::string tall;
    // Each line takes a row, and 513 is one more than the sheet has.
    for (int i = 0; i < 513; ++i)
        tall += "1\r\n";
    script.answer().press(IDOK);
    EXPECT_FALSE(IMPORT_TXT(tab, file("t.txt", tall), 1, 1));
    EXPECT_EQ(script.last().text, "Es dürfen maximal 512 Zeilen eingefügt werden. (513)");
    // Both refusals came before the reset that a replacing import does, so the old cell is still
    // there.
    EXPECT_EQ(tab.GetText(2, 2), "old");

    // 512 rows of 32 columns fit.
    std::string full;
    for (int r = 0; r < 512; ++r) {
        for (int c = 0; c < 32; ++c)
            full += (c ? "\t" : "") + std::to_string(r * 32 + c);
        full += "\r\n";
    }
    meter();
    EXPECT_TRUE(IMPORT_TXT(tab, file("f.txt", full), 1, 1));
    EXPECT_EQ(tab.GetLstRowCol(), std::make_pair(512, 32));
    // The last value is 511 * 32 + 31 = 16383, which shows that the final row and column are
    // filled and not just counted.
    EXPECT_EQ(tab.GetText(512, 32), "16383.00");
}

TEST_F(Import, TheProgressDialogShowsAndItsCancelStops)
{
    std::string p = file("t.txt", "1\t2\r\n3\t4\r\n");
    meter();
    ASSERT_TRUE(IMPORT_TXT(tab, p, 1, 1));
    EXPECT_EQ(script.last().kind, fw::ModalKind::Meter);
    EXPECT_EQ(script.last().title, "Daten importieren");
    EXPECT_EQ(script.last().text, "Bitte warten");

    tab.SetText(8, 8, "old");
    // Two dialogs in order: the progress dialog, whose cancel button is pressed, then the message
    // that tells how many rows were taken over.
    script.answer().press(fw::MSGMETER_ABBRUCH);
    script.answer().press(IDOK);
    // A cancelled import answers true, as a finished one does. A caller that needs to know whether
    // all rows arrived cannot learn it from the return value.
    EXPECT_TRUE(IMPORT_TXT(tab, p, 1, 1)) << "the cells read so far stay";
    EXPECT_EQ(script.last().text, "Der Import wurde abgebrochen. Es wurden 0 Zeilen übernommen.");
    EXPECT_EQ(script.last().title, "Achtung!");
    EXPECT_EQ(tab.GetText(1, 1), "");
    EXPECT_EQ(tab.GetText(8, 8), "") << "the reset before the fill has happened";

    std::string d = makeDbfForCancel(dir + "/c.dbf");
    script.answer().press(fw::MSGMETER_ABBRUCH);
    script.answer().press(IDOK);
    EXPECT_TRUE(IMPORT_DBF(tab, d));
    EXPECT_EQ(script.last().text, "Der Import wurde abgebrochen. Es wurden 0 Zeilen übernommen.");
    // Zero rows in the message counts records; the row of field names was written before the
    // cancel took effect.
    EXPECT_EQ(tab.GetText(1, 2), "A") << "the names row comes before the records";
    EXPECT_EQ(tab.GetText(2, 1), "");
}

TEST_F(Import, MissingFileAnswersFalseSilently)
{
    long cols = 0, rows = 0;
    GETEXCELFO(dir + "/none.txt", cols, rows);
    // Both counts are -1 for a file that cannot be opened, which tells it apart from an empty one.
    EXPECT_EQ(cols, -1);
    EXPECT_EQ(rows, -1);
    EXPECT_FALSE(IMPORT_TXT(tab, dir + "/none.txt", 1, 1));
    // No message for a missing text file, unlike a missing dBASE table, which is reported in a
    // dialog.
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(Import, EmptyFileResetsTheSheet)
{
    tab.SetText(2, 2, "x");
    // An empty file counts as a successful import of nothing: it shows the progress dialog and
    // clears the old cells.
    meter();
    EXPECT_TRUE(IMPORT_TXT(tab, file("e.txt", ""), 1, 1));
    EXPECT_EQ(tab.GetText(2, 2), "");
}

TEST_F(Import, ItemReaderCodesAndPositions)
{
    // One input that runs through the item codes. The long item is f and 130 g, 131 bytes: the
    // first call gives 128 of them with ITEM_CUT, the next the remaining three up to the Ctrl-Z
    // with ITEM_EOF.
    std::string p = file("i.txt", "ab\tc\r\nd\ne\rf" + std::string(130, 'g') + "\x1Ah");
    rt::File f = rt::File::open(p);
    std::string item;
    int code = -1;
    const std::vector<std::pair<std::string, int>> want = {
        {"ab", ITEM_TAB}, {"c", ITEM_LINE}, {"d", ITEM_LINE}, {"e", ITEM_LINE},
        {"f" + std::string(127, 'g'), ITEM_CUT}, {"ggg", ITEM_EOF},
    };
    for (const auto& [text, c] : want) {
        SCOPED_TRACE(text);
        GETFILITEM(f, item, code);
        EXPECT_EQ(item, text);
        EXPECT_EQ(code, c);
    }
    // The reader itself can go on after a Ctrl-Z, so stopping at ITEM_EOF is up to the caller. The
    // last item of the file is told by ITEM_END instead.
    GETFILITEM(f, item, code);
    EXPECT_EQ(item, "h");
    EXPECT_EQ(code, ITEM_END);
}

TEST_F(Import, ClipboardTextToFileAndBack)
{
    // CLPTXT2FIL keeps the clipboard block as it is, its NUL included; the count stops there.
    std::string p = file("c.txt", std::string("a\tb\r\n\0junk\tjunk\tjunk\r\n", 23));
    long cols = 0, rows = 0;
    GETEXCELFO(p, cols, rows);
    EXPECT_EQ(cols, 2);
    // The part behind the NUL has three items in its line; counting it would give 3 columns and 2
    // rows.
    EXPECT_EQ(rows, 1);
}

// ---- dBASE ------------------------------------------------------------------------------------

struct Field {
    const char* name;
    DBFFieldType type;
    int width, decimals;
};

// Writes a table with the given fields. Without a fill function each cell gets record * 100 +
// field, so a value tells where it came from: record 510, field 30 holds 51030.
std::string makeDbf(const std::string& path, const std::vector<Field>& fields, int records,
                    const std::function<void(DBFHandle, int)>& fill = {})
{
    DBFHandle h = DBFCreate(path.c_str());
    EXPECT_NE(h, nullptr);
    for (const auto& f : fields)
        EXPECT_GE(DBFAddField(h, f.name, f.type, f.width, f.decimals), 0);
    for (int r = 0; r < records; ++r) {
        if (fill)
            fill(h, r);
        else
            for (int i = 0; i < int(fields.size()); ++i)
                DBFWriteIntegerAttribute(h, r, i, r * 100 + i);
    }
    DBFClose(h);
    return path;
}

TEST_F(Import, DbaseTableWithNamesNumbersDatesAndLogicals)
{
    std::string p = dir + "/werte.dbf";
    DBFHandle h = DBFCreate(p.c_str());
    DBFAddField(h, "ORT", FTString, 10, 0);
    DBFAddField(h, "CSB", FTDouble, 8, 2);
    // The native call takes the type letter itself and is used for the date, logical and memo
    // fields.
    DBFAddNativeFieldType(h, "DATUM", 'D', 8, 0);
    DBFAddNativeFieldType(h, "OK", 'L', 1, 0);
    DBFAddField(h, "CODE", FTString, 6, 0);
    DBFAddNativeFieldType(h, "NOTIZ", 'M', 10, 0);
    const char* orte[] = {"Bonn", "Köln"};
    for (int r = 0; r < 2; ++r) {
        DBFWriteStringAttribute(h, r, 0, orte[r]);
        DBFWriteDoubleAttribute(h, r, 1, r == 0 ? 34.5 : 12.25);
        DBFWriteIntegerAttribute(h, r, 2, r == 0 ? 19940101 : 19941231);  // shapelib writes dates as digits
        DBFWriteLogicalAttribute(h, r, 3, r == 0 ? 'T' : 'F');
        DBFWriteStringAttribute(h, r, 4, r == 0 ? "007" : "A 1");
        // A memo field holds no text but a reference into a second file, written here as ten
        // characters. The import must not put that reference into the sheet.
        DBFWriteStringAttribute(h, r, 5, "         1");
    }
    DBFMarkRecordDeleted(h, 1, TRUE);
    DBFClose(h);
    // The bytes of the table are kept to show at the end that the import did not write to it, for
    // example by clearing the deletion mark.
    auto before = rt::readFile(p);

    tab.SetText(20, 20, "old");
    meter();
    // The start position 5, 5 does not move the table: the field names are in row 1 and the first
    // record in row 2. Column 1 takes the record numbers, so a field with index i stands in column
    // i + 2.
    ASSERT_TRUE(IMPORT_DBF(tab, p, 5, 5));
    EXPECT_EQ(tab.GetText(20, 20), "");
    EXPECT_EQ(tab.GetText(1, 1), "");
    EXPECT_EQ(tab.GetText(1, 2), "ORT");
    EXPECT_EQ(tab.GetText(1, 3), "CSB");
    EXPECT_EQ(tab.GetText(1, 7), "NOTIZ");
    EXPECT_EQ(tab.GetText(2, 1), "1:");
    EXPECT_EQ(tab.GetText(3, 1), "2:") << "deleted records are imported too";
    EXPECT_EQ(tab.GetText(2, 2), "Bonn");
    EXPECT_EQ(tab.GetText(3, 2), "Köln");
    EXPECT_EQ(tab.GetText(2, 3), "34.50");
    EXPECT_DOUBLE_EQ(tab.uGetVal(3, 3).num(), 12.25);
    // Dates come out as day, month and two-digit year, so 19940101 reads 01.01.94.
    EXPECT_EQ(tab.GetText(2, 4), "01.01.94");
    EXPECT_EQ(tab.GetText(3, 4), "31.12.94");
    EXPECT_EQ(tab.GetText(2, 5), ".t.");
    EXPECT_EQ(tab.GetText(3, 5), ".f.");
    EXPECT_EQ(tab.GetText(2, 6), "7.00") << "a character field that reads as a number";
    EXPECT_EQ(tab.GetText(3, 6), "A 1");
    EXPECT_EQ(tab.GetText(2, 7), "") << "memo texts are not read";
    EXPECT_EQ(tab.GetAttr(2, 1).align(), 0u);
    // Compares the whole file, header included.
    EXPECT_EQ(rt::readFile(p), before) << "the table is only read";
}

TEST_F(Import, DbaseLimitsAndMessages)
{
    std::vector<Field> f31, f32;
    for (int i = 0; i < 32; ++i) {
        std::string n = "F" + std::to_string(i);
        // The name is duplicated because n ends with each turn of the loop while Field keeps the
        // pointer. f31 and f32 share these copies, so they are freed once, through f32, which
        // holds all 32.
        Field f{strdup(n.c_str()), FTInteger, 6, 0};
        if (i < 31)
            f31.push_back(f);
        f32.push_back(f);
    }
    // The largest table that fits: 31 fields and the record number make 32 columns, 511 records
    // and the names row make 512 rows.
    std::string big = makeDbf(dir + "/big.dbf", f31, 511);
    meter();
    ASSERT_TRUE(IMPORT_DBF(tab, big));
    EXPECT_EQ(tab.GetLstRowCol(), std::make_pair(512, 32));
    EXPECT_EQ(tab.GetText(1, 32), "F30");
    EXPECT_EQ(tab.GetText(512, 1), "511:");
    EXPECT_EQ(tab.GetText(512, 32), "51030.00");

    script.answer().press(IDOK);
    // One field more gives 33 columns. The message counts the sheet's columns, not the fields of
    // the table, and in the same way 512 records are reported as 513 rows below.
    EXPECT_FALSE(IMPORT_DBF(tab, makeDbf(dir + "/wide.dbf", f32, 1)));
    EXPECT_EQ(script.last().text, "Es dürfen maximal 32 Spalten eingefügt werden. (33)");
    script.answer().press(IDOK);
    EXPECT_FALSE(IMPORT_DBF(tab, makeDbf(dir + "/tall.dbf", f31, 512)));
    EXPECT_EQ(script.last().text, "Es dürfen maximal 512 Zeilen eingefügt werden. (513)");
    EXPECT_EQ(tab.GetText(512, 1), "511:") << "a refused table leaves the sheet as it was";

    script.answer().press(IDOK);
    EXPECT_FALSE(IMPORT_DBF(tab, dir + "/none.dbf"));
    EXPECT_EQ(script.last().text, "Datei nicht gefunden.");
    script.answer().press(IDOK);
    // A file that is there but is no table gets a message of its own, different from that for a
    // missing file.
    EXPECT_FALSE(IMPORT_DBF(tab, file("bad.dbf", "no table")));
    EXPECT_EQ(script.last().text, "Die Datei ist keine dBASE-Tabelle.");

    meter();

    ASSERT_TRUE(IMPORT_DBF(tab, makeDbf(dir + "/empty.dbf", {{"NAME", FTString, 8, 0}}, 0)));
    // A table without records still brings its names row, so the last used cell is (1, 2).
    EXPECT_EQ(tab.GetLstRowCol(), std::make_pair(1, 2));
    EXPECT_EQ(tab.GetText(1, 2), "NAME");
    for (auto& f : f32)
        free(const_cast<char*>(f.name));
}

TEST_F(Import, DbaseOpensAReadOnlyFile)
{
    std::string p = makeDbf(dir + "/ro.dbf", {{"A", FTInteger, 4, 0}}, 2);
    // The import has to open the table for reading only; asking for write access would fail on
    // this file for an ordinary user.
    chmod(p.c_str(), 0444);
    meter();
    ASSERT_TRUE(IMPORT_DBF(tab, p));
    // Second record, first field: 1 * 100 + 0.
    EXPECT_EQ(tab.GetText(3, 2), "100.00");
}

}  // namespace

// ---- files that other tools wrote (tests/sheet/fixtures/README.md) ----------------------------

namespace {
// Path of a file in the source tree, so the tests do not depend on the directory they are started
// from.
std::string fixture(const std::string& name) { return std::string(ZUP_SOURCE_DIR) + "/tests/sheet/fixtures/" + name; }
}  // namespace

// Spot checks on files of other programs: selected cells are compared with what the source held.
// Text files are read with the quoting rules that apply to files, in contrast to pasted data.
TEST_F(Import, FilesOfOtherToolsImportAsTheirSourcesHoldThem)
{
    struct Cell {
        int row, col;
        const char* text;  // "" for an empty cell
    };
    struct Case {
        const char* file;
        std::vector<Cell> cells;
    };
    const Case cases[] = {
        // A byte-order mark is dropped; the lines of a file joined from UTF-8 and Windows-1252
        // are each decoded by themselves; a DOS tool's text reads as DOS 850.
        {"py_bom.txt", {{1, 1, "Ort"}, {2, 1, "Größe"}, {2, 2, "12.50"}, {3, 1, "Köln"}}},
        {"py_mixed.txt", {{1, 1, "Ort"}, {2, 1, "Größe"}, {3, 1, "Müll"}, {3, 2, "7.00"}}},
        {"lo_cp850.txt", {{2, 1, "Größe"}, {2, 2, "12.50"}, {3, 1, "Köln"}}},
        // Texts in quotes, as statistics programs write them.
        {"r_table.txt", {{1, 1, "Ort"}, {1, 2, "Wert"}, {2, 1, "Größe"}, {2, 2, "12.50"}, {4, 1, "Maß \"XL\""}}},
        // dBASE tables without a code page of their own.
        {"lo_cp850.dbf", {{1, 2, "ORT"}, {2, 2, "Größe"}, {3, 2, "Köln"}, {4, 2, "München"}, {4, 3, "1234567.25"}}},
        {"lo_cp1252.dbf", {{2, 2, "Größe"}, {3, 2, "Köln"}, {4, 2, "München"}}},
        {"lo_utf8.dbf", {{2, 2, "Größe"}, {3, 2, "Köln"}, {4, 2, "München"}}},
        // NA numbers (asterisks) and texts (NUL bytes) stay empty; no number turns into another.
        {"r_na.dbf",
         {{2, 2, "Größe"}, {2, 3, "12.50"}, {2, 4, "3.00"}, {3, 3, ""}, {3, 4, ""}, {4, 2, ""},
          {4, 3, "6000000000000.00"}, {4, 4, "7.00"}}},
        // A text cut inside a character by its writer loses that character only; an empty number
        // written as asterisks stays empty.
        {"shp_cut.dbf", {{2, 2, "Grö"}, {2, 3, "1.50"}, {3, 2, "Maß"}, {4, 2, "abc"}, {4, 3, ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Set anew in each turn, so each file has to prove that its import clears the sheet.
        tab.SetText(30, 30, "old");
        meter();
        const std::string p = fixture(c.file);
        // The ending picks the importer, which lets one table of cases serve both formats.
        const bool dbf = p.substr(p.size() - 4) == ".dbf";
        ASSERT_TRUE(dbf ? IMPORT_DBF(tab, p) : IMPORT_TXT(tab, p, 1, 1, true, TextRules::Quoted));
        EXPECT_EQ(tab.GetText(30, 30), "");
        for (const auto& cell : c.cells) {
            EXPECT_EQ(raw(cell.row, cell.col), cell.text) << cell.row << ", " << cell.col;
            if (!*cell.text) {
                // An empty text alone would not show this: the cell must hold no value at all, so
                // that a missing number is not taken for 0 in a calculation.
                EXPECT_TRUE(tab.uGetVal(cell.row, cell.col).isNil());
            }
        }
    }
    meter();
    ASSERT_TRUE(IMPORT_DBF(tab, fixture("r_na.dbf")));
    // The stored value is checked as well as the text, since a number this long could be cut or
    // changed on its way through the cell's text.
    EXPECT_EQ(tab.uGetVal(4, 3).num(), 6e12);
}

// The header byte for the language driver decides how the text bytes are read. The same word is
// written in several code pages and must come out alike; where the header names no fixed page,
// both the Windows-1252 and the UTF-8 bytes have to be recognised.
TEST_F(Import, DbaseCodePageOfTheHeader)
{
    struct Case {
        const char* ldid;
        const char* bytes;
        const char* text;
    } cases[] = {
        {"LDID/1", "Gr\x94\xE1" "e", "Größe"},                              // DOS 437
        {"LDID/2", "Gr\x94\xE1" "e", "Größe"},                              // DOS 850
        {"LDID/100", "\xA6lu\x9Cou\x9Fk\xEC k\x85\xE5", "Žluťoučký kůň"},  // DOS 852
        {"LDID/200", "\x8Elu\x9Dou\xE8k\xFD k\xF9\xF2", "Žluťoučký kůň"},  // Windows-1250
        {"LDID/3", "Gr\xF6\xDF" "e", "Größe"},                              // Windows-1252
        {"LDID/87", "Gr\xF6\xDF" "e", "Größe"},  // "the current code page": the reading rule
        {"LDID/87", "Größe", "Größe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ldid + std::string(" ") + c.text);
        std::string p = dir + "/cp.dbf";
        // shapelib puts the number after LDID/ into the header of the new table.
        DBFHandle h = DBFCreateEx(p.c_str(), c.ldid);
        ASSERT_NE(h, nullptr);
        DBFAddField(h, "NAME", FTString, 20, 0);
        DBFWriteStringAttribute(h, 0, 0, c.bytes);
        DBFClose(h);
        meter();
        ASSERT_TRUE(IMPORT_DBF(tab, p));
        // The only field stands in column 2, behind the record number, and the only record in row
        // 2, below the names.
        EXPECT_EQ(tab.GetText(2, 2), c.text);
    }
}

TEST_F(Import, DbaseTableCutInTransitIsRefused)
{
    tab.SetText(2, 2, "old");
    // The table ends before its last record, which is found before the sheet is reset: one
    // message, no progress dialog, and the old cell stays.
    script.answer().press(IDOK);
    EXPECT_FALSE(IMPORT_DBF(tab, fixture("r_cut.dbf")));
    EXPECT_EQ(script.last().title, "Achtung!");
    EXPECT_EQ(script.last().text, "Die dBASE-Tabelle ist unvollständig: Die Datei endet vor ihrem letzten "
                                  "Datensatz. Sie wurde nicht geladen.");
    EXPECT_EQ(tab.GetText(2, 2), "old");
}

TEST_F(Import, ImportKeepsTheOrientationOfTheSheet)
{
    // Replacing the data resets the sheet, but the direction of the series is the user's setting
    // and has to outlast that.
    tab.SetRowCol(2);
    meter();
    ASSERT_TRUE(IMPORT_TXT(tab, fixture("py_bom.txt"), 1, 1));
    EXPECT_EQ(tab.nRowCol, 2);
    // With orientation 2 there is one axis entry per row. A reset that went back to one per column
    // would leave the array too short for the row numbers used as index.
    EXPECT_EQ(tab.aYAchse.len(), std::size_t(tab.GetRows()));
    meter();
    ASSERT_TRUE(IMPORT_DBF(tab, fixture("r_na.dbf")));
    EXPECT_EQ(tab.nRowCol, 2);
}

TEST_F(Import, ARefusedLargeTextIsNotHeldInMemory)
{
    // 600 lines, then 200 MB that a sparse file reads as NUL bytes: the data end at the first of
    // them, and the refusal must not have read the rest.
    std::string lines;
    for (int i = 0; i < 600; ++i)
        lines += "1\t2\r\n";
    std::string p = file("big.txt", lines);
    // truncate makes the file longer without writing data, so the 200 MB take next to no disk
    // space and read as zero bytes.
    ASSERT_EQ(truncate(p.c_str(), 200L << 20), 0);
    struct rusage before {};
    getrusage(RUSAGE_SELF, &before);
    script.answer().press(IDOK);
    EXPECT_FALSE(IMPORT_TXT(tab, p, 1, 1));
    // The count goes on to the end of the data and names all 600 lines; it does not stop at the
    // first line over the limit.
    EXPECT_EQ(script.last().text, "Es dürfen maximal 512 Zeilen eingefügt werden. (600)");
    struct rusage after {};
    getrusage(RUSAGE_SELF, &after);
    // ru_maxrss is the peak of the process, in kilobytes on Linux, so the difference is what the
    // import added to it. The bound of 64 MB lies well below the 200 MB of the file.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64L * 1024) << "kilobytes";
}

// Every cell of a file as its writer wrote it (README.md says how each was made): the whole
// block, and nothing right of it or below it.
TEST_F(Import, EveryCellOfOtherToolsFilesAsTheyWroteIt)
{
    using Grid = std::vector<std::vector<std::string>>;
    struct Case {
        const char* file;
        Grid cells;
    };
    // Units and signs whose bytes differ between the code pages. The DOS 850 file uses the first
    // five rows, as the euro sign and the typographic quotes further down have no code in that
    // page.
    const Grid units = {
        {"Messstelle", "Parameter", "Einheit", "Wert"},
        {"Kläranlage Süd", "Blei", "µg/l", "12.50"},
        {"Zulauf", "Temperatur", "°C", "18.25"},
        {"Becken 3", "Fläche", "m²", "1500.00"},
        {"Becken 3", "Volumen", "m³", "4500.00"},
        {"§ 7 Abs. 2", "Gebühr", "€", "12.50"},
        {"„Probe“ Nr. 4", "Abfluss – Mittel", "l/s", "3.00"},
    };
    // Short rows are allowed: a row lists the items its line has, and the widest row sets the
    // expected width.
    const Case cases[] = {
        // Windows-1252 with the signs of measurements stays Windows-1252; DOS 850 still reads.
        {"py_cp1252.txt", units},
        {"py_cp850.txt", Grid(units.begin(), units.begin() + 5)},
        // A Windows-1252 letter at a line's end after UTF-8 lines is kept.
        {"py_mixed_end.txt", {{"Ort", "Wert"}, {"Größe", "12.50"}, {"7.00", "Café"}, {"í"}, {"Müll", "8.00"}}},
        // Quoted texts: a line break and a TAB inside (a cell holds one line), a doubled quote,
        // the empty text, a quoted number that stays a number as the sheet types it.
        {"py_quoted.txt",
         {{"Ort", "Bemerkung", "Wert"},
          {"Zulauf", "Zeile 1 Zeile 2", "12.50"},
          {"Ablauf", "mit TAB", "7.00"},
          {"Becken", "Maß \"XL\"", "3.00"},
          {"", "", "4.00"},
          {"Ende", "12.00", "5.00"}}},
        {"lo_quoted.txt",
         {{"Ort", "Bemerkung", "Wert"}, {"Kläranlage", "Zeile 1 Zeile 2", "12.50"}, {"Zulauf", "Maß \"XL\"", "7.00"},
          {"µg/l", "", "3.00"}}},
        // UTF-16 with a byte-order mark, both byte orders.
        {"py_utf16.txt", {{"Ort", "Wert"}, {"Kläranlage", "12.50"}, {"µg/l 😀", "7.00"}}},
        {"py_utf16be.txt", {{"Ort", "Wert"}, {"Größe", "12.50"}}},
        {"r_utf16.txt", {{"Ort", "Wert"}, {"Kläranlage", "12.50"}, {"Zulauf", "7.00"}}},
        {"lo_utf16.txt",
         {{"Ort", "Bemerkung", "Wert"}, {"Kläranlage", "Zeile 1 Zeile 2", "12.50"}, {"Zulauf", "Maß \"XL\"", "7.00"},
          {"µg/l", "", "3.00"}}},
        // dBASE: Clipper's wide text, FoxPro's binary fields, declared code pages, texts with
        // TAB and line breaks, numbers that are no numbers, Windows-1252 units.
        {"clp_breit.dbf", {{"", "NOTIZ", "WERT"}, {"1:", std::string(300, 'A') + "Ende", "12.50"}, {"2:", "kurz", "-3.25"}}},
        {"vfp_binaer.dbf",
         {{"", "NAME", "GANZ", "WERT", "GELD", "ZEIT", "DATUM", "OK", "MENGE"},
          {"1:", "Zulauf", "42.00", "12.63", "1234.57", "05.03.24 14:30:15", "05.03.24", ".t.", "1.50"},
          {"2:", "Ablauf", "-7.00", "-0.10", "-2.50", "31.12.99 23:59:59", "31.12.99", ".f.", "-2.13"}}},
        {"cp1251.dbf", {{"", "ORT", "WERT"}, {"1:", "Москва", "1.50"}, {"2:", "Kiel", "2.00"}}},
        {"shp_latin1.dbf", {{"", "Ort", "Wert"}, {"1:", "Köln", "1.50"}, {"2:", "µg/l § 3", "2.00"}}},
        {"shp_units.dbf",
         {{"", "Ort", "Einheit", "Wert"}, {"1:", "Kläranlage", "µg/l", "12.50"}, {"2:", "Zulauf", "°C", "18.00"},
          {"3:", "Becken", "m³", "4500.00"}}},
        {"tab_lf.dbf", {{"", "TEXT", "WERT"}, {"1:", "a b", "1.00"}, {"2:", "Zeile 1 Zeile 2", "2.00"}, {"3:", "CR LF Ende", "3.00"}}},
        {"r_num.dbf", {{"", "Ort", "Wert"}, {"1:", "Kläranlage", ""}, {"2:", "Zulauf", ""}, {"3:", "x", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        tab.SetText(40, 30, "old");
        meter();
        const std::string p = fixture(c.file);
        const bool dbf = p.substr(p.size() - 4) == ".dbf";
        ASSERT_TRUE(dbf ? IMPORT_DBF(tab, p) : IMPORT_TXT(tab, p, 1, 1, true, TextRules::Quoted));
        // The widest row gives the expected last column, as the first row need not be the longest.
        std::size_t width = 0;
        for (std::size_t r = 0; r < c.cells.size(); ++r) {
            width = std::max(width, c.cells[r].size());
            for (std::size_t k = 0; k < c.cells[r].size(); ++k) {
                const int row = int(r) + 1, col = int(k) + 1;
                if (dbf && row == 1 && col == 1)
                    continue;  // not written
                // Compared with the text held in the model, so the 304 bytes of the wide Clipper
                // field are checked in full.
                EXPECT_EQ(raw(row, col), c.cells[r][k]) << row << ", " << col;
            }
        }
        // This closes the check from the other side: a stray cell to the right or below would move
        // the last used position.
        EXPECT_EQ(tab.GetLstRowCol(), std::make_pair(int(c.cells.size()), int(width)));
    }
    // A numeric field that holds no number is an empty cell, not 0.
    meter();
    ASSERT_TRUE(IMPORT_DBF(tab, fixture("r_num.dbf")));
    EXPECT_TRUE(tab.uGetVal(2, 3).isNil());
}

TEST_F(Import, CrCrLfEndsOneLine)
{
    meter();
    ASSERT_TRUE(IMPORT_TXT(tab, fixture("py_crcrlf.txt"), 1, 1, true, TextRules::Quoted));
    // CR CR LF must count as one line end. Taking the first CR as an end of its own would put an
    // empty row after each line and nearly double the 301 rows.
    EXPECT_EQ(tab.GetLstRowCol(), std::make_pair(301, 2));
    EXPECT_EQ(raw(2, 1), "1.00");
    EXPECT_EQ(raw(301, 2), "149.50");
    meter();
    // The same line end without the quoting rules, since pasted data takes the raw way through the
    // reader.
    ASSERT_TRUE(IMPORT_TXT(tab, file("p.txt", "a\tb\r\r\nc\r\r\n"), 1, 1)) << "pasted alike";
    EXPECT_EQ(raw(2, 1), "c");
    EXPECT_EQ(tab.GetLstRowCol(), std::make_pair(2, 2));
}

// Three kinds of refusal: a text whose encoding cannot be told, a field type and a code page that
// cannot be read. Each gives one message that names the reason, and the sheet keeps its contents
// instead of being filled with wrong text.
TEST_F(Import, FilesThatAreNoTextOrNoReadableTableAreRefused)
{
    struct Case {
        const char* file;
        const char* message;
    } cases[] = {
        {"r_utf16le.txt", "Dateiformat ist ungültig."},  // UTF-16 without a byte-order mark
        {"vfp_null.dbf",
         "Die dBASE-Tabelle enthält das Feld WERT (N), dessen Art nicht gelesen werden kann. Sie wurde nicht geladen."},
        {"cp866.dbf",
         "Die Texte der dBASE-Tabelle sind in einer Codepage geschrieben, die nicht gelesen werden kann "
         "(Sprachtreiber 0x26). Sie wurde nicht geladen."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        tab.SetText(2, 2, "old");
        script.answer().press(IDOK);
        const std::string p = fixture(c.file);
        const bool dbf = p.substr(p.size() - 4) == ".dbf";
        EXPECT_FALSE(dbf ? IMPORT_DBF(tab, p) : IMPORT_TXT(tab, p, 1, 1, true, TextRules::Quoted));
        EXPECT_EQ(script.last().text, c.message);
        EXPECT_EQ(script.last().title, "Achtung!");
        EXPECT_EQ(tab.GetText(2, 2), "old");
    }
}

TEST_F(Import, PasteAndDdeDataAreReadRaw)
{
    // What the sheet's own copy writes of the typed texts "Hallo", "" and "12" (quotes
    // included) comes back as it was.
    meter();
    // Without the TextRules argument quotes are ordinary characters. The TAB in the second line
    // therefore separates two items, where the quoting rules would give the single cell a b.
    ASSERT_TRUE(IMPORT_TXT(tab, file("c.txt", "\"Hallo\"\t\"\"\t\"12\"\r\n\"a\tb\"\r\n"), 1, 1, false));
    EXPECT_EQ(raw(1, 1), "\"Hallo\"");
    EXPECT_EQ(raw(1, 2), "\"\"");
    EXPECT_EQ(raw(1, 3), "\"12\"");
    // As a number the cell would lose its quotes on the next copy.
    EXPECT_FALSE(tab.uGetVal(1, 3).isNumber());
    EXPECT_EQ(raw(2, 1), "\"a");
    EXPECT_EQ(raw(2, 2), "b\"");
}

TEST_F(Import, AnItemLongerThanTheSheetIsRefusedAndMemoryStaysBounded)
{
    // 64 lines of 1 MiB items: the cells keep their first bytes only.
    {
        rt::File f = rt::File::create(dir + "/long.txt");
        // One megabyte per item against 128 bytes per cell: the surplus has to be skipped while
        // reading, not collected and cut afterwards.
        const std::string item(1 << 20, 'x');
        for (int i = 0; i < 64; ++i) {
            ASSERT_TRUE(f.write(item));
            ASSERT_TRUE(f.write(std::string_view("\t1\r\n")));
        }
    }
    struct rusage before {};
    getrusage(RUSAGE_SELF, &before);
    meter();
    ASSERT_TRUE(IMPORT_TXT(tab, dir + "/long.txt", 1, 1, true, TextRules::Quoted));
    struct rusage after {};
    getrusage(RUSAGE_SELF, &after);
    // The file has 64 MB and the peak may grow by 24 MB, so holding the whole text would show.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 24L * 1024) << "kilobytes";
    // The last line is checked because each long item before it had to be skipped exactly to its
    // TAB for the lines to stay in step.
    EXPECT_EQ(raw(64, 1), std::string(128, 'x'));
    EXPECT_EQ(raw(64, 2), "1.00");

    // One item longer than all cells of the sheet together: refused as soon as it is seen.
    {
        rt::File f = rt::File::create(dir + "/huge.txt");
        const std::string item(1 << 20, 'y');
        // Three items' worth without a delimiter make one item of 3 MB. All cells together hold
        // 512 * 32 * 128 bytes, which is 2 MB, so no sheet could take it.
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(f.write(item));
    }
    tab.SetText(2, 2, "old");
    script.answer().press(IDOK);
    // This is refused where a long item in the file above was cut: the limit is the capacity of
    // the whole sheet, not of one cell.
    EXPECT_FALSE(IMPORT_TXT(tab, dir + "/huge.txt", 1, 1, true, TextRules::Quoted));
    EXPECT_EQ(script.last().text, "Dateiformat ist ungültig. Die Datei enthält ein Feld, das länger ist, als das "
                                  "Datenblatt aufnehmen kann.");
    EXPECT_EQ(tab.GetText(2, 2), "old");
}

// ---- the reader alone, without a sheet or a dialog ---------------------------------------------

TEST_F(Import, QuotedItemsOfTheReader)
{
    using Grid = std::vector<std::vector<std::string>>;
    struct Case {
        const char* name;
        std::string bytes;
        Grid cells;
    };
    const Case cases[] = {
        {"plain quotes", "\"a\"\t\"b c\"\r\n", {{"a", "b c"}}},
        {"empty quoted item", "\"\"\tx\r\n", {{"", "x"}}},
        {"doubled quote", "\"a\"\"b\"\r\n", {{"a\"b"}}},
        {"backslashed quote (R)", "\"Maß \\\"XL\\\"\"\r\n", {{"Maß \"XL\""}}},
        {"backslash before the closing quote", "\"C:\\\"\tx\r\n", {{"C:\\", "x"}}},
        {"TAB inside", "\"a\tb\"\tc\r\n", {{"a b", "c"}}},
        {"line breaks inside", "\"1\r\n2\"\tx\r\n\"3\n4\r\r\n5\"\r\n", {{"1 2", "x"}, {"3 4 5"}}},
        {"text after the closing quote: raw", "\"a\"b\tc\r\n", {{"\"a\"b", "c"}}},
        {"never closed: raw", "\"Zoll\tx\r\ny\r\n", {{"\"Zoll", "x"}, {"y"}}},
        {"closed by the end of the data", "a\t\"b\"", {{"a", "b"}}},
        {"a quote inside an item", "5\"\tx\r\n", {{"5\"", "x"}}},
        {"CR CR LF", "a\r\r\nb\r\r\n", {{"a"}, {"b"}}},
        {"Ctrl-Z inside quotes: raw", "\"a\tb\x1A\"\r\n", {{"\"a", "b"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The limits are passed in by the caller; with the sheet's own limits these small tables
        // fit, so the reader keeps their cells.
        const TextTable t = readTextTable(file("q.txt", c.bytes), TextRules::Quoted, IMPORT_MAX_COLS, IMPORT_MAX_ROWS);
        ASSERT_EQ(t.status, TextTable::Ok);
        // Without kept cells the comparison below would have nothing to look at, so the test stops
        // here in that case.
        ASSERT_TRUE(t.kept);
        EXPECT_EQ(t.cells(), c.cells);
        // The row count is held apart from the cells and has to agree with them, also where a
        // quoted item runs over several lines of the file.
        EXPECT_EQ(t.rows, long(c.cells.size()));
    }
}
