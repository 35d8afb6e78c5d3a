// The socket transport: the listening socket, connections to peers, proxies of peer windows,
// and the blocks and atoms that travel between them.
#include "platform/win/dde_transport.h"

#include "platform/win/atoms.h"
#include "platform/win/globalmem.h"
#include "platform/win/window.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <set>

#include <dirent.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

namespace win::dde {

namespace {

constexpr std::size_t kMaxProxiesPerPeer = 256;
constexpr std::size_t kMaxAtomsPerPeer = 512;
constexpr std::size_t kMaxLentPerPeer = 4096;
constexpr std::size_t kMaxHeldPerPeer = 256;  // copies of a peer's blocks alive here at one time
constexpr UINT kDeliver = WM_USER + 0x3D0;    // the relay hands a queued message to its receiver
constexpr UINT kRetire = WM_USER + 0x3D1;     // a proxy of a closed connection settles and goes
constexpr std::size_t kMaxOutBuffer = 4 * kMaxFrame;
// A client that sends one transaction at a time holds at most one frame here. While the
// connections are few enough for one frame each to fit well within the budget, such a client
// is never the one that holds the most when the budget runs out: its conversation goes on.
static_assert(kHeldBudget >= (kMaxPeers + 2) * (kMaxFrame + (64u << 10)), "a frame of each peer fits the budget");
constexpr std::size_t kKeptBuffer = 256u << 10;  // an emptied buffer larger than this is let go
constexpr int64_t kInitiateWindowMs = 60000;  // how long an answer to an initiate is expected

void logLine(const char* fmt, ...)
{
    std::va_list ap;
    va_start(ap, fmt);
    std::fputs("zupgraf dde: ", stderr);
    std::vfprintf(stderr, fmt, ap);
    std::fputc('\n', stderr);
    va_end(ap);
}

int64_t nowMs()
{
    using namespace std::chrono;
    // The steady clock keeps the initiate window right when the wall clock is set.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Folds A to Z only, as the atom table does, so two names share a key exactly when they share an
// atom.
std::string lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

// 0x8000 is what GlobalFlags answers for a handle that names no block.
bool liveBlock(HGLOBAL h) { return h && GlobalFlags(h) != 0x8000; }

// The size counts the closing NUL, so 256 fetches the longest name, 255 characters, whole; the
// default would cut it to 79.
std::string atomName(ATOM a) { return a ? GlobalGetAtomName(a, 256) : std::string(); }

struct Connection;

// A block of the peer's that arrived by value and stays the peer's: the local copy goes when
// the receiver has answered.
struct LentCopy {
    HGLOBAL copy = 0;
    uint16_t origin = 0;
    bool release = false;
    uint64_t identity = 0;
    std::size_t size = 0;
};

// The command block of a peer's execute: its copy here stays until the answer hands it back.
struct LentCommand {
    uint16_t origin = 0;
    std::size_t size = 0;
};

// Frees a copy only while its handle still names it: the receiver may have freed it and the
// handle may name a block of ours now.
void freeCopy(const LentCopy& l)
{
    if (l.copy && GlobalIdentity(l.copy) == l.identity)
        GlobalFree(l.copy);
}

struct Proxy {
    HWND hwnd = 0;
    uint16_t remote = 0;
    std::weak_ptr<Connection> conn;
    int64_t initiateAt = -1;      // when an initiate of the peer window went out here
    std::set<HWND> answeredInit;  // local windows that have answered it
    std::multimap<ATOM, LentCopy> pokes;  // by item atom
    std::map<HGLOBAL, LentCommand> executes;  // by copy
};

struct Connection {
    int fd = -1;
    std::string path;  // the peer's socket for connections we opened
    std::unique_ptr<QSocketNotifier> rd, wr;
    std::vector<uint8_t> in;
    std::size_t inPos = 0;
    std::vector<uint8_t> out;
    bool closed = false;
    bool parsing = false;
    bool eof = false;
    std::map<uint16_t, HWND> proxies;  // peer window -> proxy
    std::set<HWND> known;              // local windows that have spoken to this peer
    std::map<std::string, ATOM> atoms;  // name (lower case) -> atom we hold a reference of
    std::set<HGLOBAL> lent;             // our blocks that the peer holds a copy of
    std::deque<HGLOBAL> lentOrder;
    std::size_t queued = 0;             // its acknowledgements and data waiting in kDeliveries
    std::size_t heldBytes = 0;          // bytes of its blocks' copies alive here
};

// An acknowledgement or data message of a peer on its way to a local window, with the block
// that came with it. The receiver reads and frees such a block while it handles the message
// (or, without the release bit, leaves it to its sender, whose copy this is); whatever is still
// the same block afterwards nobody has taken, and goes.
struct Delivery {
    HWND to = 0;
    UINT msg = 0;
    HWND from = 0;
    LPARAM lParam = 0;
    HGLOBAL block = 0;
    uint64_t identity = 0;
    std::size_t size = 0;
    std::weak_ptr<Connection> conn;
};

struct State {
    std::string dir;
    std::string path;
    int listenFd = -1;
    std::unique_ptr<QSocketNotifier> accept;
    HWND relay = 0;
    std::vector<std::shared_ptr<Connection>> conns;
    std::map<HWND, Proxy> proxies;
    std::deque<Delivery> deliveries;
    int dropped = 0;
    int refused = 0;            // connections refused for their number since the last log line
    int64_t refusedLogAt = -1;  // when that line was written
};

// Not null exactly while the transport runs. Window procedures can be called after it has gone, so
// they test it first.
State* g = nullptr;

void closeConnection(const std::shared_ptr<Connection>& c);
void onReadable(const std::shared_ptr<Connection>& c);

// Counts and logs a refused message. handleFrame returns its void result, which makes each refusal
// a single statement.
void drop(const char* why)
{
    if (g)
        ++g->dropped;
    logLine("message dropped: %s", why);
}

// Closing from inside a notifier or a window procedure: done on the next turn of the loop.
void closeLater(const std::shared_ptr<Connection>& c)
{
    if (c->closed)
        return;
    // Set at once, so nothing more is sent or parsed although the socket stays open until the
    // timer fires. It also makes a second call do nothing.
    c->closed = true;
    if (c->rd)
        c->rd->setEnabled(false);
    if (c->wr)
        c->wr->setEnabled(false);
    std::weak_ptr<Connection> w = c;
    QTimer::singleShot(0, [w] {
        if (auto c = w.lock())
            closeConnection(c);
    });
}

// What a connection makes this process hold; nothing once it is closing (what it still holds
// goes with it).
std::size_t holding(const Connection& c)
{
    return c.closed ? 0 : c.heldBytes + (c.in.size() - c.inPos) + c.out.size();
}

// Whether extra bytes more for c fit the budget of all connections. Past it the connection
// that holds the most (with the extra bytes counted for c) is closed, until the rest fits;
// false when that is c.
bool withinBudget(const std::shared_ptr<Connection>& c, std::size_t extra)
{
    for (;;) {
        std::size_t total = extra, most = 0;
        std::shared_ptr<Connection> greedy;
        for (auto& k : g->conns) {
            std::size_t h = holding(*k) + (k == c && !k->closed ? extra : 0);
            total += holding(*k);
            if (!k->closed && h > most) {
                most = h;
                greedy = k;
            }
        }
        if (total <= kHeldBudget)
            return true;
        if (!greedy)
            return false;
        logLine("peers would make this process hold %zu bytes; the connection that holds %zu of them is closed",
                total, most);
        closeLater(greedy);
        if (greedy == c)
            return false;
    }
}

// A buffer that has been emptied gives its memory back when it was large.
void letGoIfLarge(std::vector<uint8_t>& b)
{
    if (b.empty() && b.capacity() > kKeptBuffer)
        std::vector<uint8_t>().swap(b);
}

void flush(const std::shared_ptr<Connection>& c)
{
    while (!c->out.empty() && c->fd >= 0) {
        ssize_t n = ::send(c->fd, c->out.data(), c->out.size(), MSG_NOSIGNAL);
        if (n > 0) {
            c->out.erase(c->out.begin(), c->out.begin() + n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (c->wr)
                c->wr->setEnabled(true);
            return;
        }
        logLine("connection lost while writing: %s", std::strerror(errno));
        closeLater(c);
        return;
    }
    letGoIfLarge(c->out);
    if (c->wr)
        c->wr->setEnabled(false);
}

bool sendMessage(const std::shared_ptr<Connection>& c, const WireMessage& m)
{
    if (c->closed)
        return false;
    std::vector<uint8_t> frame = EncodeFrame(m);
    if (frame.size() - 4 > kMaxFrame) {
        logLine("message too large to send (%zu bytes)", frame.size());
        return false;
    }
    if (c->out.size() + frame.size() > kMaxOutBuffer) {
        logLine("peer does not read; connection closed");
        closeLater(c);
        return false;
    }
    if (!withinBudget(c, frame.size()))
        return false;
    c->out.insert(c->out.end(), frame.begin(), frame.end());
    flush(c);
    return !c->closed;
}

// Asks the kernel which user is at the other end; only a process of the same user is accepted.
bool peerIsUs(int fd)
{
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred)
        return false;
    return cred.uid == ::getuid();
}

std::shared_ptr<Connection> adopt(int fd, const std::string& path)
{
    auto c = std::make_shared<Connection>();
    c->fd = fd;
    c->path = path;
    // The connection owns its notifiers, so a shared pointer in their handlers would form a ring
    // and the connection would never be freed.
    std::weak_ptr<Connection> w = c;
    c->rd = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(c->rd.get(), &QSocketNotifier::activated, [w] {
        if (auto c = w.lock())
            onReadable(c);
    });
    c->wr = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
    c->wr->setEnabled(false);
    QObject::connect(c->wr.get(), &QSocketNotifier::activated, [w] {
        if (auto c = w.lock())
            flush(c);
    });
    g->conns.push_back(c);
    return c;
}

void forgetLent(Connection& c, HGLOBAL h)
{
    c.lent.erase(h);
    auto it = std::find(c.lentOrder.begin(), c.lentOrder.end(), h);
    if (it != c.lentOrder.end())
        c.lentOrder.erase(it);
}

void noteLent(Connection& c, HGLOBAL h)
{
    if (!h || c.lent.count(h))
        return;
    c.lent.insert(h);
    c.lentOrder.push_back(h);
    // Beyond 4096 blocks the oldest is forgotten, and a peer that returns it later has its frame
    // dropped as naming a block never sent.
    while (c.lentOrder.size() > kMaxLentPerPeer) {
        c.lent.erase(c.lentOrder.front());
        c.lentOrder.pop_front();
    }
}

// The local atom of a name the peer sent; the connection keeps one reference of it.
ATOM localAtom(Connection& c, const std::string& name)
{
    if (name.empty())
        return 0;
    std::string key = lower(name);
    auto it = c.atoms.find(key);
    // The stored atom is checked by name, since other code may have deleted it and its number may
    // stand for another string by now.
    if (it != c.atoms.end() && lower(atomName(it->second)) == key)
        return it->second;
    // The limit holds for new names only. A known name whose atom was lost gets a fresh one even
    // when the list is full.
    if (it == c.atoms.end() && c.atoms.size() >= kMaxAtomsPerPeer)
        return 0;
    ATOM a = GlobalAddAtom(name);
    if (a)
        c.atoms[key] = a;
    return a;
}

LRESULT proxyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Gives one peer window the same proxy as long as that proxy exists, so a local program sees a
// constant partner handle throughout a conversation. Answers 0 at the limit or when no window can
// be made.
HWND proxyFor(const std::shared_ptr<Connection>& c, uint16_t remote)
{
    auto it = c->proxies.find(remote);
    if (it != c->proxies.end() && IsWindow(it->second))
        return it->second;
    if (c->proxies.size() >= kMaxProxiesPerPeer)
        return 0;
    HWND h = CreateMessageWindow(proxyProc);
    if (!h)
        return 0;
    Proxy p;
    p.hwnd = h;
    p.remote = remote;
    p.conn = c;
    g->proxies[h] = std::move(p);
    c->proxies[remote] = h;
    return h;
}

// The copies of the peer's blocks alive here: those on their way to a receiver and the poke
// and execute blocks that wait for their receiver's answer.
std::size_t heldBy(const Connection& c)
{
    std::size_t n = c.queued;
    for (auto& [remote, h] : c.proxies)
        if (auto it = g->proxies.find(h); it != g->proxies.end())
            n += it->second.pokes.size() + it->second.executes.size();
    return n;
}

// A copy of the peer's that has been settled no longer counts for its connection.
void settled(const std::shared_ptr<Connection>& c, std::size_t size)
{
    if (c)
        c->heldBytes -= std::min(c->heldBytes, size);
}

void freeUntaken(const Delivery& d)
{
    if (d.block && GlobalIdentity(d.block) == d.identity)
        GlobalFree(d.block);
}

// A proxy whose connection has gone: the copies that no answer settled are freed.
void retireProxy(std::map<HWND, Proxy>::iterator it)
{
    for (auto& [atom, copy] : it->second.pokes)
        freeCopy(copy);
    for (auto& [copy, command] : it->second.executes)
        GlobalFree(copy);
    g->proxies.erase(it);
}

void deliverNext()
{
    if (!g || g->deliveries.empty())
        return;
    Delivery d = g->deliveries.front();
    g->deliveries.pop_front();
    if (auto c = d.conn.lock(); c && c->queued) {
        --c->queued;
        settled(c, d.size);
    }
    if (IsWindow(d.to))
        SendMessage(d.to, d.msg, d.from, d.lParam);
    freeUntaken(d);
}

void closeConnection(const std::shared_ptr<Connection>& c)
{
    c->closed = true;
    c->rd.reset();
    c->wr.reset();
    if (c->fd >= 0) {
        ::close(c->fd);
        c->fd = -1;
    }
    // Moved to a local copy and cleared first, so nothing that runs during the loop finds these
    // proxies through the connection.
    auto proxies = c->proxies;
    c->proxies.clear();
    for (auto& [remote, h] : proxies) {
        if (g) {
            auto it = g->proxies.find(h);
            // The messages already on their way to and from the peer's windows still carry
            // blocks: the proxy goes after them and frees what they hand to the peer.
            if (it != g->proxies.end() && PostMessage(h, kRetire, 0, 0))
                continue;
            if (it != g->proxies.end())
                retireProxy(it);
        }
        DestroyWindow(h);
    }
    // Each atom's reference is given back only while the atom still has the name it was stored
    // under; otherwise the number belongs to someone else.
    for (auto& [name, a] : c->atoms)
        if (lower(atomName(a)) == name)
            GlobalDeleteAtom(a);
    c->atoms.clear();
    if (g)
        g->conns.erase(std::remove(g->conns.begin(), g->conns.end(), c), g->conns.end());
}

// ---- Incoming ------------------------------------------------------------------------------------

void handleFrame(const std::shared_ptr<Connection>& c, const std::vector<uint8_t>& payload)
{
    WireMessage m;
    if (!DecodeMessage(payload.data(), payload.size(), m))
        return drop("malformed frame");
    if (!LayoutAllowed(m))
        return drop("parameters do not fit the message");
    if (m.from == 0 || m.from == HWND_BROADCAST)
        return drop("no sender window");
    if (m.msg != WM_DDE_INITIATE &&
        (!c->known.count(m.to) || !IsWindow(m.to) || IsTransportWindow(m.to)))
        return drop("receiver window not in a conversation with this peer");
    for (const WireWord* w : {&m.lo, &m.hi})
        if (w->tag == kWordBlockRef && !c->lent.count(w->value))
            return drop("returned block that was never sent");
    if (m.freeHandle && !c->lent.count(m.freeHandle))
        return drop("release of a block that was never sent");

    if (m.msg == WM_SHOWWINDOW) {
        // Shown without taking the focus from the user, as the other side asked.
        int cmd = m.lo.value;
        if (cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWMINNOACTIVE)
            return drop("show command that is not carried");
        ShowWindow(m.to, cmd);
        return;
    }
    bool carriesBlock = m.lo.tag == kWordBlock || m.hi.tag == kWordBlock;
    if (carriesBlock && heldBy(*c) >= kMaxHeldPerPeer)
        return drop("peer holds too many blocks here");
    const std::size_t blockBytes = m.lo.bytes.size() + m.hi.bytes.size();
    if (carriesBlock && !withinBudget(c, blockBytes))
        return drop("peers hold too much memory here");
    HWND proxy = proxyFor(c, m.from);
    if (!proxy)
        return drop("too many peer windows");

    // Atoms first: a frame refused for its atoms leaves no block behind.
    ATOM atoms[2] = {0, 0};
    const WireWord* words[2] = {&m.lo, &m.hi};
    for (int i = 0; i < 2; ++i)
        if (words[i]->tag == kWordAtom && !words[i]->name.empty()) {
            atoms[i] = localAtom(*c, words[i]->name);
            if (!atoms[i])
                return drop("no atom left for a name");
        }
    WORD local[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const WireWord& w = *words[i];
        switch (w.tag) {
        case kWordRaw: local[i] = w.value; break;
        case kWordAtom: local[i] = atoms[i]; break;
        case kWordBlock:
            local[i] = GlobalFromBytes(UINT(w.flags) | GMEM_MOVEABLE | GMEM_DDESHARE, w.bytes);
            break;
        case kWordBlockRef:
            local[i] = w.value;
            forgetLent(*c, w.value);
            break;
        }
    }
    if (m.freeHandle) {
        GlobalFree(m.freeHandle);
        forgetLent(*c, m.freeHandle);
    }

    Proxy& p = g->proxies[proxy];
    if (m.msg == WM_DDE_POKE && m.lo.tag == kWordBlock) {
        bool release = m.lo.bytes.size() >= 2 && (m.lo.bytes[1] & 0x20);
        p.pokes.emplace(ATOM(local[1]),
                        LentCopy{local[0], m.lo.value, release, GlobalIdentity(local[0]), blockBytes});
        c->heldBytes += blockBytes;
    } else if (m.msg == WM_DDE_EXECUTE && m.hi.tag == kWordBlock) {
        p.executes[local[1]] = LentCommand{m.hi.value, blockBytes};
        c->heldBytes += blockBytes;
    }

    LPARAM lParam = MAKELONG(local[0], local[1]);
    if (m.msg == WM_DDE_INITIATE) {
        p.initiateAt = nowMs();
        p.answeredInit.clear();
        std::vector<HWND> targets;
        EnumTopLevelWindows([&](HWND h) {
            if (!IsTransportWindow(h))
                targets.push_back(h);
        });
        for (HWND h : targets)
            if (IsWindow(h) && IsWindow(proxy))
                SendMessage(h, WM_DDE_INITIATE, proxy, lParam);
        return;
    }
    if ((m.msg == WM_DDE_ACK || m.msg == WM_DDE_DATA) && m.lo.tag == kWordBlock && local[0]) {
        // In the queue's order, through the relay, which lives as long as the transport.
        g->deliveries.push_back(
            Delivery{m.to, m.msg, proxy, lParam, HGLOBAL(local[0]), GlobalIdentity(local[0]), blockBytes, c});
        ++c->queued;
        c->heldBytes += blockBytes;
        PostMessage(g->relay, kDeliver, 0, 0);
        return;
    }
    PostMessage(m.to, m.msg, proxy, lParam);
}

void onReadable(const std::shared_ptr<Connection>& c)
{
    if (c->closed)
        return;
    uint8_t buf[65536];
    for (;;) {
        ssize_t n = ::recv(c->fd, buf, sizeof buf, 0);
        if (n > 0) {
            c->in.insert(c->in.end(), buf, buf + n);
            if (c->in.size() - c->inPos > 2 * kMaxFrame + 8) {
                logLine("peer floods the connection; closed");
                closeLater(c);
                return;
            }
            if (!withinBudget(c, 0))
                return;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        c->eof = true;  // closed by the peer, or an error
        if (c->rd)
            c->rd->setEnabled(false);
        break;
    }
    if (c->parsing)
        return;  // a frame in hand let messages run; its loop takes the rest
    c->parsing = true;
    while (!c->closed) {
        std::size_t avail = c->in.size() - c->inPos;
        if (avail < 4)
            break;
        const uint8_t* p = c->in.data() + c->inPos;
        uint32_t len = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
        if (len == 0 || len > kMaxFrame) {
            ++g->dropped;
            logLine("frame of %u bytes refused; connection closed", unsigned(len));
            closeLater(c);
            break;
        }
        if (avail < 4 + std::size_t(len))
            break;
        std::vector<uint8_t> payload(p + 4, p + 4 + len);
        c->inPos += 4 + len;
        handleFrame(c, payload);
    }
    c->parsing = false;
    if (c->inPos > 0) {
        c->in.erase(c->in.begin(), c->in.begin() + std::ptrdiff_t(c->inPos));
        c->inPos = 0;
    }
    letGoIfLarge(c->in);
    if (c->eof)
        closeLater(c);
}

void onAccept()
{
    if (!g)
        return;
    for (;;) {
        int fd = ::accept4(g->listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (!peerIsUs(fd)) {
            logLine("connection of another user refused");
            ::close(fd);
            continue;
        }
        std::size_t peers = std::size_t(std::count_if(g->conns.begin(), g->conns.end(),
                                                      [](auto& c) { return !c->closed && c->path.empty(); }));
        if (peers >= kMaxPeers) {
            // One line a second at most, however fast a peer knocks.
            ::close(fd);
            ++g->refused;
            if (g->refusedLogAt < 0 || nowMs() - g->refusedLogAt >= 1000) {
                logLine("connection refused: %zu peers are connected already (%d refused)", peers, g->refused);
                g->refused = 0;
                g->refusedLogAt = nowMs();
            }
            continue;
        }
        adopt(fd, {});
    }
}

// ---- Outgoing ------------------------------------------------------------------------------------

std::shared_ptr<Connection> connectTo(const std::string& path)
{
    for (auto& c : g->conns)
        if (!c->closed && c->path == path)
            return c;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The path has to fit with its closing zero: where sun_path has 108 bytes, 107 characters is
    // the longest.
    if (path.size() >= sizeof addr.sun_path)
        return nullptr;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return nullptr;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        // Saved first, because close may overwrite errno.
        int e = errno;
        ::close(fd);
        if (e == ECONNREFUSED)
            ::unlink(path.c_str());  // the socket of a process that has gone
        return nullptr;
    }
    if (!peerIsUs(fd)) {
        logLine("socket of another user ignored: %s", path.c_str());
        ::close(fd);
        return nullptr;
    }
    return adopt(fd, path);
}

std::vector<std::string> peerSockets()
{
    std::vector<std::string> out;
    DIR* d = ::opendir(g->dir.c_str());
    if (!d)
        return out;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        // The name needs something before ".sock", so a file called just ".sock" is passed over.
        if (n.size() <= 5 || n.compare(n.size() - 5, 5, ".sock") != 0)
            continue;
        std::string p = g->dir + "/" + n;
        if (p == g->path)
            continue;
        struct stat st{};
        // lstat does not follow links, so a link to a socket is passed over, as is a socket of
        // another user.
        if (::lstat(p.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != ::getuid())
            continue;
        out.push_back(p);
    }
    ::closedir(d);
    // readdir has no fixed order; sorting makes initiates go out to the peers in the same order
    // each time.
    std::sort(out.begin(), out.end());
    return out;
}

// Atoms travel by name, because each process has its own table and the number would mean something
// else at the other end.
WireWord atomWord(ATOM a)
{
    WireWord w;
    w.tag = kWordAtom;
    w.name = atomName(a);
    return w;
}

WireWord rawWord(WORD v)
{
    WireWord w;
    w.value = v;
    return w;
}

// Sends the contents together with the handle, which the peer gives back in its answer. The low
// byte of GlobalFlags is the lock count and is masked off, as it concerns this process only.
WireWord blockWord(HGLOBAL h)
{
    if (!liveBlock(h))
        return rawWord(0);
    WireWord w;
    w.tag = kWordBlock;
    w.value = h;
    w.flags = uint16_t(GlobalFlags(h) & 0xFF00);
    w.bytes = win::GlobalBytes(h);
    return w;
}

LRESULT relayProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == kDeliver) {
        deliverNext();
        return 0;
    }
    if (msg != WM_DDE_INITIATE || !g)
        return 0;
    HWND from = wParam;
    // An initiate that came in from a peer has a proxy as its sender. Sending it on would pass it
    // round between the processes.
    if (!IsWindow(from) || IsTransportWindow(from))
        return 0;
    WireMessage m;
    m.msg = WM_DDE_INITIATE;
    m.to = HWND_BROADCAST;
    m.from = from;
    m.lo = atomWord(LOWORD(DWORD(lParam)));
    m.hi = atomWord(HIWORD(DWORD(lParam)));
    for (const std::string& path : peerSockets()) {
        auto c = connectTo(path);
        if (!c)
            continue;
        // Noted before sending, because handleFrame drops an answer to a window that is not in
        // known.
        c->known.insert(from);
        sendMessage(c, m);
    }
    return 0;
}

// ShowWindow of a peer's window: the peer is asked to show it.
void showPeerWindow(HWND hwnd, int cmd)
{
    auto it = g->proxies.find(hwnd);
    if (it == g->proxies.end())
        return;
    auto c = it->second.conn.lock();
    if (!c || c->closed)
        return;
    WireMessage m;
    m.msg = WM_SHOWWINDOW;
    m.to = it->second.remote;
    // The relay stands in as sender, since the receiving side drops a frame that names none.
    m.from = g->relay;
    m.lo = rawWord(WORD(cmd));
    m.hi = rawWord(0);
    sendMessage(c, m);
}

LRESULT proxyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_SHOWWINDOW && g) {
        showPeerWindow(hwnd, int(lParam));
        return 0;
    }
    if (msg == kRetire && g) {
        MSG q;
        while (PeekMessage(&q, hwnd, WM_DDE_FIRST, WM_DDE_LAST, PM_REMOVE))
            proxyProc(hwnd, q.message, q.wParam, q.lParam);
        if (auto it = g->proxies.find(hwnd); it != g->proxies.end())
            retireProxy(it);
        DestroyWindow(hwnd);
        return 0;
    }
    if (msg < WM_DDE_FIRST || msg > WM_DDE_LAST || msg == WM_DDE_INITIATE || !g)
        return 0;  // broadcasts reach the peers through the relay
    auto it = g->proxies.find(hwnd);
    if (it == g->proxies.end())
        return 0;
    Proxy& p = it->second;
    auto c = p.conn.lock();
    // Without a connection the message is settled as if it had gone out: the blocks it hands
    // to the peer are freed, those it leaves with its sender stay.
    const bool gone = !c || c->closed;
    HWND from = wParam;
    if (!IsWindow(from) || IsTransportWindow(from)) {
        logLine("message to a peer without a sender window ignored");
        return 0;
    }
    WORD lo = LOWORD(DWORD(lParam)), hi = HIWORD(DWORD(lParam));
    WireMessage m;
    m.msg = uint16_t(msg);
    m.to = p.remote;
    m.from = from;
    std::vector<HGLOBAL> freeAfter;  // blocks handed over to the peer
    switch (msg) {
    case WM_DDE_TERMINATE:
        m.lo = rawWord(lo);
        m.hi = rawWord(hi);
        break;
    case WM_DDE_ACK: {
        bool initAnswer = p.initiateAt >= 0 && nowMs() - p.initiateAt < kInitiateWindowMs &&
                          !p.answeredInit.count(from) && lo >= 0xC000 && hi >= 0xC000 &&
                          !atomName(lo).empty() && !atomName(hi).empty();
        if (initAnswer) {
            p.answeredInit.insert(from);
            m.lo = atomWord(lo);
            m.hi = atomWord(hi);
            break;
        }
        m.lo = blockWord(lo);
        if (m.lo.tag == kWordBlock)
            freeAfter.push_back(lo);  // the status block is the receiver's
        bool positive = m.lo.bytes.size() >= 2 && (m.lo.bytes[1] & 0x80);
        if (auto ex = p.executes.find(hi); ex != p.executes.end()) {
            m.hi.tag = kWordBlockRef;  // the command block goes back to its owner
            m.hi.value = ex->second.origin;
            settled(c, ex->second.size);
            GlobalFree(ex->first);
            p.executes.erase(ex);
        } else {
            m.hi = atomName(hi).empty() ? rawWord(hi) : atomWord(hi);
            if (auto pk = p.pokes.find(hi); pk != p.pokes.end()) {
                if (pk->second.release && positive)
                    m.freeHandle = pk->second.origin;  // the receiver has taken the block
                else
                    freeCopy(pk->second);
                settled(c, pk->second.size);
                p.pokes.erase(pk);
            }
        }
        break;
    }
    case WM_DDE_DATA: {
        m.lo = blockWord(lo);
        m.hi = atomWord(hi);
        bool release = m.lo.bytes.size() >= 2 && (m.lo.bytes[1] & 0x20);
        if (m.lo.tag == kWordBlock) {
            if (release)
                freeAfter.push_back(lo);
            else if (!gone)
                noteLent(*c, lo);
        }
        break;
    }
    case WM_DDE_REQUEST:
        m.lo = rawWord(lo);
        m.hi = atomWord(hi);
        break;
    case WM_DDE_POKE:
        m.lo = blockWord(lo);
        m.hi = atomWord(hi);
        if (m.lo.tag == kWordBlock && !gone)
            noteLent(*c, lo);
        break;
    case WM_DDE_EXECUTE:
        m.lo = rawWord(lo);
        m.hi = blockWord(hi);
        if (m.hi.tag == kWordBlock && !gone)
            noteLent(*c, hi);
        break;
    default:
        logLine("message %u is not carried to peers", unsigned(msg));
        return 0;
    }
    if (!gone) {
        c->known.insert(from);
        sendMessage(c, m);
    }
    // Handed over: sent, or lost with a connection that has gone or breaks while it is sent.
    for (HGLOBAL h : freeAfter)
        GlobalFree(h);
    return 0;
}

// Makes the directory or takes an existing one, but only a real directory of this user that is
// closed to others: 0700 passes, while 0755 leaves bits under 077 and is refused. A link fails
// too, since lstat looks at the link itself.
bool makePrivateDir(const std::string& dir)
{
    if (dir.empty())
        return false;
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st{};
    if (::lstat(dir.c_str(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

// Without a slash among the allowed characters the name cannot lead out of the directory, and with
// no leading dot it is neither hidden nor "..".
bool validName(const std::string& n)
{
    if (n.empty() || n.size() > 64 || n[0] == '.')
        return false;
    return std::all_of(n.begin(), n.end(), [](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-' ||
               ch == '_' || ch == '.';
    });
}

// The socket's path for RemoveSocketFile, which must not allocate, and the process that made
// it: a child that inherited the handlers leaves its parent's socket alone.
char g_socketPath[sizeof(sockaddr_un::sun_path)] = {};
pid_t g_socketOwner = 0;

void removeOwnSocket()
{
    if (::getpid() == g_socketOwner)
        RemoveSocketFile();
}

// Removes the socket file, then restores the default action and raises the signal again, so the
// process still ends by that signal as its parent expects. The raised signal is blocked while this
// handler runs and takes effect when it returns.
void removeOnSignal(int sig)
{
    removeOwnSocket();
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

void removeAtExit() { removeOwnSocket(); }

void installCleanup()
{
    // Handlers are installed once per process, however often the transport is stopped and started
    // again.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    std::atexit(removeAtExit);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction now{}, before{};
        if (::sigaction(sig, nullptr, &before) != 0 || before.sa_handler == SIG_IGN)
            continue;  // a signal the process was told to ignore stays ignored
        if (before.sa_handler != SIG_DFL)
            continue;  // someone else handles it
        now.sa_handler = removeOnSignal;
        sigemptyset(&now.sa_mask);
        ::sigaction(sig, &now, nullptr);
    }
}

// Sockets of processes that have gone: nothing accepts on them any more.
void removeStaleSockets(const std::string& dir, const std::string& own)
{
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return;
    // The names are collected first and removed after the directory is closed, so the listing does
    // not change while it is read.
    std::vector<std::string> stale;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n.size() <= 5 || n.compare(n.size() - 5, 5, ".sock") != 0)
            continue;
        std::string p = dir + "/" + n;
        struct stat st{};
        if (p == own || ::lstat(p.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != ::getuid())
            continue;
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        if (p.size() >= sizeof addr.sun_path)
            continue;
        std::memcpy(addr.sun_path, p.c_str(), p.size() + 1);
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            continue;
        // Only a refused connection proves that nobody listens. After any other error, such as a
        // full queue of a busy process, the file stays.
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 && errno == ECONNREFUSED)
            stale.push_back(p);
        ::close(fd);
    }
    ::closedir(d);
    for (auto& p : stale)
        ::unlink(p.c_str());
}

}  // namespace

void RemoveSocketFile()
{
    if (g_socketPath[0])
        ::unlink(g_socketPath);
    // With the path cleared a second call does nothing, so stopping and the later exit handler do
    // not get in each other's way.
    g_socketPath[0] = 0;
}

std::string DefaultDirectory()
{
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    std::string dir;
    struct stat st{};
    // Without a usable runtime directory the path under /tmp carries the user's number, so two
    // users do not meet there. Answers an empty string when the directory is not private.
    if (xdg && *xdg && ::stat(xdg, &st) == 0 && S_ISDIR(st.st_mode))
        dir = std::string(xdg) + "/zupgraf-dde";
    else
        dir = "/tmp/zupgraf-dde-" + std::to_string(::getuid());
    return makePrivateDir(dir) ? dir : std::string();
}

// Answers true at once when the transport already runs, whatever name and directory are given.
// Otherwise g is set only after the socket listens, so a failure on the way leaves no half-started
// State.
bool StartTransport(const std::string& nameGiven, const std::string& directory)
{
    if (g)
        return true;
    if (!QCoreApplication::instance()) {
        logLine("no event loop; transport not started");
        return false;
    }
    std::string dir = directory.empty() ? DefaultDirectory() : directory;
    if (!makePrivateDir(dir)) {
        logLine("directory %s is missing or not private; transport not started", dir.c_str());
        return false;
    }
    std::string name = nameGiven.empty() ? std::to_string(::getpid()) : nameGiven;
    if (!validName(name)) {
        logLine("socket name \"%s\" refused", name.c_str());
        return false;
    }
    std::string path = dir + "/" + name + ".sock";
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) {
        logLine("socket path too long: %s", path.c_str());
        return false;
    }
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);

    struct stat st{};
    if (::lstat(path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            logLine("%s is no socket; transport not started", path.c_str());
            return false;
        }
        // bind fails on an existing file even when nobody listens, so the old socket is tried
        // first: an answer means that another process uses the name, anything else that the file
        // can go.
        int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        bool inUse = probe >= 0 && ::connect(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        if (probe >= 0)
            ::close(probe);
        if (inUse) {
            logLine("socket %s is in use", path.c_str());
            return false;
        }
        ::unlink(path.c_str());
    }
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // The mode is narrowed before listen, so no connection is taken while wider permissions hold.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::chmod(path.c_str(), 0600) != 0 ||
        ::listen(fd, 16) != 0) {
        logLine("socket %s: %s", path.c_str(), std::strerror(errno));
        ::close(fd);
        ::unlink(path.c_str());
        return false;
    }
    removeStaleSockets(dir, path);
    installCleanup();
    // Until the path and then the owner are set, the exit and signal handlers remove nothing.
    std::memcpy(g_socketPath, path.c_str(), path.size() + 1);
    g_socketOwner = ::getpid();
    g = new State;
    g->dir = dir;
    g->path = path;
    g->listenFd = fd;
    g->accept = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(g->accept.get(), &QSocketNotifier::activated, [] { onAccept(); });
    g->relay = CreateMessageWindow(relayProc);
    return true;
}

void StopTransport()
{
    if (!g)
        return;
    // A copy, because closeConnection erases from g->conns.
    auto conns = g->conns;
    for (auto& c : conns)
        closeConnection(c);
    for (auto& d : g->deliveries)
        freeUntaken(d);
    g->deliveries.clear();
    // closeConnection has only posted kRetire to the proxies, and those messages would come too
    // late. They are retired here at once, from a separate list because retireProxy erases from
    // the map.
    std::vector<HWND> retiring;
    for (auto& [h, p] : g->proxies)
        retiring.push_back(h);
    for (HWND h : retiring) {
        if (auto it = g->proxies.find(h); it != g->proxies.end())
            retireProxy(it);
        DestroyWindow(h);
    }
    g->accept.reset();
    ::close(g->listenFd);
    RemoveSocketFile();
    // The relay goes last, with g already null, so whatever its procedure receives while it is
    // destroyed finds no transport.
    HWND relay = g->relay;
    g->relay = 0;
    delete g;
    g = nullptr;
    if (relay)
        DestroyWindow(relay);
}

bool TransportRunning() { return g != nullptr; }
std::string TransportSocketPath() { return g ? g->path : std::string(); }

// True for the relay and for each proxy, including one that is waiting to retire. Broadcasts and
// sender checks use it to keep peers' messages from going out again.
bool IsTransportWindow(HWND hwnd)
{
    return g && hwnd && (hwnd == g->relay || g->proxies.count(hwnd));
}

int DroppedFrames() { return g ? g->dropped : 0; }

std::size_t HeldBytes()
{
    std::size_t n = 0;
    if (g)
        for (auto& c : g->conns)
            n += holding(*c);
    return n;
}

int ConnectionCount()
{
    if (!g)
        return 0;
    // Connections marked closed that still wait for their timer are not counted.
    return int(std::count_if(g->conns.begin(), g->conns.end(), [](auto& c) { return !c->closed; }));
}

}  // namespace win::dde
