// The document file: save and load round trip, the dispatch by extension, and refused files
// that leave the open document as it was.
#include "tests/app/app_fixture.h"

#include "app/document.h"
#include "app/menufiles.h"
#include "app/start.h"
#include "app/tgrafik.h"
#include "app/tvar.h"
#include "chart/tgraph.h"
#include "platform/fw/mdi.h"
#include "platform/fw/modal.h"
#include "platform/rt/dates.h"
#include "platform/win/clipboard.h"
#include "platform/win/globalmem.h"
#include "platform/win/window.h"
#include "sheet/ttab.h"

#include "tests/common/fs_conditions.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class DocumentTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        start();
    }
    static void writeFile(const fs::path& p, const std::string& bytes)
    {
        // Binary mode keeps "\r\n" and control bytes exactly as given. The stream is a temporary,
        // so it is flushed and closed at the end of the statement and the file is complete before
        // a test loads it.
        std::ofstream(p, std::ios::binary) << bytes;
    }
    static std::string readFile(const fs::path& p)
    {
        std::ifstream f(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    TTab& tab() { return *app->oTTab; }

    // "Datenblatt laden" with the file chosen in the dialog; answers the messages shown.
    std::vector<std::string> loadThroughDialog(const fs::path& p)
    {
        fw::ModalScript script;
        script.answer().file(p.string());
        script.answer().press(IDOK);
        app->Load();
        std::vector<std::string> messages;
        for (auto& r : script.shown())
            if (!r.text.empty() && r.buttons.size() == 1)
                messages.push_back(r.text);
        return messages;
    }
    // "Datenblatt speichern" under this name.
    void saveThroughDialog(const fs::path& p)
    {
        fw::ModalScript script;
        script.answer().file(p.string());
        ASSERT_TRUE(app->Save(true));
    }
    // A new document, then the open one of makeOpenDocument.
    void newOpenDocument()
    {
        app->Neu(false);
        app->oTGraph->aKuchenOff.clear();  // a new document keeps the pie offsets
        makeOpenDocument();
    }
    // "Datenblatt speichern" as "probe<n>.zgr": a document that the reader would refuse is not
    // saved (the save says so and leaves no file behind); one that it takes opens again.
    void saveAsTheReaderJudges(int n, bool opens)
    {
        fs::path p = dir / ("probe" + std::to_string(n) + ".zgr");
        if (!opens) {
            fw::ModalScript script;
            script.answer().file(p.string());
            script.answer().press(IDOK);
            EXPECT_FALSE(app->Save(true));
            ASSERT_EQ(script.shown().size(), 2u);
            EXPECT_EQ(script.shown(1).text, "Datei kann nicht gespeichert werden.");
            EXPECT_FALSE(fs::exists(p));
            for (auto& e : fs::directory_iterator(dir))
                EXPECT_NE(e.path().filename().string()[0], '.') << "a work file left: " << e.path();
            return;
        }
        saveThroughDialog(p);
        app->Neu(false);
        makeOpenDocument();
        app->oTGraph->TITLE = "vorher";
        auto messages = loadThroughDialog(p);
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(app->oTGraph->TITLE, "Diagramm offen");
    }
    // A document that differs from every fixture, to see that a refused file leaves it alone.
    void makeOpenDocument()
    {
        tab().SetText(2, 2, rt::Value("bleibt"));
        tab().TITLE = "offen";
        app->oTGraph->TITLE = "Diagramm offen";
        app->oTGraph->YSk_nLineWidth = 2;
        app->nGTyp = 4;
    }
    void expectOpenDocument()
    {
        EXPECT_EQ(tab().GetText(2, 2), "bleibt");
        EXPECT_EQ(tab().TITLE, "offen");
        EXPECT_EQ(app->oTGraph->TITLE, "Diagramm offen");
        EXPECT_EQ(app->oTGraph->YSk_nLineWidth, 2);
        EXPECT_EQ(app->nGTyp, 4);
        EXPECT_EQ(app->cTitle, "leer");
    }
};

fs::path damagedDir() { return fs::path(ZUP_SOURCE_DIR) / "tests" / "app" / "damaged"; }

void putClipboard(const std::string& text)
{
    OpenClipboard(0);
    EmptyClipboard();
    // One byte more than the text, because CF_TEXT data ends with a zero byte. The clipboard wants
    // a movable block, and once SetClipboardData succeeds the block belongs to the system, so it
    // is not freed here.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, DWORD(text.size() + 1));
    std::memcpy(GlobalLock(h), text.c_str(), text.size() + 1);
    GlobalUnlock(h);
    SetClipboardData(CF_TEXT, h);
    CloseClipboard();
}

}  // namespace

TEST_F(DocumentTest, SaveAndLoadGiveTheSameDocumentBack)
{
    tab().SetText(3, 4, rt::Value("Zulauf"));
    tab().SetText(4, 4, rt::Value(12.5));
    auto label = tab().GetAttr(3, 0);
    label.nBackColor = 0x00123456;
    tab().SetAttr(label, 3, 0);
    tab().TITLE = "Kläranlage Süd";
    app->oTGraph->TITLE = "Messwerte März";
    app->oTGraph->X_nShowMode = 1;
    app->nGTyp = 4;
    // Set by hand so that the check after the save can see Save clear it.
    tab().lGEAENDERT = true;
    // The expected text is taken from the sheet, not written out, so the test does not depend on
    // how the sheet formats 12.5.
    std::string textBefore = tab().GetText(4, 4);

    fs::path file = dir / "probe.zgr";
    {
        fw::ModalScript script;
        script.answer().file(file.string());
        ASSERT_TRUE(app->Save(true));
    }
    EXPECT_FALSE(tab().lGEAENDERT);
    EXPECT_EQ(app->cTitle, "probe.zgr");
    EXPECT_EQ(app->oWnd->GetText(), "zup - Grafik  [probe.zgr]");
    std::string bytes = readFile(file);
    ASSERT_GE(bytes.size(), 15u);
    // The header is 15 characters: "01.00", "zup-gr" and "1.11".
    EXPECT_EQ(bytes.substr(0, 15), "01.00zup-gr1.11");
    // No companion file with the suffix ".~zg" may remain beside the document once the save has
    // succeeded.
    EXPECT_FALSE(fs::exists(file.string() + ".~zg"));
    EXPECT_EQ(app->oMenuFiles->aFiles.front(), file.string());

    app->Neu(false);
    EXPECT_EQ(tab().GetText(3, 4), "");
    EXPECT_EQ(app->cTitle, "leer");
    // Moved away from 4, so that the 4 expected after the load can come only from the file.
    app->nGTyp = 2;

    {
        // No answers are queued: loading by name must not open a single dialog.
        fw::ModalScript script;
        app->Load(file.string());
        EXPECT_TRUE(script.shown().empty());
    }
    EXPECT_EQ(tab().GetText(3, 4), "Zulauf");
    EXPECT_EQ(tab().GetText(4, 4), textBefore);
    EXPECT_EQ(tab().GetAttr(3, 0).nBackColor, 0x00123456u);
    EXPECT_EQ(tab().TITLE, "Kläranlage Süd");
    EXPECT_EQ(app->oTGraph->TITLE, "Messwerte März");
    EXPECT_EQ(app->oTGraph->X_nShowMode, 1);
    EXPECT_EQ(app->nGTyp, 4);
    EXPECT_EQ(app->cFileName, file.string());
    EXPECT_EQ(app->nFileType, 1);
}

TEST_F(DocumentTest, TheCellsAreStoredAsTheirValuesWouldBe)
{
    // Cells whose attributes differ from their neighbours', texts in Windows-1252 and in UTF-8:
    // the sheet's block holds the bytes that writing each text and attribute as a value gives.
    tab().SetText(2, 2, rt::Value("Größe"));
    tab().SetText(2, 3, rt::Value(3.25));
    tab().SetText(3, 2, rt::Value("Ω-Wert"));
    CellAttr bold = tab().GetAttr(3, 3);
    bold.lBold = true;
    bold.cFaceName = "Arial";
    bold.nTextColor = 0x000000FF;
    tab().SetAttr(bold, 3, 3);
    tab().SetText(4, 5, rt::Value("x"));
    fs::path file = dir / "zellen.zgr";
    ASSERT_TRUE(WriteDocument(*app, file.string()));

    fs::path expected = dir / "erwartet.zgr";
    {
        TVar o(expected.string(), TVar::WRITE, "zup-gr1.11");
        const int R = tab().nLastARow, C = tab().nLastACol;
        ASSERT_GE(R, 4);
        o.Write(R, C);
        for (int r = 1; r <= R; ++r)
            o.Write(rt::Value(double(tab().GetAttr(r, 0).nBackColor)));
        for (int c = 1; c <= C; ++c)
            o.Write(rt::Value(double(tab().GetAttr(0, c).nBackColor)));
        for (int r = 1; r <= R; ++r)
            for (int c = 1; c <= C; ++c)
                o.Write(rt::Value(tab().GetText(r, c)), tab().GetAttr(r, c).toValue());
        ASSERT_TRUE(o.Release());
    }
    const std::string want = readFile(expected), got = readFile(file);
    ASSERT_GT(got.size(), want.size());
    EXPECT_TRUE(got.compare(0, want.size(), want) == 0);

    // Read back, every cell has its own text and attribute again.
    std::vector<std::pair<std::string, CellAttr>> cells;
    const int R = tab().nLastARow, C = tab().nLastACol;
    for (int r = 1; r <= R; ++r)
        for (int c = 1; c <= C; ++c)
            cells.emplace_back(tab().GetText(r, c), tab().GetAttr(r, c));
    app->Neu(false);
    LOAD_ZGR(*app, file.string());
    ASSERT_EQ(tab().nLastARow, R);
    for (int r = 1, i = 0; r <= R; ++r)
        for (int c = 1; c <= C; ++c, ++i) {
            EXPECT_EQ(tab().GetText(r, c), cells[std::size_t(i)].first) << r << "," << c;
            EXPECT_EQ(tab().GetAttr(r, c), cells[std::size_t(i)].second) << r << "," << c;
        }
}

// A document whose third value axis is scaled by hand with its minimum above its maximum is
// saved the same the first time after loading as every time after (the layout that it keeps
// is laid out the same by every drawing).
TEST_F(DocumentTest, SavingAfterLoadingIsStableFromTheFirstTime)
{
    for (int r = 2; r <= 4; ++r)
        for (int c = 2; c <= 4; ++c)
            tab().SetText(r, c, rt::Value(double(r * 10 + c)));
    tab().aYAchse = rt::Value(rt::ValueArray{1, 1, 2, 3});
    app->oTGraph->SetAllMinMax();
    YAchse& a = app->oTGraph->YAxis(3);
    a.lAutoScale = false;
    a.nMin = 500;
    a.nMax = 20;
    const fs::path file = dir / "axis3.zgr";
    saveThroughDialog(file);
    fw::ModalScript script;
    app->Load(file.string());
    std::vector<std::string> saved;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(app->Save(false));
        saved.push_back(readFile(file));
        SysRefresh();
        app->oTGraph->Refresh();
    }
    EXPECT_TRUE(script.shown().empty());
    for (std::size_t i = 1; i < saved.size(); ++i) {
        const auto diff = std::mismatch(saved[0].begin(), saved[0].end(), saved[i].begin(), saved[i].end());
        EXPECT_TRUE(saved[i] == saved[0]) << "save " << i + 1 << " differs from the first at byte "
                                          << (diff.first - saved[0].begin());
    }
}

// Every document the tests and the fuzzer start from, loaded and saved as the user does: the
// first save is already the one that every later load and save gives again. (The first save need
// not be the stored file: the layout that a drawing stores follows the fonts of the machine.)
TEST_F(DocumentTest, EveryStoredDocumentIsSavedStableFromTheFirstTime)
{
    std::vector<fs::path> docs;
    for (const char* sub : {"fuzz/corpus/document", "tests/app/damaged"})
        for (const auto& e : fs::directory_iterator(fs::path(ZUP_SOURCE_DIR) / sub))
            if (std::string(sub) != "tests/app/damaged" || e.path().filename().string().rfind("valid-", 0) == 0)
                docs.push_back(e.path());
    std::sort(docs.begin(), docs.end());
    ASSERT_FALSE(docs.empty());
    for (const fs::path& doc : docs) {
        const std::string name = doc.parent_path().filename().string() + "/" + doc.filename().string();
        SCOPED_TRACE(name);
        const fs::path file = dir / doc.filename();
        fs::copy_file(doc, file, fs::copy_options::overwrite_existing);
        std::string saved[2];
        for (std::string& bytes : saved) {
            fw::ModalScript script;
            app->Load(file.string());
            SysRefresh();
            ASSERT_TRUE(app->Save(false));
            EXPECT_TRUE(script.shown().empty());
            bytes = readFile(file);
        }
        const auto diff = std::mismatch(saved[0].begin(), saved[0].end(), saved[1].begin(), saved[1].end());
        EXPECT_TRUE(saved[1] == saved[0]) << name << ": the second save differs from the first at byte "
                                          << (diff.first - saved[0].begin());
    }
}

TEST_F(DocumentTest, RefusedFilesLeaveTheDocumentAndDropFromRecentFiles)
{
    tab().SetText(2, 2, rt::Value("bleibt"));
    struct {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"fremd.zgr", "01.00anderes1.0C\x02\x00xy", "Dateiformat ist ungültig."},
        {"version.zgr", "02.00zup-gr1.11", "Dateiformat ist ungültig."},
        {"kurz.zgr", "01.0", "Dateiformat ist ungültig."},
        // A valid header with a damaged body: a row count far beyond the sheet.
        {"kaputt.zgr", std::string("01.00zup-gr1.11N\x05\x00") + "99999" + "N\x01\x00" + "3", "Dateiformat ist ungültig."},
        {"ohne_endung", "irgendwas", "Dateiformat ist ungültig."},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path p = dir / c.name;
        writeFile(p, c.bytes);
        // Put into the recent files beforehand, so that the check at the end of the loop shows
        // that the refused load took the entry out.
        app->oMenuFiles->Insert(p.string());
        fw::ModalScript script;
        script.answer().press(IDOK);
        app->Load(p.string());
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown(0).text, c.message);
        EXPECT_EQ(script.shown(0).title, "Achtung!");
        EXPECT_EQ(tab().GetText(2, 2), "bleibt");
        EXPECT_EQ(app->cTitle, "leer");
        // The empty test comes first because front() on an empty list is undefined.
        EXPECT_TRUE(app->oMenuFiles->aFiles.empty() || app->oMenuFiles->aFiles.front() != p.string());
    }

    fw::ModalScript script;
    script.answer().press(IDOK);
    std::string missing = (dir / "fehlt.zgr").string();
    app->Load(missing);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown(0).text, missing + " ist nicht vorhanden!");
}

TEST_F(DocumentTest, AStoredNumberPictureThatWouldNotReadBackIsRefused)
{
    fs::path file = dir / "bild.zgr";
    {
        fw::ModalScript script;
        script.answer().file(file.string());
        ASSERT_TRUE(app->Save(true));
    }
    std::string bytes = readFile(file);
    // Finds the first place where the picture is stored. The assertion on npos must come before
    // the replace, which would throw on that position.
    auto at = bytes.find(tab().cZahlFormat);
    ASSERT_NE(at, std::string::npos);
    std::string picture = tab().cZahlFormat;
    // With 16 characters the index is 16 - 6 = 10, just behind the first ten digits. Keeping the
    // length leaves every other byte of the file in its place, so the picture is the one thing
    // that differs.
    picture[picture.size() - 6] = ',';  // "9999999999,99.99": the same length, a literal in it
    writeFile(file, bytes.replace(at, picture.size(), picture));

    tab().SetText(2, 2, rt::Value("bleibt"));
    std::string before = tab().cZahlFormat;
    fw::ModalScript script;
    script.answer().press(IDOK);
    app->Load(file.string());
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown(0).text, "Dateiformat ist ungültig.");
    EXPECT_EQ(tab().GetText(2, 2), "bleibt");
    EXPECT_EQ(tab().cZahlFormat, before);
}

TEST_F(DocumentTest, AsciiInAnyCaseImportsTextAndKeepsTheDocumentName)
{
    fs::path p = dir / "werte.AsC";
    // The first line starts with a tab, so its first cell is empty and "pH" lands in row 1, column
    // 2. "Di" opens the third line and lands in row 3, column 1.
    writeFile(p, "\tpH\r\nMo\t7,1\r\nDi\t7,4\r\n");
    fw::ModalScript script;
    script.answer("Daten importieren");  // the import's progress dialog runs to its end
    app->Load(p.string());
    EXPECT_EQ(app->nFileType, 2);
    // An import fills the sheet but does not become the document's file, so the title stays "leer"
    // although the path enters the recent files.
    EXPECT_EQ(app->cTitle, "leer");
    EXPECT_EQ(tab().GetText(1, 2), "pH");
    EXPECT_EQ(tab().GetText(3, 1), "Di");
    EXPECT_EQ(app->oMenuFiles->aFiles.front(), p.string());
}

TEST_F(DocumentTest, SaveThatCannotCreateTheFileSaysSoAndWritesNothing)
{
    std::string caption = app->oWnd->GetText();
    fw::ModalScript script;
    // A name longer than the file system takes: the directory exists, the file cannot be made.
    std::string bad = (dir / (std::string(300, 'n') + ".zgr")).string();
    script.answer().file(bad);
    script.answer().press(IDOK);
    EXPECT_FALSE(app->Save(true));
    // The first dialog is the file selection, the second the error message, which is why the
    // message is read at index 1.
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown(1).text, "Datei kann nicht gespeichert werden.");
    EXPECT_EQ(script.shown(1).title, "Attention");
    std::error_code ec;
    // The error_code overload is needed: asking about an overlong name is itself an error, and the
    // plain overload would throw.
    EXPECT_FALSE(fs::exists(bad, ec));
    // The document keeps the name it had: caption, recent files and later saves with it.
    EXPECT_EQ(app->cFileName, "");
    EXPECT_EQ(app->cTitle, "leer");
    EXPECT_EQ(app->oWnd->GetText(), caption);
    EXPECT_TRUE(app->oMenuFiles->aFiles.empty() || app->oMenuFiles->aFiles.front() != bad);
}

TEST_F(DocumentTest, SavingOverAFileKeepsItsPermissions)
{
    fs::path p = dir / "geteilt.zgr";
    writeFile(p, "alt");
    // Read and write for the owner, read for the group, nothing for others (0640). A file created
    // anew with the usual defaults would have other bits, so losing the old ones shows up.
    fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
                    fs::perm_options::replace);
    app->cFileName = p.string();
    // Save(false) writes to cFileName without asking for a name, so no script is needed.
    ASSERT_TRUE(app->Save(false));
    // Proves that the save really replaced the content; otherwise the permission check would pass
    // on an untouched file.
    EXPECT_NE(readFile(p), "alt");
    EXPECT_EQ(fs::status(p).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(DocumentTest, ARefusedImportDoesNotEnterTheRecentFiles)
{
    // More rows than the sheet holds: the import refuses the file.
    fs::path p = dir / "lang.txt";
    std::string rows;
    for (int r = 0; r < 600; ++r)
        rows += "x\t1\r\n";
    writeFile(p, rows);
    tab().SetText(2, 2, rt::Value("bleibt"));
    fw::ModalScript script;
    script.answer().press(IDOK);
    app->Load(p.string());
    EXPECT_EQ(tab().GetText(2, 2), "bleibt");
    EXPECT_TRUE(app->oMenuFiles->aFiles.empty() || app->oMenuFiles->aFiles.front() != p.string());
}

TEST_F(DocumentTest, LoadingATextFileReadsItsQuotedTexts)
{
    // As LibreOffice writes a cell with a line break: the rows after it stay in their places.
    fs::path p = fs::path(ZUP_SOURCE_DIR) / "tests/sheet/fixtures/lo_quoted.txt";
    fw::ModalScript script;
    script.answer().file(p.string());
    script.answer();  // the progress dialog
    app->Load();
    EXPECT_EQ(script.unused(), 0u);
    EXPECT_EQ(tab().GetText(2, 2), "Zeile 1 Zeile 2");
    EXPECT_EQ(tab().GetText(3, 1), "Zulauf");
    EXPECT_EQ(tab().GetText(3, 2), "Maß \"XL\"");
    EXPECT_EQ(tab().GetLstRowCol(), std::make_pair(4, 3));
}

TEST_F(DocumentTest, EveryDocumentSeedOfTheFuzzerLoads)
{
    // The seeds are documents as the program saves them: a refused one would leave the reader's
    // paths behind it unfuzzed.
    int seeds = 0;
    for (const auto& e : fs::directory_iterator(fs::path(ZUP_SOURCE_DIR) / "fuzz/corpus/document")) {
        SCOPED_TRACE(e.path().filename().string());
        tab().SetText(2, 2, rt::Value("vorher"));
        EXPECT_TRUE(loadThroughDialog(e.path()).empty());
        EXPECT_NE(tab().GetText(2, 2), "vorher");
        ++seeds;
    }
    EXPECT_GT(seeds, 0);
}

TEST_F(DocumentTest, SaveAsOverAnExistingFileAsksFirst)
{
    fs::path p = dir / "alt.zgr";
    writeFile(p, "alter Inhalt");
    fw::ModalScript script;
    script.answer().file(p.string());
    // IDNO answers the overwrite question; Save must then return false and leave the old bytes
    // alone.
    script.answer().press(IDNO);
    EXPECT_FALSE(app->Save(true));
    EXPECT_EQ(script.shown(1).text, "Die Datei ist schon vorhanden.\r\nÜberschreiben?");
    EXPECT_EQ(readFile(p), "alter Inhalt");
}

TEST_F(DocumentTest, SaveQuestionYesWithoutNameShowsTheDialogAndItsCancelStops)
{
    // Marks the document as changed, so that CHECK_SAVE has a reason to ask.
    tab().lGEAENDERT = true;
    fw::ModalScript script;
    script.answer().press(IDYES);
    // An empty file name stands for cancelling the dialog. It appears because the document has no
    // name yet, and the cancel must make CHECK_SAVE return false even though the question was
    // answered with yes.
    script.answer().file("");
    EXPECT_FALSE(CHECK_SAVE(*app));
    EXPECT_EQ(script.shown().size(), 2u);
}

TEST_F(DocumentTest, DamagedDocumentsAreRefusedAndLeaveTheOpenDocument)
{
    makeOpenDocument();
    int files = 0;
    for (auto& e : fs::directory_iterator(damagedDir())) {
        if (e.path().filename() == "valid-5x3.zgr")
            continue;
        SCOPED_TRACE(e.path().filename().string());
        // Counted because a loop over a directory without damaged files would otherwise pass
        // without checking anything.
        ++files;
        EXPECT_EQ(loadThroughDialog(e.path()), std::vector<std::string>{"Dateiformat ist ungültig."});
        expectOpenDocument();
    }
    EXPECT_GT(files, 0);

    // The undamaged file the others were made from loads.
    EXPECT_TRUE(loadThroughDialog(damagedDir() / "valid-5x3.zgr").empty());
    EXPECT_EQ(app->cTitle, "valid-5x3.zgr");
    EXPECT_EQ(tab().GetText(1, 2), "CSB");
    EXPECT_EQ(app->nGTyp, 2);
}

TEST_F(DocumentTest, SettingsOfAWrongKindOrBeyondTheirRangeAreRefused)
{
    // Each puts into the chart what no dialog or chart type does. The reader refuses such a
    // document, so the save refuses to write it: no file of the program fails to open, and
    // such a value can never come back from a file.
    struct {
        const char* what;
        std::function<void(TGraph&)> spoil;
        bool opens;
    } cases[] = {
        {"grid pen style and colour hold nothing", [](TGraph& g) { g.YSk_nLineStyle = rt::Value(); g.XSk_nLineCol = rt::Value(); }, true},
        {"widest pen a dialog sets", [](TGraph& g) { g.X_nLineWidth = 3; g.aGraph[2].nLineWidth = 3; }, true},
        {"grid pen style as text", [](TGraph& g) { g.YSk_nLineStyle = rt::Value("x"); }, false},
        {"grid pen colour as logical", [](TGraph& g) { g.XSk_nLineCol = rt::Value(true); }, false},
        {"axis pen four points wide", [](TGraph& g) { g.X_nLineWidth = 4; }, false},
        {"element pen beyond any dialog", [](TGraph& g) { g.aGraph[0].nLineWidth = 2147483647.0; }, false},
        {"axis pen width zero", [](TGraph& g) { g.aYAchse[0].nAxLineWidth = 0; }, false},
        {"colour index 16", [](TGraph& g) { g.aLegende.nFontColor = 16; }, false},
        {"element type beyond the chart types", [](TGraph& g) { g.aGraph[4].nType = 9; }, false},
        {"half a tick mode", [](TGraph& g) { g.X_nHTS = 1.5; }, false},
        {"legend spare slot holds a text", [](TGraph& g) { g.aLegende.aSpare[0] = rt::Value("x"); }, false},
        {"axis geometry holds a text", [](TGraph& g) { g.aYAchse[1].aGeometry = rt::Value("x"); }, false},
        {"time range of four", [](TGraph& g) { g.X_aZeitraum.arr().pop_back(); }, false},
        {"time range start date as text", [](TGraph& g) { g.X_aZeitraum.arr()[2] = rt::Value("1.1.95"); }, false},
        {"label width as text", [](TGraph& g) { g.aBeschrift.push_back(NEU_BESCHR_RECORD()); g.aBeschrift[0].nTextWidth = rt::Value("w"); }, false},
        {"nine pie offsets", [](TGraph& g) { g.aKuchenOff.assign(9, 0); }, false},
        {"axis minimum far beyond the integers", [](TGraph& g) { g.aYAchse[0].nMin = -1e20; g.X_nMax = 1e300; }, true},
    };
    int n = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        newOpenDocument();
        c.spoil(*app->oTGraph);
        saveAsTheReaderJudges(++n, c.opens);
    }
}

TEST_F(DocumentTest, SheetValuesAndValuesAsTheFileStoresThemAreJudgedAsTheReaderDoes)
{
    // The save judges a value as it will come back from the file: a number rounded to its
    // eight decimals may fit where the number itself does not, and a date past the year 9999
    // takes more digits than the file has room for.
    struct {
        const char* what;
        std::function<void(TTab&, TGraph&)> spoil;
        bool opens;
    } cases[] = {
        {"row label colour beyond the colours", [](TTab& t, TGraph&) {
             CellAttr a = t.GetAttr(2, 0);
             a.nBackColor = 0x01000000;
             t.SetAttr(a, 2, 0);
         }, false},
        {"cell text colour beyond the colours, one cell of many", [](TTab& t, TGraph&) {
             CellAttr a = t.GetAttr(2, 3);
             a.nTextColor = 0x01000000;
             t.SetText(2, 3, rt::Value("rot"));
             t.SetAttr(a, 2, 3);
             t.SetText(4, 4, rt::Value(1));
         }, false},
        {"row filter holds a number", [](TTab& t, TGraph&) { t.aRowFilter.arr()[0] = rt::Value(1); }, false},
        {"series on a fourth axis", [](TTab& t, TGraph&) { t.aYAchse.arr()[1] = rt::Value(4); }, false},
        {"number picture with a literal", [](TTab& t, TGraph&) { t.cZahlFormat = "99,99.99"; }, false},
        {"time range start in the year 10000", [](TTab&, TGraph& g) {
             g.X_aZeitraum.arr()[2] = rt::Value(rt::addDays(rt::makeDate(9999, 12, 31), 1));
         }, false},
        {"pen width a hair above two", [](TTab&, TGraph& g) { g.X_nLineWidth = 2.000000001; }, true},
        {"axis maximum not a number", [](TTab&, TGraph& g) { g.X_nMax = std::nan(""); }, true},
        {"time range start in the year 9999", [](TTab&, TGraph& g) {
             g.X_aZeitraum.arr()[2] = rt::Value(rt::makeDate(9999, 12, 31));
         }, true},
    };
    int n = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        newOpenDocument();
        c.spoil(tab(), *app->oTGraph);
        if (!c.opens) {
            // The writer refuses before it makes the file.
            const fs::path q = dir / ("direkt" + std::to_string(n) + ".zgr");
            EXPECT_FALSE(WriteDocument(*app, q.string()));
            EXPECT_FALSE(fs::exists(q));
        }
        saveAsTheReaderJudges(++n, c.opens);
    }
}

TEST_F(DocumentTest, ASheetGrownByAPasteAtTheEdgeIsSavedAndOpensAgain)
{
    // A 3 x 3 block pasted at row 511, column 31 grows the sheet to 513 rows and 33 columns.
    putClipboard("a\tb\tc\r\n1\t2\t3\r\n4\t5\t6\r\n");
    // The block's first cell goes to the focus cell, so its last one lands at row 511 + 2 = 513
    // and column 31 + 2 = 33.
    tab().SetFocusCell(511, 31);
    {
        fw::ModalScript script;
        script.answer();  // the progress dialog
        tab().INSERT();
    }
    ASSERT_EQ(tab().GetRows(), 513);
    ASSERT_EQ(tab().GetCols(), 33);
    std::string corner = tab().GetText(513, 33);
    // An empty corner would make the comparison after the load meaningless, since an empty cell
    // would match it too.
    ASSERT_FALSE(corner.empty());

    fs::path p = dir / "gross.zgr";
    saveThroughDialog(p);
    app->Neu(false);
    // Shows that Neu cleared the corner, so the text found there later comes from the file.
    EXPECT_EQ(tab().GetText(513, 33), "");

    EXPECT_TRUE(loadThroughDialog(p).empty());
    EXPECT_EQ(app->cTitle, "gross.zgr");
    EXPECT_EQ(tab().GetText(511, 31), "a");
    EXPECT_EQ(tab().GetText(513, 33), corner);
    EXPECT_EQ(app->oMenuFiles->aFiles.front(), p.string());
}

namespace {

// Saves the open document under its name; answers the messages shown.
std::vector<std::string> saveUnderItsName(TGrafik& app, const std::string& name, bool& saved)
{
    app.cFileName = name;
    fw::ModalScript script;
    script.answer().press(IDOK);
    saved = app.Save(false);
    std::vector<std::string> messages;
    for (auto& r : script.shown())
        messages.push_back(r.text);
    return messages;
}

bool isDocument(const std::string& bytes) { return bytes.rfind("01.00zup-gr1.11", 0) == 0; }

}  // namespace

TEST_F(DocumentTest, SavingKeepsLinksAndLongNamesAndRefusesWhatIsNoFile)
{
    // Each case makes a target as a user has it, saves the document under that name, and
    // checks the name and the file afterwards.
    ASSERT_EQ(::mkfifo((dir / "fifo.zgr").c_str(), 0600), 0);
    fs::create_directories(dir / "echt");
    writeFile(dir / "echt" / "doc.zgr", "alt");
    fs::create_symlink("echt/doc.zgr", dir / "link.zgr");
    writeFile(dir / "eins.zgr", "alt");
    fs::create_hard_link(dir / "eins.zgr", dir / "zwei.zgr");
    fs::create_directories(dir / "ordner.zgr");
    struct {
        std::string name;
        bool saved;
        std::function<void()> check;
    } cases[] = {
        {(dir / "link.zgr").string(), true, [&] {
             EXPECT_TRUE(fs::is_symlink(dir / "link.zgr"));
             EXPECT_TRUE(isDocument(readFile(dir / "echt" / "doc.zgr")));
         }},
        {(dir / "eins.zgr").string(), true, [&] {
             EXPECT_TRUE(isDocument(readFile(dir / "zwei.zgr")));
             EXPECT_EQ(fs::hard_link_count(dir / "eins.zgr"), 2u);
         }},
        {(dir / "fifo.zgr").string(), false, [&] { EXPECT_TRUE(fs::is_fifo(dir / "fifo.zgr")); }},
        {(dir / "ordner.zgr").string(), false, [&] { EXPECT_TRUE(fs::is_directory(dir / "ordner.zgr")); }},
    };
    for (int n = 252; n <= 255; ++n) {
        std::string name = (dir / (std::string(std::size_t(n - 4), 'l') + ".zgr")).string();
        bool saved = false;
        auto messages = saveUnderItsName(*app, name, saved);
        EXPECT_TRUE(saved) << n << " bytes";
        EXPECT_TRUE(messages.empty()) << n << " bytes";
        EXPECT_TRUE(isDocument(readFile(name))) << n << " bytes";
    }
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool saved = false;
        auto messages = saveUnderItsName(*app, c.name, saved);
        EXPECT_EQ(saved, c.saved);
        EXPECT_EQ(messages, c.saved ? std::vector<std::string>{}
                                    : std::vector<std::string>{"Datei kann nicht gespeichert werden."});
        c.check();
    }
    for (auto& e : fs::recursive_directory_iterator(dir))
        EXPECT_NE(e.path().filename().string().back(), '~') << "a work file left: " << e.path();
}

TEST_F(DocumentTest, ASaveOnAFullDiskKeepsTheOldDocument)
{
    testfs::SmallTmpfs disk(dir / "disk", "64k");
    if (!disk.mounted())
        GTEST_SKIP() << disk.why();
    // The document as it was saved before, then a sheet too large for what is left.
    const std::string name = disk.path("messung.zgr");
    tab().SetText(2, 2, rt::Value(1.5));
    bool saved = false;
    ASSERT_TRUE(saveUnderItsName(*app, name, saved).empty());
    ASSERT_TRUE(saved);
    const std::string before = readFile(name);
    for (int r = 2; r <= 400; ++r)
        for (int c = 2; c <= 12; ++c)
            tab().SetText(r, c, rt::Value("Messwert " + std::to_string(r * c)));
    tab().lGEAENDERT = true;
    auto messages = saveUnderItsName(*app, name, saved);
    EXPECT_FALSE(saved);
    EXPECT_EQ(messages, std::vector<std::string>{"Datei kann nicht gespeichert werden."});
    EXPECT_EQ(readFile(name), before);
    EXPECT_TRUE(tab().lGEAENDERT);
    for (auto& e : fs::directory_iterator(disk.dir()))
        EXPECT_EQ(e.path().filename(), "messung.zgr");
}

TEST_F(DocumentTest, AsAUserAReadOnlyDocumentIsRefusedAndAClosedFolderIsSavedInPlace)
{
    // A document the user made read-only, in a folder of the user's; and a document the user
    // may write in a folder the user may not (the work file then goes to the temporary folder).
    fs::create_directories(dir / "meins");
    fs::create_directories(dir / "fremd");
    fs::permissions(dir, fs::perms(0755));
    writeFile(dir / "meins" / "fest.zgr", "alt");
    fs::permissions(dir / "meins" / "fest.zgr", fs::perms(0444));
    writeFile(dir / "fremd" / "offen.zgr", "alt");
    for (auto p : {dir / "meins", dir / "meins" / "fest.zgr", dir / "fremd" / "offen.zgr"})
        testfs::GiveToNobody(p);
    const std::string tmp = (dir / "meins").string(), oldTmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    setenv("TMPDIR", tmp.c_str(), 1);
    int r = testfs::AsNobody([&] {
        if (::faccessat(AT_FDCWD, (dir / "fremd").c_str(), W_OK, AT_EACCESS) == 0)
            return 10;
        bool saved = true;
        if (saveUnderItsName(*app, (dir / "meins" / "fest.zgr").string(), saved) !=
                std::vector<std::string>{"Datei kann nicht gespeichert werden."} ||
            saved)
            return 1;
        if (!saveUnderItsName(*app, (dir / "fremd" / "offen.zgr").string(), saved).empty() || !saved)
            return 2;
        return 0;
    });
    if (oldTmp.empty())
        unsetenv("TMPDIR");
    else
        setenv("TMPDIR", oldTmp.c_str(), 1);
    if (r == 10)
        GTEST_SKIP() << "needs to run as root, to be nobody for a while";
    EXPECT_EQ(r, 0);
    EXPECT_EQ(readFile(dir / "meins" / "fest.zgr"), "alt");
    EXPECT_TRUE(isDocument(readFile(dir / "fremd" / "offen.zgr")));
    for (auto& e : fs::recursive_directory_iterator(dir))
        EXPECT_NE(e.path().filename().string().back(), '~') << "a work file left: " << e.path();
}

TEST_F(DocumentTest, LoadingWhatIsNoFileSaysSo)
{
    const fs::path fifo = dir / "rohr.zgr";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    makeOpenDocument();
    auto messages = loadThroughDialog(fifo);
    EXPECT_EQ(messages, std::vector<std::string>{fifo.string() + " ist keine gewöhnliche Datei und kann nicht geladen werden."});
    EXPECT_EQ(tab().GetText(2, 2), "bleibt");
    EXPECT_EQ(loadThroughDialog(dir / "fehlt.zgr"), std::vector<std::string>{(dir / "fehlt.zgr").string() + " ist nicht vorhanden!"});
}

TEST_F(DocumentTest, ASheetStaysWithinWhatADocumentHolds)
{
    // A sheet grown to row 32,760 by pastes: the next paste of ten rows would pass the last
    // row a document can hold, and so would ten inserted rows.
    tab().SetText(32760, 2, rt::Value("unten"));
    putClipboard("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n");
    tab().SetFocusCell(32760, 3);
    {
        fw::ModalScript script;
        script.answer().press(IDOK);
        tab().INSERT();
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown(0).text, "Das Datenblatt darf maximal 32767 Zeilen haben. (32769)");
    }
    EXPECT_EQ(tab().GetText(32761, 3), "");
    tab().SetFocusCell(3, 2);
    tab().SetSel(3, 0, 12, 0);
    {
        fw::ModalScript script;
        script.answer().press(IDOK);
        tab().INS_ZEILE();
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown(0).text, "Das Datenblatt darf maximal 32767 Zeilen haben. (32770)");
    }
    EXPECT_EQ(tab().GetText(32760, 2), "unten");

    // A sheet that got there all the same is not written: the file would never open again.
    tab().SetText(32768, 2, rt::Value("zu weit"));
    fw::ModalScript script;
    script.answer().file((dir / "gross.zgr").string());
    script.answer().press(IDOK);
    EXPECT_FALSE(app->Save(true));
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown(1).text, "Das Datenblatt darf maximal 32767 Zeilen haben. (32768)");
    EXPECT_FALSE(fs::exists(dir / "gross.zgr"));
}

TEST_F(DocumentTest, RecentFilesComeBackAsTheFilesTheyName)
{
    // Saved under names that the settings file's rules would change, then the program ends
    // and starts again: every entry names the file that was saved, and a name with a line
    // break, which no line of the settings file can hold, stays out of the list.
    const std::vector<std::string> names = {(dir / " vorn.zgr").string(), (dir / "hinten.zgr ").string(),
                                            (dir / "\"zitat\"").string(), (dir / "zeile\nbruch.zgr").string(),
                                            "\"ganz\""};  // relative: in the current folder
    const fs::path cwd = fs::current_path();
    fs::current_path(dir);
    for (const std::string& n : names) {
        bool saved = false;
        EXPECT_TRUE(saveUnderItsName(*app, n, saved).empty()) << n;
        EXPECT_TRUE(saved) << n;
    }
    finish();
    start();
    const std::vector<std::string> expected = {names[4], names[2], names[1], names[0]};
    EXPECT_EQ(app->oMenuFiles->aFiles, expected);
    for (const std::string& n : app->oMenuFiles->aFiles)
        EXPECT_TRUE(fs::is_regular_file(n)) << n;
    fs::current_path(cwd);
}

TEST_F(DocumentTest, AnExportOnAFullDiskSaysSoAndKeepsTheOldFile)
{
    testfs::SmallTmpfs disk(dir / "disk", "64k");
    if (!disk.mounted())
        GTEST_SKIP() << disk.why();
    auto exportTo = [&](const std::string& name) {
        fw::ModalScript script;
        script.answer().file(name);
        if (fs::exists(name))
            script.answer().press(IDYES);  // overwrite
        script.answer().press(IDOK);
        app->Export();
        std::vector<std::string> messages;
        for (auto& r : script.shown())
            if (r.buttons.size() == 1)
                messages.push_back(r.text);
        return messages;
    };
    tab().SetText(2, 2, rt::Value(3.0));
    tab().SetText(3, 2, rt::Value(4.0));
    app->oTGraph->Refresh();

    // The target on the full disk: the old picture stays whole.
    const std::string target = disk.path("bild.wmf");
    const std::string old(5000, 'w');
    writeFile(target, old);
    disk.fill();
    EXPECT_EQ(exportTo(target), std::vector<std::string>{"Die Datei kann nicht geschrieben werden.\r\n" + target});
    EXPECT_TRUE(readFile(target) == old) << "the old picture was cut to " << readFile(target).size() << " bytes";

    // The recording "meta.tmp" on the full disk (the current folder): no picture at all.
    const fs::path cwd = fs::current_path();
    fs::current_path(disk.dir());
    const std::string elsewhere = (dir / "bild.wmf").string();
    auto messages = exportTo(elsewhere);
    fs::current_path(cwd);
    EXPECT_EQ(messages, std::vector<std::string>{"Das Diagramm konnte nicht aufgezeichnet werden.\r\n" + elsewhere});
    EXPECT_FALSE(fs::exists(elsewhere));
    for (auto& e : fs::directory_iterator(disk.dir()))
        EXPECT_TRUE(e.path().filename() == "bild.wmf" || e.path().filename() == ".filler") << e.path();
}
