// The DDE server of zupgraf ("zupgrafik") and the atom and block helpers of the DDE layer.
//
// The server sits on a window (the MDI frame): New installs the window's hooks for
// INITIATE, EXECUTE, REQUEST, POKE and TERMINATE, End removes them. One conversation at a
// time; the client is the window whose INITIATE named the service and topic.
//
// Acknowledgements carry their status as the handle of a 3-byte block in the low word of the
// long parameter: byte 0 the application return code, byte 1 bit 6 busy and bit 7
// acknowledged. The receiver reads and frees the block.
//
// Answers of the poke callback: true -> acknowledged, false -> busy, nothing -> refused
// (neither bit). The application's poke handler DDEPOKE refuses a poke from a window that
// has not registered, an item name that is too long to be read in full and data that do not
// parse (a number picture whose cell texts would not read back, a category-title mode other
// than 0 or 1); a refused poke leaves the document as it was. A poke that would change the
// document while the user is in the middle of something (a command, a modal dialog) is
// answered busy.
#pragma once

#include "platform/rt/value.h"
#include "platform/win/wintypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace fw {
class TWindow;
}
class TGrafik;

// ---- Atoms and blocks ----------------------------------------------------------------------

// Allocation flags of every DDE block: shareable, moveable, zero-filled.
constexpr UINT DDE_BLOCK_FLAGS = 0x2042;

ATOM GLOBALADDA(const std::string& cName);
// True when the deletion failed.
bool GLOBALDELA(ATOM nAtom);
// The atom's name read into 80 characters; empty for atom 0 or an unknown atom.
std::string GLOBALGETA(ATOM nAtom);
// True when freeing failed.
bool GLOBALFREE(HGLOBAL hMem);

// A data block (answer to a request): flags response and release, CF_TEXT, the text and its
// NUL; 0 for an empty text or when no memory is left.
HGLOBAL CRDDEDATA(const std::string& cText);
// The text of a data block (nothing when the block cannot be locked, which is then left
// alone); frees the block when its release bit is set.
rt::Value GETDDEDATA(HGLOBAL hData);
// A poke block of the client: no flag bits, CF_TEXT, the text and its NUL; 0 for an empty text
// or when no memory is left.
HGLOBAL CRDDEPOKE(const std::string& cText);
// The text of a poke block (nothing when it cannot be locked); lRelease tells whether the
// receiver is to free it. Does not free it.
rt::Value GETDDEPOKE(HGLOBAL hData, bool* lRelease = nullptr);
// An acknowledgement status block (return code modulo 256); 0 when no memory is left.
HGLOBAL CRDDEACK(int nRetCode, bool lBusy, bool lAck);

struct DdeAckStatus {
    int nRetCode = -1;
    bool lBusy = true;
    bool lAck = true;
};
// Reads a status block; {-1, true, true} when it cannot be locked. Does not free it.
void GETDDEACK(HGLOBAL hAck, DdeAckStatus& aStatus);

// ---- The server ------------------------------------------------------------------------------

class TDdeServer : public std::enable_shared_from_this<TDdeServer> {
public:
    // bInit (service, topic) -> logical; bExecute (command) -> logical; bRequest (item) ->
    // text; bPoke (item, data, return code by reference) -> true, false or nothing;
    // bTerminate (). Service and topic are upper-cased.
    static std::shared_ptr<TDdeServer> New(const std::shared_ptr<fw::TWindow>& oWnd, const std::string& cService,
                                           const std::string& cTopic, rt::Value bInit = {}, rt::Value bExecute = {},
                                           rt::Value bRequest = {}, rt::Value bPoke = {},
                                           rt::Value bTerminate = {});
    ~TDdeServer();

    // Forgets the client and removes the hooks; the client is not told.
    void End();

    LRESULT DDE_INIT(WPARAM wParam, LPARAM lParam);
    LRESULT DDE_EXE(WPARAM wParam, LPARAM lParam);
    LRESULT DDE_REQ(WPARAM wParam, LPARAM lParam);
    LRESULT DDE_POKE(WPARAM wParam, LPARAM lParam);
    LRESULT DDE_TERM(WPARAM wParam, LPARAM lParam);

    std::shared_ptr<fw::TWindow> oWnd;
    std::string cService;
    std::string cTopic;
    rt::Value bInit;
    rt::Value bExecute;
    rt::Value bRequest;
    rt::Value bPoke;
    rt::Value bTerminate;
    bool lActive = false;
    HWND hClientHandle = 0;

    // Registration of client windows. A window that has poked "REGISTER" with the right
    // text stays registered until its conversation ends (its TERMINATE, End, or the window
    // goes). A handle that names another window since never carries a registration over.
    void Register(HWND hWnd);
    bool IsRegistered(HWND hWnd) const;
    // The window that the application shows as its companion program: whether the window
    // noted last still exists (a handle that names another window since does not count).
    void NoteLink(HWND hWnd);
    bool LinkAlive(HWND hWnd) const;

private:
    HWND serverWindow() const;
    bool fromClient(WPARAM wParam) const;
    bool lInPoke_ = false;  // a poke is being carried out (it may let messages run)
    uint64_t nClientIdentity_ = 0;  // of hClientHandle's window
    std::map<HWND, uint64_t> registered_;  // window -> its identity when it registered
    uint64_t nLinkIdentity_ = 0;
};

// ---- The poke handler of the application ------------------------------------------------

// The registration text the companion program pokes with "REGISTER".
extern const char* const DDE_REGISTER_TEXT;

// Carries out one poke item for the application. true: done (acknowledged); false: busy
// (unknown item, empty "SETDATA", the user busy); nothing: refused, the document unchanged.
rt::Value DDEPOKE(const std::string& cItem, const std::string& cData, int& nRetCode, TGrafik& oApp);

// The server of step 15: "zupgrafik" on the frame, the poke callback DDEPOKE.
std::shared_ptr<TDdeServer> NewAppDdeServer(TGrafik& oApp);
