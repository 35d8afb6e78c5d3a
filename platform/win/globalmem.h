// Global memory blocks: byte blocks reached through a 16-bit handle, locked to get at their
// bytes. DDE messages and the clipboard hand such blocks from one owner to another.
#pragma once

#include "platform/win/wintypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

enum : UINT {
    GMEM_NOCOMPACT = 0x0010,
    GMEM_NODISCARD = 0x0020,
    GMEM_DISCARDABLE = 0x0100,
    GMEM_NOT_BANKED = 0x1000,
    GMEM_SHARE = 0x2000,
    GMEM_NOTIFY = 0x4000,
    GHND = GMEM_MOVEABLE | GMEM_ZEROINIT,
    GPTR = GMEM_FIXED | GMEM_ZEROINIT,
};
// GlobalFlags: low byte is the lock count.
enum : UINT { GMEM_LOCKCOUNT = 0x00FF, GMEM_DISCARDED = 0x4000 };

// A new block of size bytes (a block of 0 bytes is allowed). Every block starts zeroed,
// whether or not GMEM_ZEROINIT is given. Answers 0 when no handle is left.
HGLOBAL GlobalAlloc(UINT flags, DWORD size);
// The block's bytes, valid until the block is freed or reallocated; counts one lock.
// nullptr for an unknown handle.
void* GlobalLock(HGLOBAL h);
// Drops one lock; answers TRUE while locks remain, FALSE when the block is now unlocked
// (or the handle is unknown).
BOOL GlobalUnlock(HGLOBAL h);
// Frees the block (locked or not); answers 0 on success, the handle when it is unknown.
HGLOBAL GlobalFree(HGLOBAL h);
// The block's size in bytes as allocated; 0 for an unknown handle.
DWORD GlobalSize(HGLOBAL h);
// Resizes the block, keeping its bytes (new bytes are zero); answers h, or 0 on failure.
HGLOBAL GlobalReAlloc(HGLOBAL h, DWORD size, UINT flags);
// The allocation flags (GMEM_DDESHARE ...) in the high byte and the lock count in the low
// byte; GMEM_INVALID_HANDLE-like 0x8000 for an unknown handle.
UINT GlobalFlags(HGLOBAL h);

namespace win {
// Copies of a block's bytes, and a block made from bytes: how blocks travel by value
// between processes. GlobalFromBytes answers 0 when no handle is left.
std::vector<uint8_t> GlobalBytes(HGLOBAL h);
HGLOBAL GlobalFromBytes(UINT flags, const std::vector<uint8_t>& bytes);
// A number that no other block of the run has had (0 for an unknown handle): tells whether a
// handle still names the same block after someone may have freed it and allocated anew.
uint64_t GlobalIdentity(HGLOBAL h);
// Number of live blocks (for tests and the resource figures).
std::size_t GlobalBlockCount();
}  // namespace win
