// The modal driver's script itself, and the file dialog it answers.
#include "platform/fw/filedlg.h"
#include "platform/fw/modal.h"
#include "platform/fw/msgbox.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using fw::ModalScript;
using fw::ModalScriptError;

TEST(ModalScript, AnswersInOrderAndCountsWhatIsLeft)
{
    ModalScript script;
    EXPECT_TRUE(fw::ModalScripted());
    script.answer().press(IDYES);
    script.answer().press(IDNO);
    script.answer().press(IDOK);
    // Each box takes one answer from the front of the queue, so two questions leave 1 of the 3.
    EXPECT_EQ(script.unused(), 3u);
    EXPECT_TRUE(MsgYesNo("eins"));
    EXPECT_FALSE(MsgYesNo("zwei"));
    EXPECT_EQ(script.unused(), 1u);
    EXPECT_EQ(script.shown(1).text, "zwei");
    // Records are numbered from 0: after two boxes the valid indexes are 0 and 1, and 2 throws.
    EXPECT_THROW(script.shown(2), ModalScriptError);
    // clear() drops both the answer still waiting and the records of boxes already shown.
    script.clear();
    EXPECT_EQ(script.unused(), 0u);
    EXPECT_TRUE(script.shown().empty());
}

// A fault met where the platform's error boundary swallows the exception stays visible.
TEST(ModalScript, FaultsAreKeptForTheTest)
{
    ModalScript script;
    try {
        MsgInfo("ohne Antwort", "Hinweis");
    } catch (const ModalScriptError&) {
    }
    script.answer().press(IDNO);
    try {
        MsgInfo("falsche Taste");
    } catch (const ModalScriptError&) {
    }
    // The catches above discard both exceptions, yet the script keeps their texts in order. The
    // first names the title of the unanswered box, the second the id of the missing button: IDNO
    // is 7, and an information box has no such button.
    ASSERT_EQ(script.faults().size(), 2u);
    EXPECT_NE(script.faults()[0].find("Hinweis"), std::string::npos) << script.faults()[0];
    EXPECT_NE(script.faults()[1].find("no button 7"), std::string::npos) << script.faults()[1];
}

TEST(ModalScript, ScriptsDoNotNestAndEndWithTheirScope)
{
    {
        ModalScript script;
        // The second script is refused while the first is alive. The inner braces end the first,
        // so the check after them finds no script active.
        EXPECT_THROW(ModalScript(), ModalScriptError);
    }
    EXPECT_FALSE(fw::ModalScripted());
}

TEST(ModalScript, DepthCountsTheOpenRequest)
{
    ModalScript script;
    int depth = -1;
    // The call runs while the box is open and before the press, so it sees depth 1; outside the
    // box the depth is 0. The start value -1 would show that it never ran.
    script.answer().call([&] { depth = fw::ModalDepth(); }).press(IDOK);
    EXPECT_EQ(fw::ModalDepth(), 0);
    MsgInfo("x");
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(fw::ModalDepth(), 0);
}

TEST(FileDialog, SplitsFilterPairs)
{
    using P = std::vector<std::pair<std::string, std::string>>;
    // Label and pattern alternate between the bars. The blanks in a label are kept, and the
    // closing bar adds no empty pair.
    EXPECT_EQ(SplitFileFilter("zup-Grafik   (*.zgr) |*.zgr|Text   (*.txt) |*.txt|"),
              (P{{"zup-Grafik   (*.zgr) ", "*.zgr"}, {"Text   (*.txt) ", "*.txt"}}));
    EXPECT_EQ(SplitFileFilter("Alle|*.*"), (P{{"Alle", "*.*"}}));
    // A label without a pattern is dropped, while several patterns joined by semicolons stay one
    // string.
    EXPECT_EQ(SplitFileFilter("Bilder|*.bmp;*.wmf|ohne Muster"), (P{{"Bilder", "*.bmp;*.wmf"}}));
    EXPECT_TRUE(SplitFileFilter("").empty());
}

TEST(FileDialog, AnswersTheScriptedNameOrNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::string name = dir.path().toStdString() + "/neu.zgr";  // need not exist: the path must
    FileDialogSpec spec;
    spec.filter = "zup-Grafik   (*.zgr) |*.zgr|";
    spec.title = "Datenblatt speichern";

    ModalScript script;
    // The three answers serve the three calls below in this order. The title given to the first
    // ties it to a dialog with that title.
    script.answer("Datenblatt speichern").file(name);
    script.answer().close();
    script.answer().file("");
    EXPECT_EQ(GetOpenFileName(spec), name);
    EXPECT_EQ(GetOpenFileName(spec), "");
    EXPECT_EQ(GetOpenFileName(spec), "");
    const fw::ModalRecord& r = script.shown(0);
    EXPECT_EQ(r.kind, fw::ModalKind::FileDialog);
    EXPECT_EQ(r.title, "Datenblatt speichern");
    EXPECT_EQ(r.filter, spec.filter);
    // The spec's flags were not set here, so these are its defaults.
    EXPECT_EQ(r.flags, OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR);
    EXPECT_EQ(r.answer, name);
    EXPECT_TRUE(script.shown(1).closed);

    // A folder that does not exist is refused by the dialog, so a script cannot choose it.
    script.answer().file(dir.path().toStdString() + "/fehlt/x.zgr");
    EXPECT_THROW(GetOpenFileName(spec), ModalScriptError);
    // An answer without a name is a fault of the script.
    script.answer();
    EXPECT_THROW(GetOpenFileName(spec), ModalScriptError);
}

TEST(FileDialog, LeavesTheCurrentDirectoryUnlessAskedToMove)
{
    QTemporaryDir dir;
    QString before = QDir::currentPath();
    std::string name = dir.path().toStdString() + "/a.txt";
    FileDialogSpec spec;
    spec.title = "Laden";
    ModalScript script;
    script.answer().file(name);
    GetOpenFileName(spec);
    EXPECT_EQ(QDir::currentPath(), before);

    // Without OFN_NOCHANGEDIR the dialog moves the process into the folder of the chosen file.
    spec.flags = OFN_PATHMUSTEXIST;
    script.answer().file(name);
    GetOpenFileName(spec);
    // Both sides are made canonical because the temporary folder may be reached through a symbolic
    // link.
    EXPECT_EQ(QDir(QDir::currentPath()).canonicalPath(), QDir(dir.path()).canonicalPath());
    // The current directory belongs to the whole process, so it is put back for later tests, and
    // before the temporary folder is removed.
    QDir::setCurrent(before);
}
