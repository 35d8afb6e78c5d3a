// The wire codec of the DDE transport: one window message per frame, as the transport sends
// it and as test peers that speak the wire format build it.
//
// A frame is a 32-bit little-endian length and that many bytes, at most kMaxFrame. The payload:
// u8 version (kWireVersion), u8 kind (1: a window message), u16 message, u16 receiver window,
// u16 sender window, the two parameter words (each a tag and its data) and u16 freeHandle.
// All numbers are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace win::dde {

constexpr std::size_t kMaxFrame = 4u << 20;  // bytes of one frame (a whole sheet fits easily)
constexpr uint8_t kWireVersion = 1;

// Tags of a parameter word on the wire.
enum : uint8_t {
    kWordRaw = 0,       // u16 value
    kWordAtom = 1,      // u8 length, name bytes (length 0: atom 0)
    kWordBlock = 2,     // u16 sender's handle, u16 allocation flags, u32 size, bytes
    kWordBlockRef = 3,  // u16: a handle of the receiver's own, which it sent as a block before
};

struct WireWord {
    uint8_t tag = kWordRaw;
    uint16_t value = 0;       // raw value, block handle or returned handle
    std::string name;         // atom
    uint16_t flags = 0;       // block allocation flags
    std::vector<uint8_t> bytes;  // block contents
};

struct WireMessage {
    uint16_t msg = 0;
    uint16_t to = 0;    // the receiver's window (0xFFFF: broadcast, only for WM_DDE_INITIATE)
    uint16_t from = 0;  // the sender's window in its own process
    WireWord lo, hi;
    uint16_t freeHandle = 0;  // a block of the receiver's that the other side has taken over
};

// The payload of one frame (without the length prefix).
std::vector<uint8_t> EncodeMessage(const WireMessage& m);
// A whole frame: the length prefix and the payload.
std::vector<uint8_t> EncodeFrame(const WireMessage& m);
// Parses a payload; false when it is malformed (wrong version, short, trailing bytes, an
// unknown tag, a name longer than 255 bytes).
bool DecodeMessage(const uint8_t* data, std::size_t size, WireMessage& out);
// Whether the layout of the words fits the message (which tags each message may carry).
bool LayoutAllowed(const WireMessage& m);

}  // namespace win::dde
