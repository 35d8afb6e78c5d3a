/*
 * Checks the reading of dBASE tables with rt::Table and their writing with rt::TableWriter, on
 * files in a temporary directory. The reader is tested against a table made by shapelib directly,
 * so that an error shared by our reader and writer cannot hide; the round trip then joins the two.
 * Records and fields count from 1 in our classes but from 0 in shapelib, so shapelib's record 1 is
 * record 2 in the tests.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include <shapefil.h>

#include "platform/rt/dates.h"
#include "platform/rt/files.h"
#include "platform/rt/table.h"
#include "platform/rt/text.h"

namespace fs = std::filesystem;

namespace {

class TableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("zup_rt_table_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        file = (dir / "messung.dbf").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    // A table written with shapelib's own calls, not through our writer.
    void writeWithShapelib()
    {
        DBFHandle h = DBFCreate(file.c_str());
        // An ASSERT leaves this helper only, not the calling test, and needs a function returning
        // void.
        ASSERT_NE(h, nullptr);
        // DBFAddField returns the index of the new field. Checking 0 to 5 fixes the column numbers
        // that the writes below rely on.
        ASSERT_EQ(DBFAddField(h, "ORT", FTString, 12, 0), 0);
        ASSERT_EQ(DBFAddField(h, "WERT", FTDouble, 8, 2), 1);
        ASSERT_EQ(DBFAddField(h, "ANZAHL", FTInteger, 5, 0), 2);
        ASSERT_EQ(DBFAddNativeFieldType(h, "DATUM", 'D', 8, 0), 3);
        ASSERT_EQ(DBFAddField(h, "OK", FTLogical, 1, 0), 4);
        ASSERT_EQ(DBFAddNativeFieldType(h, "NOTIZ", 'M', 10, 0), 5);
        const char* ort[] = {"Köln", "Ulm", "Bonn"};
        double wert[] = {12.5, -3.25, 1000};
        int anzahl[] = {3, 0, 42};
        // Date fields hold eight digits as year, month, day; eight blanks stand for an empty date.
        const char* datum[] = {"19940101", "19950131", "        "};
        char ok[] = {'T', 'F', '?'};
        for (int r = 0; r < 3; ++r) {
            std::string o = ort[r];
            if (r == 0)
                o = "K\xF6ln";  // Windows-1252, as old tables hold it
            DBFWriteStringAttribute(h, r, 0, o.c_str());
            DBFWriteDoubleAttribute(h, r, 1, wert[r]);
            DBFWriteIntegerAttribute(h, r, 2, anzahl[r]);
            // Written as raw field text, since the date and memo columns were added by their
            // native type letter.
            DBFWriteAttributeDirectly(h, r, 3, const_cast<char*>(datum[r]));
            DBFWriteLogicalAttribute(h, r, 4, ok[r]);
            DBFWriteAttributeDirectly(h, r, 5, const_cast<char*>("        12"));
        }
        DBFMarkRecordDeleted(h, 1, 1);
        // Closing completes the file on disk, so it has to come before a test opens it.
        DBFClose(h);
    }

    fs::path dir;
    std::string file;
};

TEST_F(TableTest, ReadsFieldsAndValuesOfAShapelibTable)
{
    writeWithShapelib();
    rt::Table t;
    ASSERT_TRUE(t.open(file));
    EXPECT_FALSE(rt::NETERR());
    ASSERT_EQ(t.fieldCount(), 6);
    EXPECT_EQ(t.lastRec(), 3);
    const char* names[] = {"ORT", "WERT", "ANZAHL", "DATUM", "OK", "NOTIZ"};
    const char types[] = {'C', 'N', 'N', 'D', 'L', 'M'};
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(t.fieldName(i), names[i - 1]);
        EXPECT_EQ(t.field(i).type, types[i - 1]) << names[i - 1];
    }
    EXPECT_EQ(t.field(2).width, 8);
    EXPECT_EQ(t.field(2).decimals, 2);
    EXPECT_EQ(t.fieldPos("wert"), 2);
    // Field positions start at 1, which leaves 0 free to mean that no such field exists.
    EXPECT_EQ(t.fieldPos("none"), 0);

    t.goTo(1);
    EXPECT_EQ(t.recNo(), 1);
    // The text is padded to the field width in characters, not bytes: four letters and eight
    // blanks make 12, though ö takes two bytes in UTF-8.
    EXPECT_EQ(t.fieldGet(1).text(), "Köln        ");
    // The value carries the width and decimals of its field, here 8 and 2, so XTOC pads "12.50"
    // with three blanks.
    EXPECT_EQ(rt::XTOC(t.fieldGet(2)), "   12.50");
    EXPECT_DOUBLE_EQ(t.fieldGet(2).num(), 12.5);
    EXPECT_EQ(rt::XTOC(t.fieldGet(3)), "    3");
    EXPECT_EQ(t.fieldGet(4).date(), rt::makeDate(1994, 1, 1));
    EXPECT_EQ(rt::XTOC(t.fieldGet(4)), "01.01.94");
    EXPECT_EQ(rt::XTOC(t.fieldGet(5)), ".t.");
    EXPECT_EQ(t.fieldGet(6).text(), "");  // memo: no memo file is read

    t.goTo(2);  // deleted, but GOTO still reaches it
    EXPECT_TRUE(t.deleted());
    EXPECT_DOUBLE_EQ(t.fieldGet(2).num(), -3.25);
    EXPECT_EQ(t.fieldGet(4).date(), rt::makeDate(1995, 1, 31));
    EXPECT_EQ(rt::XTOC(t.fieldGet(5)), ".f.");

    t.goTo(3);
    EXPECT_FALSE(t.deleted());
    EXPECT_EQ(rt::XTOC(t.fieldGet(4)), "  .  .  ");
    EXPECT_EQ(rt::XTOC(t.fieldGet(5)), ".f.");  // "?" reads false
    EXPECT_EQ(rt::XTOC(t.fieldGet(2)), " 1000.00");

    // One past the last record is the end of file, where fields read as blanks or zero according
    // to their type.
    t.goTo(4);
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.fieldGet(1).text(), std::string(12, ' '));
    EXPECT_EQ(t.fieldGet(2).num(), 0.0);
}

TEST_F(TableTest, DeletedRecordsAreHiddenFromTopAndSkip)
{
    writeWithShapelib();
    rt::Table t;
    ASSERT_TRUE(t.open(file));
    // Opening already stands on the first record, without a goTo.
    EXPECT_EQ(t.recNo(), 1);
    // The moves are 1 to 3 over the deleted record 2, back to 1, to 3 again, and then off the end.
    t.skip();
    EXPECT_EQ(t.recNo(), 3);
    t.skip(-1);
    EXPECT_EQ(t.recNo(), 1);
    t.skip();
    t.skip();
    EXPECT_TRUE(t.eof());
}

TEST_F(TableTest, OpenIsReadOnlyAndReportsErrors)
{
    writeWithShapelib();
    auto before = rt::readFile(file);
    // Without the write bit, an attempt to open the file for update would fail for an ordinary
    // user.
    fs::permissions(file, fs::perms::owner_read);
    {
        // The block ends the table's life before the permissions return and the bytes are
        // compared.
        rt::Table t;
        EXPECT_TRUE(t.open(file));  // a read-only file opens
        t.goTo(1);
        EXPECT_DOUBLE_EQ(t.fieldGet(2).num(), 12.5);
    }
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(rt::readFile(file), before);  // reading never writes

    rt::Table t;
    EXPECT_FALSE(t.open((dir / "none.dbf").string()));
    // A failure of the system gives its errno; a file that exists but is no table gives -1.
    EXPECT_EQ(t.openError(), ENOENT);
    rt::writeFile((dir / "junk.dbf").string(), "not a table");
    EXPECT_FALSE(t.open((dir / "junk.dbf").string()));
    EXPECT_EQ(t.openError(), -1);
    EXPECT_FALSE(t.isOpen());
}

TEST_F(TableTest, TheExactFileNameIsOpened)
{
    writeWithShapelib();
    // The names cover mixed case, another extension and none. They matter because shapelib's own
    // open replaces the extension with ".dbf" or ".DBF". A file system that tells case apart is
    // needed, or "Messung.DbF" would be the source file itself.
    for (const char* other : {"Messung.DbF", "werte.tab", "ohne"}) {
        std::string p = (dir / other).string();
        fs::copy_file(file, p);
        rt::Table t;
        ASSERT_TRUE(t.open(p)) << other;
        EXPECT_EQ(t.lastRec(), 3) << other;
    }
    // A file beside it with the ".dbf" name is not taken instead.
    rt::writeFile((dir / "junk.dbf").string(), "not a table");
    fs::copy_file(file, dir / "junk.tab");
    rt::Table t;
    EXPECT_TRUE(t.open((dir / "junk.tab").string()));
    // The valid junk.tab must not stand in for the broken junk.dbf either.
    EXPECT_FALSE(t.open((dir / "junk.dbf").string()));

    rt::TableWriter w;
    ASSERT_TRUE(w.create((dir / "Neu.DBF").string(), {{"A", 'C', 3, 0}}));
    EXPECT_TRUE(w.append({rt::Value("x")}));
    w.close();
    EXPECT_TRUE(fs::exists(dir / "Neu.DBF"));
    EXPECT_FALSE(fs::exists(dir / "Neu.dbf"));
}

TEST_F(TableTest, WriterRoundTrip)
{
    std::string f = (dir / "neu.dbf").string();
    rt::TableWriter w;
    ASSERT_TRUE(w.create(f, {{"NAME", 'C', 10, 0}, {"BETRAG", 'N', 10, 3}, {"TAG", 'D', 8, 0}, {"JA", 'L', 1, 0}}));
    EXPECT_TRUE(w.append({rt::Value("Größe"), rt::Value(1.5), rt::Value(rt::makeDate(1995, 3, 1)), rt::Value(true)}));
    // Values left out are stored blank: this record is blank throughout, and the next one lacks
    // its date and logical value.
    EXPECT_TRUE(w.append({}));
    EXPECT_TRUE(w.append({rt::Value("x"), rt::Value(-2)}));
    // The record number counts from 1, so this marks the record appended last.
    EXPECT_TRUE(w.setDeleted(3));
    w.close();

    rt::Table t;
    ASSERT_TRUE(t.open(f));
    EXPECT_EQ(t.lastRec(), 3);
    t.goTo(1);
    EXPECT_EQ(rt::AllTrim(t.fieldGet(1).text()), "Größe");
    EXPECT_EQ(rt::XTOC(t.fieldGet(2)), "     1.500");
    EXPECT_EQ(t.fieldGet(3).date(), rt::makeDate(1995, 3, 1));
    EXPECT_TRUE(t.fieldGet(4).logical());
    t.goTo(2);
    EXPECT_EQ(t.fieldGet(1).text(), std::string(10, ' '));
    EXPECT_TRUE(t.fieldGet(3).date().empty());
    // goTo reaches a deleted record, whose values are still readable.
    t.goTo(3);
    EXPECT_TRUE(t.deleted());
    EXPECT_DOUBLE_EQ(t.fieldGet(2).num(), -2);
}

}  // namespace
