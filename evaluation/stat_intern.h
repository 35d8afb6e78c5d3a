// vk_e7's statistics library: helpers that its files share (not for callers of the library).
#pragma once

#include "evaluation/stat_verteilungen.h"
#include "evaluation/vk_basis.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace stat_intern {

// Rounds to the nearest single-precision value: every running sum and every stored
// intermediate of the library is a float, while the arithmetic itself is done in double.
inline float eng(double wert)
{
    return static_cast<float>(wert);
}

struct FreiGeben {
    void operator()(void* zeiger) const { std::free(zeiger); }
};

template <typename T>
using Feld = std::unique_ptr<T[], FreiGeben>;

// A zeroed work array of anzahl elements; ends the run with meldung when no memory is left.
// Sizes are counted in size_t: 4 n bytes no longer fit the 16 bits of the old counts.
template <typename T>
Feld<T> arbeitsfeld(std::size_t anzahl, const char* meldung)
{
    const std::size_t bytes = anzahl * sizeof(T);
    void* speicher = std::malloc(bytes > 0 ? bytes : 1);
    if (speicher == nullptr)
        abbruch(meldung);
    byte_fuellen(speicher, 0, bytes);
    return Feld<T>(static_cast<T*>(speicher));
}

// byte_kopie counts in 16 bits: larger blocks are copied in pieces, so that they are copied whole.
inline void kopie(void* ziel, const void* quelle, std::size_t bytes)
{
    constexpr std::size_t kStueck = 65532;
    std::size_t kopiert = 0;
    while (kopiert < bytes) {
        const std::size_t stueck = bytes - kopiert < kStueck ? bytes - kopiert : kStueck;
        byte_kopie(static_cast<char*>(ziel) + kopiert,
                   static_cast<const char*>(quelle) + kopiert, static_cast<uint16_t>(stueck));
        kopiert += stueck;
    }
}

// A count from the caller, negative ones taken as 0.
inline std::size_t anzahl(long n)
{
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

// The sweep of matrix_invers on the p rows and p + 1 columns of a. Stops before the step whose
// pivot is 0, not finite, or not above schranke[i] (schranke may be null) and returns false then;
// a pivot whose reciprocal overflows counts as 0.
bool sweep(float* a, long abstand, long p, const float* schranke);

} // namespace stat_intern
