// The document file: save and load round trip, the dispatch by extension, and refused files
// that leave the open document as it was.
#include "tests/app/app_fixture.h"

#include "app/document.h"
#include "app/menufiles.h"
#include "app/start.h"
#include "app/tgrafik.h"
#include "chart/tgraph.h"
#include "platform/fw/mdi.h"
#include "platform/fw/modal.h"
#include "platform/win/window.h"
#include "sheet/ttab.h"

#include <gtest/gtest.h>

#include <cstdlib>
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
        std::ofstream(p, std::ios::binary) << bytes;
    }
    static std::string readFile(const fs::path& p)
    {
        std::ifstream f(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    TTab& tab() { return *app->oTTab; }
};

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
    app->oTGraph->X_nShowMode = 2;
    app->nGTyp = 4;
    tab().lGEAENDERT = true;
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
    EXPECT_EQ(bytes.substr(0, 15), "01.00zup-gr1.11");
    EXPECT_FALSE(fs::exists(file.string() + ".~zg"));
    EXPECT_EQ(app->oMenuFiles->aFiles.front(), file.string());

    app->Neu(false);
    EXPECT_EQ(tab().GetText(3, 4), "");
    EXPECT_EQ(app->cTitle, "leer");
    app->nGTyp = 2;

    {
        fw::ModalScript script;
        app->Load(file.string());
        EXPECT_TRUE(script.shown().empty());
    }
    EXPECT_EQ(tab().GetText(3, 4), "Zulauf");
    EXPECT_EQ(tab().GetText(4, 4), textBefore);
    EXPECT_EQ(tab().GetAttr(3, 0).nBackColor, 0x00123456u);
    EXPECT_EQ(tab().TITLE, "Kläranlage Süd");
    EXPECT_EQ(app->oTGraph->TITLE, "Messwerte März");
    EXPECT_EQ(app->oTGraph->X_nShowMode, 2);
    EXPECT_EQ(app->nGTyp, 4);
    EXPECT_EQ(app->cFileName, file.string());
    EXPECT_EQ(app->nFileType, 1);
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
        app->oMenuFiles->Insert(p.string());
        fw::ModalScript script;
        script.answer().press(IDOK);
        app->Load(p.string());
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown(0).text, c.message);
        EXPECT_EQ(script.shown(0).title, "Achtung!");
        EXPECT_EQ(tab().GetText(2, 2), "bleibt");
        EXPECT_EQ(app->cTitle, "leer");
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
    auto at = bytes.find(tab().cZahlFormat);
    ASSERT_NE(at, std::string::npos);
    std::string picture = tab().cZahlFormat;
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
    writeFile(p, "\tpH\r\nMo\t7,1\r\nDi\t7,4\r\n");
    fw::ModalScript script;
    script.answer("Daten importieren");  // the import's progress dialog runs to its end
    app->Load(p.string());
    EXPECT_EQ(app->nFileType, 2);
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
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown(1).text, "Datei kann nicht gespeichert werden.");
    EXPECT_EQ(script.shown(1).title, "Attention");
    std::error_code ec;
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
    fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
                    fs::perm_options::replace);
    app->cFileName = p.string();
    ASSERT_TRUE(app->Save(false));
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

TEST_F(DocumentTest, SaveAsOverAnExistingFileAsksFirst)
{
    fs::path p = dir / "alt.zgr";
    writeFile(p, "alter Inhalt");
    fw::ModalScript script;
    script.answer().file(p.string());
    script.answer().press(IDNO);
    EXPECT_FALSE(app->Save(true));
    EXPECT_EQ(script.shown(1).text, "Die Datei ist schon vorhanden.\r\nÜberschreiben?");
    EXPECT_EQ(readFile(p), "alter Inhalt");
}

TEST_F(DocumentTest, SaveQuestionYesWithoutNameShowsTheDialogAndItsCancelStops)
{
    tab().lGEAENDERT = true;
    fw::ModalScript script;
    script.answer().press(IDYES);
    script.answer().file("");
    EXPECT_FALSE(CHECK_SAVE(*app));
    EXPECT_EQ(script.shown().size(), 2u);
}
