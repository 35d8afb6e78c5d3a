// The DDE wire codec: any payload is parsed; what parses encodes back to the same bytes.
#include "fuzz/harness.h"
#include "platform/win/dde_codec.h"

#include <vector>

using namespace win::dde;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    WireMessage m;
    if (!DecodeMessage(data, size, m))
        return 0;
    (void)LayoutAllowed(m);
    const std::vector<uint8_t> again = EncodeMessage(m);
    if (again != std::vector<uint8_t>(data, data + size))
        fuzz::Fail("a parsed payload encodes to other bytes");
    const std::vector<uint8_t> frame = EncodeFrame(m);
    WireMessage back;
    if (frame.size() != size + 4 || !DecodeMessage(frame.data() + 4, size, back))
        fuzz::Fail("an encoded frame does not parse");
    return 0;
}
