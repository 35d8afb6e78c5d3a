// The error handler: the silent cases, the report and its two files, the error dialog with its
// buttons, printing the report, the window platform's boundary, retry and default through
// Guarded, the marked calling levels, the log's shortening and the exit with status 1.
#include "app/errorsys.h"

#include "app/start.h"
#include "platform/fw/modal.h"
#include "platform/fw/twindow.h"
#include "platform/rt/dates.h"
#include "platform/rt/table.h"
#include "platform/win/window.h"

#include "platform/win/dde_transport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Binary mode keeps "\r\n" and the closing 0x1A byte exactly as they are on disk, which the
// comparisons depend on. A missing file yields an empty string and no error, so a check for a
// non-empty result also proves that the file exists.
std::string readAll(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

void writeAll(const fs::path& p, const std::string& bytes)
{
    std::ofstream f(p, std::ios::binary);
    f << bytes;
}

// Matches do not overlap, because the search resumes behind the whole match: "aa" is found once in
// "aaa". The text searched for must not be empty, since the position would then stop advancing.
std::size_t count(const std::string& s, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + what.size()))
        ++n;
    return n;
}

// Severity and subsystem stay as ErrorInfo initialises them. The tests therefore expect this error
// to read "Error BASE/1234  Zuviele Parameter: TVar:Write" wherever it is reported, unless they
// change a field afterwards.
rt::ErrorInfo makeError(int gen, bool canRetry = false, bool canDefault = false, int os = 0)
{
    rt::ErrorInfo e;
    e.GENCODE = gen;
    e.OSCODE = os;
    e.SUBCODE = 1234;
    e.DESCRIPTION = "Zuviele Parameter";
    e.OPERATION = "TVar:Write";
    e.CANRETRY = canRetry;
    e.CANDEFAULT = canDefault;
    return e;
}

// A window whose procedure throws what the test gives it.
class Thrower : public fw::TWindow {
public:
    // The window is linked in a second step, once the shared pointer exists. Tests call this
    // instead of the constructor, because posting messages needs a valid hWnd.
    static std::shared_ptr<Thrower> Make()
    {
        auto p = std::make_shared<Thrower>();
        p->Link(CreateWindow("thrower", WS_OVERLAPPEDWINDOW, 0, 0, 120, 80, 0, {}));
        return p;
    }
    // The exception has to leave from inside message handling, since that is the boundary under
    // test. A throwing fail keeps the message from reaching TWindow; with fail unset, or when it
    // returns normally, the message goes on to the base class as usual.
    rt::Value cHandleEvent(UINT nMsg, WPARAM w, LPARAM l) override
    {
        if (nMsg == WM_USER + 1 && fail)
            fail();
        return TWindow::cHandleEvent(nMsg, w, l);
    }
    // An empty function means that nothing is thrown, so a test can switch the failure off by
    // assigning nullptr while the window lives on.
    std::function<void()> fail;
};

// The program directory is a temporary one and the current directory, as after the start; the
// exit is recorded instead of ending the test program.
class ErrorSys : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name together keep test programs running at the same time out of
        // each other's directory. The process id can recur, so leftovers under the same name are
        // deleted before the directory is created.
        dir = fs::temp_directory_path() / ("zup_err_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The old directory has to be read before the change, because TearDown returns to it.
        oldCwd = fs::current_path();
        fs::current_path(dir);
        oldExePath = CEXEPATH;
        oldUser = CUSERID;
        CEXEPATH = dir.string();
        // The user id is part of the log's name here: with "0" the tests look for "log0.txt" in
        // the program directory.
        CUSERID = "0";
        // Every test begins in the state of a program still starting. Tests that need the running
        // state call MessageLoopStarted themselves, since the outcome of "&Wiederholen" depends on
        // it.
        SetMessageLoop(false);
        app::ResetErrorSys();
        // With this hook "&Ende" returns to the caller instead of ending the process. That is why
        // tests can inspect the answer and the files afterwards, and why one test can collect
        // several exits, as in {1, 1}.
        app::SetExitHook([this](int code) { exits.push_back(code); });
        rt::setNetErr(false);
    }
    void TearDown() override
    {
        app::ResetErrorSys();
        rt::setNetErr(false);
        CEXEPATH = oldExePath;
        CUSERID = oldUser;
        // The current directory must be left before it is deleted. Otherwise the process would
        // stand in a directory that no longer exists, and current_path() in the next SetUp would
        // fail.
        fs::current_path(oldCwd);
        fs::remove_all(dir);
    }
    std::string errorLog() const { return readAll(dir / "Error.log"); }
    std::string userLog() const { return readAll(dir / "log0.txt"); }

    fs::path dir, oldCwd;
    std::string oldExePath, oldUser;
    std::vector<int> exits;
};

}  // namespace

// Division by zero and a blocked shared open or append lock: nothing written, nothing shown.
TEST_F(ErrorSys, SilentCasesAnswerWithoutReport)
{
    // Silence takes both the right error and CANDEFAULT: code 32 on an open is silent with a
    // default and reported without one. The last two columns hold the kind of the answer and the
    // NETERR state expected afterwards. Nil belongs to the rows left through "&Ende", which return
    // here because the exit is merely recorded.
    struct Row {
        const char* name;
        rt::ErrorInfo error;
        bool silent;
        rt::Kind answer;
        bool netErr;
    } rows[] = {
        {"division by zero", makeError(rt::EG_ZERODIV), true, rt::Kind::Number, false},
        {"shared open, sharing violation", makeError(rt::EG_OPEN, false, true, 32), true, rt::Kind::Logical, true},
        {"shared open, file locked", makeError(rt::EG_OPEN, false, true, EAGAIN), true, rt::Kind::Logical, true},
        {"append lock", makeError(rt::EG_APPENDLOCK, false, true), true, rt::Kind::Logical, true},
        {"sharing violation without default", makeError(rt::EG_OPEN, false, false, 32), false, rt::Kind::Nil, false},
        {"open of a missing file", makeError(rt::EG_OPEN, false, true, ENOENT), false, rt::Kind::Logical, false},
        {"append lock without default", makeError(rt::EG_APPENDLOCK), false, rt::Kind::Nil, false},
    };
    for (auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Files and NETERR are reset for every row. Otherwise a report left by one row would make
        // the existence checks of the next one meaningless.
        fs::remove(dir / "Error.log");
        fs::remove(dir / "log0.txt");
        rt::setNetErr(false);
        exits.clear();
        fw::ModalScript script;
        // A silent row queues no answer, so the count of shown dialogs must stay 0. For the others
        // the button follows CANDEFAULT, because "&Voreinstellung" is offered only when the error
        // allows a default.
        if (!row.silent)
            script.answer("Fehlerbehandlung").press(row.error.CANDEFAULT ? "&Voreinstellung" : "&Ende");
        rt::Value a = ERRORDIALO(row.error);
        EXPECT_EQ(a.kind(), row.answer);
        EXPECT_EQ(rt::NETERR(), row.netErr);
        EXPECT_EQ(script.shown().size(), row.silent ? 0u : 1u);
        EXPECT_EQ(fs::exists(dir / "Error.log"), !row.silent);
        EXPECT_EQ(fs::exists(dir / "log0.txt"), !row.silent);
        if (row.answer == rt::Kind::Number) {
            EXPECT_EQ(a.num(), 0.0);
        }
        if (row.answer == rt::Kind::Logical) {
            EXPECT_FALSE(a.logical());
        }
        EXPECT_EQ(script.unused(), 0u);
    }
}

TEST(ErrorMessage, Table)
{
    struct Row {
        int os, severity;
        const char *subsystem, *description, *file, *operation, *expected;
    } rows[] = {
        {0, 2, "BASE", "Zuviele Parameter", "", "TVar:Write", "Error BASE/1234  Zuviele Parameter: TVar:Write"},
        {0, 1, "BASE", "Achtung", "", "", "Warning BASE/1234  Achtung"},
        {0, 0, "BASE", "Achtung", "", "", "Warning BASE/1234  Achtung"},
        {32, 2, "DBFNTX", "Open error", "messung.dbf", "DBUSEAREA",
         "(DOS Error 32) DBFNTX/1234  Open error: messung.dbf"},
        {0, 2, "", "no subsystem", "", "", "Error ?\?\?/1234  no subsystem"},
    };
    for (auto& r : rows) {
        rt::ErrorInfo e;
        e.OSCODE = r.os;
        e.SEVERITY = r.severity;
        e.SUBSYSTEM = r.subsystem;
        e.SUBCODE = 1234;
        e.DESCRIPTION = r.description;
        e.FILENAME = r.file;
        e.OPERATION = r.operation;
        EXPECT_EQ(ERRORMESSA(e), r.expected);
    }
}

TEST(ErrorMessage, ValueTextsAndKindLetters)
{
    // Numbers follow their decimals but lose the padding of their width: 3.5 with width 8 and 2
    // decimals gives "3.50". Strings are quoted, so an empty one would stay visible, and an array
    // shows its length instead of its elements.
    struct Row {
        rt::Value v;
        char letter;
        const char* text;
    } rows[] = {
        {rt::Value("abc"), 'C', "\"abc\""},
        {rt::Value(42), 'N', "42"},
        {rt::Value::number(3.5, 8, 2), 'N', "3.50"},
        {rt::Value::number(123456, 3, 0), 'N', "123456"},  // not the asterisks of a too narrow width
        {rt::Value(rt::makeDate(2026, 12, 27)), 'D', "27.12.26"},
        {rt::Value(true), 'L', ".T."},
        {rt::Value(false), 'L', ".F."},
        {rt::Value(rt::ValueArray{1, 2, 3}), 'A', "Len:    3"},
        {rt::Value::block([] {}), 'B', "{ || ... } CodeBlock"},
        {rt::Value(rt::ObjectRef(std::make_shared<fw::TWindow>())), 'O', "Class: fw::TWindow"},
        {rt::Value(), 'U', "nil"},
    };
    for (auto& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(ValueKindLetter(r.v), r.letter);
        EXPECT_EQ(CGETINFO(r.v), r.text);
    }
}

// The report in its fixed order, "Error.log" replaced with the end-of-file mark, the per-user
// log appended with its header line; "&Ende" ends the program with 1 after both are written.
TEST_F(ErrorSys, ReportGoesToBothFilesAndEndEndsWithOne)
{
    fw::ModalScript script;
    // The steps of an answer run in the order they were added, so these checks happen while the
    // dialog is open and before "&Ende" is pressed. The answer is queued beforehand because
    // ERRORDIALO does not return until the dialog is closed.
    script.answer("Fehlerbehandlung").call([this] {
        // The files are written before the dialog shows.
        EXPECT_TRUE(fs::exists(dir / "Error.log"));
        EXPECT_TRUE(fs::exists(dir / "log0.txt"));
        EXPECT_TRUE(exits.empty());
    }).press("&Ende");
    // This window has to exist when the error is reported, because the class list is later
    // searched for its class.
    auto frame = Thrower::Make();
    rt::Value a = ERRORDIALO(makeError(rt::EG_ARG));
    EXPECT_TRUE(a.isNil());
    EXPECT_EQ(exits, std::vector<int>{1});

    std::string log = errorLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), '\x1A');
    // The end mark belongs to "Error.log" alone. It is cut off here so that the rest can be
    // compared byte for byte with the entry in the user log.
    std::string report = log.substr(0, log.size() - 1);
    EXPECT_TRUE(std::regex_search(report, std::regex("^Application Error occurred at: \\d\\d\\.\\d\\d\\.\\d\\d, "
                                                     "\\d\\d:\\d\\d:\\d\\d\r\n")))
        << report;
    const char* sections[] = {
        "\r\nApplication path and name: ",
        "\r\n\r\nFree System resources: % ",
        "\r\n     GDI    resources: % ",
        "\r\n     User   resources: % ",
        "\r\n\r\nWindows and MsDos versions:  3.10,  6.22\r\n",
        "Application max file handles permited: ( SetHandleCount() ) ",
        "\r\n\r\nWindows total applications running:   1\r\n   1 ",
        "\r\n\r\nError description: Error BASE/1234  Zuviele Parameter: TVar:Write\r\n",
        "\r\nVariables in use\r\n================\r\n   Procedure     Type   Value\r\n   ==========================\r\n",
        "\r\nDataBases in use\r\n================\r\n",
        "\r\nClasses in use:\r\n===============\r\n",
    };
    // Each search starts one byte behind the start of the previous match. A section that stands
    // earlier in the report is therefore not found again, and a wrong order fails just like a
    // missing section.
    std::size_t at = 0;
    for (const char* s : sections) {
        std::size_t p = report.find(s, at);
        ASSERT_NE(p, std::string::npos) << "missing or out of order: " << s << "\n" << report;
        at = p + 1;
    }
    EXPECT_TRUE(std::regex_search(report, std::regex("Free System resources: % \\d+\r\n")));
    // The class list: numbered from 1, no line without a name, the window's class among them.
    const std::string heading = "Classes in use:\r\n===============\r\n";
    std::string classes = report.substr(report.find(heading) + heading.size());
    // At least three blanks, the number, one blank, then a name that starts with a visible
    // character. A line with a number but no name does not match and stops the test.
    std::regex line("^   +(\\d+) (\\S.*)$");
    int n = 0;
    bool thrower = false;
    std::size_t pos = 0;
    // The list is the last part of the report, so the loop runs to its end. Text after the final
    // "\r\n" would have no line end of its own and fail the assertion.
    while (pos < classes.size()) {
        std::size_t e = classes.find("\r\n", pos);
        ASSERT_NE(e, std::string::npos);
        std::string l = classes.substr(pos, e - pos);
        std::smatch m;
        ASSERT_TRUE(std::regex_match(l, m, line)) << l;
        // Comparing with the counter as it is raised demands 1, 2, 3 and so on, without gaps or
        // repeats.
        EXPECT_EQ(std::stoi(m[1]), ++n);
        thrower = thrower || m[2] == "(anonymous namespace)::Thrower";
        pos = e + 2;
    }
    EXPECT_GE(n, 1);
    EXPECT_TRUE(thrower) << classes;

    std::string user = userLog();
    // "Unbekannt" stands in the header as long as LOG_OPEN has not set a user name.
    EXPECT_TRUE(std::regex_search(user, std::regex("^\\d\\d\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d:\\d\\d Unbekannt\r\n")))
        << user;
    // The header is exactly one line, so the entry proper starts two bytes after the start of the
    // first line break. It must equal the report plus one more "\r\n".
    std::size_t header = user.find("\r\n") + 2;
    EXPECT_EQ(user.substr(header), report + "\r\n");

    // The next error replaces "Error.log" and adds a second entry to the log.
    script.answer("Fehlerbehandlung").press("&Ende");
    rt::ErrorInfo second = makeError(rt::EG_BOUND);
    second.DESCRIPTION = "Bound error";
    ERRORDIALO(second);
    // A count of 1 shows that the old report is gone from "Error.log", while the user log counts
    // 2.
    EXPECT_EQ(count(errorLog(), "Error description: "), 1u);
    EXPECT_NE(errorLog().find("Bound error"), std::string::npos);
    EXPECT_EQ(count(userLog(), " Unbekannt\r\n"), 2u);
    EXPECT_EQ(count(userLog(), "Error description: "), 2u);
    // The first entry must still be the unchanged beginning of the log, which proves appending
    // instead of rewriting.
    EXPECT_EQ(userLog().substr(0, user.size()), user);
    EXPECT_EQ(exits, (std::vector<int>{1, 1}));
    frame->Destroy();
}

// The dialog as it is shown: every text, the list and the buttons in full, none over another.
TEST_F(ErrorSys, TheShownDialogLaysOutEveryTextInFull)
{
    std::vector<std::string> problems;
    bool seen = false;
    // No ModalScript is used here, so the real dialog opens and ZUPSYS blocks in its event loop.
    // The checks have to run from a timer inside that loop; until the dialog is up, a tick finds
    // no modal widget and returns.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* dlg = QApplication::activeModalWidget();
        if (!dlg)
            return;
        // Stopping first keeps further ticks from measuring the dialog a second time.
        poll.stop();
        seen = true;
        // Setting ZUP_SHOT to a file name saves a picture of the dialog for a look by eye. The
        // checks do not depend on it.
        if (const char* out = std::getenv("ZUP_SHOT"))
            dlg->grab().save(out);
        std::vector<QWidget*> parts;
        for (QWidget* w : dlg->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible())
                parts.push_back(w);
        QPushButton* ende = nullptr;
        for (QWidget* w : parts) {
            std::string what = w->metaObject()->className();
            if (!dlg->rect().contains(w->geometry()))
                problems.push_back(what + " reaches beyond the dialog");
            if (auto* l = qobject_cast<QLabel*>(w)) {
                what += " \"" + l->text().toStdString() + "\"";
                // The label's text is wrapped at its present width, and the height this takes must
                // not exceed the height available. A long message is therefore allowed to wrap but
                // not to be cut off.
                QRect r = l->contentsRect();
                if (l->heightForWidth(r.width()) > r.height())
                    problems.push_back(what + " does not fit");
            } else if (auto* b = qobject_cast<QPushButton*>(w)) {
                if (b->text() == "&Ende")
                    ende = b;
                // The caption needs 8 pixels of spare width and 4 of spare height. The "&" is
                // measured as a character although it is not drawn, which makes the width check
                // slightly stricter.
                QFontMetrics fm(b->font());
                if (fm.horizontalAdvance(b->text()) + 8 > b->width() || fm.height() + 4 > b->height())
                    problems.push_back(what + " " + b->text().toStdString() + " does not fit");
            }
            // Comparing the pointers leaves out the widget itself and reports an overlapping pair
            // once instead of twice.
            for (QWidget* o : parts)
                if (o < w && o->geometry().intersects(w->geometry()))
                    problems.push_back(what + " runs into " + o->metaObject()->className());
        }
        // The dialog must be closed in either case, or ZUPSYS would not return and the test would
        // hang. Closing it without the button is the way out when "&Ende" is not found.
        if (ende)
            ende->click();
        else
            dlg->close();
    });
    poll.start(10);
    std::vector<std::string> calls;
    // Twelve call lines, a long path with umlauts and blanks, and an error that allows all four
    // buttons make the layout as crowded as possible for the fit checks.
    for (int i = 0; i < 12; ++i)
        calls.push_back("Called from TGRAFIK:MENU(" + std::to_string(100 + i) + ")");
    ZUPSYS(makeError(rt::EG_ARG, true, true),
           "Error BASE/1234  Argument error: /home/benutzer/Messdaten/Kläranlage Süd 1994.zgr", calls, "");
    EXPECT_TRUE(seen);
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    EXPECT_EQ(exits, std::vector<int>{1});
}

// The dialog's texts and list, and which buttons it has for what the error allows.
TEST_F(ErrorSys, DialogShowsTheButtonsTheErrorAllows)
{
    struct Row {
        bool retry, dflt;
        std::vector<std::string> buttons;
    } rows[] = {
        {false, false, {"&Ende", "&Drucken"}},
        {true, false, {"&Ende", "&Wiederholen", "&Drucken"}},
        {false, true, {"&Ende", "&Voreinstellung", "&Drucken"}},
        {true, true, {"&Ende", "&Wiederholen", "&Voreinstellung", "&Drucken"}},
    };
    for (auto& row : rows) {
        SCOPED_TRACE(row.buttons.size());
        // A new script for every row means that last() can only be the dialog this row opened. The
        // record belongs to the script and must not be used after it.
        fw::ModalScript script;
        script.answer("Fehlerbehandlung").press("&Ende");
        ZUPSYS(makeError(rt::EG_ARG, row.retry, row.dflt), "Error BASE/1234  x",
               {"Called from INNEN(12)", "Called from AUSSEN(40)"}, "");
        const fw::ModalRecord& r = script.last();
        EXPECT_EQ(r.title, "Fehlerbehandlung");
        EXPECT_EQ(r.buttons, row.buttons);
        EXPECT_EQ(r.control(9001)->text, "Es ist ein interner Fehler aufgetreten!");
        EXPECT_EQ(r.control(9002)->text, "zup entschuldigt sich für diese undurchsichtige Diagnose.");
        EXPECT_EQ(r.control(9003)->text, "Der Fehlercode lautet:");
        EXPECT_EQ(r.control(9004)->text, "Error BASE/1234  x");
        const fw::ControlRecord* list = r.control(9005);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->items, (std::vector<std::string>{"Called from INNEN(12)", "Called from AUSSEN(40)"}));
        EXPECT_EQ(list->position, 1);
    }
    // No report given: nothing goes to the log.
    EXPECT_FALSE(fs::exists(dir / "log0.txt"));
}

// Each way out of the dialog, during the start and with the message loop running.
TEST_F(ErrorSys, ButtonsAndTheirOutcomes)
{
    // Retry and default differ during the start: without the message loop "&Wiederholen" ends the
    // program and answers Nil, while "&Voreinstellung" still answers false. The value column
    // counts only where a logical answer is expected.
    struct Row {
        const char* name;
        bool loop;
        std::function<void(fw::ModalAnswer&)> answer;
        rt::Kind kind;
        bool value;
        bool ends;
    } rows[] = {
        {"Ende", true, [](fw::ModalAnswer& a) { a.press("&Ende"); }, rt::Kind::Nil, false, true},
        {"close box", true, [](fw::ModalAnswer& a) { a.close(); }, rt::Kind::Nil, false, true},
        {"retry", true, [](fw::ModalAnswer& a) { a.press("&Wiederholen"); }, rt::Kind::Logical, true, false},
        {"retry during the start", false, [](fw::ModalAnswer& a) { a.press("&Wiederholen"); }, rt::Kind::Nil, false, true},
        {"default", true, [](fw::ModalAnswer& a) { a.press("&Voreinstellung"); }, rt::Kind::Logical, false, false},
        {"default during the start", false, [](fw::ModalAnswer& a) { a.press("&Voreinstellung"); }, rt::Kind::Logical,
         false, false},
    };
    for (auto& row : rows) {
        SCOPED_TRACE(row.name);
        exits.clear();
        // The state is set for every row, including false, because it would otherwise carry over
        // from the row before.
        app::MessageLoopStarted(row.loop);
        fw::ModalScript script;
        // answer() hands back the queued entry, and the row's function adds its button or the
        // close box to it. This must be done before ERRORDIALO opens the dialog.
        row.answer(script.answer("Fehlerbehandlung"));
        rt::Value a = ERRORDIALO(makeError(rt::EG_WRITE, true, true));
        EXPECT_EQ(a.kind(), row.kind);
        if (a.isLogical()) {
            EXPECT_EQ(a.logical(), row.value);
        }
        EXPECT_EQ(exits, row.ends ? std::vector<int>{1} : std::vector<int>{});
    }
}

// "&Drucken" prints the report on the chosen printer and leaves the dialog open.
TEST_F(ErrorSys, PrintButtonPrintsTheReport)
{
    fs::path pdf = dir / "fehler.pdf";
    fw::ModalScript script;
    // The print dialog opens while "&Drucken" is being handled, so its answer is the second in the
    // queue although "&Ende" is pressed after it. It is queued without a title and names the PDF
    // that receives the output.
    script.answer("Fehlerbehandlung").press("&Drucken").press("&Ende");
    script.answer().file(pdf.string()).press(IDOK);
    ERRORDIALO(makeError(rt::EG_ARG));
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown(1).kind, fw::ModalKind::PrintDialog);
    EXPECT_EQ(readAll(pdf).substr(0, 4), "%PDF");
    EXPECT_EQ(script.unused(), 0u);

    // Without "Error.log" nothing is printed: no print dialog opens.
    fs::remove(dir / "Error.log");
    // The record of the two earlier dialogs is dropped, so an empty list afterwards speaks for
    // this DRUCKERR call alone.
    script.clear();
    DRUCKERR();
    EXPECT_TRUE(script.shown().empty());
}

TEST(ErrorPrint, PagesCarryPageNumberAndColumnHeading)
{
    std::vector<std::string> lines;
    for (int i = 1; i <= 5; ++i)
        lines.push_back("Zeile " + std::to_string(i));
    // The limit of 2 counts report lines, not the three heading lines above them. Five lines give
    // pages with 2, 2 and 1 lines, and an empty report still gives one page.
    auto pages = app::ReportPages(lines, 2);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0], (std::vector<std::string>{"Seite   1", "", "Fehlermeldungen", "Zeile 1", "Zeile 2"}));
    EXPECT_EQ(pages[2], (std::vector<std::string>{"Seite   3", "", "Fehlermeldungen", "Zeile 5"}));
    EXPECT_EQ(app::ReportPages({}, 40).size(), 1u);
}

// When "Error.log" cannot be written, the report still reaches the log, and printing prints
// this report, not an older one.
TEST_F(ErrorSys, UnwritableErrorLogStillLogsAndPrintsThisReport)
{
    // Opening a directory for writing fails whatever rights the user has, so this also works where
    // removing write permission would have no effect.
    fs::create_directory(dir / "Error.log");  // a directory in its place
    fs::path pdf = dir / "fehler.pdf";
    fw::ModalScript script;
    script.answer("Fehlerbehandlung").press("&Drucken").press("&Ende");
    script.answer().file(pdf.string()).press(IDOK);
    ERRORDIALO(makeError(rt::EG_ARG));
    EXPECT_NE(userLog().find("Error description: Error BASE/1234"), std::string::npos);
    EXPECT_EQ(readAll(pdf).substr(0, 4), "%PDF");
    EXPECT_EQ(exits, std::vector<int>{1});
}

// An exception that leaves a window procedure reaches the handler; a division by zero there
// shows nothing; the frame's wrapper clears the frame's event handler before passing it on.
TEST_F(ErrorSys, WindowBoundaryAndTheFramesWrapper)
{
    ERRORSYS();
    app::MessageLoopStarted();
    auto w = Thrower::Make();
    auto frame = Thrower::Make();
    frame->bEventHandler = rt::Value::block([] {});
    fw::ModalScript script;

    // The message is only posted here; SysRefresh has it delivered, and the exception is thrown
    // during that call. The frame's handler must survive, because NEW_ERROR has not been called
    // yet.
    w->fail = [] { throw rt::RtError(rt::EG_ZERODIV, "Zero divisor", "/"); };
    PostMessage(w->hWnd, WM_USER + 1, 0, 0);
    SysRefresh();
    EXPECT_TRUE(script.shown().empty());
    EXPECT_FALSE(frame->bEventHandler.isNil());

    // From here on errors pass through the wrapper for this frame. It is given a plain pointer, so
    // the test keeps the frame alive until all errors have been raised.
    NEW_ERROR(frame.get());
    // An exception of the standard library is reported with its type name in place of the
    // subsystem, the code 0 and its what() text. It allows neither retry nor default, hence just
    // two buttons.
    w->fail = [] { throw std::out_of_range("vector::at"); };
    script.answer("Fehlerbehandlung").press("&Ende");
    PostMessage(w->hWnd, WM_USER + 1, 0, 0);
    SysRefresh();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.last().control(9004)->text, "Error std::out_of_range/0  vector::at");
    EXPECT_EQ(script.last().buttons, (std::vector<std::string>{"&Ende", "&Drucken"}));
    EXPECT_TRUE(frame->bEventHandler.isNil());
    EXPECT_EQ(exits, std::vector<int>{1});

    // A paint goes the same way.
    w->fail = nullptr;
    // The exception now comes from the paint block, with fail cleared so that it cannot interfere.
    // A window has to be shown and invalidated before it is painted, and the block is removed
    // afterwards so that a later paint does not throw again.
    w->bPainted = rt::Value::block([] { throw rt::RtError(rt::EG_ARG, "Zuviele Parameter", "TVar:Write"); });
    script.answer("Fehlerbehandlung").press("&Ende");
    ShowWindow(w->hWnd, SW_SHOWNORMAL);
    InvalidateRect(w->hWnd, nullptr, TRUE);
    SysRefresh();
    w->bPainted = rt::Value();
    EXPECT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.unused(), 0u);
    w->fail = nullptr;
    w->Destroy();
    frame->Destroy();
}

// Guarded runs the failed operation again on retry, answers the default on default and 0 for a
// division by zero.
TEST_F(ErrorSys, GuardedRetriesAndDefaults)
{
    ERRORSYS();
    app::MessageLoopStarted();
    fw::ModalScript script;
    int calls = 0;
    // The first two calls throw and the third succeeds. Two "&Wiederholen" answers therefore lead
    // to exactly three calls; with fewer, the third dialog request would never be avoided.
    auto flaky = [&]() -> rt::Value {
        if (++calls < 3) {
            rt::ErrorInfo e = makeError(rt::EG_WRITE, true, true);
            throw rt::RtError(e);
        }
        return rt::Value("geschrieben");
    };
    script.answer("Fehlerbehandlung").press("&Wiederholen");
    script.answer("Fehlerbehandlung").press("&Wiederholen");
    EXPECT_EQ(app::Guarded(flaky, rt::Value("leer")).text(), "geschrieben");
    EXPECT_EQ(calls, 3);

    // Counting starts again, so the next call fails. One call in the end shows that the default is
    // answered without running the operation again.
    calls = 0;
    script.answer("Fehlerbehandlung").press("&Voreinstellung");
    EXPECT_EQ(app::Guarded(flaky, rt::Value("leer")).text(), "leer");
    EXPECT_EQ(calls, 1);

    rt::Value zero = app::Guarded([]() -> rt::Value { throw rt::RtError(rt::EG_ZERODIV, "Zero divisor", "/"); });
    EXPECT_TRUE(zero.isNumber());
    EXPECT_EQ(zero.num(), 0.0);
    EXPECT_EQ(script.unused(), 0u);
    EXPECT_TRUE(exits.empty());
}

// Marked calling levels appear innermost first in the call lines, the dialog's list and the
// variable lists, with their parameters.
TEST_F(ErrorSys, MarkedLevelsFillCallLinesAndVariables)
{
    ERRORSYS();
    app::MessageLoopStarted();
    int innerLine = 0, outerLine = 0;
    auto inner = [&](int n) -> rt::Value {
        // __LINE__ and the level must stay on one source line, because the expected call line is
        // built from this number. The level has to stand before the throw in order to be part of
        // the report.
        innerLine = __LINE__; app::ErrLevel lvl("INNEN", {rt::Value(n), rt::Value("abc")});
        throw rt::RtError(makeError(rt::EG_BOUND, false, true));
    };
    auto outer = [&]() -> rt::Value {
        outerLine = __LINE__; app::ErrLevel lvl("AUSSEN", {rt::Value(true)});
        return inner(42);
    };
    fw::ModalScript script;
    script.answer("Fehlerbehandlung").press("&Voreinstellung");
    {
        // This level lies outside Guarded and is still active when the error is handled. INNEN and
        // AUSSEN are already unwound once Guarded catches the exception, yet all three must be
        // reported. The block ends LAUFEND before the last check, which expects no levels.
        app::ErrLevel running("LAUFEND");
        app::Guarded(outer);
    }
    std::string inCall = "Called from INNEN(" + std::to_string(innerLine) + ")";
    std::string outCall = "Called from AUSSEN(" + std::to_string(outerLine) + ")";
    ASSERT_EQ(script.shown().size(), 1u);
    const auto& items = script.last().control(9005)->items;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0], inCall);
    EXPECT_EQ(items[1], outCall);
    // Its line number is not recorded, so only the beginning of the text is compared; rfind with
    // position 0 is a starts-with test.
    EXPECT_TRUE(items[2].rfind("Called from LAUFEND(", 0) == 0) << items[2];

    std::string report = errorLog();
    EXPECT_NE(report.find("Error description: Error BASE/1234  Zuviele Parameter: TVar:Write\r\n" + inCall + "\r\n" +
                          outCall + "\r\n"),
              std::string::npos)
        << report;
    // Parameters are numbered from 1 within each level and carry kind letter and value. LAUFEND
    // was marked without parameters and shows its name alone.
    EXPECT_NE(report.find("   ==========================\r\n"
                          "   INNEN\r\n"
                          "     Param   1:    N    42\r\n"
                          "     Param   2:    C    \"abc\"\r\n"
                          "   AUSSEN\r\n"
                          "     Param   1:    L    .T.\r\n"
                          "   LAUFEND\r\n"
                          "\r\nDataBases in use"),
              std::string::npos)
        << report;

    // A later error without levels does not show the old ones.
    script.answer("Fehlerbehandlung").press("&Voreinstellung");
    app::Guarded([]() -> rt::Value { throw rt::RtError(makeError(rt::EG_BOUND, false, true)); });
    EXPECT_TRUE(script.last().control(9005)->items.empty());
}

// A further error while the dialog is open goes to the log once and opens no second dialog.
TEST_F(ErrorSys, ErrorWhileTheDialogIsOpenIsLoggedOnce)
{
    fw::ModalScript script;
    rt::ErrorInfo paint = makeError(rt::EG_ARG);
    paint.DESCRIPTION = "paint failed";
    rt::Value inner1, inner2;
    // Both calls pass the same error while the outer dialog is still open, as a window that fails
    // on every repaint would. The first is logged, the second adds nothing, and both return
    // without a dialog.
    script.answer("Fehlerbehandlung").call([&] {
        inner1 = ErrorHandler(paint);
        inner2 = ErrorHandler(paint);
    }).press("&Ende");
    ERRORDIALO(makeError(rt::EG_ARG));
    EXPECT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(inner1.isLogical());
    EXPECT_EQ(count(userLog(), "paint failed"), 1u);
    // Two headers: one for the error shown and one for the paint error.
    EXPECT_EQ(count(userLog(), " Unbekannt\r\n"), 2u);
    // "Error.log" keeps the report of the error shown.
    EXPECT_EQ(errorLog().find("paint failed"), std::string::npos);
    EXPECT_EQ(exits, std::vector<int>{1});
}

// The log is shortened before it grows beyond 20480 bytes, from a line's start after byte 10240;
// LOG_OPEN sets the user name.
TEST_F(ErrorSys, LogIsShortenedAndLogOpenSetsTheUser)
{
    std::string big;
    // The loop stops as soon as the text exceeds 30000 bytes, which is well above the limit, so
    // the next LOG_ADD has to shorten it.
    for (int i = 0; big.size() <= 30000; ++i)
        big += "Zeile " + std::to_string(i) + " des alten Protokolls\r\n";
    writeAll(dir / "log0.txt", big);
    LOG_ADD("neuer Eintrag");
    std::string log = userLog();
    // The kept part starts behind the first line break at or after byte 10240, so no line is cut
    // in half. The new entry must follow directly after this old text.
    std::size_t from = big.find("\r\n", 10240) + 2;
    EXPECT_EQ(log.substr(0, big.size() - from), big.substr(from));
    EXPECT_TRUE(std::regex_search(log.substr(big.size() - from),
                                  std::regex("^\\d\\d\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d:\\d\\d Unbekannt\r\nneuer Eintrag\r\n$")));
    EXPECT_FALSE(fs::exists(dir / "_log0.txt"));

    // A small log is left alone; without a header only the text goes in.
    std::string before = userLog();
    LOG_ADD("ohne Kopf", true);
    EXPECT_EQ(userLog(), before + "ohne Kopf\r\n");

    fs::create_directories(dir / "sub");
    writeAll(dir / "sub" / "eigen.txt", big);
    // LOG_OPEN shortens an oversized file by itself, before anything is added. Without a name it
    // sets the user to "Nicht angemeldet", which the next header shows.
    LOG_OPEN((dir / "sub" / "eigen.txt").string());
    EXPECT_EQ(readAll(dir / "sub" / "eigen.txt"), big.substr(from));
    EXPECT_FALSE(fs::exists(dir / "sub" / "_eigen.txt"));
    LOG_ADD("Eintrag");
    EXPECT_NE(readAll(dir / "sub" / "eigen.txt").find(" Nicht angemeldet\r\nEintrag\r\n"), std::string::npos);
    EXPECT_EQ(LogFileName(), (dir / "sub" / "eigen.txt").string());
    // An empty file name keeps the current log and changes just the user.
    LOG_OPEN({}, "Meier");
    LOG_ADD("noch einer");
    EXPECT_NE(readAll(dir / "sub" / "eigen.txt").find(" Meier\r\nnoch einer\r\n"), std::string::npos);
}

// A log file that can be neither opened nor created: the entry is skipped, the dialog shows.
TEST_F(ErrorSys, UnwritableLogSkipsTheEntry)
{
    fs::create_directory(dir / "log0.txt");
    fw::ModalScript script;
    script.answer("Fehlerbehandlung").press("&Ende");
    ERRORDIALO(makeError(rt::EG_ARG));
    EXPECT_EQ(script.shown().size(), 1u);
    // The obstacle must still be there: the handler may not remove it to make room for its log.
    EXPECT_TRUE(fs::is_directory(dir / "log0.txt"));
    EXPECT_FALSE(errorLog().empty());
}

// The real exit: "&Ende" ends the process with status 1, and its DDE socket with it; an
// exception that nothing catches ends it too, after its report is written.
TEST_F(ErrorSys, EndExitsWithStatusOne)
{
    fs::path sockets = dir / "dde";
    ASSERT_TRUE(win::dde::StartTransport("ende", sockets.string()));
    // The style is a global setting of the test library, so it is saved here and put back after
    // the death test.
    std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "fast");  // the child shares this test's directory
    // The child removes the recording hook so that "&Ende" really exits. Should ERRORDIALO return
    // after all, _Exit(7) gives a status other than the expected 1, and the test fails instead of
    // running on in the child.
    EXPECT_EXIT(
        {
            app::SetExitHook({});
            fw::ModalScript script;
            script.answer("Fehlerbehandlung").press("&Ende");
            ERRORDIALO(makeError(rt::EG_ARG));
            std::_Exit(7);  // not reached
        },
        ::testing::ExitedWithCode(1), "");
    GTEST_FLAG_SET(death_test_style, style);
    // Checked before StopTransport in this process, so it is the child's exit that has to have
    // removed the socket file.
    EXPECT_FALSE(fs::exists(sockets / "ende.sock"));
    win::dde::StopTransport();
}

namespace {
// Reading the pointer through volatile keeps the compiler from working out that the noexcept
// function below is certain to throw.
void (*volatile g_thrower)() = [] { throw rt::RtError(rt::EG_ARG, "nirgends gefangen", "TEST"); };
// Nothing catches what leaves a noexcept function: it goes to the terminate handler.
void throwUncaught() noexcept { g_thrower(); }
}  // namespace

TEST_F(ErrorSys, UncaughtExceptionIsReportedAndExitsWithOne)
{
    std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "fast");
    // ERRORSYS runs in the child because it installs the handling that the uncaught exception must
    // reach. The answered dialog then ends the child with status 1, whereas a plain terminate
    // would abort it with a signal.
    EXPECT_EXIT(
        {
            ERRORSYS();
            app::SetExitHook({});
            fw::ModalScript script;
            script.answer("Fehlerbehandlung").press("&Ende");
            throwUncaught();
        },
        ::testing::ExitedWithCode(1), "");
    GTEST_FLAG_SET(death_test_style, style);
    // The child wrote its report into the same program directory.
    EXPECT_NE(errorLog().find("Error BASE/0  nirgends gefangen: TEST"), std::string::npos);
    EXPECT_NE(userLog().find("nirgends gefangen"), std::string::npos);
}
