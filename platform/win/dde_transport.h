// The DDE transport between processes.
//
// Windows of one process exchange DDE messages directly through SendMessage and PostMessage.
// Between processes of the same user each process that starts the transport listens on a
// Unix domain socket "<name>.sock" in a private directory ($XDG_RUNTIME_DIR/zupgraf-dde, or
// /tmp/zupgraf-dde-<uid> when there is no runtime directory; the directory must be ours and
// closed to everyone else, mode 0700). Every connection is checked with SO_PEERCRED: a peer
// of another user is refused.
//
// How messages travel:
//   - A relay window (a top-level message window) receives every WM_DDE_INITIATE broadcast
//     of this process and hands it to every other process in the directory; there it is sent
//     to each top-level window, as a broadcast is.
//   - A peer's window appears here as a proxy handle: a message window whose messages are
//     forwarded to the peer's window. The local window answers the proxy as it would answer
//     a window of its own process.
//   - Atoms travel by name and memory blocks by value (their bytes and flags). A block that
//     the DDE conventions hand to the receiver (the status block of an acknowledgement, a
//     data block with its release bit) is freed on the sending side once it is on its way;
//     a block that stays its sender's (a poke or an execute command block) is freed on the
//     receiving side when the receiver has answered, and an execute's command block comes
//     back to its owner as the owner's own handle.
//   - Advise and unadvise are not carried.
//
// Frames (see dde_codec.h) of a peer that do not parse, name a window the peer has no business
// with or break the message's layout are dropped and logged, never acted on. Sockets never
// block the user-interface thread: reads and writes go through socket notifiers of the Qt event
// loop.
#pragma once

#include "platform/win/dde_codec.h"
#include "platform/win/wintypes.h"

#include <cstddef>
#include <string>

namespace win::dde {

// Connections that the socket accepts at one time; the next is refused (with a line on stderr).
constexpr std::size_t kMaxPeers = 12;
// What all peers together may make this process hold: the copies of their blocks, the frames
// that have begun to arrive and what waits to be sent to them. Past it the connection that
// holds the most is closed.
constexpr std::size_t kHeldBudget = 64u << 20;

// Starts the transport of this process: the relay window and the socket "<name>.sock" in the
// directory (both empty: the process id and the private runtime directory). Sockets in the
// directory that no process listens on any more are removed first. Answers false,
// with a line on stderr, when there is no Qt application, the directory is not private or the
// socket cannot be made; DDE inside the process works all the same. Starting twice is a no-op.
bool StartTransport(const std::string& name = {}, const std::string& directory = {});
// Closes every connection, removes the socket file, the proxies and the relay window.
void StopTransport();
// Removes the socket file only, and may be called from a signal handler or just before the
// process ends at once. StartTransport also arranges it for SIGTERM, SIGINT and SIGHUP (the
// signal then ends the process as it would have) and for exit(), in the process that started
// the transport only.
void RemoveSocketFile();
bool TransportRunning();
// The socket path in use ("" when not running).
std::string TransportSocketPath();
// The private directory that the transport uses without an explicit one ("" when it cannot be
// made private).
std::string DefaultDirectory();

// True for the relay window and the proxies of peer windows.
bool IsTransportWindow(HWND hwnd);
// Frames dropped as malformed or not allowed since start (for tests and diagnostics).
int DroppedFrames();
// Number of open connections to peers.
int ConnectionCount();
// Bytes that the open connections hold here now (at most kHeldBudget).
std::size_t HeldBytes();

}  // namespace win::dde
