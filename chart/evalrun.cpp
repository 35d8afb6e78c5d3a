// The evaluation run: the command with its question and progress dialog, and the run.
#include "chart/evalrun.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include "chart/tgraph.h"
#include "platform/fw/msgbox.h"
#include "platform/fw/msgmeter.h"
#include "platform/rt/encoding.h"
#include "platform/rt/files.h"
#include "platform/rt/text.h"
#include "platform/win/window.h"
#include "platform/win/winexec.h"

namespace {

constexpr int kLoopGuard = 4096;  // no sheet has more rows or columns than this
// A shorter series stops the whole run, not just itself. The message shown then spells out the 11
// in its text, so both have to change together.
constexpr int kMinValues = 11;

const char* const kFehler = "Fehler beim Berechnen der Summenhäufigkeit.";
const char* const kBelegt =
    "Die Summenhäufigkeit wird gerade von einem anderen zup - Grafik in diesem Programmverzeichnis berechnet.\r\n"
    "Bitte starten Sie die Berechnung neu, wenn jene beendet ist.";

// The exchange files have fixed names in the program directory, which every instance of the
// program shares: a run holds this lock on "summenh.lck" from its first file to its clean-up,
// so that no run reads another's files. The lock goes with the process, however it ends.
class ExchangeLock {
public:
    explicit ExchangeLock(const std::string& cPath)
    {
        fd_ = ::open(cPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ < 0) {
            error_ = errno;
            return;
        }
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR)
                continue;
            error_ = errno;
            ::close(fd_);
            fd_ = -1;
            return;
        }
    }
    ~ExchangeLock() { release(); }
    ExchangeLock(const ExchangeLock&) = delete;
    ExchangeLock& operator=(const ExchangeLock&) = delete;
    bool held() const { return fd_ >= 0; }
    // Another run holds it.
    bool busy() const { return error_ == EWOULDBLOCK; }
    void release()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
    int error_ = 0;
};

// One series of the run: its sheet index and its numbers in sheet order.
struct Series {
    // One more than the number of the graph element that belongs to the series.
    int s = 0;
    std::vector<double> values;
};

// The series and their numbers as the last paint counted them; filtered lines are skipped.
std::vector<Series> Collect(TGraph& g)
{
    // nRowCol 0 means each sheet row is a series and the columns are its points; any other value
    // swaps the two. The lambdas and start values hide this from the loops.
    ChartSheet& sheet = g.Sheet();
    const bool lRows = g.nRowCol == 0;
    const int nSeries = lRows ? g.nAnY : g.nAnX;
    const int nPoints = lRows ? g.nAnX : g.nAnY;
    auto seriesOut = [&](int k) { return lRows ? sheet.RowFiltered(k) : sheet.ColFiltered(k); };
    auto pointOut = [&](int k) { return lRows ? sheet.ColFiltered(k) : sheet.RowFiltered(k); };
    std::vector<Series> out;
    int s = lRows ? g.nStartY : g.nStartX;
    for (int k = 1; k <= nSeries && out.size() < 10; ++k, ++s) {
        for (int guard = 0; seriesOut(s) && guard < kLoopGuard; ++guard)
            ++s;
        if (s - 1 > 10)
            break;  // no graph element beyond the tenth
        Series one{s, {}};
        int p = lRows ? g.nStartX : g.nStartY;
        for (int j = 1; j <= nPoints; ++j, ++p) {
            for (int guard = 0; pointOut(p) && guard < kLoopGuard; ++guard)
                ++p;
            const rt::Value v = lRows ? sheet.Value(s, p) : sheet.Value(p, s);
            // A cell without a number still uses up its point, so a series may hold fewer than
            // nPoints values.
            if (v.isNumber())
                one.values.push_back(v.num());
        }
        out.push_back(std::move(one));
    }
    return out;
}

// Splits at CR, LF or CR LF and stops at the DOS end-of-file character. Empty lines are kept
// because the caller addresses lines by number: "a", an empty line and "b" give three entries. A
// last line without a line end counts too.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    std::string cur;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\x1A')
            break;
        if (c == '\r' || c == '\n') {
            out.push_back(cur);
            cur.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            cur += c;
        }
    }
    if (!cur.empty())
        out.push_back(cur);
    return out;
}

// The message that vk_e7 left in "abbruch.err" ("exit: " and the text), "" when there is none.
std::string EndMessage(const std::string& cFile)
{
    std::string t = rt::toUtf8FromFile(rt::readFile(cFile).value_or(""));
    t = t.substr(0, t.find_first_of("\r\n\x1A"));
    if (t.rfind("exit: ", 0) == 0)
        t.erase(0, 6);
    return rt::AllTrim(t);
}

// Number k (from 1) of a record, 0 where the line holds fewer.
double Field(const std::vector<double>& r, std::size_t k) { return k >= 1 && k <= r.size() ? r[k - 1] : 0.0; }

rt::Value EmptyMatrix(int nRows, int nCols)
{
    // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
    // size. Every row gets an array of its own.
    rt::Value m = rt::Value::array(std::size_t(std::max(nRows, 0)));
    for (auto& row : m.arr())
        row = rt::Value::array(std::size_t(std::max(nCols, 0)));
    return m;
}

// Sets [row][col] of a matrix when the cell exists.
void Put(rt::Value& m, int nRow, int nCol, double v)
{
    // Indices count from 1. A point outside the sheet is dropped silently, so a result file longer
    // than the sheet does no harm to the matrix.
    if (nRow < 1 || std::size_t(nRow) > m.len())
        return;
    rt::Value& row = m.arr()[std::size_t(nRow - 1)];
    if (nCol < 1 || std::size_t(nCol) > row.len())
        return;
    row.arr()[std::size_t(nCol - 1)] = v;
}

// Lets the window messages run for a while, or until `done` answers true.
template <class Done>
void PumpFor(int nMillis, Done done)
{
    // The condition is tested before the first sleep, so nothing is waited for when it already
    // holds or when nMillis is 0 or less. The steady clock keeps changes of the system time out of
    // the wait.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, nMillis));
    while (!done() && std::chrono::steady_clock::now() < until) {
        SysRefresh();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace

EvalRunSettings& EvalRun()
{
    // One object for the whole program, handed out by reference: what a caller sets here applies
    // to later runs.
    static EvalRunSettings s;
    return s;
}

std::vector<double> ResultNumbers(const std::string& cLine)
{
    std::vector<double> out;
    std::size_t i = 0;
    while (i < cLine.size()) {
        while (i < cLine.size() && (cLine[i] == ' ' || cLine[i] == '\t'))
            ++i;
        // Each piece between blanks takes one place, number or not, so the field positions hold.
        // Trailing blanks leave i equal to b and add nothing.
        const std::size_t b = i;
        while (i < cLine.size() && cLine[i] != ' ' && cLine[i] != '\t')
            ++i;
        if (i > b)
            out.push_back(rt::ValNum(cLine.substr(b, i - b)));
    }
    return out;
}

std::string TempValueText(double v)
{
    // 20 characters less the point and 8 decimals leave 11 for sign and whole digits. 1234.5
    // becomes "1234.50000000" behind 7 blanks; 1e12 needs 13 digits, comes back as asterisks and
    // takes the path below.
    std::string t = rt::Str(v, 20, 8);
    if (t.find('*') == std::string::npos)
        return t;
    // The largest double has 309 whole digits; with sign, point, 8 decimals and the closing zero
    // that is 320 characters, so nothing is cut.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.8f", v);
    return buf;
}

bool CALC_SUMME(TGraph& g, bool lAsk)
{
    if (lAsk && !MsgYesNo("Es wird jetzt für alle Zeilen/Spalten\r\n"
                          "die Summenhäufigkeit berechnet.\r\n"
                          "Das kann etwas dauern.\r\n"
                          "Soll Berechnung gestartet werden?",
                          "Summenhäufigkeit berechnen"))
        return false;
    // lCancel is passed on by reference because it changes while the run is working: the run lets
    // messages through and then looks at it again.
    MSGMETER(
        [&g](fw::TMeter& oMeter, fw::TMeterText&, fw::TMeterDialog& oDlg, bool& lCancel) {
            CALC2_SUMM(oMeter, oDlg, g, lCancel);
        },
        "Bitte warten", "Summenhäufigkeit wird berechnet");
    // Painted after a failed or stopped run too, and the answer is still true; only declining the
    // question gives false.
    g.Refresh();
    return true;
}

void CALC2_SUMM(fw::TMeter& oMeter, fw::TMeterDialog& oDialog, TGraph& g, const bool& lCancel)
{
    (void)oDialog;  // the dialog closes when the run returns
    const EvalRunSettings& set = EvalRun();
    const std::string dir = set.cDir.empty() ? rt::programDir() : set.cDir;
    auto file = [&dir](const char* name) { return dir + "/" + name; };

    std::vector<Series> series = Collect(g);
    if (series.empty()) {
        MsgAlert("Keine Werte vorhanden!", "Achtung");
        return;
    }
    ExchangeLock lock(file("summenh.lck"));
    if (!lock.held()) {
        MsgAlert(lock.busy() ? std::string(kBelegt)
                             : std::string(kFehler) + "\r\nDie Datei " + file("summenh.lck") + " kann nicht angelegt werden.",
                 "Achtung");
        return;
    }
    const bool lRows = g.nRowCol == 0;
    const bool lLogNormal = g.aSummLinLog != 1;
    ChartSheet& sheet = g.Sheet();
    rt::Value aProbit = EmptyMatrix(sheet.LastRow(), sheet.LastCol());
    rt::Value aData = EmptyMatrix(sheet.LastRow(), sheet.LastCol());
    rt::Value aLines = rt::Value::array(10);
    for (auto& l : aLines.arr())
        l = rt::Value(rt::ValueArray{0.0, 0.0});

    oMeter.SetTotal(double(series.size() + 1));
    oMeter.Set(0);
    bool lOk = true;
    for (std::size_t i = 0; i < series.size() && lOk; ++i) {
        const Series& one = series[i];
        const int s = one.s;
        const int e = s - 1;
        const GraphElement& el = g.Graph(e);
        oMeter.Set(double(i + 1));
        SysRefresh();
        if (lCancel) {
            lOk = false;
            break;
        }
        if (one.values.size() < std::size_t(kMinValues)) {
            MsgAlert(std::string("In ") + (lRows ? "Zeile" : "Spalte") + " " + std::to_string(s) +
                         " sind zuwenig Daten (Mind. 11 Werte). Berechnung wird abgebrochen.",
                     "Achtung");
            lOk = false;
            break;
        }
        // The error message names the series and, where it is known, the reason.
        auto fail = [&](std::string why) {
            std::string text = kFehler;
            if (!why.empty())
                text += std::string("\r\n") + (lRows ? "Zeile " : "Spalte ") + std::to_string(s) + ": " + why;
            MsgAlert(text, "Achtung");
            lOk = false;
        };
        // Why the batch gave no result: a sample the log-normal model cannot take, what vk_e7
        // said when it ended with a fault, else what is missing.
        auto failedRun = [&](const WinExecReport& rep, const std::string& cMissing) {
            std::string why;
            if (lLogNormal && std::any_of(one.values.begin(), one.values.end(), [](double v) { return v <= 0; }))
                why = "Unter der Lognormalverteilung müssen alle Werte größer als 0 sein.";
            const auto bad = std::find_if(rep.aExitCodes.begin(), rep.aExitCodes.end(), [](int c) { return c != 0; });
            std::string said;
            if (bad != rep.aExitCodes.end()) {
                said = EndMessage(file("abbruch.err"));
                if (said.empty())
                    said = *bad < 0 ? "abgebrochen." : "endete mit dem Status " + std::to_string(*bad) + ".";
                said = "vk_e7 meldet: " + said;
            }
            for (const std::string& part : {said, why.empty() && said.empty() ? cMissing : std::string()})
                if (!part.empty())
                    why += (why.empty() ? "" : "\r\n") + part;
            fail(why);
        };

        std::string text;
        for (double v : one.values)
            text += TempValueText(v) + "\r\n";
        // vk_e7 must read the whole series: a file cut short by a full disk would be evaluated
        // as if it were all.
        if (rt::STRFILE(text, file("temp.txt")) != 0) {
            fail("Die Datei " + file("temp.txt") + " kann nicht geschrieben werden.");
            break;
        }
        // Neither the marker nor the points of an earlier series may count for this one.
        rt::eraseFile(file("end.txt"));
        rt::eraseFile(file("vornek.pkt"));
        rt::eraseFile(file("vornek.erg"));
        rt::eraseFile(file("abbruch.err"));
        if (rt::STRFILE(std::string("vk_e7.exe 0 temp.txt ") + (g.aSummLinLog == 1 ? "1" : "2") + " 30 5\r\n" +
                            "copy temp.txt end.txt\r\n",
                        file("st.bat")) != 0) {
            fail("Die Datei " + file("st.bat") + " kann nicht geschrieben werden.");
            break;
        }

        const UINT h = WinExec(file("summenh.pif"), SW_SHOWMINNOACTIVE);
        if (h < 32) {
            fail("Das Auswerteprogramm kann nicht gestartet werden (" + file("summenh.pif") + ").");
            break;
        }
        // Until the marker is there; a batch that has ended without it will not make it.
        bool lMarker = false;
        for (;;) {
            if (rt::fileExists(file("end.txt"))) {
                lMarker = true;
                break;
            }
            if (!WinExecRunning(h)) {
                lMarker = rt::fileExists(file("end.txt"));
                break;
            }
            if (lCancel)
                break;
            SysRefresh();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!lMarker && lCancel) {
            WinExecStop(h);
            WinExecWait(h, 5000);
            lOk = false;
            break;
        }
        PumpFor(set.nSettleMs, [h] { return !WinExecRunning(h); });
        const WinExecReport rep = WinExecState(h);
        if (!lMarker || !rt::fileExists(file("vornek.pkt"))) {
            WinExecStop(h);
            failedRun(rep, !lMarker ? "Der Stapellauf von summenh.pif hat die Datei end.txt nicht angelegt."
                                    : "vk_e7 hat keine Ergebnisdatei vornek.pkt geschrieben.");
            break;
        }
        // A run that ended with a fault (a write error, say) left its files as far as it came:
        // nothing of them is drawn.
        if (std::any_of(rep.aExitCodes.begin(), rep.aExitCodes.end(), [](int c) { return c != 0; })) {
            failedRun(rep, "");
            break;
        }

        // The line: intercept and slope from lines 2 and 3 (1st number i/n, 2nd Tukey). vk_e7
        // leaves them out when it could not fit the line: the series failed.
        const bool lTukey = el.nPosVariant == 1;
        const std::vector<std::string> erg = Lines(rt::readFile(file("vornek.erg")).value_or(""));
        const std::size_t k = lTukey ? 2 : 1;
        auto fitted = [&](std::size_t line) {
            return line <= erg.size() && ResultNumbers(erg[line - 1]).size() >= k;
        };
        if (!fitted(2) || !fitted(3)) {
            failedRun(rep, "vk_e7 hat keine Ausgleichsgerade geschrieben.");
            break;
        }

        // The points: one line of seven numbers for every value, else the file is not whole.
        const std::vector<std::string> pkt = Lines(rt::readFile(file("vornek.pkt")).value_or(""));
        if (pkt.size() != one.values.size() ||
            std::any_of(pkt.begin(), pkt.end(), [](const std::string& l) { return ResultNumbers(l).size() < 7; })) {
            fail("Die Ergebnisdatei " + file("vornek.pkt") + " ist unvollständig.");
            break;
        }
        aLines[std::size_t(e)] = rt::Value(
            rt::ValueArray{Field(ResultNumbers(erg[1]), k), Field(ResultNumbers(erg[2]), k)});
        // Value (2nd number) and the probit of the series' variant (5th Tukey, 7th i/n).
        for (std::size_t j = 0; j < pkt.size(); ++j) {
            const std::vector<double> r = ResultNumbers(pkt[j]);
            const int p = int(j) + 2;
            const double probit = Field(r, lTukey ? 5 : 7);
            const double value = Field(r, 2);
            if (lRows) {
                Put(aProbit, s, p, probit);
                Put(aData, s, p, value);
            } else {
                Put(aProbit, p, s, probit);
                Put(aData, p, s, value);
            }
        }
    }

    oMeter.Set(oMeter.nActual() + 1);
    SysRefresh();
    for (const char* name : {"temp.txt", "abbruch.err", "vornek.erg", "vornek.pkt"})
        rt::eraseFile(file(name));
    lock.release();

    if (!lOk)
        return;
    g.lSummData = true;
    g.aSummProbit = aProbit;
    g.aSummData = aData;
    g.aSummAusgl = aLines;
    PumpFor(set.nFinalPauseMs, [] { return false; });
}
