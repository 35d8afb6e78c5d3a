// The vk_e7 program as the charting program and a user run it: command line, input, the files
// each end leaves behind, and the formats of the point file, the result file and the report.
#include "evaluation/vk_e7.h"
#include "test_umgebung.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using test_umgebung::Lauf;
using test_umgebung::zeilen;

// This is the fourth line of the usage box, index 3 after the leading empty line. It is compared
// character for character, and its 78 characters match the width checked for the inner lines.
const std::string kUsageZeile = "**      eingabeparameter     1)0     2)von    3)vert   4) grenzwert TGRENZ  **";
const std::string kNormalesEnde = "main: exit: hopefully without errors.";

// The fixture's helpers and the direct std::filesystem calls in the tests use relative file names,
// so both rely on the current directory being the one in which vk_e7 reads its input and writes
// its files.
class Programm : public test_umgebung::ImTempVerzeichnis {
protected:
    // "temp.txt" as the charting program writes it: a 20-character field with 8 decimals per
    // line, CR LF, and one 0x1A byte at the end.
    void werte(const std::vector<double>& x, const std::string& datei = "temp.txt")
    {
        // "%20.8f" rounds to 8 decimals, so 1e-6 survives as 0.00000100 while finer digits are
        // lost. The longest value used here, 3e38, has 39 digits before the point and takes 50
        // characters with CR LF, which fits into 64 bytes.
        std::string text;
        char zeile[64];
        for (double w : x) {
            std::snprintf(zeile, sizeof zeile, "%20.8f\r\n", w);
            text += zeile;
        }
        // The end mark is appended even for an empty vector. The file then holds a single byte,
        // which the program reports as an empty input file.
        schreiben(datei, text + "\x1a");
    }
    // The values rise in steps of 1, so in the sorted sample the rank of a value equals the value
    // itself. Several tests use this to read ranks directly from the output. An n below 1 gives an
    // empty vector.
    static std::vector<double> eins_bis(int n)
    {
        std::vector<double> x;
        for (int i = 1; i <= n; ++i)
            x.push_back(i);
        return x;
    }
    // The chart's own command line with the model "1" or "2".
    static Lauf auswerten(const std::string& modell, const std::string& tgrenz = "30",
                          const std::string& nprobe = "5")
    {
        // Five arguments are needed, and four or six are refused. The input name is fixed to
        // "temp.txt", so a test must write its sample there first; the defaults are a limit of 30
        // and a count of 5.
        return test_umgebung::vk_e7({"0", "temp.txt", modell, tgrenz, nprobe});
    }
    std::string meldung() const { return lesen("abbruch.err"); }
    // The exit file holds this one line with CR LF. meldung() returns the raw bytes, so comparing
    // the two also checks the line end and that nothing follows it.
    static std::string exit_zeile(const std::string& text) { return "exit: " + text + "\r\n"; }
    std::vector<std::string> datei_zeilen(const std::string& datei) const { return zeilen(lesen(datei)); }
};

// The numbers of a line of a result file.
std::vector<double> zahlen(const std::string& zeile)
{
    // Reading stops at the first text that is no number, and a line of blanks gives an empty
    // vector. Tests that depend on the number of columns must therefore check size() before they
    // index.
    std::istringstream ein(zeile);
    std::vector<double> ergebnis;
    double w = 0.0;
    while (ein >> w)
        ergebnis.push_back(w);
    return ergebnis;
}

TEST_F(Programm, FaultsOfTheCommandLineLeaveOnlyTheExitFile)
{
    // The rows mark the edges of the count: 4.99 is refused without rounding up, and 32767.5 is
    // already too large. "nan", "-inf" and plain text get the message for a count that is too
    // small, "inf" the one for a count that is too large. The row with limit 1e308 and count 4 has
    // two faults and shows which is reported first.
    struct Fall {
        std::vector<std::string> argumente;
        const char* meldung;
    };
    // The input file is missing throughout: the arguments are checked before any file is touched.
    const Fall faelle[] = {
        {{"0", "fehlt.txt", "1", "30"}, "main: zuwenig Eingabeparameter!"},
        {{}, "main: zuwenig Eingabeparameter!"},
        {{"0", "fehlt.txt", "1", "30", "5", "6"}, "main: zuviele Eingabeparameter!"},
        {{"0", "fehlt.txt", "3", "30", "5"}, "main: Test-Eingabeparameter 1, 2!"},
        {{"0", "fehlt.txt", "x", "30", "5"}, "main: Test-Eingabeparameter 1, 2!"},
        {{"0", "fehlt.txt", "", "30", "5"}, "main: Test-Eingabeparameter 1, 2!"},
        {{"0", "fehlt.txt", "1", "30", "4.99"}, "main: Anzahl der Proben >= 5!!"},
        {{"0", "fehlt.txt", "1", "30", "abc"}, "main: Anzahl der Proben >= 5!!"},
        {{"0", "fehlt.txt", "1", "30", "nan"}, "main: Anzahl der Proben >= 5!!"},
        {{"0", "fehlt.txt", "1", "30", "-inf"}, "main: Anzahl der Proben >= 5!!"},
        {{"0", "fehlt.txt", "1", "30", "32767.5"}, "main: Anzahl der Proben zu gross (hoechstens 32767)!"},
        {{"0", "fehlt.txt", "1", "30", "1e9"}, "main: Anzahl der Proben zu gross (hoechstens 32767)!"},
        {{"0", "fehlt.txt", "1", "30", "inf"}, "main: Anzahl der Proben zu gross (hoechstens 32767)!"},
        // A limit beyond the single-precision range, checked before the count.
        {{"0", "fehlt.txt", "1", "1e39", "5"}, "main: Grenzwert TGRENZ zu gross: \"1e39\""},
        {{"0", "fehlt.txt", "2", "inf", "5"}, "main: Grenzwert TGRENZ zu gross: \"inf\""},
        {{"0", "fehlt.txt", "1", "1e308", "4"}, "main: Grenzwert TGRENZ zu gross: \"1e308\""},
    };
    for (const Fall& f : faelle) {
        const Lauf lauf = test_umgebung::vk_e7(f.argumente);
        EXPECT_EQ(lauf.status, VK_STATUS_FEHLER) << f.meldung;
        EXPECT_EQ(meldung(), exit_zeile(f.meldung));
        // The list must hold the exit file alone, which also proves that no report was created for
        // a faulty command line.
        EXPECT_EQ(dateien(), std::vector<std::string>{"abbruch.err"}) << f.meldung;
        // The usage box: an empty line, then 20 lines.
        const std::vector<std::string> box = [&] {
            // getline cuts at the line feed alone, so a carriage return in the output would stay
            // in the string and break the comparisons of text and width below.
            std::vector<std::string> z;
            std::istringstream ein(lauf.ausgabe);
            for (std::string zeile; std::getline(ein, zeile);)
                z.push_back(zeile);
            return z;
        }();
        // This has to stop the test on a mismatch, because the fixed indices up to 20 would
        // otherwise reach past the end of the vector.
        ASSERT_EQ(box.size(), 21u) << f.meldung;
        EXPECT_EQ(box[0], "");
        EXPECT_EQ(box[1].size(), 77u);
        EXPECT_EQ(box[3], kUsageZeile);
        EXPECT_EQ(box[17], "**               gezogen werden (>=5)                                       **");
        EXPECT_EQ(box[20], " ****************************************************************************");
        // The frame lines box[1] and box[20] are left out because they have checks of their own;
        // box[1] is one character narrower than the 78 of the lines between.
        for (size_t i = 2; i < 20; ++i)
            EXPECT_EQ(box[i].size(), 78u) << i;
        // Neighbouring rows can expect the same message, as the first two do. Without this
        // removal, a run that wrote no exit file would pass on the file of the row before.
        std::filesystem::remove("abbruch.err");
    }
}

TEST_F(Programm, FaultsOfTheInputLeaveAnEmptyReport)
{
    struct Fall {
        const char* name;
        std::string inhalt; // of "temp.txt"; empty name: no file at all
        std::string modell;
        std::string meldung;
    };
    std::string zuviel;
    for (int i = 1; i <= MAX_ELEMENTE + 1; ++i)
        zuviel += std::to_string(i) + "\n";
    const Fall faelle[] = {
        {"missing file", "", "1", "main: Eingabedatei kann nicht geoeffnet werden"},
        {"a directory", "", "1", "main: Eingabedatei kann nicht geoeffnet werden"},
        {"2201 values", zuviel, "1", "main: bitte MAX_ELEMENTE in header file erhoehen!"},
        {"empty file", std::string(), "1", "main: die Einlesedatei ist leer!"},
        {"blank lines", "\r\n\r\n   \r\n", "1", "main: die Einlesedatei ist leer!"},
        {"only the end mark", "\x1a", "2", "main: die Einlesedatei ist leer!"},
        {"end mark first", "\x1a 1 2 3", "1", "main: die Einlesedatei ist leer!"},
        {"negative, log-normal", "1\n2\n-0.000002\n4\n", "2",
         "main: negative Werte => logarithmische Transformation nicht sinnvoll!"},
        {"no number", "1\n2\nabc\n4\n", "1", "main: Eingabewert Nr. 3 ist keine Zahl: \"abc\""},
        {"decimal comma", "1,5\n", "1", "main: Eingabewert Nr. 1 ist keine Zahl: \"1,5\""},
        {"number and junk", "1\n2.5x\n", "2", "main: Eingabewert Nr. 2 ist keine Zahl: \"2.5x\""},
        {"nan", "1\nnan\n", "1", "main: Eingabewert Nr. 2 ist keine endliche Zahl: \"nan\""},
        {"inf", "-inf 1", "1", "main: Eingabewert Nr. 1 ist keine endliche Zahl: \"-inf\""},
        {"too large for float", "1 1e50", "1", "main: Eingabewert Nr. 2 ist keine endliche Zahl: \"1e50\""},
        {"an embedded NUL", std::string("1\n12\0" "345\n", 8), "1",
         "main: Eingabewert Nr. 2 ist keine Zahl: \"12\\x00345\""},
        {"a control byte", "1\n2\x01\n", "1", "main: Eingabewert Nr. 2 ist keine Zahl: \"2\\x01\""},
        {"junk after 2200 values", zuviel.substr(0, zuviel.rfind("2201")) + "x", "1",
         "main: Eingabewert Nr. 2201 ist keine Zahl: \"x\""},
    };
    for (const Fall& f : faelle) {
        if (std::string(f.name) == "a directory")
            std::filesystem::create_directory("temp.txt");
        else if (std::string(f.name) != "missing file")
            schreiben("temp.txt", f.inhalt);
        const Lauf lauf = auswerten(f.modell);
        EXPECT_EQ(lauf.status, VK_STATUS_FEHLER) << f.name;
        EXPECT_EQ(meldung(), exit_zeile(f.meldung)) << f.name;
        EXPECT_EQ(lauf.ausgabe, "") << f.name;
        ASSERT_TRUE(vorhanden("Protokol")) << f.name;
        EXPECT_EQ(lesen("Protokol"), "") << f.name;
        EXPECT_FALSE(vorhanden("vornek.pkt")) << f.name;
        EXPECT_FALSE(vorhanden("vornek.erg")) << f.name;
        std::filesystem::remove("Protokol");
        std::filesystem::remove("abbruch.err");
        std::filesystem::remove_all("temp.txt");
    }
}

TEST_F(Programm, FaultsOfTheEvaluationKeepTheHeaderAndThePointsWrittenSoFar)
{
    struct Fall {
        const char* name;
        std::vector<double> x;
        std::string modell;
        std::string meldung;
        bool ergebnisdateien;   // "vornek.pkt" and "vornek.erg" created
        size_t punkte;          // lines in "vornek.pkt"
    };
    std::vector<double> gleich(15, 3.25);
    std::vector<double> fast_gleich(14, 2.0);
    fast_gleich.push_back(7.0);
    const Fall faelle[] = {
        {"four values, the chart's command line", {1, 2, 3, 4}, "1",
         "tolgrenz: Kein kritischer Wert fuer dieses Gamma", false, 0},
        {"ten values", eins_bis(10), "2", "tolgrenz: Kein kritischer Wert fuer dieses Gamma", false, 0},
        {"one value", {5}, "1", "sigma_wert: negative Q-Wurzel!", true, 0},
        {"equal values, normal", gleich, "1", "vornek1: Ausgleichsgerade nicht berechenbar", true, 15},
        {"equal values, log-normal", gleich, "2", "vornek2: Ausgleichsgerade nicht berechenbar", true, 15},
        {"equal but the last, normal", fast_gleich, "1", "vornek1a: Ausgleichsgerade nicht berechenbar", true, 15},
        {"equal but the last, log-normal", fast_gleich, "2", "vornek2a: Ausgleichsgerade nicht berechenbar", true, 15},
    };
    for (const Fall& f : faelle) {
        werte(f.x);
        const Lauf lauf = auswerten(f.modell);
        EXPECT_EQ(lauf.status, VK_STATUS_FEHLER) << f.name;
        EXPECT_EQ(meldung(), exit_zeile(f.meldung)) << f.name;
        EXPECT_EQ(datei_zeilen("Protokol").size(), 9u) << f.name;
        EXPECT_EQ(vorhanden("vornek.pkt"), f.ergebnisdateien) << f.name;
        EXPECT_EQ(vorhanden("vornek.erg"), f.ergebnisdateien) << f.name;
        if (f.ergebnisdateien) {
            EXPECT_EQ(datei_zeilen("vornek.pkt").size(), f.punkte) << f.name;
            EXPECT_EQ(lesen("vornek.erg"), "") << f.name;
        }
        for (const char* datei : {"Protokol", "abbruch.err", "vornek.pkt", "vornek.erg"})
            std::filesystem::remove(datei);
    }
}

// A line that can be fitted is written even where the distribution formed from it cannot be
// computed: the chart gets its line and points, the values that cannot be computed are marked
// "n.b." (no "nan" or "inf" in any file), and the end message says what failed.
TEST_F(Programm, AFiniteLineIsWrittenWhereTheDistributionCannotBeComputed)
{
    struct Fall {
        const char* name;
        std::vector<double> x;
        std::string meldung; // empty: the normal end, every value computed
    };
    // A zero (below the detection limit) among 1 to 11: the spread factor of the line is so
    // wide that ln(sd^2/mean^2 + 1) rounds to 0 when formed as the logarithm of the sum.
    std::vector<double> mit_null = eins_bis(11);
    mit_null.push_back(0.0);
    // Three values at 1e-6: for the i/n line sd^2/mean^2 is below the float range, sigma is 0.
    const std::vector<double> ohne_sigma = {1e-6, 1e-6, 1e-6, 5, 6, 7, 8, 9, 10, 11, 12};
    // ln spans so far that the 84 % value of the line is beyond the single-precision range.
    std::vector<double> extrem(5, 1e-6);
    for (int i = 0; i < 6; ++i)
        extrem.push_back(3e38);
    const Fall faelle[] = {
        {"1 to 11 and a zero", mit_null, ""},
        {"sigma of 0", ohne_sigma,
         "vornek2a: Verteilung (i/n) ohne Streuung (sigma 0), die davon abhaengigen Werte sind nicht "
         "berechenbar (n.b.)"},
        {"beyond the number range", extrem,
         "vornek: Stichprobenstandardabweichung ausserhalb des Zahlenbereichs; vornek2: Verteilung (Tukey) "
         "ausserhalb des Zahlenbereichs, die davon abhaengigen Werte sind nicht berechenbar (n.b.); vornek2a: "
         "Verteilung (i/n) ausserhalb des Zahlenbereichs, die davon abhaengigen Werte sind nicht berechenbar "
         "(n.b.)"},
    };
    for (const Fall& f : faelle) {
        werte(f.x);
        const Lauf lauf = auswerten("2");
        EXPECT_EQ(lauf.status, 0) << f.name;
        EXPECT_EQ(meldung(), exit_zeile(f.meldung.empty() ? kNormalesEnde : f.meldung)) << f.name;
        const std::vector<std::string> erg = datei_zeilen("vornek.erg");
        ASSERT_EQ(erg.size(), 79u) << f.name;
        EXPECT_EQ(zahlen(erg[1]).size(), 2u) << f.name;
        EXPECT_EQ(zahlen(erg[2]).size(), 2u) << f.name;
        EXPECT_EQ(datei_zeilen("vornek.pkt").size(), f.x.size()) << f.name;
        EXPECT_EQ(datei_zeilen("Protokol").size(), 9u + 132u) << f.name;
        for (const char* datei : {"vornek.erg", "vornek.pkt", "Protokol"}) {
            const std::string text = lesen(datei);
            EXPECT_EQ(text.find("nan"), std::string::npos) << f.name << ": " << datei;
            EXPECT_EQ(text.find("inf"), std::string::npos) << f.name << ": " << datei;
            // The points are always whole.
            const bool markiert = std::string(datei) != "vornek.pkt" && !f.meldung.empty();
            EXPECT_EQ(text.find("n.b.") != std::string::npos, markiert) << f.name << ": " << datei;
        }
    }
    // The line of the sample with the zero, as R's lm gives it on the Tukey probits.
    werte(mit_null);
    ASSERT_EQ(auswerten("2").status, 0);
    const std::vector<double> a = zahlen(datei_zeilen("vornek.erg")[1]);
    const std::vector<double> b = zahlen(datei_zeilen("vornek.erg")[2]);
    EXPECT_NEAR(a[1], 4.958, 5e-4);
    EXPECT_NEAR(b[1], 0.1366, 5e-5);

    // Random samples with one zero, as measured series with a value below the detection limit
    // have them: each run writes its line and computes every value.
    std::mt19937 zufall(25);
    std::lognormal_distribution<double> verteilung(1.0, 0.8);
    for (const int n : {12, 20, 30}) {
        for (int probe = 0; probe < 10; ++probe) {
            std::vector<double> x(static_cast<size_t>(n));
            for (double& w : x)
                w = verteilung(zufall);
            x[static_cast<size_t>(probe) % x.size()] = 0.0;
            werte(x);
            ASSERT_EQ(auswerten("2").status, 0) << n << " " << probe;
            EXPECT_EQ(meldung(), exit_zeile(kNormalesEnde)) << n << " " << probe;
            EXPECT_EQ(lesen("vornek.erg").find("n.b."), std::string::npos) << n << " " << probe;
        }
    }
}

// The charting program runs vk_e7 again and again in one directory. The files an earlier run
// left, longer or shorter than this run's, empty or not there, end holding exactly what this run
// writes, on the normal end and on the ends through a fault; a file this run does not write stays
// as it was.
TEST_F(Programm, FilesOfAnEarlierRunEndAsIfWrittenAfresh)
{
    struct Fall {
        const char* name;
        std::vector<double> x;
        std::string modell;
        int status;
    };
    std::vector<double> gross;
    // 7919 shares no factor with 2200, so the remainder takes each value from 0 to 2199 once, in a
    // mixed order. For i = 1 it is 1319, which gives 5 + 1319 * 2 / 300 = 13.7933. The smallest
    // value is 5, so the logarithms exist.
    for (int i = 0; i < MAX_ELEMENTE; ++i)
        gross.push_back(5.0 + (i * 7919 % MAX_ELEMENTE) * (i % 7 + 1) / 300.0);
    const Fall faelle[] = {
        {"normal end, 11 values", eins_bis(11), "1", 0},
        {"normal end, 2200 values", gross, "2", 0},
        {"fault of the input", {}, "1", VK_STATUS_FEHLER},
        {"fault of the evaluation", std::vector<double>(15, 3.25), "2", VK_STATUS_FEHLER},
    };
    // The order counts: frisch and the choice of the old content below are indexed by the position
    // in this list.
    const char* const namen[] = {"Protokol", "vornek.pkt", "vornek.erg", "abbruch.err"};
    const std::string alt[] = {std::string(300000, 'x'), "x\r\n", std::string()};
    for (const Fall& f : faelle) {
        werte(f.x);
        std::vector<std::string> frisch;
        // This first run starts with none of the four files present and supplies the reference. It
        // works because the loops below remove them again at the end of each round.
        ASSERT_EQ(auswerten(f.modell).status, f.status) << f.name;
        for (const char* name : namen) {
            // "(none)" marks a file that this run does not write. It keeps frisch parallel to
            // namen and tells a missing file from an empty one.
            frisch.push_back(vorhanden(name) ? lesen(name) : "(none)");
            std::filesystem::remove(name);
        }
        // Every file there before, in one of the three lengths (or not there for "-1").
        for (int vorher = -1; vorher < 3; ++vorher) {
            for (size_t d = 0; d < 4; ++d) {
                // The old contents rotate over the files. With vorher = 0 the four files get the
                // entries 0, 1, 2, 0 of alt, with vorher = 1 the entries 1, 2, 0, 1, so after
                // three rounds each file has met each length.
                const int art = vorher < 0 ? -1 : static_cast<int>((static_cast<size_t>(vorher) + d) % 3);
                if (art >= 0)
                    schreiben(namen[d], alt[art]);
            }
            EXPECT_EQ(auswerten(f.modell).status, f.status) << f.name;
            for (size_t d = 0; d < 4; ++d) {
                const int art = vorher < 0 ? -1 : static_cast<int>((static_cast<size_t>(vorher) + d) % 3);
                // A file that the run writes must equal the reference whatever lay there before.
                // One that it does not write must still hold the old content, or still be missing
                // in the round without old files. After a fault of the input, for example,
                // "vornek.pkt" keeps its 300000 bytes.
                const std::string erwartet = frisch[d] != "(none)" ? frisch[d] : art >= 0 ? alt[art] : "(none)";
                // Comparing inside EXPECT_TRUE keeps contents of up to 300000 bytes out of the
                // failure text; the name and the old length are printed instead.
                EXPECT_TRUE((vorhanden(namen[d]) ? lesen(namen[d]) : "(none)") == erwartet)
                    << f.name << ": " << namen[d] << " over " << (art < 0 ? "no file" : std::to_string(alt[art].size()) + " bytes");
                std::filesystem::remove(namen[d]);
            }
        }
    }
}

// A file that cannot be written to its end ends the run with status 1 and a message naming it:
// on a device that is always full, and on a real file system that fills up.
TEST_F(Programm, AFailedWriteEndsTheRunWithAMessageNamingTheFile)
{
    if (!vorhanden("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    std::vector<double> gross;
    for (int i = 0; i < MAX_ELEMENTE; ++i)
        gross.push_back(5.0 + (i * 7919 % MAX_ELEMENTE) * (i % 7 + 1) / 300.0);
    for (const char* datei : {"Protokol", "vornek.pkt", "vornek.erg"}) {
        for (const std::string modell : {"1", "2"}) {
            werte(modell == "1" ? eins_bis(11) : gross);
            std::filesystem::create_symlink("/dev/full", datei);
            const Lauf lauf = auswerten(modell);
            EXPECT_EQ(lauf.status, VK_STATUS_FEHLER) << datei;
            EXPECT_EQ(meldung(), exit_zeile(std::string("schreiben: Datei \"") + datei
                                            + "\" kann nicht geschrieben werden (No space left on device)"))
                << datei;
            for (const char* name : {"Protokol", "vornek.pkt", "vornek.erg", "abbruch.err"})
                std::filesystem::remove(name);
        }
    }
    // A result file that cannot be created (a directory in its way) ends the run as well; the
    // report, which only the user reads, may be missing (see below).
    for (const char* datei : {"vornek.pkt", "vornek.erg"}) {
        werte(eins_bis(11));
        std::filesystem::create_directory(datei);
        const Lauf lauf = auswerten("1");
        EXPECT_EQ(lauf.status, VK_STATUS_FEHLER) << datei;
        EXPECT_EQ(meldung(), exit_zeile(std::string("schreiben: Datei \"") + datei
                                        + "\" kann nicht angelegt werden (Is a directory)"))
            << datei;
        for (const char* name : {"Protokol", "vornek.pkt", "vornek.erg", "abbruch.err"})
            std::filesystem::remove_all(name);
    }
    // The exit file itself: the message goes to the error output.
    werte(eins_bis(11));
    std::filesystem::create_symlink("/dev/full", "abbruch.err");
    const Lauf lauf = auswerten("1");
    EXPECT_EQ(lauf.status, VK_STATUS_FEHLER);
    EXPECT_EQ(lauf.fehler, "vk_e7: schreiben: Datei \"abbruch.err\" kann nicht geschrieben werden (No space left "
                           "on device)\nexit: " + kNormalesEnde + "\n");
}

TEST_F(Programm, AFullFileSystemEndsTheRunWithStatusOne)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    std::filesystem::create_directory("klein");
    if (mount("tmpfs", "klein", "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "a tmpfs cannot be mounted here: " << std::strerror(errno);
    struct Aushaengen {
        ~Aushaengen() { umount2("klein", MNT_DETACH); }
    } aushaengen;
    // The input outside, the files on the small file system: the point file of 2200 values
    // (about 140 kB) does not fit.
    std::vector<double> gross;
    for (int i = 0; i < MAX_ELEMENTE; ++i)
        gross.push_back(5.0 + (i * 7919 % MAX_ELEMENTE) * (i % 7 + 1) / 300.0);
    werte(gross);
    const std::string eingabe = (std::filesystem::current_path() / "temp.txt").string();
    const Lauf lauf = test_umgebung::vk_e7({"0", eingabe, "1", "30", "5"}, "klein");
    EXPECT_EQ(lauf.status, VK_STATUS_FEHLER);
    // Full to the last byte, the exit file has no room either: both messages on the error output.
    EXPECT_EQ(lauf.fehler, "vk_e7: schreiben: Datei \"abbruch.err\" kann nicht geschrieben werden (No space left "
                           "on device)\nexit: schreiben: Datei \"vornek.pkt\" kann nicht geschrieben werden (No "
                           "space left on device)\n");
    const std::string pkt = lesen("klein/vornek.pkt");
    EXPECT_LT(pkt.size(), 140000u);
}

// The files are emptied when they are created: a run that dies on its way leaves no earlier
// run's report looking like its own. The input is a pipe that the run waits on, after it has
// created the report, and is killed there.
TEST_F(Programm, ARunKilledOnItsWayLeavesNoEarlierReport)
{
    schreiben("Protokol", std::string(300000, 'x'));
    ASSERT_EQ(mkfifo("rohr", 0600), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        const std::string programm = ZUP_BIN_DIR "/vk_e7";
        execl(programm.c_str(), programm.c_str(), "0", "rohr", "1", "30", "5", static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    // Opening the pipe for writing waits until the run has opened it for reading.
    const int rohr = open("rohr", O_WRONLY);
    ASSERT_GE(rohr, 0);
    const std::string bericht = lesen("Protokol");
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(rohr);
    EXPECT_EQ(bericht, "");
    EXPECT_EQ(lesen("Protokol"), "");
}

TEST_F(Programm, NormalEndLeavesAllFilesAndStatusZero)
{
    werte(eins_bis(11));
    const Lauf lauf = auswerten("1");
    EXPECT_EQ(lauf.status, 0);
    EXPECT_EQ(lauf.ausgabe, "");
    EXPECT_EQ(meldung(), exit_zeile(kNormalesEnde));
    // The comparison depends on the order of the names: the capital P sorts before the lower-case
    // letters, as in byte order.
    EXPECT_EQ(dateien(), (std::vector<std::string>{"Protokol", "abbruch.err", "temp.txt", "vornek.erg", "vornek.pkt"}));
    // Every file is written with CR LF line ends and nothing else.
    for (const char* datei : {"Protokol", "vornek.pkt", "vornek.erg", "abbruch.err"}) {
        const std::string text = lesen(datei);
        // Must come before the next line: on an empty text size() - 2 wraps round to a huge
        // position and substr throws.
        ASSERT_FALSE(text.empty()) << datei;
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << datei;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n') {
                // Guards text[i - 1]: with a line feed as the very first byte, the index would
                // wrap round.
                ASSERT_GT(i, 0u) << datei;
                ASSERT_EQ(text[i - 1], '\r') << datei << " at " << i;
            }
        }
    }
}

TEST_F(Programm, SampleOneToElevenNormal)
{
    werte(eins_bis(11));
    ASSERT_EQ(auswerten("1").status, 0);

    const std::vector<std::string> pkt = datei_zeilen("vornek.pkt");
    ASSERT_EQ(pkt.size(), 11u);
    // The columns of a point are its number, the value, the value on the model's scale, the Tukey
    // percentage with its normal quantile plus 5, and the plain percentage 100 * nr / n with a
    // last column. For the first of 11 values the Tukey percentage is 100 * 2 / 34 = 5.882353.
    EXPECT_EQ(pkt[0].substr(0, 33), "    1 1.000000 1.000000 5.882353 ");
    EXPECT_EQ(pkt[0].back(), ' ');
    // The last point has a plain percentage of 100, for which no finite normal quantile exists;
    // the file shows -100 in its place.
    EXPECT_EQ(pkt[10].substr(pkt[10].size() - 23), "100.000000 -100.000000 ");
    EXPECT_EQ(pkt[10].substr(0, 24), "   11 11.000000 11.00000");
    for (size_t i = 0; i < pkt.size(); ++i) {
        const std::vector<double> z = zahlen(pkt[i]);
        ASSERT_EQ(z.size(), 7u) << i;
        const double n = 11.0;
        const double nr = static_cast<double>(i + 1);
        EXPECT_EQ(z[0], nr);
        EXPECT_EQ(z[1], nr);
        EXPECT_EQ(z[2], nr);
        // The Tukey percentage is stored in single precision.
        EXPECT_NEAR(z[3], static_cast<float>(100.0 * (3 * nr - 1) / (3 * n + 1)), 5e-7) << i;
        // The quantile is formed from the printed percentage, not the exact one, so the tolerance
        // is wider than for the other columns.
        EXPECT_NEAR(z[4], normal_quantil(z[3] / 100.0) + 5.0, 2e-6) << i;
        EXPECT_NEAR(z[5], 100.0 * nr / n, 5e-7) << i;
    }

    const std::vector<std::string> erg = datei_zeilen("vornek.erg");
    ASSERT_EQ(erg.size(), 74u);
    // Lines 1 to 15: the model, the lines, the sample.
    EXPECT_EQ(erg[0], "            1 ");
    // The two numbers are the slopes of the two lines and the reciprocals of their sigmas: 1 /
    // 3.6574 = 0.2734 and 1 / 3.5894 = 0.2786.
    EXPECT_NEAR(zahlen(erg[2])[0], 0.273418, 5e-7);
    EXPECT_NEAR(zahlen(erg[2])[1], 0.278601, 5e-7);
    EXPECT_EQ(erg[3], " ");
    // These lines describe the sample itself, so both columns agree. The standard deviation is
    // sqrt(110 / 10) = 3.3166, the coefficient of variation 3.3166 / 6 = 0.5528 and the 80 %
    // quantile (8 + 9) / 2 = 8.5.
    const char* const stichprobe[] = {
        "      11.0000                   11.0000 ", "       1.0000                    1.0000 ",
        "      10.0000                   10.0000 ", "       6.0000                    6.0000 ",
        "       3.3166                    3.3166 ", " ",
        "       0.5528                    0.5528 ", " ",
        "       8.5000                    8.5000 ", "       6.0000      11.0000       6.0000      11.0000 ",
        " ",
    };
    for (size_t i = 0; i < std::size(stichprobe); ++i)
        EXPECT_EQ(erg[4 + i], stichprobe[i]) << "line " << 5 + i;
    // Lines 16 to 29: median, mode and mean are mu, the spread is sigma.
    const char* const verteilung[] = {
        "       5.5000                    6.0000 ", "       5.5000                    6.0000 ",
        "       5.5000                    6.0000 ", "       3.6574                    3.5894 ",
        "       9.1574                    9.5894 ",
    };
    for (size_t i = 0; i < std::size(verteilung); ++i)
        EXPECT_EQ(erg[15 + i], verteilung[i]) << "line " << 16 + i;
    EXPECT_EQ(erg[21], "       3.6574                    3.5894 ");
    EXPECT_EQ(erg[23], "       5.5000                    6.0000 ");
    EXPECT_EQ(erg[26], "       3.6574                    3.5894 ");
    // The coefficient of variation is sigma over mu, about 0.665 in the first column and 0.598 in
    // the second.
    EXPECT_NEAR(zahlen(erg[20])[0], 3.6574 / 5.5, 1e-4);
    EXPECT_NEAR(zahlen(erg[20])[1], 3.5894 / 6.0, 1e-4);
    // mu bounds with t = 2.228726 and sqrt(11); sigma bounds with chi-square 20.48462 and 3.221789.
    const std::vector<double> mu = zahlen(erg[24]);
    EXPECT_NEAR(mu[0], 5.5 - 2.228726 * 3.6574 / std::sqrt(11.0), 1e-4);
    EXPECT_NEAR(mu[3], 6.0 + 2.228726 * 3.5894 / std::sqrt(11.0), 1e-4);
    const std::vector<double> sigma = zahlen(erg[27]);
    // The larger chi-square value belongs to the lower bound because it is the divisor: 128.838 /
    // 20.48462 gives 2.508, and 128.838 / 3.221789 gives 6.324.
    EXPECT_NEAR(sigma[2], std::sqrt(10.0 * 3.5894 * 3.5894 / 20.48462), 1e-4);
    EXPECT_NEAR(sigma[3], std::sqrt(10.0 * 3.5894 * 3.5894 / 3.221789), 1e-4);
    // q84 = mu + sigma, then the 80 % quantile mu + 0.841621 sigma.
    EXPECT_EQ(erg[29], "       9.1574                    9.5894 ");
    EXPECT_NEAR(zahlen(erg[32])[1], 6.0 + 0.841621 * 3.5894, 1e-4);
    EXPECT_EQ(erg[33].substr(erg[33].size() - 1), " ");
    EXPECT_EQ(erg[34], "");
    EXPECT_EQ(erg[36], "");
    // tp = k + 5 with k = 1.890769.
    EXPECT_EQ(erg[37], "       6.8908                    6.8908 ");
    EXPECT_EQ(zahlen(erg[43])[0], 3.0);
    EXPECT_EQ(zahlen(erg[47])[0], 7.0);
    EXPECT_EQ(zahlen(erg[45]), (std::vector<double>{5.0, mu[0], mu[1], mu[2], mu[3]}));
    EXPECT_EQ(erg[51], "            5      30.0000 ");
    EXPECT_EQ(erg[55], "");
    EXPECT_EQ(erg[56], "            5       0.999997 ");
    EXPECT_EQ(erg[60], "");
    EXPECT_EQ(erg[61], "            5       0.80 ");
    EXPECT_EQ(zahlen(erg[62])[1], 5.0);
    EXPECT_EQ(zahlen(erg[73])[1], 104.0);
}

TEST_F(Programm, SampleOneToElevenLogNormal)
{
    werte(eins_bis(11));
    ASSERT_EQ(auswerten("2").status, 0);

    const std::vector<std::string> pkt = datei_zeilen("vornek.pkt");
    ASSERT_EQ(pkt.size(), 11u);
    // The third column now holds the natural logarithm: ln 1 = 0 for the first point and ln 11 =
    // 2.397895 for the last.
    EXPECT_EQ(zahlen(pkt[0])[2], 0.0);
    EXPECT_EQ(pkt[0].substr(0, 24), "    1 1.000000 0.000000 ");
    EXPECT_EQ(zahlen(pkt[10])[2], 2.397895);
    EXPECT_EQ(pkt[10].substr(pkt[10].size() - 23), "100.000000 -100.000000 ");

    const std::vector<std::string> erg = datei_zeilen("vornek.erg");
    ASSERT_EQ(erg.size(), 79u);
    EXPECT_EQ(erg[0], "            2 ");
    EXPECT_EQ(erg[7], "       6.0000                    6.0000 ");
    // median_T and spread_T are not exp(m) and exp(s): exp(1.6339) is about 5.12 and exp(0.7852)
    // about 2.19. Both pairs therefore need expected numbers of their own.
    EXPECT_NEAR(zahlen(erg[15])[1], 4.9092, 5e-5); // median_T
    EXPECT_NEAR(zahlen(erg[21])[1], 2.3116, 5e-5); // spread_T
    EXPECT_NEAR(zahlen(erg[20])[1], 1.3116, 5e-5); // cv_T = spread - 1
    EXPECT_NEAR(zahlen(erg[23])[1], 1.6339, 5e-5); // m
    EXPECT_NEAR(zahlen(erg[26])[1], 0.7852, 5e-5); // s
    // The mean and standard deviation formed again from m and s agree with those of the line.
    EXPECT_NEAR(zahlen(erg[29])[1], zahlen(erg[17])[1], 1.5e-4);
    EXPECT_NEAR(zahlen(erg[31])[1], zahlen(erg[18])[1], 1.5e-4);
    EXPECT_EQ(zahlen(erg[30]).size(), 4u);
    EXPECT_EQ(erg[31].substr(0, 1), " ");
    EXPECT_EQ(erg[33], " ");
    // q84 = exp(m + s).
    EXPECT_NEAR(zahlen(erg[34])[1], std::exp(1.6339 + 0.7852), 2e-3);
    EXPECT_EQ(erg[56], "            5      30.0000 ");
    EXPECT_EQ(erg[61], "            5       0.999997 ");
}

TEST_F(Programm, ReportFormats)
{
    for (const std::string modell : {"1", "2"}) {
        SCOPED_TRACE("Modell " + modell);
        werte(eins_bis(11));
        ASSERT_EQ(auswerten(modell).status, 0);
        const std::vector<std::string> bericht = datei_zeilen("Protokol");
        const bool ln = modell == "2";
        ASSERT_EQ(bericht.size(), ln ? 9u + 132u : 9u + 124u) << modell;

        const std::vector<std::string> kopf = {
            ln ? "=> Vornek-Auswertung fuer Lognormalverteilung ln" : "=> Vornek-Auswertung fuer Normalverteilung",
            "",
            "   Dateiname                   = temp.txt ",
            "",
            ln ? "   Ausgleichsgerade der Form y = a + b * ln x" : "   Ausgleichsgerade der Form y = a + b * x ",
            "",
            "   Siginifikanzniveau alpha    =        0.0500 ",
            "",
            "   Anzahl N der Stichprobe     =  11 ",
        };
        EXPECT_EQ(std::vector<std::string>(bericht.begin(), bericht.begin() + 9), kopf);
        EXPECT_EQ(bericht[9], " ");

        // Rows of the first table are 80 characters wide, those of the three later ones 102;
        // two lines hold a form feed alone.
        size_t seitenwechsel = 0;
        for (size_t i = 10; i < bericht.size(); ++i) {
            const std::string& z = bericht[i];
            if (z == "\f") {
                ++seitenwechsel;
                continue;
            }
            if (!z.empty() && (z[0] == 'I' || z[0] == '=')) {
                EXPECT_EQ(z.size(), seitenwechsel < 2 ? 80u : 102u) << "line " << i + 1 << ": " << z;
            }
        }
        EXPECT_EQ(seitenwechsel, 2u);

        auto enthaelt = [&](const std::string& zeile) {
            return std::find(bericht.begin(), bericht.end(), zeile) != bericht.end();
        };
        EXPECT_TRUE(enthaelt("I Stichprobenmittelwert  I       6.0000             I       6.0000             I"));
        EXPECT_TRUE(enthaelt("I Stichprobenstandardabw I       3.3166             I       3.3166             I"));
        EXPECT_TRUE(enthaelt("I das theor. 80%-Quantil I       8.5000             I       8.5000             I"));
        EXPECT_TRUE(enthaelt("I mit Konfidenzintervall I [     6.0000,   11.0000] I [     6.0000,   11.0000] I"));
        EXPECT_TRUE(enthaelt("I Toleranzgrenze T(95,15)I        6.8908            I       6.8908             I"));
        EXPECT_TRUE(enthaelt("der Groesse 5 das 80%-Stichprobenquantil (4 von 5) kleiner oder gleich"));
        EXPECT_TRUE(enthaelt("80%-Stichprobenquantil (4 von 5) mit Wahrscheinlichkeit P = 0.999 997 zu"));
        EXPECT_TRUE(enthaelt("in einer Stichprobe der Groesse 5 der Grenzwert t_80 fuer das "));
        EXPECT_TRUE(enthaelt(ln ? "Bei Zugrundelegung einer Lognormalverteilung ist in einer Stichprobe"
                                : "Bei Zugrundelegung einer Normalverteilung ist in einer Stichprobe"));
        const auto grenzwert = std::find(bericht.begin(), bericht.end(),
                                         "dem Grenzwert t_80 =      30.0000 mit Wahrscheinlichkeit P von");
        ASSERT_NE(grenzwert, bericht.end());
        EXPECT_EQ(*(grenzwert + 1), "");
        if (ln) {
            EXPECT_TRUE(enthaelt("I Parameter m            I       1.5935             I       1.6339             I"));
            EXPECT_TRUE(enthaelt("I Parameter s            I       0.8262             I       0.7852             I"));
            EXPECT_TRUE(enthaelt("I Zentralwert            I       4.5287             I       4.9092             I"));
            EXPECT_TRUE(enthaelt("I Streufaktor            I       2.5124             I       2.3116             I"));
        } else {
            EXPECT_TRUE(enthaelt("I Mittelwert mu          I       5.5000             I       6.0000             I"));
            EXPECT_TRUE(enthaelt("I Standardabw. sigma     I       3.6574             I       3.5894             I"));
            EXPECT_TRUE(enthaelt("I Zentralwert            I       5.5000             I       6.0000             I"));
            EXPECT_TRUE(enthaelt("I Streufaktor            I       3.6574             I       3.5894             I"));
        }
        EXPECT_EQ(bericht.back(), std::string(102, '='));
    }
}

TEST_F(Programm, AReportThatCannotBeCreatedDoesNotStopTheRun)
{
    // A directory in the way of "Protokol": the report is lost, the result files are not.
    std::filesystem::create_directory("Protokol");
    werte(eins_bis(11));
    const Lauf lauf = auswerten("1");
    // Unlike the input file, the report is not required for success: the status stays 0 and the
    // exit file carries the text of the normal end.
    EXPECT_EQ(lauf.status, 0);
    EXPECT_EQ(meldung(), exit_zeile(kNormalesEnde));
    EXPECT_EQ(datei_zeilen("vornek.erg").size(), 74u);
    EXPECT_EQ(datei_zeilen("vornek.pkt").size(), 11u);
}

TEST_F(Programm, CommandLineVariants)
{
    werte(eins_bis(12));
    // "12" selects the normal model, "21" the log-normal model; the rest is ignored.
    ASSERT_EQ(auswerten("12").status, 0);
    EXPECT_EQ(datei_zeilen("vornek.erg")[0], "            1 ");
    ASSERT_EQ(auswerten("21").status, 0);
    EXPECT_EQ(datei_zeilen("vornek.erg")[0], "            2 ");
    // A limit that is no number, zero or negative becomes 1e-6 without a message.
    for (const std::string tgrenz : {"abc", "0", "-5", "nan"}) {
        ASSERT_EQ(auswerten("1", tgrenz).status, 0) << tgrenz;
        EXPECT_EQ(datei_zeilen("vornek.erg")[51], "            5       0.0000 ") << tgrenz;
    }
    // 5.5 samples: printed as 5; 32767 is the largest count.
    ASSERT_EQ(auswerten("1", "30", "5.5").status, 0);
    EXPECT_EQ(datei_zeilen("vornek.erg")[51], "            5      30.0000 ");
    ASSERT_EQ(auswerten("1", "30", "32767").status, 0);
    EXPECT_EQ(datei_zeilen("vornek.erg")[56], "        32767       0.999997 ");
    EXPECT_EQ(meldung(), exit_zeile(kNormalesEnde));
}

TEST_F(Programm, InputValues)
{
    // Zero and tiny values of either sign become 1e-6; -0.000002 stays in the normal model. The
    // end mark ends the data: what follows it is not read.
    std::vector<double> x = eins_bis(11);
    // The values are separated by a line feed, a blank, a tab and CR LF in turn. The end mark
    // touches the 12, which must still be read as the twelfth value; reading on would meet "abc"
    // and end in a fault.
    schreiben("temp.txt", "0\n0.0000005 -0.0000005\t-0.000002\r\n5 6 7 8 9 10 11 12\x1a 13 abc");
    ASSERT_EQ(auswerten("1").status, 0);
    const std::vector<std::string> pkt = datei_zeilen("vornek.pkt");
    ASSERT_EQ(pkt.size(), 12u);
    // -0.000002 is fourth in the input but first here: the points are written in ascending order,
    // followed by the three replaced values as numbers 2 to 4.
    EXPECT_EQ(zahlen(pkt[0])[1], -0.000002);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(pkt[i].substr(0, 15), "    " + std::to_string(i + 1) + " 0.000001 ") << i;

    // The log-normal model takes them as 1e-6 as well (ln 1e-6), and a tiny negative value is
    // not refused as negative.
    for (const char* klein : {"0", "0.0000005", "-0.0000005"}) {
        // The other ten values start at 2e-6, so the replaced one stays the smallest and is found
        // in the first point, with ln 1e-6 = -13.8155.
        schreiben("temp.txt", std::string(klein) + " 2e-6 3e-6 4e-6 5e-6 6e-6 7e-6 8e-6 9e-6 10e-6 11e-6");
        ASSERT_EQ(auswerten("2").status, 0) << klein;
        EXPECT_NEAR(zahlen(datei_zeilen("vornek.pkt")[0])[2], std::log(1e-6), 5e-7) << klein;
    }
}

TEST_F(Programm, FullSampleOf2200Values)
{
    std::vector<double> x;
    for (int i = 0; i < MAX_ELEMENTE; ++i)
        x.push_back(10.0 + (i * 7919 % 2200) / 100.0);
    for (const std::string modell : {"1", "2"}) {
        SCOPED_TRACE("Modell " + modell);
        werte(x);
        ASSERT_EQ(auswerten(modell).status, 0);
        EXPECT_EQ(datei_zeilen("vornek.pkt").size(), 2200u);
        EXPECT_EQ(datei_zeilen("vornek.erg").size(), modell == "1" ? 74u : 79u);
        EXPECT_EQ(datei_zeilen("Protokol").size(), modell == "1" ? 133u : 141u);
        // N = 2200: r = 1723, u = 1797, k = 1760 of the sorted values x_j = 10 + (j - 1)/100.
        const std::vector<double> q80 = zahlen(datei_zeilen("vornek.erg")[12]);
        EXPECT_NEAR(q80[0], (10.0 + 1759 / 100.0 + 10.0 + 1760 / 100.0) / 2.0, 1e-4);
        const std::vector<double> intervall = zahlen(datei_zeilen("vornek.erg")[13]);
        EXPECT_NEAR(intervall[0], 10.0 + 1722 / 100.0, 1e-4);
        EXPECT_NEAR(intervall[1], 10.0 + 1796 / 100.0, 1e-4);
    }
}

TEST_F(Programm, DistributionFreeQuantileAndItsInterval)
{
    // The sample 1 to N: q80 = (k + k + 1)/2 and the interval [r, u].
    struct Fall {
        // n is the sample size, r and u are the ranks of the interval's ends, and k is 0.8 * n cut
        // to a whole number: 8.8 becomes 8 for n = 11. At that size u reaches the largest value of
        // the sample.
        int n, r, u, k;
    };
    for (const Fall f : {Fall{11, 6, 11, 8}, Fall{20, 12, 20, 16}, Fall{30, 20, 28, 24}, Fall{100, 72, 88, 80}}) {
        werte(eins_bis(f.n));
        ASSERT_EQ(auswerten("1").status, 0) << f.n;
        const std::vector<std::string> erg = datei_zeilen("vornek.erg");
        // Exact comparison is possible because whole numbers and halves are printed without
        // rounding at four decimals and have exact binary values.
        EXPECT_EQ(zahlen(erg[12]), (std::vector<double>{f.k + 0.5, f.k + 0.5})) << f.n;
        EXPECT_EQ(zahlen(erg[13]), (std::vector<double>{1.0 * f.r, 1.0 * f.u, 1.0 * f.r, 1.0 * f.u})) << f.n;
    }
}

TEST_F(Programm, AMeanOfZeroGivesAFiniteCoefficientOfVariation)
{
    // -7 to 7 without 0 (a 0 would be read as 1e-6).
    std::vector<double> x;
    for (int i = -7; i <= 7; ++i)
        if (i != 0)
            x.push_back(i);
    werte(x);
    ASSERT_EQ(auswerten("1").status, 0);
    const std::vector<std::string> erg = datei_zeilen("vornek.erg");
    EXPECT_EQ(erg[7], "       0.0000                    0.0000 ");
    EXPECT_EQ(erg[10], "       0.0000                    0.0000 ");
    for (const char* datei : {"vornek.erg", "Protokol"}) {
        const std::string text = lesen(datei);
        // The search covers the whole text, words included, so new wording in the report must not
        // contain "nan" or "inf" in lower case.
        EXPECT_EQ(text.find("nan"), std::string::npos) << datei;
        EXPECT_EQ(text.find("inf"), std::string::npos) << datei;
    }
}

// Every line of "vornek.erg" after the parameters follows from the printed mu and sigma of its
// column by the formulas of the evaluation, recomputed here in double precision; a value that is
// wired to the wrong column, pair or line shows here.
TEST_F(Programm, ResultLinesFollowFromTheParameters)
{
    // The generator's sequence is fixed by the standard, but that of std::normal_distribution is
    // not, so the sample can differ between libraries. The test allows for this by deriving its
    // expectations from the printed parameters.
    std::mt19937 zufall(7);
    std::normal_distribution<double> verteilung(20.0, 3.0);
    std::vector<double> x;
    for (int i = 0; i < 50; ++i)
        x.push_back(verteilung(zufall));
    const int n = 50;
    const double t = static_cast<float>(t_quantil(n - 1, 0.975));
    // c1 is the larger chi-square value and yields the lower bound of sigma, c2 the smaller one
    // and yields the upper bound.
    const double c1 = static_cast<float>(chi_quantil(n - 1, 0.975));
    const double c2 = static_cast<float>(chi_quantil(n - 1, 0.025));
    float pk = 0.0f;
    // The tolerance factor is rounded to single precision with 5 added, as the result file shows
    // it, and then shifted back. std_normal_vert turns it into the probability pk, from which the
    // next line recovers the factor kq used for the tolerance limits.
    std_normal_vert(static_cast<float>(tolgrenz(n, 0.05, 0.15) + 5.0) - 5.0, &pk);
    const double kq = static_cast<float>(normal_quantil(pk));
    // The standard error of an 80 % share in a sample of 5: 0.8 * 0.2 = 0.16, and sqrt(0.16 / 5) =
    // 0.1789. Divided by the density at the quantile, it becomes the spread of the sample
    // quantile.
    const double streuung = std::sqrt(0.16 / 5.0);

    for (const bool ln : {false, true}) {
        werte(x);
        ASSERT_EQ(auswerten(ln ? "2" : "1").status, 0);
        const std::vector<std::string> erg = datei_zeilen("vornek.erg");
        ASSERT_EQ(erg.size(), ln ? 79u : 74u);
        // Takes line numbers counted from 1, unlike the direct indices into erg in the other
        // tests.
        const auto zeile = [&](int nr) { return zahlen(erg[static_cast<size_t>(nr - 1)]); };
        const int L = ln ? 5 : 0; // the log-normal model's lines after 29 come 5 later
        // In the log-normal model the formulas work on the logarithms, and exp leads the result
        // back to the scale of the sample.
        const auto skala = [&](double w) { return ln ? std::exp(w) : w; };
        // The inputs are themselves printed with few decimals, and exp enlarges their rounding, so
        // the tolerance grows with the value: 0.0302 for an expected 20. The fixed part covers
        // values near 0.
        const auto nahe = [&](double ist, double soll, const std::string& was) {
            EXPECT_NEAR(ist, soll, 1.5e-3 * std::fabs(soll) + 2e-4) << (ln ? "log-normal: " : "normal: ") << was;
        };

        // c selects the column. It has one number on a simple line, two on a line of bounds (from
        // index 2 * c) and three on the lines of the pairs (from 3 * c).
        for (int c = 0; c < 2; ++c) {
            const std::string spalte = c == 0 ? " I" : " T";
            const double mu = zeile(24)[c];
            const double sigma = zeile(27)[c];
            // The printed bounds are checked against mu and sigma first and then serve as inputs
            // themselves, so a later line is judged by the numbers that stand in the file.
            const double mu_b[2] = {zeile(25)[2 * c], zeile(25)[2 * c + 1]};
            const double sigma_b[2] = {zeile(28)[2 * c], zeile(28)[2 * c + 1]};
            nahe(mu_b[0], mu - t * sigma / std::sqrt(50.0), "mu-" + spalte);
            nahe(mu_b[1], mu + t * sigma / std::sqrt(50.0), "mu+" + spalte);
            nahe(sigma_b[0], std::sqrt(49.0 * sigma * sigma / c1), "sigma-" + spalte);
            nahe(sigma_b[1], std::sqrt(49.0 * sigma * sigma / c2), "sigma+" + spalte);
            // Lower bound goes with lower bound and upper with upper; index 1 is the estimate
            // itself. The three lines of each later block follow this order.
            const double paar_mu[3] = {mu_b[0], mu, mu_b[1]};
            const double paar_sigma[3] = {sigma_b[0], sigma, sigma_b[1]};

            nahe(zeile(30 + L)[c], skala(mu + sigma), "q84" + spalte);
            nahe(zeile(31 + L)[2 * c], skala(mu_b[0] + sigma_b[0]), "q84-" + spalte);
            nahe(zeile(31 + L)[2 * c + 1], skala(mu_b[1] + sigma_b[1]), "q84+" + spalte);
            if (ln) {
                nahe(zeile(30)[c], std::exp(sigma * sigma / 2 + mu), "mean" + spalte);
                nahe(zeile(31)[2 * c + 1], std::exp(sigma_b[1] * sigma_b[1] / 2 + mu_b[1]), "mean+" + spalte);
                nahe(zeile(32)[c], std::sqrt((std::exp(sigma * sigma) - 1) * std::exp(sigma * sigma + 2 * mu)),
                     "sd" + spalte);
            }
            nahe(zeile(39 + L)[c], skala(kq * sigma + mu), "tol" + spalte);
            nahe(zeile(40 + L)[2 * c], skala(kq * sigma_b[0] + mu_b[0]), "tol-" + spalte);
            nahe(zeile(40 + L)[2 * c + 1], skala(kq * sigma_b[1] + mu_b[1]), "tol+" + spalte);
            for (int p = 3; p <= 7; ++p) {
                const double d = p - 5;
                const std::vector<double> hilf = zeile(44 + L + (p - 3));
                EXPECT_EQ(hilf[0], p);
                // Below the centre d is negative, so the smallest x needs the larger sigma: for p
                // = 3 it is the lower mu minus twice the upper sigma. Above the centre the choice
                // turns round, and at p = 5 just the bounds of mu remain.
                nahe(hilf[1 + 2 * c], skala(mu_b[0] + d * (d < 0 ? sigma_b[1] : sigma_b[0])), "x_min" + spalte);
                nahe(hilf[2 + 2 * c], skala(mu_b[1] + d * (d < 0 ? sigma_b[0] : sigma_b[1])), "x_max" + spalte);
            }
            for (int j = 0; j < 3; ++j) {
                const std::string paar = spalte + " pair " + std::to_string(j);
                const double x80 = paar_mu[j] + 0.841621 * paar_sigma[j];
                // Density of the normal distribution at its 80 % quantile, about 0.27996 / sigma.
                // It converts a spread in probability into one on the scale of x.
                const double f = std::exp(-0.5 * 0.841621 * 0.841621) / (std::sqrt(2 * M_PI) * paar_sigma[j]);
                const double G = ln ? std::log(30.0) : 30.0;
                const std::vector<double> p_zeile = zeile(53 + L + j);
                nahe(p_zeile[3 * c], skala(paar_mu[j]), "med" + paar);
                nahe(p_zeile[3 * c + 1], skala(x80), "x80" + paar);
                // The probability that the sample quantile stays at or below the limit G, as the
                // normal distribution function of (G - x80) * f / streuung. It is written with
                // erfc, since Phi(u) = erfc(-u / sqrt(2)) / 2.
                nahe(p_zeile[3 * c + 2], 0.5 * std::erfc(-(G - x80) * f / streuung / std::sqrt(2.0)), "P" + paar);
                const std::vector<double> e_zeile = zeile(58 + L + j);
                nahe(e_zeile[3 * c + 2], skala(x80 + streuung * 5.0 / f), "t80e" + paar);
                nahe(zeile(33 + L)[c], skala(paar_mu[1] + 0.841621 * paar_sigma[1]), "x80" + spalte);
                const int groessen[4] = {5, 12, 52, 104};
                for (int g = 0; g < 4; ++g) {
                    const std::vector<double> n_zeile = zeile(63 + L + 3 * g + j);
                    EXPECT_EQ(n_zeile[3 * c + 1], groessen[g]);
                    nahe(n_zeile[3 * c + 2], skala(x80 + std::sqrt(0.16 / groessen[g]) * 0.841621 / f),
                         "t80n" + paar + " n " + std::to_string(groessen[g]));
                }
            }
        }
    }
}

} // namespace

// The files of whole runs, kept from a build known to be right: any change of the formatting or
// the reading shows here byte by byte. Each case is <input>_<model> in tests/evaluation/golden.
TEST_F(Programm, FilesOfWholeRunsAreByteIdenticalToTheKeptOnes)
{
    // ZUP_SOURCE_DIR must be a string literal, because it is joined with the path by the compiler.
    const std::string golden = ZUP_SOURCE_DIR "/tests/evaluation/golden/";
    const struct {
        const char* eingabe;
        const char* modell;
    } faelle[] = {{"eins_bis_elf", "normal"},   {"eins_bis_elf", "lognormal"}, {"gross_2200", "normal"},
                  {"gross_2200", "lognormal"},  {"gemischt_500", "normal"}};
    for (const auto& fall : faelle) {
        const std::string name = std::string(fall.eingabe) + "_" + fall.modell;
        SCOPED_TRACE(name);
        // The kept input is copied under the name that auswerten passes on. The report prints this
        // name, so another one would change its bytes.
        schreiben("temp.txt", lesen(golden + fall.eingabe + ".txt"));
        ASSERT_EQ(auswerten(std::string(fall.modell) == "normal" ? "1" : "2").status, 0);
        for (const char* datei : {"Protokol", "vornek.pkt", "vornek.erg", "abbruch.err"}) {
            const std::string erwartet = lesen(golden + name + "/" + datei);
            // Stops at a kept file without content, which an equally empty output would otherwise
            // match.
            ASSERT_FALSE(erwartet.empty()) << datei;
            const std::string ist = lesen(datei);
            if (ist != erwartet) {
                // The form with both ends halts at the end of the shorter text. If one file is
                // merely a prefix of the other, the reported byte is the length of the shorter
                // one.
                const auto [a, b] = std::mismatch(ist.begin(), ist.end(), erwartet.begin(), erwartet.end());
                const size_t stelle = static_cast<size_t>(a - ist.begin());
                const size_t zeile = static_cast<size_t>(std::count(ist.begin(), a, '\n')) + 1;
                // Records the failure without leaving the loop, so the remaining files of the case
                // are still compared.
                ADD_FAILURE() << datei << " differs at byte " << stelle << " (line " << zeile << ")";
            }
        }
    }
}

// The sample is read in blocks of 16 KiB: values that cross a block's end (the last one spans
// several), and white space that fills whole blocks, read as in a plain file.
TEST_F(Programm, ValuesAcrossTheReadersBlocksReadWhole)
{
    const std::string golden = ZUP_SOURCE_DIR "/tests/evaluation/golden/eins_bis_elf_normal/";
    // The lengths place the first value around a multiple of 16384: 65534 splits "11.000" after
    // two characters, 65536 starts it exactly on the edge, and 3 * 65536 - 1 splits it after one.
    for (const size_t vorlauf : {size_t{65534}, size_t{65536}, size_t{3 * 65536 - 1}}) {
        SCOPED_TRACE(vorlauf);
        std::string text(vorlauf, ' ');
        // The values are those of the kept sample in falling order, and the extra zeros do not
        // change them, so the sorted output must match. The last value is 40002 characters long.
        text += "11.000 10 9\t8\r\n7 6 5 4 3 2 1." + std::string(40000, '0');
        // The end mark and "99" are separate literals because a hexadecimal escape takes in the
        // hex digits that follow it. The 99 must stay unread, or the sample would have 12 values.
        text += std::string(70000, '\n') + "\x1a" + "99";
        schreiben("temp.txt", text);
        ASSERT_EQ(auswerten("1").status, 0);
        EXPECT_EQ(lesen("vornek.pkt"), lesen(golden + "vornek.pkt"));
        EXPECT_EQ(lesen("vornek.erg"), lesen(golden + "vornek.erg"));
    }
}
