// The frame codec: what the transport sends is what it parses back; anything else is refused.
#include "platform/win/dde_codec.h"

#include "platform/win/wintypes.h"

#include <algorithm>

namespace win::dde {

namespace {

void put8(std::vector<uint8_t>& b, uint8_t v) { b.push_back(v); }
// Low byte first: 0x1234 goes out as 34 12.
void put16(std::vector<uint8_t>& b, uint16_t v)
{
    b.push_back(uint8_t(v & 0xFF));
    b.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t((v >> (8 * i)) & 0xFF));
}

// Writes the tag and then the data that tag calls for; getWord reads the same order, so the two
// must change together.
void putWord(std::vector<uint8_t>& b, const WireWord& w)
{
    put8(b, w.tag);
    switch (w.tag) {
    case kWordAtom: {
        // The length travels in one byte, so a name of 300 characters is sent as its first 255.
        std::size_t n = std::min<std::size_t>(w.name.size(), 255);
        put8(b, uint8_t(n));
        b.insert(b.end(), w.name.begin(), w.name.begin() + std::ptrdiff_t(n));
        break;
    }
    case kWordBlock:
        put16(b, w.value);
        put16(b, w.flags);
        put32(b, uint32_t(w.bytes.size()));
        b.insert(b.end(), w.bytes.begin(), w.bytes.end());
        break;
    default:  // raw value, returned handle
        put16(b, w.value);
        break;
    }
}

// A cursor over bytes it does not own. Once a read falls short, ok stays false and later reads
// give 0, so a caller can read several fields and test ok once at the end.
struct Reader {
    const uint8_t* p;
    std::size_t n;
    std::size_t pos = 0;
    bool ok = true;
    bool need(std::size_t k)
    {
        // pos never passes n, so the subtraction cannot wrap; adding k to pos instead could
        // overflow for a huge k.
        if (!ok || n - pos < k)
            ok = false;
        return ok;
    }
    uint8_t u8() { return need(1) ? p[pos++] : 0; }
    uint16_t u16()
    {
        if (!need(2))
            return 0;
        uint16_t v = uint16_t(p[pos] | (p[pos + 1] << 8));
        pos += 2;
        return v;
    }
    uint32_t u32()
    {
        if (!need(4))
            return 0;
        // Each byte is widened before its shift, since a byte of 0x80 or more shifted by 24 would
        // not fit a signed int.
        uint32_t v = uint32_t(p[pos]) | (uint32_t(p[pos + 1]) << 8) | (uint32_t(p[pos + 2]) << 16) |
                     (uint32_t(p[pos + 3]) << 24);
        pos += 4;
        return v;
    }
};

bool getWord(Reader& r, WireWord& w)
{
    w = WireWord{};
    w.tag = r.u8();
    switch (w.tag) {
    case kWordRaw:
    case kWordBlockRef:
        w.value = r.u16();
        break;
    case kWordAtom: {
        std::size_t len = r.u8();
        // Also catches a missing length byte: len is then 0, but ok is already false.
        if (!r.need(len))
            return false;
        w.name.assign(reinterpret_cast<const char*>(r.p + r.pos), len);
        r.pos += len;
        // Atom names are handled as zero-terminated strings further on, where a zero byte inside
        // would cut the name short.
        if (w.name.find('\0') != std::string::npos)
            return false;
        break;
    }
    case kWordBlock: {
        w.value = r.u16();
        w.flags = r.u16();
        uint32_t size = r.u32();
        // The size is checked against the bytes really present before anything is allocated for
        // it.
        if (size > kMaxFrame || !r.need(size))
            return false;
        w.bytes.assign(r.p + r.pos, r.p + r.pos + size);
        r.pos += size;
        break;
    }
    default:
        return false;
    }
    // The fixed-size reads above are not tested one by one; a short one shows here.
    return r.ok;
}

}  // namespace

// The field order is the one DecodeMessage reads. With two raw words the payload is 16 bytes: 8 of
// header, 3 for each word and 2 for freeHandle.
std::vector<uint8_t> EncodeMessage(const WireMessage& m)
{
    std::vector<uint8_t> b;
    put8(b, kWireVersion);
    put8(b, 1);  // kind: a window message
    put16(b, m.msg);
    put16(b, m.to);
    put16(b, m.from);
    putWord(b, m.lo);
    putWord(b, m.hi);
    put16(b, m.freeHandle);
    return b;
}

std::vector<uint8_t> EncodeFrame(const WireMessage& m)
{
    std::vector<uint8_t> payload = EncodeMessage(m);
    std::vector<uint8_t> frame;
    frame.reserve(payload.size() + 4);
    // The length does not count its own four bytes: a payload of 16 bytes makes a frame of 20. The
    // limit kMaxFrame is not tested here but by the sender.
    put32(frame, uint32_t(payload.size()));
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

// On false, out may be partly filled and must not be used.
bool DecodeMessage(const uint8_t* data, std::size_t size, WireMessage& out)
{
    Reader r{data, size};
    if (r.u8() != kWireVersion || r.u8() != 1)
        return false;
    out = WireMessage{};
    out.msg = r.u16();
    out.to = r.u16();
    out.from = r.u16();
    if (!r.ok || !getWord(r, out.lo) || !getWord(r, out.hi))
        return false;
    out.freeHandle = r.u16();
    // The payload must be used up exactly; bytes left over make it malformed.
    return r.ok && r.pos == size;
}

// Looks only at tags, the receiver and zero values. Whether a returned handle was ever sent to the
// peer is for the transport to check.
bool LayoutAllowed(const WireMessage& m)
{
    auto is = [](const WireWord& w, uint8_t tag) { return w.tag == tag; };
    // A raw 0 stands for no block, which is what the transport sends for a handle that is not
    // live; any other raw value is refused.
    auto blockOrNull = [&](const WireWord& w) { return is(w, kWordBlock) || (is(w, kWordRaw) && w.value == 0); };
    if (m.freeHandle && m.msg != WM_DDE_ACK)
        return false;
    switch (m.msg) {
    case WM_DDE_INITIATE:
        return m.to == HWND_BROADCAST && is(m.lo, kWordAtom) && is(m.hi, kWordAtom);
    case WM_DDE_TERMINATE:
        return is(m.lo, kWordRaw) && is(m.hi, kWordRaw);
    case WM_DDE_ACK:
        if (is(m.lo, kWordAtom))  // the answer to an initiate
            return is(m.hi, kWordAtom) && !m.freeHandle;
        // The second word is an item name, the command block of an execute going back to its
        // owner, or a plain value when it is neither.
        return blockOrNull(m.lo) && (is(m.hi, kWordAtom) || is(m.hi, kWordBlockRef) || is(m.hi, kWordRaw));
    case WM_DDE_DATA:
    case WM_DDE_POKE:
        return blockOrNull(m.lo) && is(m.hi, kWordAtom);
    case WM_DDE_REQUEST:
        return is(m.lo, kWordRaw) && is(m.hi, kWordAtom);
    case WM_DDE_EXECUTE:
        return is(m.lo, kWordRaw) && blockOrNull(m.hi);
    case WM_SHOWWINDOW:  // a window of the conversation is to be shown: the command in lo
        return is(m.lo, kWordRaw) && is(m.hi, kWordRaw);
    default:
        return false;
    }
}

}  // namespace win::dde
