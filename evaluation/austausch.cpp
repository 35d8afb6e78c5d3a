// vk_e7: the exchange files with the charting program: the point file "vornek.pkt" and the result
// file "vornek.erg", and the output routine that every file of the program is written with
// (lines end with CR LF on disk, as the charting program and DOS editors expect).
#include "evaluation/vk_e7.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

void dos_printf(std::FILE* aus, const char* format, ...)
{
    if (aus == nullptr)
        return;
    char puffer[512];
    std::va_list args;
    va_start(args, format);
    std::va_list kopie;
    va_copy(kopie, args);
    const int laenge = std::vsnprintf(puffer, sizeof puffer, format, args);
    va_end(args);
    if (laenge < 0) {
        va_end(kopie);
        return;
    }
    std::vector<char> gross;
    const char* text = puffer;
    if (static_cast<size_t>(laenge) >= sizeof puffer) {
        gross.resize(static_cast<size_t>(laenge) + 1);
        std::vsnprintf(gross.data(), gross.size(), format, kopie);
        text = gross.data();
    }
    va_end(kopie);
    for (int i = 0; i < laenge; ++i) {
        if (text[i] == '\n')
            std::fputc('\r', aus);
        std::fputc(text[i], aus);
    }
}
