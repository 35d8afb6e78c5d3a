// The typed-value stream: any bytes as a stream file, read value by value to its end.
#include "app/tvar.h"
#include "fuzz/harness.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string path = fuzz::WriteInput("input.tvar", data, size);
    TVar stream(path, TVar::READ);
    if (stream.nError != 0)
        return 0;
    // Every value takes at least its tag byte, so a few more reads than bytes reach the end.
    for (std::size_t i = 0; i < size + 2; ++i)
        (void)stream.Read();
    stream.Release();
    return 0;
}

// ZUP_FUZZ_SEEDS=DIR: writes a stream of every kind of value, as the program writes them.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const char* dir = std::getenv("ZUP_FUZZ_SEEDS");
    if (!dir)
        return 0;
    TVar out(std::string(dir) + "/alle-arten.tvar", TVar::WRITE, rt::Value("zup-gr1.11"));
    rt::ValueArray inner = {rt::Value(1), rt::Value("zwei"), rt::Value(true)};
    rt::ValueArray outer = {rt::Value(inner), rt::Value(2.5), rt::Value()};
    out.Write(rt::Value("Größe"), rt::Value(42), rt::Value(-0.125), rt::Value(), rt::Value(false));
    out.Write(rt::Value(outer), rt::Value(rt::Date{2460000}), rt::Value(rt::Date{}), rt::Value(1e15));
    out.Release();
    std::exit(0);
}
