// vk_e7 on the charting program's path: the first line holds the arguments after the input file's
// name (model, limit, number of samples, split at blanks), the rest is the input file. The run
// goes through the driver and the whole evaluation.
//
// The program ends every run through abbruch, which calls exit: here abbruch throws instead, so
// the fuzzer goes on, and the streams a run left open are closed after it (fopen and fclose are
// wrapped at link time to know them).
#include "evaluation/vk_e7.h"
#include "fuzz/harness.h"

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

struct Ende {
    int status;
};

bool g_laeuft = false;
std::set<std::FILE*> g_offen;

}  // namespace

extern "C" std::FILE* __real_fopen(const char* name, const char* mode);
extern "C" int __real_fclose(std::FILE* f);

extern "C" std::FILE* __wrap_fopen(const char* name, const char* mode)
{
    std::FILE* f = __real_fopen(name, mode);
    if (f && g_laeuft)
        g_offen.insert(f);
    return f;
}

extern "C" int __wrap_fclose(std::FILE* f)
{
    g_offen.erase(f);
    return __real_fclose(f);
}

void abbruch(const std::string& meldung)
{
    abbruch(meldung, VK_STATUS_FEHLER);
}

void abbruch(const std::string& meldung, int status)
{
    if (std::FILE* datei = __real_fopen("abbruch.err", "wb")) {
        std::fprintf(datei, "exit: %s\r\n", meldung.c_str());
        __real_fclose(datei);
    }
    throw Ende{status};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    fuzz::WorkDir();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t zeilenende = text.find('\n');
    const std::string zeile = text.substr(0, zeilenende);
    const std::string rest = zeilenende == std::string::npos ? std::string() : text.substr(zeilenende + 1);
    fuzz::WriteInput("werte.txt", reinterpret_cast<const uint8_t*>(rest.data()), rest.size());

    std::vector<std::string> argumente = {"vk_e7", "0", "werte.txt"};
    std::size_t pos = 0;
    while (pos < zeile.size() && argumente.size() < 8) {
        const std::size_t ende = zeile.find(' ', pos);
        argumente.push_back(zeile.substr(pos, ende == std::string::npos ? std::string::npos : ende - pos));
        if (ende == std::string::npos)
            break;
        pos = ende + 1;
    }
    std::vector<char*> argv;
    for (std::string& a : argumente)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    g_laeuft = true;
    try {
        vk_e7_main(static_cast<int>(argumente.size()), argv.data());
        fuzz::Fail("vk_e7_main returned");
    } catch (const Ende&) {
    }
    g_laeuft = false;
    for (std::FILE* f : std::set<std::FILE*>(g_offen))
        __wrap_fclose(f);
    protokoll = nullptr;
    return 0;
}
