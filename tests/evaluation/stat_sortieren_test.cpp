// Shell sorts with a companion array and the byte fill: shell_sort_idx, shell_sort_idx_ab,
// shell_sort_int, byte_fuellen.
#include "evaluation/stat_verteilungen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// Small hand-worked arrays fix the sort direction and the order of companions, then random arrays
// check the same properties at sizes up to 30000. The companions start as the original positions,
// so a sorted key can be traced back to its source. The byte-fill test surrounds the filled range
// with untouched bytes to catch writes outside it.
TEST(ShellSort, BeispieleMitBegleitern)
{
    float k[] = {3, 1, 2};
    int16_t b[] = {0, 1, 2};
    shell_sort_idx(k, b, 3);
    EXPECT_EQ(std::vector<float>(k, k + 3), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(std::vector<int16_t>(b, b + 3), (std::vector<int16_t>{1, 2, 0}));

    float k2[] = {3, 1, 2};
    int16_t b2[] = {0, 1, 2};
    shell_sort_idx_ab(k2, b2, 3);
    EXPECT_EQ(std::vector<float>(k2, k2 + 3), (std::vector<float>{3, 2, 1}));
    EXPECT_EQ(std::vector<int16_t>(b2, b2 + 3), (std::vector<int16_t>{0, 2, 1}));

    // Equal keys are exchanged: two equal keys swap their companions.
    float k3[] = {5, 5};
    int16_t b3[] = {0, 1};
    shell_sort_idx(k3, b3, 2);
    EXPECT_EQ(std::vector<int16_t>(b3, b3 + 2), (std::vector<int16_t>{1, 0}));
}

// Random keys with many repeats: sorted, and every companion still belongs to its key.
TEST(ShellSort, BegleiterBleibenBeiIhremSchluessel)
{
    std::mt19937 zufall(11);
    std::uniform_int_distribution<int> wert(-40, 40);
    // The largest size stays below 32767 because both the count and the companion indices are
    // passed as int16_t.
    for (const int n : {0, 1, 2, 17, 1000, 30000}) {
        SCOPED_TRACE(testing::Message() << "n " << n);
        std::vector<float> orig(n);
        // Multiples of 0.25 between -10 and 10 are exact in float, so the later comparisons need
        // no tolerance.
        for (float& v : orig)
            v = wert(zufall) * 0.25f;
        std::vector<float> auf(orig), ab(orig);
        std::vector<int16_t> ba(n), bb(n);
        for (int i = 0; i < n; ++i)
            ba[i] = bb[i] = static_cast<int16_t>(i);
        shell_sort_idx(auf.data(), ba.data(), static_cast<int16_t>(n));
        shell_sort_idx_ab(ab.data(), bb.data(), static_cast<int16_t>(n));
        EXPECT_TRUE(std::is_sorted(auf.begin(), auf.end())) << n;
        EXPECT_TRUE(std::is_sorted(ab.rbegin(), ab.rend())) << n;
        std::vector<int16_t> sa(ba), sb(bb);
        std::sort(sa.begin(), sa.end());
        std::sort(sb.begin(), sb.end());
        for (int i = 0; i < n; ++i) {
            // With repeated keys this check alone would accept one index used twice; the sorted
            // copies compared with 0 to n - 1 rule that out.
            ASSERT_EQ(auf[i], orig[ba[i]]) << n << ", " << i;
            ASSERT_EQ(ab[i], orig[bb[i]]) << n << ", " << i;
            ASSERT_EQ(sa[i], i); // a permutation
            ASSERT_EQ(sb[i], i);
        }
    }
}

TEST(ShellSort, GanzzahligeSchluesselMitVierByteBegleitern)
{
    int16_t k[] = {30, -2, 7, 7, 1000, -32768};
    // 100000 and 70000 do not fit in 16 bits, so a companion cut to two bytes would show.
    int32_t b[] = {100000, 2, 3, 4, -5, 70000};
    shell_sort_int(k, b, 6);
    EXPECT_EQ(std::vector<int16_t>(k, k + 6), (std::vector<int16_t>{-32768, -2, 7, 7, 30, 1000}));
    EXPECT_EQ(b[0], 70000);
    EXPECT_EQ(b[1], 2);
    // The two keys 7 may leave their companions in either order.
    EXPECT_TRUE((b[2] == 3 && b[3] == 4) || (b[2] == 4 && b[3] == 3));
    EXPECT_EQ(b[4], 100000);
    EXPECT_EQ(b[5], -5);

    int16_t k2[] = {2, 1};
    float b2[] = {0.5f, -1.25f};
    shell_sort_int(k2, b2, 2);
    EXPECT_EQ(b2[0], -1.25f);
    EXPECT_EQ(b2[1], 0.5f);
}

TEST(ByteFuellen, NiedrigesByteUndAnzahl)
{
    unsigned char puffer[6] = {1, 2, 3, 4, 5, 6};
    // Only the low byte of the value counts: 0x1234 writes 0x34 to indices 1 to 4.
    byte_fuellen(puffer + 1, 0x1234, 4);
    EXPECT_EQ(std::vector<unsigned char>(puffer, puffer + 6),
              (std::vector<unsigned char>{1, 0x34, 0x34, 0x34, 0x34, 6}));
    byte_fuellen(puffer, 0xFF00, 0); // nothing
    EXPECT_EQ(puffer[0], 1);
    byte_fuellen(puffer, 0xFF00, 1);
    EXPECT_EQ(puffer[0], 0);

    // More than 16 bits of bytes.
    std::vector<unsigned char> gross(70001, 7);
    // A count held in 16 bits would wrap to 70000 - 65536 = 4464.
    byte_fuellen(gross.data(), 0xAB, 70000);
    EXPECT_EQ(std::count(gross.begin(), gross.end(), 0xAB), 70000);
    EXPECT_EQ(gross.back(), 7);
}

} // namespace
