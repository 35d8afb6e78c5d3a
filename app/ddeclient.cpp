/*
 * Drives DDE conversations from the client side: a broadcast finds a server, then commands, item
 * requests and pokes are posted to its window. Answers come back as window messages, which the
 * hooks set by New hand to DDE_ACK and DDE_DATA while Activate or waitAnswer lets messages run.
 * DDE_ACK tells what an answer belongs to by g_lastMessage alone, so the sender sets it before the
 * message goes out and one transaction at a time can be open. Activate comes first, since the
 * transactions return false without a server window.
 */
#include "app/ddeclient.h"

#include "app/ddeserver.h"
#include "platform/fw/twindow.h"
#include "platform/rt/encoding.h"
#include "platform/win/globalmem.h"
#include "platform/win/window.h"

#include <chrono>
#include <cstring>
#include <thread>
#include "platform/rt/toint.h"

namespace {

UINT g_lastMessage = 0;  // what the last acknowledgement answers

void pause(double seconds)
{
    std::this_thread::sleep_for(std::chrono::microseconds(rt::toInt<long>(seconds * 1e6)));
}

WPARAM wordArg(const rt::Args& a, std::size_t i) { return i < a.size() ? WPARAM(rt::toInt<int64_t>(a[i].num())) : 0; }
// Keeps the low 32 bits whatever the sign, so both packed words survive: 4294967295 becomes -1,
// and DWORD() in the handlers turns that back into 0xFFFFFFFF.
LPARAM longArg(const rt::Args& a, std::size_t i)
{
    return i < a.size() ? LPARAM(int32_t(uint32_t(rt::toInt<int64_t>(a[i].num())))) : 0;
}

// The command block of an execute: the text and its NUL.
HGLOBAL commandBlock(const std::string& cCommand)
{
    std::string bytes = rt::fromUtf8ForFile(cCommand);
    HGLOBAL h = GlobalAlloc(DDE_BLOCK_FLAGS, DWORD(bytes.size() + 1));
    if (!h)
        return 0;
    if (auto* p = static_cast<char*>(GlobalLock(h))) {
        std::memcpy(p, bytes.data(), bytes.size());
        p[bytes.size()] = 0;
        GlobalUnlock(h);
    }
    return h;
}

// 0 acknowledged, 1 busy, 2 negative; the status block is read and freed.
int statusOf(HGLOBAL hAck, int* nRet = nullptr)
{
    // The acknowledged bit is looked at before the busy bit: a second byte of 0x80 gives 0, 0x40
    // gives 1 and 0 gives 2. An unreadable block also gives 0, because GETDDEACK then reports both
    // bits as set.
    DdeAckStatus s;
    GETDDEACK(hAck, s);
    GLOBALFREE(hAck);
    if (nRet)
        *nRet = s.nRetCode;
    return s.lAck ? 0 : s.lBusy ? 1 : 2;
}

}  // namespace

UINT TDdeClient::LastMessage() { return g_lastMessage; }

std::shared_ptr<TDdeClient> TDdeClient::New(const std::shared_ptr<fw::TWindow>& oWnd, const std::string& cService,
                                            const std::string& cTopic)
{
    auto c = std::make_shared<TDdeClient>();
    c->oWnd = oWnd;
    c->hService = GLOBALADDA(cService);
    c->hTopic = GLOBALADDA(cTopic);
    c->lActive = false;
    c->hWndServer = 0;
    g_lastMessage = 0;
    if (oWnd) {
        // The client owns the window and the window owns the hooks, so a strong pointer in them
        // would be a cycle that keeps both alive.
        std::weak_ptr<TDdeClient> w = c;
        oWnd->bDDE_ACK = rt::Value::callback([w](rt::Args& a) -> rt::Value {
            if (auto c = w.lock())
                return rt::Value(long(c->DDE_ACK(wordArg(a, 0), longArg(a, 1))));
            return rt::Value(0);
        });
        oWnd->bDDE_DATA = rt::Value::callback([w](rt::Args& a) -> rt::Value {
            if (auto c = w.lock())
                return rt::Value(long(c->DDE_DATA(wordArg(a, 0), longArg(a, 1))));
            return rt::Value(0);
        });
    }
    return c;
}

TDdeClient::~TDdeClient() = default;

HWND TDdeClient::clientWindow() const { return oWnd ? oWnd->hWnd : 0; }

bool TDdeClient::Activate(double nTimeOut)
{
    nAck = 0;
    g_lastMessage = WM_DDE_INITIATE;
    // TDdeServer posts its ACK, so lActive turns true only when SysRefresh dispatches it: in the
    // loop or, without a time-out, in the one call after it.
    SendMessage(HWND_BROADCAST, WM_DDE_INITIATE, clientWindow(), MAKELONG(hService, hTopic));
    // The small limit absorbs rounding: 1.0 less 0.1 ten times leaves about 1.4e-16, which a test
    // against 0 would take for an eleventh round.
    bool waited = nTimeOut > 1e-9;
    while (nTimeOut > 1e-9) {
        if (lActive)
            break;
        SysRefresh();
        pause(0.1);
        nTimeOut -= 0.1;
    }
    if (waited && !lActive)
        nAck = 3;
    SysRefresh();
    return lActive;
}

// The wait of a transaction: true when the answer came or there was no wait.
bool TDdeClient::waitAnswer(double nTimeOut)
{
    bool waited = nTimeOut > 1e-9;
    while (nTimeOut > 1e-9) {
        // Messages run before the test, so an answer already in the queue ends the wait without a
        // pause.
        SysRefresh();
        if (lCommand)
            break;
        // A round sleeps 80 ms but counts as 100 ms: a time-out of 2 gives 20 rounds, about 1.6 s
        // of sleep plus the time the messages take.
        pause(0.08);
        nTimeOut -= 0.1;
    }
    bool ok = true;
    if (waited && !lCommand) {
        nAck = 3;
        ok = false;
    }
    return ok;
}

bool TDdeClient::Execute(const std::string& cCommand, double nTimeOut)
{
    if (!hWndServer)
        return false;
    nAck = 0;
    g_lastMessage = WM_DDE_EXECUTE;
    // Cleared before posting; a true left by the previous transaction would end the wait at once.
    lCommand = false;
    PostMessage(hWndServer, WM_DDE_EXECUTE, clientWindow(), MAKELONG(0, commandBlock(cCommand)));
    bool ok = waitAnswer(nTimeOut);
    SysRefresh();
    return ok;
}

bool TDdeClient::Request(int nFormat, const std::string& cItem, double nTimeOut)
{
    if (!hWndServer)
        return false;
    nAck = 0;
    g_lastMessage = WM_DDE_REQUEST;
    lCommand = false;
    hItem = GLOBALADDA(cItem);
    PostMessage(hWndServer, WM_DDE_REQUEST, clientWindow(), MAKELONG(WORD(nFormat), hItem));
    bool ok = waitAnswer(nTimeOut);
    // A wait that ran out gives the atom back here. Without a wait ok is true and the atom stays
    // in hItem for DDE_ACK.
    if (!ok && hItem) {
        GLOBALDELA(hItem);
        hItem = 0;
    }
    SysRefresh();
    return ok;
}

bool TDdeClient::Poke(int, const std::string& cItem, const std::string& cText, double nTimeOut)
{
    if (!hWndServer)
        return false;
    nAck = 0;
    g_lastMessage = WM_DDE_POKE;
    lCommand = false;
    hItem = GLOBALADDA(cItem);
    // CRDDEPOKE leaves the release bit clear, so the server does not free the block; the handle is
    // kept for DDE_ACK to free.
    hData = CRDDEPOKE(cText);
    PostMessage(hWndServer, WM_DDE_POKE, clientWindow(), MAKELONG(hData, hItem));
    bool ok = waitAnswer(nTimeOut);
    SysRefresh();
    return ok;
}

bool TDdeClient::End()
{
    lActive = false;
    if (oWnd) {
        oWnd->bDDE_ACK = rt::Value();
        oWnd->bDDE_DATA = rt::Value();
    }
    if (!hWndServer)
        return false;
    g_lastMessage = WM_DDE_TERMINATE;
    PostMessage(hWndServer, WM_DDE_TERMINATE, clientWindow(), 0);
    GLOBALDELA(hService);
    GLOBALDELA(hTopic);
    hService = hTopic = 0;
    // A second End finds no server window and returns false, so the atoms are not deleted twice.
    hWndServer = 0;
    return true;
}

LRESULT TDdeClient::DDE_ACK(WPARAM wParam, LPARAM lParam)
{
    WORD lo = LOWORD(DWORD(lParam)), hi = HIWORD(DWORD(lParam));
    switch (g_lastMessage) {
    case WM_DDE_INITIATE:
        hWndServer = HWND(wParam);  // the last server that answers wins
        lActive = true;
        break;
    case WM_DDE_EXECUTE:
        GLOBALFREE(hi);  // the command block comes back
        nAck = statusOf(lo);
        lCommand = true;
        break;
    case WM_DDE_REQUEST:
        // An ACK instead of data means the request was not met, so the text of an earlier one must
        // not remain.
        cData = rt::Value();
        if (hItem) {
            GLOBALDELA(hItem);
            hItem = 0;
        }
        nAck = statusOf(lo);
        lCommand = true;
        break;
    case WM_DDE_POKE:
        nAck = statusOf(lo, &nRetCode);
        lCommand = true;
        if (hData) {
            GLOBALFREE(hData);
            hData = 0;
        }
        GLOBALDELA(hi);  // the item atom of the answer
        // The atom in hi is the one Poke added, so hItem is just cleared; deleting it too would
        // drop the reference twice.
        hItem = 0;
        break;
    default:
        break;
    }
    return 0;
}

LRESULT TDdeClient::DDE_DATA(WPARAM wParam, LPARAM lParam)
{
    if (HWND(wParam) != hWndServer || !lActive)
        return 0;
    cData = rt::Value();
    GLOBALDELA(HIWORD(DWORD(lParam)));
    // The server sets the release bit, so GETDDEDATA also frees the block. nAck keeps the 0 that
    // Request gave it, which reads as success.
    cData = GETDDEDATA(LOWORD(DWORD(lParam)));
    lCommand = true;
    return 0;
}
