// The reading of the sample: every value as strtof reads it, whether the fast reading of plain
// decimals takes it or the exact one.
#include "evaluation/vk_e7.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Reads the tokens, one a line, through probe_lesen, and compares each value with strtof's.
void wie_strtof(const std::vector<std::string>& woerter)
{
    ASSERT_LE(woerter.size(), static_cast<size_t>(MAX_ELEMENTE));
    std::FILE* datei = std::tmpfile();
    ASSERT_NE(datei, nullptr);
    for (const std::string& w : woerter)
        std::fprintf(datei, "%20s\r\n", w.c_str());
    std::rewind(datei);
    probe_lesen(datei);
    std::fclose(datei);
    ASSERT_EQ(anzahl, static_cast<int16_t>(woerter.size()));
    for (size_t i = 0; i < woerter.size(); ++i) {
        float erwartet = std::strtof(woerter[i].c_str(), nullptr);
        if (std::fabs(erwartet) < 1e-6) // as the reading takes them
            erwartet = 1e-6f;
        uint32_t a = 0;
        uint32_t b = 0;
        std::memcpy(&a, &stichprobe[i], sizeof a);
        std::memcpy(&b, &erwartet, sizeof b);
        ASSERT_EQ(a, b) << woerter[i];
    }
}

TEST(Eingabe, ReadsEveryValueAsStrtof)
{
    // Exact midpoints between two floats (ties to even), values next to them, the ends of the
    // float range, the most digits the fast reading takes and one more, signs, forms without
    // digits on one side of the point.
    wie_strtof({"16777217", "16777219", "33554434", "16777217.000001", "16777216.99999",
                "0.1", "0.2", "0.3", "1.00000005960464", "1.000000059604645", "3.4028234e38",
                "340282346638528859811704183484516925440", "3.4028235677973366e38", "1.17549435e-38",
                "0.0000000000000000000000000000000000000117549435", "1e-40", "123456789012345",
                "1234567890123456", "0.123456789012345", "0.1234567890123456", "-2.5", "+2.5", "5.",
                ".5", "-.5", "00012.50", "-0.000002", "1.5e3", "0x1p4", "7.000000000000000"});

    std::mt19937_64 zufall(7);
    for (int runde = 0; runde < 40; ++runde) {
        std::vector<std::string> woerter;
        char text[64];
        for (int i = 0; i < MAX_ELEMENTE; ++i) {
            const double vorzeichen = zufall() % 2 ? 1.0 : -1.0;
            if (i % 2 == 0) {
                // Any float, written with 1 to 17 significant digits, as fixed-point where that
                // is short, as the sample file holds it.
                uint32_t bits = static_cast<uint32_t>(zufall()) % 0x7F000000u + 0x00800000u;
                float f = 0.0f;
                std::memcpy(&f, &bits, sizeof f);
                std::snprintf(text, sizeof text, "%.*g", static_cast<int>(zufall() % 17) + 1, f * vorzeichen);
                if (std::fabs(f) > 1e-5f && std::fabs(f) < 1e12f)
                    std::snprintf(text, sizeof text, "%.*f", static_cast<int>(zufall() % 12),
                                  std::strtod(text, nullptr));
            } else {
                // The midpoint between a float and the next, in fixed-point with 13 to 19
                // digits: the decimals nearest to where the rounding turns.
                const float f = std::ldexp(1.0f + static_cast<float>(zufall() % (1u << 23)) / (1u << 23),
                                           static_cast<int>(zufall() % 36) - 12);
                const double mitte = (static_cast<double>(f) + std::nextafter(f, std::numeric_limits<float>::infinity())) / 2.0;
                const int vorne = std::max(1, static_cast<int>(std::floor(std::log10(mitte))) + 1);
                std::snprintf(text, sizeof text, "%.*f", std::max(0, 19 - vorne - static_cast<int>(zufall() % 7)),
                              mitte * vorzeichen);
            }
            woerter.push_back(text);
        }
        wie_strtof(woerter);
    }
}

} // namespace
