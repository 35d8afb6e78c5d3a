#include "app/errorsys.h"

#include "app/start.h"
#include "platform/fw/dialog.h"
#include "platform/fw/printer.h"
#include "platform/fw/twindow.h"
#include "platform/res/resource.h"
#include "platform/rt/dates.h"
#include "platform/rt/encoding.h"
#include "platform/rt/files.h"
#include "platform/rt/numeric.h"
#include "platform/rt/table.h"
#include "platform/rt/text.h"
#include "platform/win/dde_transport.h"
#include "platform/win/gdi/gdi.h"
#include "platform/win/window.h"

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <stdexcept>
#include <typeinfo>

const char* const ERROR_LOG = "Error.log";

namespace {

const char* const CRLF = "\r\n";

// The frame whose event-handler hook the error callback clears first (NEW_ERROR).
bool g_frameWrapper = false;
std::weak_ptr<fw::TWindow> g_frame;
std::terminate_handler g_prevTerminate = nullptr;
bool g_installed = false;

// The log module's two values; unset at start.
std::optional<std::string> g_logName;
std::optional<std::string> g_userName;

bool g_loopRunning = false;
app::ExitHook g_exitHook;

// Set while the error dialog is open: a further error then only goes to the per-user log, once
// per message, so that a window whose painting fails does not stack up dialogs.
bool g_inDialog = false;
std::set<std::string> g_seenInDialog;
// Set while an error is handled that has no operation to go back to (the terminate handler).
bool g_noWayBack = false;
// The report as text when "Error.log" could not be written, so that printing does not print
// the report of an earlier error.
std::optional<std::string> g_unwrittenReport;

// Calling levels marked by app::ErrLevel.
std::vector<app::ErrFrame>& liveLevels()
{
    static std::vector<app::ErrFrame> v;
    return v;
}
std::vector<app::ErrFrame>& unwoundLevels()
{
    static std::vector<app::ErrFrame> v;
    return v;
}

// n right-aligned in at least w characters (a longer number keeps all its digits).
std::string rj(long long n, std::size_t w)
{
    std::string s = std::to_string(n);
    return s.size() >= w ? s : std::string(w - s.size(), ' ') + s;
}

std::string demangle(const char* name)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && d ? std::string(d.get()) : std::string(name);
}

// Work and log files are relative names in the program's directory, where the start has made
// its current directory. An error before that still writes there, not wherever the program was
// started from.
std::string errPath(const std::string& name)
{
    if (!CEXEPATH.empty() || name.empty() || name[0] == '/')
        return name;
    std::string dir = rt::programDir();
    return dir.empty() ? name : dir + "/" + name;
}

// The errnos of an open or lock that another program blocks: the DOS sharing violation's
// number, and those that the table module treats as "in use".
bool isSharingViolation(int os)
{
    return os == 32 || os == EACCES || os == EAGAIN || os == EBUSY || os == ETXTBSY;
}

bool logAppend(const std::string& text, bool lNoHeader)
{
    if (!g_logName)
        g_logName = "log" + CUSERID + ".txt";
    if (!g_userName)
        g_userName = "Unbekannt";
    std::string path = errPath(*g_logName);
    // The program never shortens its log otherwise; without this it would grow without bound.
    app::ShortenLog(path);
    rt::File f;
    if (!rt::fileExists(path)) {
        f = rt::File::create(path);
    } else {
        f = rt::File::open(path, rt::File::ReadWrite);
        if (f && f.seek(0, rt::File::FromEnd) < 0)
            return false;
    }
    if (!f)
        return false;
    std::string out;
    if (!lNoHeader)
        out += rt::DTOC(rt::DATE()) + " " + rt::TIME() + " " + *g_userName + CRLF;
    out += text + CRLF;
    bool ok = f.write(rt::fromUtf8ForFile(out));
    return f.close() && ok;
}

// The file's lines without their line ends, the end-of-file mark dropped.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string t = text;
    if (!t.empty() && t.back() == '\x1A')
        t.pop_back();
    std::size_t pos = 0;
    while (pos < t.size()) {
        std::size_t nl = t.find('\n', pos);
        std::string line = t.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        if (nl == std::string::npos)
            break;
        pos = nl + 1;
    }
    return lines;
}

// The classes of the window objects alive now, each once, in the order of their handles.
std::vector<std::string> windowClasses()
{
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (unsigned h = 1; h <= 0xFFFF; ++h) {
        if (!IsWindow(HWND(h)))
            continue;
        auto obj = fw::TWindow::FromHandle(HWND(h));
        if (!obj)
            continue;
        const fw::TWindow& w = *obj;
        std::string name = demangle(typeid(w).name());
        if (!name.empty() && seen.insert(name).second)
            names.push_back(name);
    }
    return names;
}

// The handler's body once the silent cases are out of the way.
rt::Value reportError(const rt::ErrorInfo& error)
{
    std::string message = ERRORMESSA(error);
    std::vector<app::ErrFrame> frames = app::TakeErrFrames();
    std::string report = app::BuildReport(error, message, frames);

    if (g_inDialog) {
        // The dialog of an earlier error is open: log this one, once, and carry on.
        if (g_seenInDialog.insert(message).second)
            logAppend(report, false);
        return rt::Value(false);
    }

    bool written = rt::writeFile(errPath(ERROR_LOG), rt::fromUtf8ForFile(report) + "\x1A") == 0;
    if (written)
        g_unwrittenReport.reset();
    else
        g_unwrittenReport = report;

    ErrChoice choice = ZUPSYS(error, message, app::CallLines(frames), report);
    if (choice == ErrChoice::Retry)
        return rt::Value(true);
    if (choice == ErrChoice::Default)
        return rt::Value(false);
    return rt::Value();
}

void onTerminate()
{
    static bool once = false;
    std::exception_ptr e = std::current_exception();
    if (!e || once) {
        if (g_prevTerminate)
            g_prevTerminate();
        std::abort();
    }
    once = true;
    try {
        rt::ErrorInfo info = app::ErrorInfoOf(e);
        // Nothing is left to retry or to default: the error has left the whole program.
        info.CANRETRY = false;
        info.CANDEFAULT = false;
        g_noWayBack = true;
        ErrorHandler(info);
    } catch (...) {
    }
    app::EndProgram(1);
    std::_Exit(1);
}

void defaultExit(int code)
{
    // The process ends at once: its DDE socket must not stay behind for others to find.
    win::dde::RemoveSocketFile();
    res::FreeLibrary();
    std::fflush(nullptr);
    std::_Exit(code);
}

}  // namespace

// ---- The handler ------------------------------------------------------------------------------

void ERRORSYS()
{
    win::SetErrorHandler([](std::exception_ptr e) { ErrorHandler(app::ErrorInfoOf(e)); });
    if (!g_installed)
        g_prevTerminate = std::set_terminate(onTerminate);
    g_installed = true;
}

rt::Value ERRORDIALO(const rt::ErrorInfo& error)
{
    if (!g_noWayBack) {
        if (error.GENCODE == rt::EG_ZERODIV)
            return rt::Value(0);
        if ((error.GENCODE == rt::EG_OPEN && isSharingViolation(error.OSCODE) && error.CANDEFAULT) ||
            (error.GENCODE == rt::EG_APPENDLOCK && error.CANDEFAULT)) {
            rt::setNetErr(true);
            return rt::Value(false);
        }
    }
    return reportError(error);
}

rt::Value ErrorHandler(const rt::ErrorInfo& error)
{
    if (g_frameWrapper) {
        if (auto w = g_frame.lock())
            w->bEventHandler = rt::Value();
    }
    return ERRORDIALO(error);
}

// Wrapping again takes the new frame in place of the old one, so the wrapper stays one.
void NEW_ERROR(fw::TWindow* frame)
{
    g_frameWrapper = true;
    g_frame = frame ? frame->weak_from_this() : std::weak_ptr<fw::TWindow>();
}

std::string ERRORMESSA(const rt::ErrorInfo& e)
{
    std::string m;
    if (e.OSCODE == 0)
        m = e.SEVERITY > 1 ? "Error " : "Warning ";
    else
        m = "(DOS Error " + std::to_string(e.OSCODE) + ") ";
    m += e.SUBSYSTEM.empty() ? std::string("???") : e.SUBSYSTEM;
    m += "/" + std::to_string(e.SUBCODE);
    m += "  " + e.DESCRIPTION;
    if (!e.FILENAME.empty())
        m += ": " + e.FILENAME;
    else if (!e.OPERATION.empty())
        m += ": " + e.OPERATION;
    return m;
}

std::string CGETINFO(const rt::Value& v)
{
    switch (v.kind()) {
    case rt::Kind::Text:
        return "\"" + v.text() + "\"";
    case rt::Kind::Object: {
        const rt::ObjectRef& o = v.object();
        if (!o)
            return "Class: ";
        const rt::Object& obj = *o;
        return "Class: " + demangle(typeid(obj).name());
    }
    case rt::Kind::Array:
        return "Len: " + rj(static_cast<long long>(v.len()), 4);
    case rt::Kind::Number: {
        const rt::Number& n = v.numberInfo();
        int dec = n.decimals < 0 ? 0 : n.decimals;
        if (n.width < 0 && dec == 0 && !rt::isIntegral(n.value))
            dec = 2;
        return rt::LTrim(rt::Str(n.value, 40, dec));
    }
    case rt::Kind::Date:
        return rt::DTOC(v.date());
    case rt::Kind::Logical:
        return v.logical() ? ".T." : ".F.";
    case rt::Kind::Callback:
        return "{ || ... } CodeBlock";
    case rt::Kind::Nil:
        break;
    }
    return "nil";
}

char ValueKindLetter(const rt::Value& v)
{
    switch (v.kind()) {
    case rt::Kind::Text: return 'C';
    case rt::Kind::Number: return 'N';
    case rt::Kind::Date: return 'D';
    case rt::Kind::Logical: return 'L';
    case rt::Kind::Array: return 'A';
    case rt::Kind::Callback: return 'B';
    case rt::Kind::Object: return 'O';
    case rt::Kind::Nil: break;
    }
    return 'U';
}

ErrChoice ZUPSYS(const rt::ErrorInfo& error, const std::string& message,
                 const std::vector<std::string>& callLines, const std::string& report)
{
    if (!report.empty()) {
        bool logged = logAppend(report, false);
        // Neither file could take the report: keep it on the console at least.
        if (!logged && g_unwrittenReport)
            std::fprintf(stderr, "%s\n", report.c_str());
    }

    ErrChoice choice = ErrChoice::None;
    {
        g_inDialog = true;
        g_seenInDialog.clear();
        struct Reset {
            ~Reset()
            {
                g_inDialog = false;
                g_seenInDialog.clear();
            }
        } reset;

        // The texts span the dialog, one below the other with room for their fonts; the code
        // may take two lines, the call lines a list of ten, the buttons their captions.
        constexpr int kWidth = (58 - 2) * TDialog::CharWidth;
        TDialog dlg(0, 0, 23, 58, "Fehlerbehandlung");
        dlg.addSay(0.5, 1, kWidth, 28, "Es ist ein interner Fehler aufgetreten!", SAY_CENTER, {"arial", 20, true});
        dlg.addSay(2.5, 1, kWidth, 18, "zup entschuldigt sich für diese undurchsichtige Diagnose.", SAY_CENTER);
        dlg.addSay(3.75, 1, kWidth, 18, "Der Fehlercode lautet:", SAY_CENTER);
        dlg.addSay(5, 1, kWidth, 40, message, SAY_CENTER | SAY_FRAMED);
        int line = callLines.empty() ? 0 : 1;
        dlg.addListbox(8, 1, kWidth, 9 * TDialog::CharHeight, callLines, line);
        dlg.addButton(18.5, 1, 96, 26, "&Ende").ends(0);
        if (error.CANRETRY)
            dlg.addButton(18.5, 14.5, 112, 26, "&Wiederholen").ends(1);
        if (error.CANDEFAULT)
            dlg.addButton(18.5, 29.5, 120, 26, "&Voreinstellung").ends(2);
        dlg.addButton(18.5, 45, 96, 26, "&Drucken", [] {
            if (g_unwrittenReport)
                DRUCKERR(splitLines(*g_unwrittenReport));
            else
                DRUCKERR();
        });
        int how = dlg.Activate(true);
        if (!dlg.closed()) {
            if (how == 1)
                choice = ErrChoice::Retry;
            else if (how == 2)
                choice = ErrChoice::Default;
        }
    }

    // During the start there is no operation to go back to for a retry.
    if (choice == ErrChoice::None || (choice == ErrChoice::Retry && !g_loopRunning)) {
        app::EndProgram(1);
        return ErrChoice::None;
    }
    return choice;
}

void DRUCKERR()
{
    std::string path = errPath(ERROR_LOG);
    if (!rt::fileExists(path))
        return;
    auto bytes = rt::readFile(path);
    if (!bytes)
        return;
    DRUCKERR(splitLines(rt::toUtf8FromFile(*bytes)));
}

void DRUCKERR(const std::vector<std::string>& lines)
{
    auto prn = fw::TPrinter::New("Fehlermeldungen");
    if (!prn || !prn->hDC)
        return;
    HDC hdc = prn->hDC;
    int dpi = GetDeviceCaps(hdc, LOGPIXELSY);
    if (dpi <= 0)
        dpi = 300;
    HFONT font = CreateFont(-(10 * dpi / 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Courier New");
    HGDIOBJ old = SelectObject(hdc, font);
    TEXTMETRIC tm;
    GetTextMetrics(hdc, &tm);
    SelectObject(hdc, old);
    int lineHeight = std::max(1, tm.tmHeight + tm.tmExternalLeading);
    int margin = dpi / 2;
    int perPage = std::max(1, (prn->nVertRes() - 2 * margin) / lineHeight - 3);
    std::string date = rt::DTOC(rt::DATE());

    for (const auto& page : app::ReportPages(lines, perPage)) {
        if (!prn->StartPage())
            break;
        old = SelectObject(hdc, font);
        int y = margin;
        for (std::size_t i = 0; i < page.size(); ++i, y += lineHeight) {
            TextOut(hdc, margin, y, page[i].c_str());
            if (i == 0) {
                UINT align = SetTextAlign(hdc, TA_RIGHT | TA_TOP);
                TextOut(hdc, prn->nHorzRes() - margin, y, date.c_str());
                SetTextAlign(hdc, align);
            } else if (i == 2) {
                // The column heading is underlined across the page.
                MoveTo(hdc, margin, y + lineHeight - 2);
                LineTo(hdc, prn->nHorzRes() - margin, y + lineHeight - 2);
            }
        }
        SelectObject(hdc, old);
        prn->EndPage();
    }
    DeleteObject(font);
    prn->End();
}

void LOG_ADD(const std::string& text, bool lNoHeader) { logAppend(text, lNoHeader); }

void LOG_OPEN(const std::string& fileName, const std::string& userName)
{
    g_userName = userName.empty() ? std::string("Nicht angemeldet") : userName;
    if (!fileName.empty())
        g_logName = fileName;
    if (g_logName)
        app::ShortenLog(errPath(*g_logName));
}

std::string LogFileName() { return g_logName ? *g_logName : "log" + CUSERID + ".txt"; }

namespace app {

// ---- Calling levels ---------------------------------------------------------------------------

ErrLevel::ErrLevel(std::string name, std::initializer_list<rt::Value> params, std::source_location where)
    : uncaught_(std::uncaught_exceptions())
{
    // Entering a level means no error is unwinding: what an earlier, handled error left is stale.
    if (uncaught_ == 0)
        unwoundLevels().clear();
    liveLevels().push_back(ErrFrame{name.empty() ? std::string(where.function_name()) : std::move(name),
                                    int(where.line()), std::vector<rt::Value>(params)});
}

ErrLevel::~ErrLevel()
{
    auto& live = liveLevels();
    if (live.empty())
        return;
    if (std::uncaught_exceptions() > uncaught_)
        unwoundLevels().push_back(std::move(live.back()));
    live.pop_back();
}

std::vector<ErrFrame> TakeErrFrames()
{
    std::vector<ErrFrame> frames = std::move(unwoundLevels());
    unwoundLevels().clear();
    const auto& live = liveLevels();
    for (auto it = live.rbegin(); it != live.rend(); ++it)
        frames.push_back(*it);
    return frames;
}

rt::ErrorInfo ErrorInfoOf(std::exception_ptr e)
{
    rt::ErrorInfo info;
    if (!e) {
        info.DESCRIPTION = "no error";
        return info;
    }
    try {
        std::rethrow_exception(e);
    } catch (const rt::RtError& err) {
        return err.info();
    } catch (const std::exception& ex) {
        if (dynamic_cast<const std::bad_alloc*>(&ex))
            info.GENCODE = rt::EG_MEM;
        else if (dynamic_cast<const std::out_of_range*>(&ex))
            info.GENCODE = rt::EG_BOUND;
        else if (dynamic_cast<const std::invalid_argument*>(&ex))
            info.GENCODE = rt::EG_ARG;
        info.SUBSYSTEM = demangle(typeid(ex).name());
        info.DESCRIPTION = ex.what();
    } catch (...) {
        info.SUBSYSTEM = "???";
        info.DESCRIPTION = "unknown exception";
    }
    return info;
}

// ---- The report ---------------------------------------------------------------------------------

std::string ReportHeader()
{
    std::string r;
    auto add = [&r](const std::string& line) { r += line + CRLF; };
    add("Application Error occurred at: " + rt::DTOC(rt::DATE()) + ", " + rt::TIME());
    std::string program = rt::programFile();
    add("Application path and name: " + program);
    add("");
    add("Free System resources: % " + std::to_string(GetFreeSystemResources(0)));
    add("     GDI    resources: % " + std::to_string(GetFreeSystemResources(1)));
    add("     User   resources: % " + std::to_string(GetFreeSystemResources(2)));
    add("");
    DWORD v = GetVersion();
    add("Windows and MsDos versions: " + rj(v & 0xFF, 2) + "." + rj((v >> 8) & 0xFF, 2) + ", " +
        rj((v >> 24) & 0xFF, 2) + "." + rj((v >> 16) & 0xFF, 2));
    // The limit the system really sets this process, not the count the start asked for.
    long long handles = 0;
    struct rlimit rl {};
    if (getrlimit(RLIMIT_NOFILE, &rl) == 0)
        handles = rl.rlim_cur == RLIM_INFINITY ? -1 : static_cast<long long>(rl.rlim_cur);
    add("Application max file handles permited: ( SetHandleCount() ) " + rj(handles, 3));
    add("");
    // All windows this program can see are its own: one application, one program file.
    bool anyWindow = false;
    win::ForEachTopLevelWindow([&](HWND) { anyWindow = true; });
    add("Windows total applications running: " + rj(1, 3));
    if (anyWindow)
        add(" " + rj(1, 3) + " " + program);
    add("");
    return r;
}

std::vector<std::string> CallLines(const std::vector<ErrFrame>& frames)
{
    std::vector<std::string> lines;
    for (const ErrFrame& f : frames) {
        if (lines.size() >= 72)
            break;
        if (!f.name.empty())
            lines.push_back("Called from " + f.name + "(" + std::to_string(f.line) + ")");
    }
    return lines;
}

std::string BuildReport(const rt::ErrorInfo& error, const std::string& message, const std::vector<ErrFrame>& frames)
{
    (void)error;
    std::string r = ReportHeader();
    auto add = [&r](const std::string& line) { r += line + CRLF; };
    add("Error description: " + message);
    for (const std::string& l : CallLines(frames))
        add(l);
    add("");
    add("Variables in use");
    add("================");
    add("   Procedure     Type   Value");
    add("   ==========================");
    int levels = 0;
    for (const ErrFrame& f : frames) {
        if (f.name.empty())
            continue;
        if (++levels > 72)
            break;
        add("   " + f.name);
        for (std::size_t i = 0; i < f.params.size(); ++i)
            add("     Param " + rj(static_cast<long long>(i + 1), 3) + ":    " + ValueKindLetter(f.params[i]) + "    " +
                CGETINFO(f.params[i]));
    }
    add("");
    add("DataBases in use");
    add("================");
    add("");
    add("Classes in use:");
    add("===============");
    int n = 0;
    for (const std::string& c : windowClasses())
        add("   " + rj(++n, 3) + " " + c);
    return r;
}

std::vector<std::vector<std::string>> ReportPages(const std::vector<std::string>& lines, int linesPerPage)
{
    std::vector<std::vector<std::string>> pages;
    std::size_t per = std::size_t(std::max(1, linesPerPage));
    std::size_t i = 0;
    do {
        std::vector<std::string> page{"Seite " + rj(static_cast<long long>(pages.size() + 1), 3), "", "Fehlermeldungen"};
        for (std::size_t k = 0; k < per && i < lines.size(); ++k, ++i)
            page.push_back(lines[i]);
        pages.push_back(std::move(page));
    } while (i < lines.size());
    return pages;
}

bool ShortenLog(const std::string& fileName)
{
    if (fileName.empty() || !rt::fileExists(fileName))
        return false;
    rt::File in = rt::File::open(fileName, rt::File::Read);
    if (!in || in.size() <= 20480)
        return false;
    std::string dir = rt::dirName(fileName);
    std::string tmp = (dir.empty() || fileName.find('/') == std::string::npos ? std::string() : dir + "/") + "_" +
                      rt::baseName(fileName);
    if (in.seek(10240) < 0)
        return false;
    rt::File out = rt::File::create(tmp);
    if (!out)
        return false;
    bool ok = true, lineStart = false;
    char buf[256];
    long n;
    while ((n = in.read(buf, sizeof buf)) > 0) {
        const char* p = buf;
        long len = n;
        if (!lineStart) {
            // Skip the rest of the line that byte 10240 falls into.
            long k = 0;
            while (k < len && buf[k] != '\n')
                ++k;
            if (k == len)
                continue;
            lineStart = true;
            p = buf + k + 1;
            len -= k + 1;
        }
        if (len > 0 && !out.write(p, std::size_t(len))) {
            ok = false;
            break;
        }
    }
    ok = ok && n == 0 && out.close();
    in.close();
    // The shortened copy takes the log's name in one step, so the log is never missing.
    if (!ok || rt::renameFile(tmp, fileName) != 0) {
        rt::eraseFile(tmp);
        return false;
    }
    return true;
}

// ---- Retry and default ----------------------------------------------------------------------------

rt::Value Guarded(const std::function<rt::Value()>& op, const rt::Value& dflt)
{
    for (;;) {
        try {
            return op();
        } catch (...) {
            rt::Value answer = ErrorHandler(ErrorInfoOf(std::current_exception()));
            if (answer.isLogical() && answer.logical())
                continue;
            if (answer.isNumber())
                return answer;
            return dflt;
        }
    }
}

// ---- State of the run -----------------------------------------------------------------------------

void MessageLoopStarted(bool on) { g_loopRunning = on; }
bool MessageLoopRunning() { return g_loopRunning; }

void SetExitHook(ExitHook hook) { g_exitHook = std::move(hook); }

void EndProgram(int code)
{
    if (g_exitHook)
        g_exitHook(code);
    else
        defaultExit(code);
}

void ResetErrorSys()
{
    win::SetErrorHandler({});
    if (g_installed)
        std::set_terminate(g_prevTerminate);
    g_installed = false;
    g_prevTerminate = nullptr;
    g_frameWrapper = false;
    g_frame.reset();
    g_logName.reset();
    g_userName.reset();
    g_loopRunning = false;
    g_exitHook = nullptr;
    g_inDialog = false;
    g_seenInDialog.clear();
    g_noWayBack = false;
    g_unwrittenReport.reset();
    unwoundLevels().clear();
}

}  // namespace app
