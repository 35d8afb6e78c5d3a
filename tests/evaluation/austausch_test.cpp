// The output routines of vk_e7's files: CR LF line ends, and the fast fixed-point form of the
// point file, which must give exactly printf's digits.
#include "evaluation/vk_e7.h"
#include "test_umgebung.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace {

std::string mit_printf(double w, int nachkomma)
{
    char text[512];
    std::snprintf(text, sizeof text, "%.*f", nachkomma, w);
    return text;
}

std::string mit_fest(double w, int nachkomma)
{
    char text[512];
    return std::string(text, fest(text, text + sizeof text, w, nachkomma));
}

TEST(Fest, GivesPrintfsDigits)
{
    // Exact ties round to even as printf does: 0.0078125 has 7 decimals.
    const double faelle[] = {0.0,        -0.0,      1.0,        -100.0,      5.882353,  0.0078125,
                             0.0234375,  2.5e-7,    -2.5e-7,    1e-6,        94.117645, 123456789.0625,
                             3.4e38,     -3.4e38,   1.17549435e-38, 0.5,     1.5,       2.0000005};
    for (double w : faelle)
        for (int nachkomma : {4, 6, 8})
            EXPECT_EQ(mit_fest(w, nachkomma), mit_printf(w, nachkomma)) << w << " " << nachkomma;

    std::mt19937_64 zufall(42);
    std::uniform_real_distribution<double> exponent(-12.0, 12.0);
    for (int i = 0; i < 200000; ++i) {
        const double w = (i % 2 ? -1.0 : 1.0) * std::pow(10.0, exponent(zufall));
        // Single-precision values, as the point file holds them, and doubles.
        const double f = static_cast<float>(w);
        ASSERT_EQ(mit_fest(f, 6), mit_printf(f, 6)) << f;
        ASSERT_EQ(mit_fest(w, 6), mit_printf(w, 6)) << w;
    }
}

class Ausgabe : public test_umgebung::ImTempVerzeichnis {};

// The decimals are formed two at a time from one multiplication: every fraction of 4 and 6
// decimals, and a spread of those of 8, gives its digits (1 + n / 10^k lies close enough to its
// decimal form that it rounds to exactly n).
TEST(Fest, GivesEveryFractionsDigits)
{
    for (const int nachkomma : {4, 6, 8}) {
        const int64_t bis = nachkomma == 4 ? 10000 : nachkomma == 6 ? 1000000 : 100000000;
        const auto richtig = [&](int64_t n) {
            std::string erwartet = "1." + std::string(static_cast<size_t>(nachkomma), '0');
            int64_t v = n;
            for (int stelle = nachkomma + 1; stelle >= 2; --stelle, v /= 10)
                erwartet[static_cast<size_t>(stelle)] = static_cast<char>('0' + v % 10);
            return mit_fest(1.0 + static_cast<double>(n) / static_cast<double>(bis), nachkomma) == erwartet;
        };
        for (int64_t n = 0; n < bis; n += nachkomma == 8 ? 997 : 1)
            ASSERT_TRUE(richtig(n)) << n << " " << nachkomma;
        ASSERT_TRUE(richtig(bis - 1)) << nachkomma;
    }
}

TEST_F(Ausgabe, FormatsAsPrintfDoes)
{
    // The program's own conversions, without printf, and the rest through it.
    std::FILE* datei = std::fopen("aus.txt", "wb");
    ASSERT_NE(datei, nullptr);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::string erwartet;
    const auto beide = [&](const char* format, auto... werte) {
        dos_printf(datei, format, werte...);
        char text[4096];
        std::snprintf(text, sizeof text, format, werte...);
        for (const char* t = text; *t != '\0'; ++t)
            erwartet += *t == '\n' ? std::string("\r\n") : std::string(1, *t);
    };
    beide(" %12d %d %5d %11d \n", 7, -12, 123456, -2147483647 - 1);
    beide("%12.4f|%16.8f|%11.4f|%10.4f|%f|%.3f\n", -0.0, 1e30, -123456.78915, 0.00005, 2.5, 0.0625);
    // A value that could not be computed is marked, never written as "inf" or "nan".
    dos_printf(datei, "%12.4f %12.4f|%f|%5.1f\n", inf, -inf, nan, -nan);
    erwartet += "        n.b.         n.b.|n.b.| n.b.\r\n";
    beide("%12.4f\n", 1e300);
    beide("%s %s 100%% %-5d|%+d|%05.1f|%x\n", "a\nb", "", 3, 4, 2.25, 255u);
    beide("%s\n", std::string(3000, 'y').c_str());
    std::fclose(datei);
    EXPECT_EQ(lesen("aus.txt"), erwartet);
}



TEST_F(Ausgabe, WritesCrLfLineEnds)
{
    std::FILE* datei = std::fopen("aus.txt", "wb");
    ASSERT_NE(datei, nullptr);
    dos_printf(datei, " %12d \n \n", 7);
    dos_printf(datei, "\f");
    dos_printf(datei, "\n%s\n\n", "x");
    const double punkt[6] = {1.0, 0.0, 5.882353, -1.5, 100.0, -100.0};
    punkt_schreiben(datei, 11, punkt);
    std::fclose(datei);
    EXPECT_EQ(lesen("aus.txt"), "            7 \r\n \r\n\f\r\nx\r\n\r\n"
                                "   11 1.000000 0.000000 5.882353 -1.500000 100.000000 -100.000000 \r\n");
    // A missing stream is passed over.
    dos_printf(nullptr, "%d\n", 1);
    punkt_schreiben(nullptr, 1, punkt);
}

TEST_F(Ausgabe, LongTextsAreWrittenWhole)
{
    std::FILE* datei = std::fopen("lang.txt", "wb");
    ASSERT_NE(datei, nullptr);
    const std::string lang(2000, 'a');
    dos_printf(datei, "%s\n", lang.c_str());
    std::fclose(datei);
    EXPECT_EQ(lesen("lang.txt"), lang + "\r\n");
}

} // namespace
