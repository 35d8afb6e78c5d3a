// vk_e7's statistics library: Shell sorts with a companion array, and a byte fill.
//
// Shell sort (Shell 1959, Comm. ACM 2(7), 30-32) with the gaps n/2, n/4, ..., 1: along each gap
// chain an element is exchanged downwards until it stands in order. O(n^1.5) comparisons in the
// worst case of these gaps; not stable: equal keys are exchanged too, so their companions may
// change order.
#include "evaluation/stat_intern.h"
#include "evaluation/stat_verteilungen.h"

#include <cstring>
#include <utility>

namespace {

// The shared scheme; steht(u, o) says that the key o at j + gap may stay above the key u at j.
template <typename Schluessel, typename Tausch, typename Steht>
void shell(Schluessel* schluessel, long n, Tausch begleiter_tauschen, Steht steht)
{
    for (long abstand = n / 2; abstand > 0; abstand /= 2) {
        for (long i = abstand; i < n; ++i) {
            for (long j = i - abstand; j >= 0; j -= abstand) {
                if (steht(schluessel[j], schluessel[j + abstand]))
                    break;
                std::swap(schluessel[j], schluessel[j + abstand]);
                begleiter_tauschen(j, j + abstand);
            }
        }
    }
}

} // namespace

void shell_sort_idx(float* schluessel, int16_t* begleiter, int16_t n)
{
    shell(schluessel, n, [begleiter](long u, long o) { std::swap(begleiter[u], begleiter[o]); },
          [](float u, float o) { return o > u; });
}

void shell_sort_idx_ab(float* schluessel, int16_t* begleiter, int16_t n)
{
    shell(schluessel, n, [begleiter](long u, long o) { std::swap(begleiter[u], begleiter[o]); },
          [](float u, float o) { return o < u; });
}

void shell_sort_int(int16_t* schluessel, void* begleiter, int16_t n)
{
    auto* b = static_cast<unsigned char*>(begleiter);
    shell(schluessel, n,
          [b](long u, long o) {
              unsigned char t[4];
              std::memcpy(t, b + 4 * u, 4);
              std::memcpy(b + 4 * u, b + 4 * o, 4);
              std::memcpy(b + 4 * o, t, 4);
          },
          [](int16_t u, int16_t o) { return o > u; });
}

void byte_fuellen(void* puffer, uint16_t wert, std::size_t anzahl)
{
    auto* p = static_cast<unsigned char*>(puffer);
    const auto byte = static_cast<unsigned char>(wert & 0xFF);
    for (std::size_t i = 0; i < anzahl; ++i)
        p[i] = byte;
}
