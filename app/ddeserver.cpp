/*
 * Carries one DDE conversation for a window: hooks pass its messages to the handlers, which run
 * the matching callback and post the outcome back in a small global memory block. DDE_INIT must
 * come first, since it stores the client's handle and window identity, and the other handlers drop
 * a message that does not match them. A flag held during a poke makes transactions that arrive
 * meanwhile answer busy. Registration is kept apart from the conversation: the poke callback asks
 * for it, not the handlers.
 */
#include "app/ddeserver.h"

#include "platform/fw/twindow.h"
#include "platform/rt/encoding.h"
#include "platform/rt/text.h"
#include "platform/win/atoms.h"
#include "platform/win/globalmem.h"
#include "platform/win/window.h"

#include <cstring>
#include <iterator>
#include <vector>
#include "platform/rt/toint.h"

// ---- Atoms and blocks ----------------------------------------------------------------------

ATOM GLOBALADDA(const std::string& cName) { return GlobalAddAtom(cName); }

bool GLOBALDELA(ATOM nAtom) { return GlobalDeleteAtom(nAtom) != 0; }

std::string GLOBALGETA(ATOM nAtom) { return nAtom ? GlobalGetAtomName(nAtom, 80) : std::string(); }

// GlobalFree gives 0 on success and the handle itself on failure, so a non-zero result is the
// failure.
bool GLOBALFREE(HGLOBAL hMem) { return GlobalFree(hMem) != 0; }

namespace {

// An answer whose receiver has gone stays with its sender, who frees the block it made.
void postAnswer(HWND hTo, UINT nMsg, HWND hFrom, HGLOBAL hBlock, WORD wHigh)
{
    // Only hBlock is freed on failure: wHigh is an item atom or the client's command handle, which
    // was not made here.
    if (!PostMessage(hTo, nMsg, hFrom, MAKELONG(hBlock, wHigh)) && hBlock)
        GlobalFree(hBlock);
}

// A block of the flags word, CF_TEXT and the text with its NUL, n + 6 bytes in all.
HGLOBAL textBlock(const std::string& cText, WORD wFlags)
{
    if (cText.empty())
        return 0;
    std::string bytes = rt::fromUtf8ForFile(cText);
    // Sized after the conversion, which may change the length. For "abc" that is 9 bytes: 4 of
    // header, 3 of text and 2 left zero by the allocation, the first of which ends the text.
    HGLOBAL h = GlobalAlloc(DDE_BLOCK_FLAGS, DWORD(bytes.size() + 6));
    if (!h)
        return 0;
    auto* p = static_cast<uint8_t*>(GlobalLock(h));
    if (!p) {
        GlobalFree(h);
        return 0;
    }
    // Low byte first: the flags 0x3000 of a data block are stored as 0x00, 0x30.
    p[0] = uint8_t(wFlags & 0xFF);
    p[1] = uint8_t(wFlags >> 8);
    p[2] = CF_TEXT;
    p[3] = 0;
    std::memcpy(p + 4, bytes.data(), bytes.size());
    GlobalUnlock(h);
    return h;
}

// The flags word and the text (up to its NUL or the end of the block) of a data or poke
// block; false when it cannot be locked or is too short to hold the header.
bool readTextBlock(HGLOBAL h, WORD& wFlags, std::string& cText)
{
    auto* p = static_cast<const uint8_t*>(GlobalLock(h));
    if (!p)
        return false;
    DWORD size = GlobalSize(h);
    // Must precede the header read and the loop below: with an unsigned size under 4, size - 4
    // would wrap to a huge bound.
    if (size < 4) {
        GlobalUnlock(h);
        return false;
    }
    wFlags = WORD(p[0] | (p[1] << 8));
    const char* text = reinterpret_cast<const char*>(p + 4);
    std::size_t n = 0;
    while (n < size - 4 && text[n])
        ++n;
    // Line by line, as the text import reads: a peer's text may join lines of both encodings.
    cText = rt::toUtf8ByLines(std::string_view(text, n));
    // Only after the conversion, since text points into the locked block.
    GlobalUnlock(h);
    return true;
}

constexpr WORD DDE_FRESPONSE = 0x1000;
constexpr WORD DDE_FRELEASE = 0x2000;

}  // namespace

HGLOBAL CRDDEDATA(const std::string& cText) { return textBlock(cText, DDE_FRESPONSE | DDE_FRELEASE); }

rt::Value GETDDEDATA(HGLOBAL hData)
{
    WORD wFlags = 0;
    std::string cText;
    if (!readTextBlock(hData, wFlags, cText))
        return {};
    // cText is a copy by now, so the block can go. Without the release bit it stays with its
    // sender.
    if (wFlags & DDE_FRELEASE)
        GlobalFree(hData);
    return cText;
}

// With no release bit set, DDE_POKE leaves such a block to the client that made it.
HGLOBAL CRDDEPOKE(const std::string& cText) { return textBlock(cText, 0); }

rt::Value GETDDEPOKE(HGLOBAL hData, bool* lRelease)
{
    WORD wFlags = 0;
    std::string cText;
    // Cleared before the read, so that a block that cannot be read is never reported as one to
    // free.
    if (lRelease)
        *lRelease = false;
    if (!readTextBlock(hData, wFlags, cText))
        return {};
    if (lRelease)
        *lRelease = (wFlags & DDE_FRELEASE) != 0;
    return cText;
}

HGLOBAL CRDDEACK(int nRetCode, bool lBusy, bool lAck)
{
    HGLOBAL h = GlobalAlloc(DDE_BLOCK_FLAGS, 3);
    if (!h)
        return 0;
    auto* p = static_cast<uint8_t*>(GlobalLock(h));
    if (!p) {
        GlobalFree(h);
        return 0;
    }
    // The remainder of a negative number is negative in C++, hence the second step: -1 becomes
    // 255, 256 becomes 0 and 300 becomes 44.
    p[0] = uint8_t(((nRetCode % 256) + 256) % 256);
    p[1] = uint8_t((lBusy ? 0x40 : 0) | (lAck ? 0x80 : 0));
    p[2] = 0;
    GlobalUnlock(h);
    return h;
}

void GETDDEACK(HGLOBAL hAck, DdeAckStatus& aStatus)
{
    auto* p = static_cast<const uint8_t*>(GlobalLock(hAck));
    if (!p || GlobalSize(hAck) < 2) {
        if (p)
            GlobalUnlock(hAck);
        // A block that was read gives a code from 0 to 255, so -1 marks a status that could not be
        // read.
        aStatus = DdeAckStatus{-1, true, true};
        return;
    }
    aStatus.nRetCode = p[0];
    aStatus.lBusy = (p[1] & 0x40) != 0;
    aStatus.lAck = (p[1] & 0x80) != 0;
    GlobalUnlock(hAck);
}

// ---- The server ------------------------------------------------------------------------------

namespace {

WPARAM wordArg(const rt::Args& a, std::size_t i) { return i < a.size() ? WPARAM(rt::toInt<int64_t>(a[i].num())) : 0; }
LPARAM longArg(const rt::Args& a, std::size_t i)
{
    // Keeps the low 32 bits whatever the sign: 4294901765 (0xFFFF0005) becomes -65531, from which
    // the handlers still take high word 0xFFFF and low word 5.
    return i < a.size() ? LPARAM(int32_t(uint32_t(rt::toInt<int64_t>(a[i].num())))) : 0;
}

// The name of an atom in full, to tell whether the 80-character read cut it.
std::size_t atomLength(ATOM a) { return a ? GlobalGetAtomName(a, 257).size() : 0; }

}  // namespace

std::shared_ptr<TDdeServer> TDdeServer::New(const std::shared_ptr<fw::TWindow>& oWnd, const std::string& cService,
                                            const std::string& cTopic, rt::Value bInit, rt::Value bExecute,
                                            rt::Value bRequest, rt::Value bPoke, rt::Value bTerminate)
{
    auto s = std::make_shared<TDdeServer>();
    s->oWnd = oWnd;
    // DDE_INIT upper-cases the names it receives as well, so the match ignores case.
    s->cService = rt::Upper(cService);
    s->cTopic = rt::Upper(cTopic);
    s->bInit = std::move(bInit);
    s->bExecute = std::move(bExecute);
    s->bRequest = std::move(bRequest);
    s->bPoke = std::move(bPoke);
    s->bTerminate = std::move(bTerminate);
    s->lActive = false;
    s->hClientHandle = 0;
    if (oWnd) {
        // The server owns the window through oWnd and the window holds the hooks; a shared pointer
        // in them would close a cycle and keep both alive. The lock in the hook keeps the server
        // alive while a handler runs.
        std::weak_ptr<TDdeServer> w = s;
        auto hook = [w](LRESULT (TDdeServer::*fn)(WPARAM, LPARAM)) {
            return rt::Value::callback([w, fn](rt::Args& a) -> rt::Value {
                if (auto s = w.lock())
                    return rt::Value(long((*s.*fn)(wordArg(a, 0), longArg(a, 1))));
                return rt::Value(0);
            });
        };
        oWnd->bDDE_INIT = hook(&TDdeServer::DDE_INIT);
        oWnd->bDDE_EXE = hook(&TDdeServer::DDE_EXE);
        oWnd->bDDE_REQ = hook(&TDdeServer::DDE_REQ);
        oWnd->bDDE_POKE = hook(&TDdeServer::DDE_POKE);
        oWnd->bDDE_TERM = hook(&TDdeServer::DDE_TERM);
    }
    return s;
}

// Hooks still on the window after this find the weak pointer expired and return 0.
TDdeServer::~TDdeServer() = default;

void TDdeServer::End()
{
    hClientHandle = 0;
    nClientIdentity_ = 0;
    lActive = false;
    // The noted link is not cleared here, so LinkAlive still answers for it.
    registered_.clear();
    if (oWnd) {
        oWnd->bDDE_INIT = rt::Value();
        oWnd->bDDE_EXE = rt::Value();
        oWnd->bDDE_REQ = rt::Value();
        oWnd->bDDE_POKE = rt::Value();
        oWnd->bDDE_TERM = rt::Value();
    }
}

HWND TDdeServer::serverWindow() const { return oWnd ? oWnd->hWnd : 0; }

// The client's window, and not another one that its handle names since the client went.
bool TDdeServer::fromClient(WPARAM wParam) const
{
    return lActive && hClientHandle && wParam == hClientHandle && WindowIdentity(hClientHandle) == nClientIdentity_;
}

void TDdeServer::Register(HWND hWnd)
{
    // Windows that have gone leave the list.
    for (auto it = registered_.begin(); it != registered_.end();)
        it = WindowIdentity(it->first) == it->second ? std::next(it) : registered_.erase(it);
    // An identity of 0 is not stored, since IsRegistered would match it against a window that has
    // none.
    if (uint64_t id = WindowIdentity(hWnd))
        registered_[hWnd] = id;
}

bool TDdeServer::IsRegistered(HWND hWnd) const
{
    // Entries of windows that have gone may still be in the map until the next Register; the
    // identity comparison rejects them.
    auto it = registered_.find(hWnd);
    return it != registered_.end() && WindowIdentity(hWnd) == it->second;
}

void TDdeServer::NoteLink(HWND hWnd) { nLinkIdentity_ = WindowIdentity(hWnd); }

// The first test keeps 0 from matching 0 when no window with an identity has been noted.
bool TDdeServer::LinkAlive(HWND hWnd) const { return nLinkIdentity_ && WindowIdentity(hWnd) == nLinkIdentity_; }

LRESULT TDdeServer::DDE_INIT(WPARAM wParam, LPARAM lParam)
{
    std::string service = rt::Upper(GLOBALGETA(LOWORD(DWORD(lParam))));
    std::string topic = rt::Upper(GLOBALGETA(HIWORD(DWORD(lParam))));
    // An atom of 0 reads as an empty name, so an initiate that leaves the service or topic open
    // gets no answer.
    if (service.empty() || topic.empty() || service != cService || topic != cTopic)
        return 0;
    // A vetoed initiate does not take the conversation over.
    if (bInit.isCallback()) {
        rt::Value ok = bInit(service, topic);
        // Only a logical false vetoes; a callback that returns nothing lets the conversation
        // start.
        if (ok.isLogical() && !ok.logical())
            return 0;
    }
    // Replaces a client already in conversation; messages from the former one then fail
    // fromClient.
    hClientHandle = HWND(wParam);
    nClientIdentity_ = WindowIdentity(hClientHandle);
    PostMessage(hClientHandle, WM_DDE_ACK, serverWindow(), lParam);
    lActive = true;
    return 0;
}

LRESULT TDdeServer::DDE_EXE(WPARAM wParam, LPARAM lParam)
{
    if (!fromClient(wParam))
        return 0;
    HGLOBAL hCommand = HIWORD(DWORD(lParam));
    bool lAck = false, lBusy = false;
    // Three outcomes: a callback that returns true acknowledges, any other result is busy, and
    // without a callback neither bit is set. During a poke the command is not run and the answer
    // is busy.
    if (bExecute.isCallback() && !lInPoke_) {
        std::string cCommand;
        if (auto* p = static_cast<const char*>(GlobalLock(hCommand))) {
            DWORD size = GlobalSize(hCommand);
            std::size_t n = 0;
            // Bounded by the block size, as the command may lack its NUL.
            while (n < size && p[n])
                ++n;
            cCommand = rt::toUtf8FromFile(std::string_view(p, n));
            GlobalUnlock(hCommand);
        }
        rt::Value r = bExecute(cCommand);
        lAck = r.isLogical() && r.logical();
        lBusy = !lAck;
    } else if (lInPoke_) {
        lBusy = true;
    }
    // The command handle goes back in the high word; the block is not freed here.
    postAnswer(hClientHandle, WM_DDE_ACK, serverWindow(), CRDDEACK(0, lBusy, lAck), hCommand);
    return 0;
}

LRESULT TDdeServer::DDE_REQ(WPARAM wParam, LPARAM lParam)
{
    if (!fromClient(wParam))
        return 0;
    UINT nFormat = LOWORD(DWORD(lParam));
    ATOM aItem = HIWORD(DWORD(lParam));
    std::string cItem = GLOBALGETA(aItem);
    if (bRequest.isCallback() && nFormat == CF_TEXT && !lInPoke_) {
        rt::Value r = bRequest(cItem);
        // A result that is not text falls through to the negative answer below.
        if (r.isText()) {
            postAnswer(hClientHandle, WM_DDE_DATA, serverWindow(), CRDDEDATA(r.text()), aItem);
            return 0;
        }
    }
    postAnswer(hClientHandle, WM_DDE_ACK, serverWindow(), CRDDEACK(0, lInPoke_, false), aItem);
    return 0;
}

LRESULT TDdeServer::DDE_POKE(WPARAM wParam, LPARAM lParam)
{
    if (!fromClient(wParam))
        return 0;
    // Kept in a local variable: the callback may let messages run, and a DDE_TERM among them sets
    // hClientHandle to 0 before the answer is posted.
    HWND hClient = hClientHandle;
    HGLOBAL hData = LOWORD(DWORD(lParam));
    ATOM aItem = HIWORD(DWORD(lParam));
    int nRetCode = 0;
    bool lAck = false, lBusy = false;
    if (lInPoke_) {
        // The poke before it is still being carried out: try again later.
        lBusy = true;
    } else if (atomLength(aItem) > 79) {
        // An item name that the 80-character read would cut is no item of ours.
    } else if (bPoke.isCallback()) {
        bool lRelease = false;
        rt::Value data = GETDDEPOKE(hData, &lRelease);
        // Not cut here, since names over 79 characters were turned away above.
        std::string cItem = GLOBALGETA(aItem);
        rt::Args args{rt::Value(cItem), rt::Value(data.isText() ? data.text() : std::string()), rt::Value(0)};
        // Must be cleared on both ways out, or every later execute, request and poke would be
        // answered busy.
        lInPoke_ = true;
        rt::Value r;
        try {
            r = bPoke.eval(args);
        } catch (...) {
            lInPoke_ = false;
            throw;
        }
        lInPoke_ = false;
        // The callback writes its return code into the third argument, so it is read back from
        // args and not from r.
        nRetCode = args[2].toInt();
        // A result that is not logical leaves both bits clear, which the client reads as refused.
        if (r.isLogical()) {
            lAck = r.logical();
            lBusy = !lAck;
        }
        // A busy or refused poke leaves the block to the client, even with the release bit set.
        if (lRelease && lAck)
            GlobalFree(hData);
    }
    postAnswer(hClient, WM_DDE_ACK, serverWindow(), CRDDEACK(nRetCode, lBusy, lAck), aItem);
    return 0;
}

LRESULT TDdeServer::DDE_TERM(WPARAM wParam, LPARAM lParam)
{
    if (!fromClient(wParam))
        return 0;
    // Runs while the client's handle and registration are still in place.
    if (bTerminate.isCallback())
        bTerminate();
    lActive = false;
    // This and the answering TERMINATE need the handle, so both come before it is cleared.
    registered_.erase(hClientHandle);  // its conversation has ended
    PostMessage(hClientHandle, WM_DDE_TERMINATE, serverWindow(), 0);
    hClientHandle = 0;
    nClientIdentity_ = 0;
    return 0;
}
