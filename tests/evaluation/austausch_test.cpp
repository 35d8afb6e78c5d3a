// The output routines of vk_e7's files: CR LF line ends, and the fast fixed-point form of the
// point file, which must give exactly printf's digits.
#include "evaluation/vk_e7.h"
#include "test_umgebung.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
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
