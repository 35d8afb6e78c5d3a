// The resource-script parser: any text, parsed or refused with a message.
#include "fuzz/harness.h"
#include "platform/res/resource.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    res::Script script;
    std::string error;
    const bool ok = res::ParseScript(std::string_view(reinterpret_cast<const char*>(data), size), script, &error);
    if (!ok && error.empty())
        fuzz::Fail("a refused script without a message");
    return 0;
}
