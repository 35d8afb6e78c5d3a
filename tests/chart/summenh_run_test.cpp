// The evaluation run with the real vk_e7 in a program directory of the test's own: the batch,
// the results in the chart, the work files, the failures and the limits of the run.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numeric>

#include "chart/evalrun.h"
#include "chart/summenh.h"
#include "chart_fixture.h"
#include "platform/fw/modal.h"
#include "platform/fw/msgmeter.h"
#include "platform/rt/files.h"
#include "platform/rt/text.h"
#include "platform/win/gdi/metafile.h"

namespace {

const char* const kFehler = "Fehler beim Berechnen der Summenhäufigkeit.";
const char* const kTitle = "Summenhäufigkeit wird berechnet";

// Least-squares line y = a + b x through the first n points.
std::pair<double, double> Fit(const std::vector<double>& x, const std::vector<double>& y, std::size_t n)
{
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
    }
    const double b = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    return {(sy - b * sx) / n, b};
}

class SummenhRun : public ChartOnWindow {
protected:
    std::string dir;
    std::string savedHome;
    bool hadHome = false;
    EvalRunSettings savedRun;

    void SetUp() override
    {
        ChartOnWindow::SetUp();
        char tmpl[] = "/tmp/zup_summenh_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        if (const char* h = std::getenv("ZUPGRAF_HOME")) {
            hadHome = true;
            savedHome = h;
        }
        setenv("ZUPGRAF_HOME", dir.c_str(), 1);
        // The program directory: vk_e7 as the build made it, and the program information file.
        ASSERT_EQ(::symlink(ZUP_BIN_DIR "/vk_e7", (dir + "/vk_e7").c_str()), 0);
        auto pif = rt::readFile(ZUP_SOURCE_DIR "/resources/summenh.pif");
        ASSERT_TRUE(pif);
        ASSERT_EQ(rt::writeFile(path("summenh.pif"), *pif), 0);
        savedRun = EvalRun();
        EvalRun() = EvalRunSettings{};
        EvalRun().nFinalPauseMs = 0;
        sheet->cells.clear();
        sheet->nLastRow = sheet->nLastCol = 0;
    }
    void TearDown() override
    {
        EvalRun() = savedRun;
        if (hadHome)
            setenv("ZUPGRAF_HOME", savedHome.c_str(), 1);
        else
            unsetenv("ZUPGRAF_HOME");
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        ChartOnWindow::TearDown();
    }
    std::string path(const std::string& name) const { return dir + "/" + name; }
    bool Exists(const std::string& name) const { return rt::fileExists(path(name)); }

    // Series in columns: column c + 2 holds columns[c], one value per row from row 2.
    void Columns(const std::vector<std::vector<rt::Value>>& columns)
    {
        sheet->Set(1, 1, rt::Value());
        for (std::size_t c = 0; c < columns.size(); ++c) {
            sheet->Set(1, int(c) + 2, "S" + std::to_string(c + 2));
            for (std::size_t r = 0; r < columns[c].size(); ++r)
                sheet->Set(int(r) + 2, int(c) + 2, columns[c][r]);
        }
    }
    static std::vector<rt::Value> Numbers(std::vector<double> v) { return {v.begin(), v.end()}; }
    // A chart of type 6 (subtype: the model), painted once so that the run knows the series.
    void Chart(int nSubType = 0, int nRowCol = 1)
    {
        MakeChart();
        g->nRowCol = nRowCol;
        g->SetGrObject(0, 6, nSubType);
        g->Refresh();
    }
    // The results of series s (sheet index) at positions 2 ..: values, probits.
    std::vector<double> Column(const rt::Value& m, int s, bool lRows = false) const
    {
        std::vector<double> out;
        for (std::size_t p = 2;; ++p) {
            const rt::Value v = lRows ? m.at(std::size_t(s)).at(p) : m.at(p).at(std::size_t(s));
            if (!v.isNumber())
                break;
            out.push_back(v.num());
        }
        return out;
    }
    std::pair<double, double> Line(int e) const
    {
        const rt::Value l = g->aSummAusgl.at(std::size_t(e));
        return {l.at(1).num(), l.at(2).num()};
    }
    // Runs the command; the progress dialog and every message box after it are answered.
    void Run(int nMessages = 0)
    {
        script.answer(kTitle);
        for (int i = 0; i < nMessages; ++i)
            script.answer().press(IDOK);
        EXPECT_TRUE(CALC_SUMME(*g, false));
        EXPECT_EQ(script.unused(), 0u);
        EXPECT_TRUE(script.faults().empty());
    }
    void ExpectWorkFilesGone() const
    {
        for (const char* f : {"temp.txt", "vornek.pkt", "vornek.erg", "abbruch.err"})
            EXPECT_FALSE(Exists(f)) << f;
    }
    fw::ModalScript script;
};

TEST_F(SummenhRun, TwoSeriesInColumnsWithBothPlottingPositions)
{
    std::vector<double> a = {12.5, 3, 7.25, 9, 14, 1.5, 8, 6, 11, 10.5, 4, 2, 13, 5, 7};  // 15
    std::vector<double> b;
    for (int i = 0; i < 20; ++i)
        b.push_back(20 + std::fmod(i * 7.3, 19));  // 20, unsorted
    Columns({Numbers(a), Numbers(b)});
    Chart();
    g->Graph(2).nPosVariant = 2;  // column 3: i/n
    Run();

    ASSERT_TRUE(g->lSummData);
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    const std::vector<double> xa = Column(g->aSummData, 2), xb = Column(g->aSummData, 3);
    ASSERT_EQ(xa.size(), 15u);
    ASSERT_EQ(xb.size(), 20u);
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR(xa[i], a[i], 1e-5) << i;
    for (std::size_t i = 0; i < b.size(); ++i)
        EXPECT_NEAR(xb[i], b[i], 1e-5) << i;
    EXPECT_TRUE(g->aSummData.at(17).at(2).isNil());

    // Column 2, Tukey: the probit of 100 (3i - 1) / (3N + 1) and the line through all points.
    const std::vector<double> pa = Column(g->aSummProbit, 2);
    ASSERT_EQ(pa.size(), 15u);
    for (int i = 1; i <= 15; ++i)
        EXPECT_NEAR(pa[std::size_t(i - 1)], CALC_PROBI(100.0 * (3 * i - 1) / 46), 1e-3) << i;
    const auto [ta, tb] = Fit(xa, pa, 15);
    EXPECT_NEAR(Line(1).first, ta, 1e-3 * std::fabs(ta) + 1e-4);
    EXPECT_NEAR(Line(1).second, tb, 1e-3 * std::fabs(tb));

    // Column 3, i/n: the probit of 100 i / N, the sentinel last, the line through N - 1 points.
    const std::vector<double> pb = Column(g->aSummProbit, 3);
    ASSERT_EQ(pb.size(), 20u);
    for (int i = 1; i < 20; ++i)
        EXPECT_NEAR(pb[std::size_t(i - 1)], CALC_PROBI(100.0 * i / 20), 1e-3) << i;
    EXPECT_EQ(pb[19], -100);
    const auto [ia, ib] = Fit(xb, pb, 19);
    EXPECT_NEAR(Line(2).first, ia, 1e-3 * std::fabs(ia) + 1e-4);
    EXPECT_NEAR(Line(2).second, ib, 1e-3 * std::fabs(ib));

    // The work files: the batch of the last series and its marker (a copy of its input) stay.
    ExpectWorkFilesGone();
    EXPECT_EQ(rt::readFile(path("st.bat")).value_or(""), "vk_e7.exe 0 temp.txt 1 30 5\r\ncopy temp.txt end.txt\r\n\x1A");
    std::string input;
    for (int i = 0; i < 20; ++i)
        input += TempValueText(20 + std::fmod(i * 7.3, 19)) + "\r\n";
    EXPECT_EQ(rt::readFile(path("end.txt")).value_or(""), input + "\x1A");
    EXPECT_EQ(TempValueText(12.5), "         12.50000000");
    EXPECT_TRUE(Exists("Protokol"));

    // The progress dialog went through both series.
    const fw::ModalRecord& meter = script.shown(0);
    EXPECT_EQ(meter.kind, fw::ModalKind::Meter);
    EXPECT_EQ(meter.title, kTitle);
    EXPECT_EQ(meter.control(fw::MSGMETER_TEXT)->text, "Bitte warten");
    EXPECT_EQ(meter.control(fw::MSGMETER_METER)->text, "3/3");
    EXPECT_EQ(script.shown().size(), 1u);  // no message

    // The chart now draws a marker for every point of both series.
    g->lMeta = true;
    g->Refresh();
    DeleteMetaFile(g->hMetaFile);
    g->hMetaFile = 0;
    rt::eraseFile("meta.tmp");
    auto spots = [&](int id) { return std::count_if(g->aHotSpot.begin(), g->aHotSpot.end(), [id](auto& h) { return h.id() == id; }); };
    EXPECT_EQ(spots(3001), 15);
    EXPECT_EQ(spots(3002), 19);  // the i/n sentinel lies outside the window
    EXPECT_EQ(spots(4001), 1);   // the 84 % label of each series
    EXPECT_EQ(spots(4002), 1);
}

TEST_F(SummenhRun, SeriesInRowsOfTheLogNormalModelWithAFilteredColumn)
{
    // Rows 2 and 3 are the series; column 2 is left out of the chart and so of the run.
    sheet->Set(1, 1, rt::Value());
    std::vector<double> r2, r3;
    for (int c = 2; c <= 14; ++c) {
        sheet->Set(1, c, "P" + std::to_string(c));
        const double v2 = c == 2 ? 1000 : 1.0 + std::fmod(c * 3.7, 11);
        const double v3 = c == 2 ? 2000 : 5.0 + c * 0.5;
        sheet->Set(2, c, v2);
        sheet->Set(3, c, v3);
        if (c != 2) {
            r2.push_back(v2);
            r3.push_back(v3);
        }
    }
    sheet->Set(2, 1, "A");
    sheet->Set(3, 1, "B");
    sheet->colFilter.assign(15, false);
    sheet->colFilter[2] = true;
    Chart(1, 0);
    EXPECT_EQ(g->nStartX, 3);
    Run();

    ASSERT_TRUE(g->lSummData);
    EXPECT_NE(rt::readFile(path("st.bat")).value_or("").find("vk_e7.exe 0 temp.txt 2 30 5\r\n"), std::string::npos);
    std::sort(r2.begin(), r2.end());
    const std::vector<double> x = Column(g->aSummData, 2, true);
    ASSERT_EQ(x.size(), 12u);
    for (std::size_t i = 0; i < x.size(); ++i)
        EXPECT_NEAR(x[i], r2[i], 1e-5) << i;
    EXPECT_EQ(Column(g->aSummData, 3, true).size(), 12u);
    EXPECT_TRUE(g->aSummData.at(2).at(14).isNil());
    // The log-normal line: probit = a + b ln x, through all points for Tukey.
    std::vector<double> lx;
    for (double v : x)
        lx.push_back(std::log(v));
    const auto [a, b] = Fit(lx, Column(g->aSummProbit, 2, true), 12);
    EXPECT_NEAR(Line(1).first, a, 1e-3 * std::fabs(a) + 1e-4);
    EXPECT_NEAR(Line(1).second, b, 1e-3 * std::fabs(b));
    ExpectWorkFilesGone();
}

TEST_F(SummenhRun, ARowLeftOutByTheFilterIsNotEvaluated)
{
    // Series in columns: row 5 is filtered; its value (1000) is not part of the sample, and the
    // series keep their sheet indices.
    std::vector<double> v = {3, 1, 4, 1000, 5, 9, 2, 6, 5.5, 3.5, 8, 7.5};
    Columns({Numbers(v), Numbers(v)});
    sheet->rowFilter.assign(14, false);
    sheet->rowFilter[5] = true;
    Chart();
    Run();
    ASSERT_TRUE(g->lSummData);
    for (int s : {2, 3}) {
        const std::vector<double> x = Column(g->aSummData, s);
        ASSERT_EQ(x.size(), 11u) << s;
        EXPECT_EQ(x.back(), 9) << s;
    }
}

TEST_F(SummenhRun, TooFewValuesStopTheRunAndStoreNothing)
{
    std::vector<double> fifteen(15);
    std::iota(fifteen.begin(), fifteen.end(), 1.0);
    std::vector<rt::Value> tenAmongText = Numbers({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    tenAmongText.insert(tenAmongText.begin() + 3, "n.b.");
    tenAmongText.insert(tenAmongText.begin() + 7, "x");
    std::vector<rt::Value> allText(15, rt::Value("Text"));
    struct {
        std::vector<rt::Value> third;
        const char* what;
    } cases[] = {{tenAmongText, "ten numbers among text"}, {allText, "only text"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        sheet->cells.clear();
        Columns({Numbers(fifteen), c.third});
        Chart();
        // Results of an earlier run stay as they are.
        g->lSummData = true;
        rt::Value before = rt::Value::array(3);
        g->aSummData = before;
        script.clear();
        Run(1);
        EXPECT_TRUE(g->lSummData) << c.what;
        EXPECT_EQ(g->aSummData.arrayRef(), before.arrayRef()) << c.what;
        const fw::ModalRecord& m = script.shown(1);
        EXPECT_EQ(m.text, "In Spalte 3 sind zuwenig Daten (Mind. 11 Werte). Berechnung wird abgebrochen.") << c.what;
        EXPECT_EQ(m.title, "Achtung");
        ExpectWorkFilesGone();
        EXPECT_TRUE(Exists("end.txt"));  // from the first series, which ran
        g.reset();
        DestroyWindow(hwnd);
        hwnd = 0;
    }
}

TEST_F(SummenhRun, TooFewInRowsNamesTheRow)
{
    sheet->Fill({{rt::Value(), "a", "b", "c"}, {"Z2", 1, 2, 3}});
    Chart(0, 0);
    Run(1);
    EXPECT_EQ(script.shown(1).text, "In Zeile 2 sind zuwenig Daten (Mind. 11 Werte). Berechnung wird abgebrochen.");
    EXPECT_FALSE(g->lSummData);
    EXPECT_FALSE(Exists("st.bat"));  // nothing was started
}

TEST_F(SummenhRun, AFaultOfTheEvaluationEndsTheWait)
{
    // A value below zero has no logarithm: vk_e7 ends before it writes any result file, the
    // batch still makes its marker, and the series fails.
    std::vector<double> v(12);
    std::iota(v.begin(), v.end(), -1.0);
    Columns({Numbers(v)});
    Chart(1);
    Run(1);
    EXPECT_EQ(script.shown(1).text, kFehler);
    EXPECT_EQ(script.shown(1).title, "Achtung");
    EXPECT_FALSE(g->lSummData);
    ExpectWorkFilesGone();
    EXPECT_TRUE(Exists("end.txt"));
}

TEST_F(SummenhRun, ASeriesWhoseLineCannotBeFittedEndsTheRun)
{
    // Equal values: vk_e7 writes the points, then gives up on the line and leaves the result
    // file empty. The run ends with its error, as for any failed series, and stores nothing,
    // also not the series before it; both plotting positions.
    std::vector<double> v(12);
    std::iota(v.begin(), v.end(), 1.0);
    for (double nPosVariant : {1.0, 2.0}) {
        SCOPED_TRACE(nPosVariant);
        sheet->cells.clear();
        script.clear();
        Columns({Numbers(v), Numbers(std::vector<double>(11, 4.5))});
        Chart();
        for (int e = 1; e <= 10; ++e)
            g->Graph(e).nPosVariant = nPosVariant;
        Run(1);
        EXPECT_EQ(script.shown(1).text, kFehler);
        EXPECT_EQ(script.shown(1).title, "Achtung");
        EXPECT_FALSE(g->lSummData);
        EXPECT_TRUE(g->aSummData.isNil());
        ExpectWorkFilesGone();
        g.reset();
        DestroyWindow(hwnd);
        hwnd = 0;
    }
}

TEST_F(SummenhRun, ABatchThatEndsWithoutItsMarker)
{
    // A program information file whose batch runs vk_e7 but never copies the marker: the wait
    // ends with the batch and the series fails.
    ASSERT_EQ(rt::writeFile(path("summenh.pif"), "[Programm]\r\nDatei=ohne.bat\r\n"), 0);
    ASSERT_EQ(rt::writeFile(path("ohne.bat"), "vk_e7.exe 0 temp.txt 1 30 5\r\n"), 0);
    std::vector<double> v(12);
    std::iota(v.begin(), v.end(), 1.0);
    Columns({Numbers(v)});
    Chart();
    Run(1);
    EXPECT_EQ(script.shown(1).text, kFehler);
    EXPECT_FALSE(g->lSummData);
    EXPECT_FALSE(Exists("end.txt"));
    ExpectWorkFilesGone();
}

TEST_F(SummenhRun, NoProgramInformationFileOrNoSeries)
{
    std::vector<double> v(12);
    std::iota(v.begin(), v.end(), 1.0);
    Columns({Numbers(v)});
    Chart();
    rt::eraseFile(path("summenh.pif"));
    Run(1);
    EXPECT_EQ(script.shown(1).text, kFehler);
    EXPECT_FALSE(g->lSummData);
    ExpectWorkFilesGone();

    // A sheet of one column has no series.
    g.reset();
    DestroyWindow(hwnd);
    hwnd = 0;
    rt::eraseFile(path("st.bat"));
    sheet->cells.clear();
    sheet->nLastRow = sheet->nLastCol = 0;
    sheet->Fill({{rt::Value()}, {"a"}, {"b"}});
    Chart();
    script.clear();
    Run(1);
    EXPECT_EQ(script.shown(1).text, "Keine Werte vorhanden!");
    EXPECT_EQ(script.shown(1).title, "Achtung");
    EXPECT_FALSE(Exists("st.bat"));
}

TEST_F(SummenhRun, AtMostTheTenElementsAreEvaluated)
{
    // Columns 2 .. 13, column 3 filtered: columns 2 and 4 .. 11 have elements; column 12
    // would be element 11 and is not evaluated, nor is anything after it.
    std::vector<std::vector<rt::Value>> cols;
    for (int c = 2; c <= 13; ++c) {
        std::vector<double> v;
        for (int i = 0; i < 11; ++i)
            v.push_back(c + i * 0.25 + (i % 3));
        cols.push_back(Numbers(v));
    }
    Columns(cols);
    sheet->colFilter.assign(14, false);
    sheet->colFilter[3] = true;
    Chart();
    Run();
    ASSERT_TRUE(g->lSummData);
    for (int c : {2, 4, 5, 6, 7, 8, 9, 10, 11})
        EXPECT_EQ(Column(g->aSummData, c).size(), 11u) << c;
    for (int c : {3, 12, 13})
        EXPECT_TRUE(Column(g->aSummData, c).empty()) << c;
    EXPECT_EQ(script.shown(0).control(fw::MSGMETER_METER)->text, "10/10");
}

TEST_F(SummenhRun, TheQuestionAndTheCancelOfTheProgressDialog)
{
    std::vector<double> v(12);
    std::iota(v.begin(), v.end(), 1.0);
    Columns({Numbers(v)});
    Chart();
    script.answer().press(IDNO);
    EXPECT_FALSE(CALC_SUMME(*g, true));
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown(0).text,
              "Es wird jetzt für alle Zeilen/Spalten\r\ndie Summenhäufigkeit berechnet.\r\nDas kann etwas dauern.\r\n"
              "Soll Berechnung gestartet werden?");
    EXPECT_EQ(script.shown(0).title, "Summenhäufigkeit berechnen");

    // "&Abbruch" before the first series: nothing is started and nothing stored, silently.
    script.clear();
    script.answer().press(IDYES);
    script.answer(kTitle).press(fw::MSGMETER_ABBRUCH);
    EXPECT_TRUE(CALC_SUMME(*g, true));
    EXPECT_EQ(script.shown().size(), 2u);
    EXPECT_FALSE(g->lSummData);
    EXPECT_FALSE(Exists("st.bat"));
    EXPECT_EQ(script.unused(), 0u);
}

}  // namespace
