/*
 * Keeps global memory blocks as zero-filled byte vectors in a handle table. Callers reach a
 * block's bytes through GlobalLock, or as copies through the functions in namespace win. Unknown
 * handles give a null, zero or empty result, except in GlobalFree and GlobalFlags.
 */
#include "platform/win/globalmem.h"

#include "platform/win/handles.h"

namespace {

struct Block {
    UINT flags = 0;
    std::vector<uint8_t> bytes;
    int locks = 0;
    // Counts up from 1 and is not reused, so 0 can mean no block in GlobalIdentity.
    uint64_t identity = nextIdentity();

    static uint64_t nextIdentity()
    {
        static uint64_t n = 0;
        return ++n;
    }
};

win::HandleTable<Block>& blocks()
{
    static win::HandleTable<Block> t(0x0200);
    return t;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, DWORD size)
{
    auto b = std::make_unique<Block>();
    b->flags = flags;
    b->bytes.assign(size, 0);
    return blocks().add(std::move(b));
}

void* GlobalLock(HGLOBAL h)
{
    auto* b = blocks().get(h);
    if (!b)
        return nullptr;
    ++b->locks;
    // A block of 0 bytes still answers a usable (non-null) address.
    static uint8_t empty;
    return b->bytes.empty() ? &empty : b->bytes.data();
}

// TRUE means that locks remain; FALSE covers both the last unlock and a failure.
BOOL GlobalUnlock(HGLOBAL h)
{
    auto* b = blocks().get(h);
    if (!b || b->locks == 0)
        return FALSE;
    --b->locks;
    return b->locks > 0;
}

// Returns 0 on success and the handle itself on failure.
HGLOBAL GlobalFree(HGLOBAL h)
{
    return blocks().remove(h) ? 0 : h;
}

DWORD GlobalSize(HGLOBAL h)
{
    auto* b = blocks().get(h);
    return b ? DWORD(b->bytes.size()) : 0;
}

// Handle, identity and lock count stay, but growing may move the bytes, so earlier GlobalLock
// addresses must be fetched again.
HGLOBAL GlobalReAlloc(HGLOBAL h, DWORD size, UINT flags)
{
    auto* b = blocks().get(h);
    if (!b)
        return 0;
    b->bytes.resize(size, 0);
    return h;
}

UINT GlobalFlags(HGLOBAL h)
{
    auto* b = blocks().get(h);
    if (!b)
        return 0x8000;
    return UINT((b->flags & 0xFF00) | (b->locks & GMEM_LOCKCOUNT));
}

namespace win {

std::vector<uint8_t> GlobalBytes(HGLOBAL h)
{
    auto* b = blocks().get(h);
    return b ? b->bytes : std::vector<uint8_t>{};
}

HGLOBAL GlobalFromBytes(UINT flags, const std::vector<uint8_t>& bytes)
{
    auto b = std::make_unique<Block>();
    b->flags = flags;
    b->bytes = bytes;
    return blocks().add(std::move(b));
}

uint64_t GlobalIdentity(HGLOBAL h)
{
    auto* b = blocks().get(h);
    return b ? b->identity : 0;
}

std::size_t GlobalBlockCount() { return blocks().size(); }

}  // namespace win
