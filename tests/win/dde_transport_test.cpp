// The DDE transport: its frame codec, its private directory, and a peer that speaks the wire
// format over a real socket (a plain socket of the test, so every byte is seen).
#include "platform/win/atoms.h"
#include "platform/win/dde_transport.h"
#include "platform/win/globalmem.h"
#include "platform/win/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace win::dde;

namespace {

WireWord raw(uint16_t v)
{
    WireWord w;
    w.value = v;
    return w;
}
// An atom travels by its name; the number it has in one process is not sent.
WireWord atom(const std::string& n)
{
    WireWord w;
    w.tag = kWordAtom;
    w.name = n;
    return w;
}
// The sender's handle travels with the bytes, so that an answer can name the block again, by a
// reference or as the handle to free.
WireWord block(uint16_t h, std::vector<uint8_t> bytes)
{
    WireWord w;
    w.tag = kWordBlock;
    w.value = h;
    w.flags = 0x2000;
    w.bytes = std::move(bytes);
    return w;
}
// Only a handle, without bytes: it points to a block that the receiving side sent earlier, as in
// the answer to an execute.
WireWord ref(uint16_t h)
{
    WireWord w;
    w.tag = kWordBlockRef;
    w.value = h;
    return w;
}
// freeHandle keeps its default here; tests that hand a block back set it afterwards.
WireMessage message(uint16_t msg, uint16_t to, uint16_t from, WireWord lo, WireWord hi)
{
    WireMessage m;
    m.msg = msg;
    m.to = to;
    m.from = from;
    m.lo = std::move(lo);
    m.hi = std::move(hi);
    return m;
}

}  // namespace

TEST(DdeWire, MessagesSurviveTheCodec)
{
    WireMessage m = message(WM_DDE_POKE, 0x0123, 0x0456, block(0x0201, {1, 2, 3, 0}), atom("SETDATA"));
    m.freeHandle = 0;
    std::vector<uint8_t> frame = EncodeFrame(m);
    ASSERT_GE(frame.size(), 4u);
    // The prefix is the payload's length, low byte first, without its own four bytes. The top byte
    // is widened before the shift, so that a value from 128 up does not run into the sign bit of
    // an int.
    uint32_t len = frame[0] | (frame[1] << 8) | (frame[2] << 16) | (uint32_t(frame[3]) << 24);
    EXPECT_EQ(len, frame.size() - 4);
    WireMessage back;
    ASSERT_TRUE(DecodeMessage(frame.data() + 4, len, back));
    EXPECT_EQ(back.msg, m.msg);
    EXPECT_EQ(back.to, m.to);
    EXPECT_EQ(back.from, m.from);
    EXPECT_EQ(back.lo.tag, kWordBlock);
    EXPECT_EQ(back.lo.value, 0x0201);
    EXPECT_EQ(back.lo.bytes, m.lo.bytes);
    EXPECT_EQ(back.hi.name, "SETDATA");

    // Every shortened payload, a trailing byte, a wrong version and an unknown tag are refused.
    std::vector<uint8_t> payload = EncodeMessage(m);
    // Each cut from 0 bytes to one short of the whole is tried, so the decoder has to check the
    // remaining length before each field it reads.
    for (std::size_t n = 0; n < payload.size(); ++n)
        EXPECT_FALSE(DecodeMessage(payload.data(), n, back)) << n;
    std::vector<uint8_t> longer = payload;
    longer.push_back(0);
    EXPECT_FALSE(DecodeMessage(longer.data(), longer.size(), back));
    std::vector<uint8_t> version = payload;
    version[0] = 2;
    EXPECT_FALSE(DecodeMessage(version.data(), version.size(), back));
    std::vector<uint8_t> tag = payload;
    tag[8] = 7;  // the low word's tag
    EXPECT_FALSE(DecodeMessage(tag.data(), tag.size(), back));
    // The length 3 is given because the string would otherwise end at the zero. Such a name can be
    // encoded but must not be decoded.
    std::vector<uint8_t> nul = EncodeMessage(message(WM_DDE_REQUEST, 1, 2, raw(1), atom(std::string("A\0B", 3))));
    EXPECT_FALSE(DecodeMessage(nul.data(), nul.size(), back));
}

TEST(DdeWire, EachMessageCarriesOnlyItsOwnLayout)
{
    // Pairs a message with the expected verdict; no window or socket is involved. In the status
    // blocks the first two bytes are a word with the low byte first, so {0, 0x80, 0} is 0x8000, a
    // positive answer. In poke and data blocks the next two bytes are the clipboard format, here 1
    // for CF_TEXT, and the value follows.
    struct Case {
        WireMessage m;
        bool ok;
    } cases[] = {
        {message(WM_DDE_INITIATE, 0xFFFF, 1, atom("a"), atom("b")), true},
        {message(WM_DDE_INITIATE, 0x0300, 1, atom("a"), atom("b")), false},  // only as a broadcast
        {message(WM_DDE_INITIATE, 0xFFFF, 1, raw(0xC001), atom("b")), false},
        {message(WM_DDE_ACK, 5, 1, atom("a"), atom("b")), true},
        {message(WM_DDE_ACK, 5, 1, block(9, {0, 0x80, 0}), atom("ITEM")), true},
        {message(WM_DDE_ACK, 5, 1, block(9, {0, 0, 0}), ref(0x0200)), true},
        {message(WM_DDE_ACK, 5, 1, raw(0), atom("ITEM")), true},
        {message(WM_DDE_ACK, 5, 1, raw(0x0207), atom("ITEM")), false},  // a handle must come as a block
        {message(WM_DDE_POKE, 5, 1, block(9, {0, 0, 1, 0, 0}), atom("X")), true},
        {message(WM_DDE_POKE, 5, 1, block(9, {0, 0, 1, 0, 0}), raw(3)), false},
        {message(WM_DDE_POKE, 5, 1, ref(9), atom("X")), false},
        {message(WM_DDE_EXECUTE, 5, 1, raw(0), block(9, {0})), true},
        {message(WM_DDE_EXECUTE, 5, 1, raw(0), atom("X")), false},
        {message(WM_DDE_REQUEST, 5, 1, raw(1), atom("X")), true},
        {message(WM_DDE_DATA, 5, 1, block(9, {0, 0x30, 1, 0, 0}), atom("X")), true},
        {message(WM_DDE_TERMINATE, 5, 1, raw(0), raw(0)), true},
        {message(WM_DDE_ADVISE, 5, 1, block(9, {0}), atom("X")), false},
        {message(WM_PAINT, 5, 1, raw(0), raw(0)), false},
    };
    for (auto& c : cases)
        EXPECT_EQ(LayoutAllowed(c.m), c.ok) << c.m.msg << " " << int(c.m.lo.tag) << " " << int(c.m.hi.tag);
    // The same poke is allowed in the table above, so the handle to free is the only reason for
    // the refusal.
    WireMessage freeing = message(WM_DDE_POKE, 5, 1, block(9, {0, 0, 1, 0, 0}), atom("X"));
    freeing.freeHandle = 0x0201;  // only an acknowledgement may hand a block back
    EXPECT_FALSE(LayoutAllowed(freeing));
}

namespace {

// Both ends of the socket live in this one thread, so the transport gets to work only when
// SysRefresh is called. Without a condition the full time is spent, which is what a test needs to
// show that something does not happen. With one, it is asked after each refresh and ends the wait
// early.
void pumpFor(int ms, const std::function<bool()>& done = {})
{
    auto t0 = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - t0 < std::chrono::milliseconds(ms)) {
        SysRefresh();
        if (done && done())
            return;
        ::usleep(1000);
    }
}

// A socket peer of the test: frames in and out, every wait bounded.
struct Peer {
    // -1 means no socket, so the destructor closes nothing for a peer that never connected.
    int fd = -1;
    // Bytes received but not yet used up: the start of a frame, or frames that came together with
    // an earlier one.
    std::vector<uint8_t> in;

    bool connectTo(const std::string& path)
    {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
        return ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    void sendBytes(const std::vector<uint8_t>& b) { ASSERT_EQ(::send(fd, b.data(), b.size(), 0), ssize_t(b.size())); }
    // Sends what may be more than the socket takes at once, pumping meanwhile (each turn calls
    // turn()); false when the other side closes the connection first.
    bool push(const std::vector<uint8_t>& b, const std::function<void()>& turn = {})
    {
        std::size_t done = 0;
        auto t0 = std::chrono::steady_clock::now();
        while (done < b.size() && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(20)) {
            ssize_t n = ::send(fd, b.data() + done, b.size() - done, MSG_NOSIGNAL);
            if (n > 0) {
                done += std::size_t(n);
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
                return false;
            SysRefresh();
            if (turn)
                turn();
        }
        return done == b.size();
    }
    void send(const WireMessage& m) { sendBytes(EncodeFrame(m)); }
    // The next frame, pumping the window layer meanwhile; false after ms without one.
    bool next(WireMessage& out, int ms = 2000)
    {
        bool got = false;
        pumpFor(ms, [&] {
            uint8_t buf[4096];
            ssize_t n;
            while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0)
                in.insert(in.end(), buf, buf + n);
            if (in.size() < 4)
                return false;
            uint32_t len = in[0] | (in[1] << 8) | (in[2] << 16) | (uint32_t(in[3]) << 24);
            if (in.size() < 4 + len)
                return false;
            got = DecodeMessage(in.data() + 4, len, out);
            in.erase(in.begin(), in.begin() + 4 + len);
            return true;
        });
        return got;
    }
    bool closedByOtherSide(int ms = 1000)
    {
        bool closed = false;
        pumpFor(ms, [&] {
            uint8_t b;
            ssize_t n = ::recv(fd, &b, 1, 0);
            closed = n == 0;
            return closed;
        });
        return closed;
    }
    ~Peer()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Puts the transport and a server window on one side and the bare socket peer on the other, all in
// one process. What the peer sends reaches the window during a pump; the window's answers go
// through the proxy back to the socket.
class Transport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test runs at the same time apart.
        dir = fs::path("/tmp") / ("zddt" + std::to_string(::getpid()));
        fs::remove_all(dir);
        ASSERT_TRUE(StartTransport("me", dir.string()));
        // A server window of this process: it answers initiates, pokes and executes.
        server = CreateMessageWindow([this](HWND self, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
            seen.push_back(msg);
            if (msg == WM_SHOWWINDOW)
                shown.push_back(int(l));
            // The low word holds the service atom and the high word the topic. Another service
            // gets no answer, and the acknowledgement returns the same two atoms.
            if (msg == WM_DDE_INITIATE && GlobalGetAtomName(LOWORD(DWORD(l))) == "svc") {
                peerWindow = w;
                PostMessage(w, WM_DDE_ACK, self, l);
            }
            if (msg == WM_DDE_POKE || msg == WM_DDE_EXECUTE) {
                // A poke has its data in the low word and the item in the high word; an execute
                // has its command block in the high word.
                HGLOBAL data = msg == WM_DDE_POKE ? LOWORD(DWORD(l)) : HIWORD(DWORD(l));
                auto bytes = win::GlobalBytes(data);
                received.assign(bytes.begin(), bytes.end());
                HGLOBAL st = GlobalAlloc(0x2042, 3);
                // Byte 1 is the high byte of the status word, so 0x80 there makes 0x8000, the bit
                // for a positive answer.
                static_cast<uint8_t*>(GlobalLock(st))[1] = 0x80;
                GlobalUnlock(st);
                // The high word goes back as it came: the item atom for a poke, the command
                // block's handle for an execute.
                PostMessage(w, WM_DDE_ACK, self, MAKELONG(st, HIWORD(DWORD(l))));
            }
            return 0;
        });
        ASSERT_TRUE(peer.connectTo(TransportSocketPath()));
    }
    void TearDown() override
    {
        // The window goes first because its procedure writes into this fixture. The directory goes
        // last, after the transport has taken its socket out of it.
        DestroyWindow(server);
        StopTransport();
        fs::remove_all(dir);
    }

    fs::path dir;
    HWND server = 0;
    // Each message that reached the server window, in order; the drop tests look here for what
    // must not have arrived.
    std::vector<UINT> seen;
    std::vector<int> shown;  // show commands that reached the server window
    HWND peerWindow = 0;     // the proxy of the peer's window
    // The bytes of the last poke or execute. The broadcast test stores the answered names here
    // instead.
    std::string received;
    Peer peer;
};

}  // namespace

TEST(TransportDirectory, OnlyAPrivateDirectoryOfOurs)
{
    fs::path d = fs::path("/tmp") / ("zddp" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directory(d);
    // Group access alone has to be enough for a refusal, although the directory belongs to this
    // user.
    fs::permissions(d, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec,
                    fs::perm_options::replace);
    EXPECT_FALSE(StartTransport("x", d.string()));
    EXPECT_FALSE(TransportRunning());
    fs::remove_all(d);

    // A missing one is made, closed to others; the socket goes with the transport.
    ASSERT_TRUE(StartTransport("x", d.string()));
    struct stat st{};
    ASSERT_EQ(::stat(d.c_str(), &st), 0);
    // The mask takes off the file type bits, leaving the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(fs::exists(d / "x.sock"));
    // Passes whether the second start is refused or merely answers true, as long as no second
    // socket appears.
    EXPECT_FALSE(StartTransport("y", d.string()) && fs::exists(d / "y.sock"));  // one per process
    StopTransport();
    EXPECT_FALSE(fs::exists(d / "x.sock"));
    // A name with a path in it would put the socket outside the directory.
    EXPECT_FALSE(StartTransport("../x", d.string()));
    fs::remove_all(d);
}

TEST(TransportDirectory, SocketsOfGoneProcessesAreClearedAtTheStart)
{
    fs::path d = fs::path("/tmp") / ("zdds" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directory(d);
    fs::permissions(d, fs::perms::owner_all, fs::perm_options::replace);
    // bind creates the socket file and close does not remove it, so without listening the file is
    // left as a dead process leaves it. The descriptor returned in that case is already closed and
    // must not be used.
    auto bound = [&](const char* name, bool listening) {
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::string p = (d / name).string();
        std::memcpy(a.sun_path, p.c_str(), p.size() + 1);
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        if (listening)
            EXPECT_EQ(::listen(fd, 4), 0);
        else
            ::close(fd);
        return fd;
    };
    bound("4711.sock", false);  // its process has ended without removing it
    // This descriptor has to stay open across StartTransport, or the socket would be as dead as
    // the first one.
    int live = bound("4712.sock", true);
    ASSERT_TRUE(StartTransport("me", d.string()));
    EXPECT_FALSE(fs::exists(d / "4711.sock"));
    EXPECT_TRUE(fs::exists(d / "4712.sock"));
    StopTransport();
    ::close(live);
    fs::remove_all(d);
}

// A child of the process does not take its parent's socket with it when a signal ends it.
TEST(TransportDirectory, AChildEndedByASignalLeavesItsParentsSocket)
{
    fs::path d = fs::path("/tmp") / ("zddk" + std::to_string(::getpid()));
    fs::remove_all(d);
    ASSERT_TRUE(StartTransport("me", d.string()));
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child has a copy of the parent's transport state when the signal hits it. If it survived
    // the signal, _exit would end it without running exit handlers, and the status check below
    // would fail.
    if (child == 0) {
        ::kill(::getpid(), SIGTERM);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child must really die of the signal; cleaning up must not turn it into a normal exit.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    EXPECT_TRUE(fs::exists(TransportSocketPath()));
    StopTransport();
    fs::remove_all(d);
}

TEST_F(Transport, APeerConnectsPokesAndExecutes)
{
    // The baseline for the block counts below, taken before the first frame is sent.
    std::size_t blocks = win::GlobalBlockCount();
    // 0xFFFF addresses all windows. 0x0999 is a number the test made up for the peer's window; the
    // answers must come back to it.
    peer.send(message(WM_DDE_INITIATE, 0xFFFF, 0x0999, atom("svc"), atom("top")));
    WireMessage r;
    ASSERT_TRUE(peer.next(r));
    EXPECT_EQ(r.msg, WM_DDE_ACK);
    EXPECT_EQ(r.to, 0x0999);
    EXPECT_EQ(r.from, server);
    EXPECT_EQ(r.lo.name, "svc");
    EXPECT_EQ(r.hi.name, "top");

    // Status word 0, format 1, then the text "hi" with its zeros. Byte 1 is changed below to set
    // the release bit, 0x2000 in the status word.
    std::vector<uint8_t> poke{0, 0, 1, 0, 'h', 'i', 0, 0};
    peer.send(message(WM_DDE_POKE, server, 0x0999, block(0x0444, poke), atom("ITEM")));
    ASSERT_TRUE(peer.next(r));
    EXPECT_EQ(r.msg, WM_DDE_ACK);
    EXPECT_EQ(received, std::string(poke.begin(), poke.end()));
    ASSERT_EQ(r.lo.tag, kWordBlock);
    EXPECT_EQ(r.lo.bytes, (std::vector<uint8_t>{0, 0x80, 0}));
    EXPECT_EQ(r.hi.name, "ITEM");
    EXPECT_EQ(r.freeHandle, 0);  // no release bit: the poke block stays the peer's
    EXPECT_EQ(win::GlobalBlockCount(), blocks);  // our copy and the status block are gone

    // The release bit and a positive answer: the peer is told to free its block.
    poke[1] = 0x20;
    peer.send(message(WM_DDE_POKE, server, 0x0999, block(0x0445, poke), atom("ITEM")));
    ASSERT_TRUE(peer.next(r));
    // The handle differs from the first poke's 0x0444, so an answer that named the older block
    // would show.
    EXPECT_EQ(r.freeHandle, 0x0445);

    // An execute's command block comes back as the peer's own handle.
    peer.send(message(WM_DDE_EXECUTE, server, 0x0999, raw(0), block(0x0555, {'x', 0})));
    ASSERT_TRUE(peer.next(r));
    EXPECT_EQ(r.msg, WM_DDE_ACK);
    ASSERT_EQ(r.hi.tag, kWordBlockRef);
    EXPECT_EQ(r.hi.value, 0x0555);
    EXPECT_EQ(win::GlobalBlockCount(), blocks + 1);  // the copy that the server took over
    EXPECT_EQ(DroppedFrames(), 0);
}

// The frame's "show the companion program" reaches the peer; a peer may show our window of the
// conversation, without taking the focus, and nothing else.
TEST_F(Transport, ShowWindowTravelsBothWays)
{
    peer.send(message(WM_DDE_INITIATE, 0xFFFF, 0x0999, atom("svc"), atom("top")));
    WireMessage r;
    ASSERT_TRUE(peer.next(r));
    ASSERT_TRUE(IsTransportWindow(peerWindow));
    // The proxy has nothing of its own to show; the command travels as a frame to the window
    // number that the peer gave.
    ShowWindow(peerWindow, SW_SHOWNA);
    ASSERT_TRUE(peer.next(r));
    EXPECT_EQ(r.msg, WM_SHOWWINDOW);
    EXPECT_EQ(r.to, 0x0999);
    EXPECT_EQ(r.lo.value, SW_SHOWNA);

    for (int cmd : {SW_SHOWNA, SW_HIDE, SW_SHOWMAXIMIZED})
        peer.send(message(WM_SHOWWINDOW, server, 0x0999, raw(uint16_t(cmd)), raw(0)));
    // No condition here: the wait must run out to show that the other two commands do not arrive.
    pumpFor(200);
    EXPECT_EQ(shown, std::vector<int>{SW_SHOWNA});
    EXPECT_EQ(DroppedFrames(), 2);
}

TEST_F(Transport, FramesOutsideTheRulesAreDropped)
{
    // The offset of 10000 tells this window's messages from the server's, as both write into the
    // same list.
    HWND bystander = CreateMessageWindow([this](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
        seen.push_back(msg + 10000);
        return 0;
    });
    // To a window that has had nothing to do with this peer.
    peer.send(message(WM_DDE_POKE, bystander, 0x0999, block(1, {0, 0, 1, 0, 0}), atom("X")));
    // A block handle of ours that we never sent, and a release of one.
    peer.send(message(WM_DDE_INITIATE, 0xFFFF, 0x0999, atom("svc"), atom("top")));
    WireMessage r;
    ASSERT_TRUE(peer.next(r));
    // Allocated here and never sent to the peer, so the peer has no right to name it, as a
    // reference or as a handle to free.
    HGLOBAL mine = GlobalAlloc(0x2042, 4);
    peer.send(message(WM_DDE_ACK, server, 0x0999, raw(0), ref(mine)));
    WireMessage freeing = message(WM_DDE_ACK, server, 0x0999, raw(0), atom("X"));
    freeing.freeHandle = mine;
    peer.send(freeing);
    // A payload that does not parse.
    peer.sendBytes({2, 0, 0, 0, 1, 1});
    pumpFor(200);
    // The poke to the bystander, the reference, the release and the unreadable payload.
    EXPECT_EQ(DroppedFrames(), 4);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), WM_DDE_POKE + 10000), 0);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), UINT(WM_DDE_ACK)), 0);
    EXPECT_NE(GlobalFlags(mine), 0x8000u);  // still ours
    EXPECT_EQ(ConnectionCount(), 1);

    // A length beyond the limit ends the connection.
    uint32_t big = uint32_t(kMaxFrame + 1);
    // Only the length is sent. The connection has to end on that alone, without waiting for the
    // bytes it announces.
    peer.sendBytes({uint8_t(big), uint8_t(big >> 8), uint8_t(big >> 16), uint8_t(big >> 24)});
    EXPECT_TRUE(peer.closedByOtherSide());
    EXPECT_EQ(ConnectionCount(), 0);
    GlobalFree(mine);
    DestroyWindow(bystander);
}

TEST_F(Transport, ABroadcastReachesOtherProcessesAndProxiesAnswer)
{
    // A second "process": a listening socket in the same directory.
    std::string other = (dir / "other.sock").string();
    // This socket appears after StartTransport has run, so the broadcast has to find it in the
    // directory at the time of sending.
    int lfd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, other.c_str(), other.size() + 1);
    ASSERT_EQ(::bind(lfd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(lfd, 4), 0);

    HWND client = CreateMessageWindow([this](HWND, UINT msg, WPARAM, LPARAM l) -> LRESULT {
        if (msg == WM_DDE_ACK)
            received = GlobalGetAtomName(LOWORD(DWORD(l))) + "|" + GlobalGetAtomName(HIWORD(DWORD(l)));
        return 0;
    });
    ATOM s = GlobalAddAtom("remote"), t = GlobalAddAtom("topic");
    SendMessage(HWND_BROADCAST, WM_DDE_INITIATE, client, MAKELONG(s, t));

    Peer remote;
    // There is no pump between the broadcast and this call, and the listening socket does not
    // block, so the connection must already stand when SendMessage returns.
    remote.fd = ::accept4(lfd, nullptr, nullptr, SOCK_NONBLOCK);
    ASSERT_GE(remote.fd, 0);
    WireMessage r;
    ASSERT_TRUE(remote.next(r));
    EXPECT_EQ(r.msg, WM_DDE_INITIATE);
    EXPECT_EQ(r.to, 0xFFFF);
    EXPECT_EQ(r.from, client);
    EXPECT_EQ(r.lo.name, "remote");
    EXPECT_EQ(r.hi.name, "topic");

    // The remote server answers; the client sees it from a proxy.
    remote.send(message(WM_DDE_ACK, client, 0x0AAA, atom("remote"), atom("topic")));
    // Ends as soon as the client window has stored the two names; the check below fails if the
    // second runs out.
    pumpFor(1000, [&] { return !received.empty(); });
    EXPECT_EQ(received, "remote|topic");

    GlobalDeleteAtom(s);
    GlobalDeleteAtom(t);
    DestroyWindow(client);
    ::close(lfd);
}

TEST_F(Transport, AnotherUsersConnectionIsRefused)
{
    // Only root can change to another user in the child.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs to run a peer under another user";
    // Open the way to the socket, so that only the peer check stands in between.
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::replace);
    std::string path = TransportSocketPath();
    ::chmod(path.c_str(), 0666);
    // Encoded before the fork, so the child has little left to do but system calls.
    std::vector<uint8_t> frame = EncodeFrame(message(WM_DDE_INITIATE, 0xFFFF, 0x0999, atom("svc"), atom("top")));
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group is changed first, because after setuid the process may no longer change it.
        // The exit codes tell the parent where the child stopped: 90 here, 91 at the connect, 92
        // when nothing happened in 3 seconds, 93 when it was answered.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(90);
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            ::_exit(91);
        if (::write(fd, frame.data(), frame.size()) < 0)
            ::_exit(0);  // already closed on us
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 3000) <= 0)
            ::_exit(92);
        // End of stream or an error counts as refused; a byte received means that the transport
        // has talked to this user.
        uint8_t b;
        ::_exit(::read(fd, &b, 1) <= 0 ? 0 : 93);
    }
    int status = -1;
    auto t0 = std::chrono::steady_clock::now();
    // The parent has to keep pumping while the child waits, since the transport does its work in
    // SysRefresh; a blocking waitpid would hold up both.
    while (std::chrono::steady_clock::now() - t0 < std::chrono::seconds(10)) {
        SysRefresh();
        if (::waitpid(child, &status, WNOHANG) == child)
            break;
        ::usleep(2000);
    }
    // 0 means the child is still running after 10 seconds. If the loop has already collected it,
    // waitpid gives -1 here and status keeps the loop's result. A killed child fails the WIFEXITED
    // check below.
    if (::waitpid(child, nullptr, WNOHANG) == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Being cut off is not enough: the initiate that the child wrote must not have reached the
    // server window either.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), UINT(WM_DDE_INITIATE)), 0);
    EXPECT_EQ(ConnectionCount(), 1);  // the test's own peer
}

// However many peers come and whatever they send, what they make this process hold is bounded:
// the socket takes kMaxPeers connections at one time, and past the budget the connection that
// holds the most goes, while a client with one poke waiting and peers with half a frame stay.
TEST_F(Transport, PeersAreBoundedInNumberAndInWhatTheyMakeUsHold)
{
    // A window that answers initiates and never a poke: the copy of every poke stays here.
    HWND silent = CreateMessageWindow([](HWND self, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
        if (msg == WM_DDE_INITIATE && GlobalGetAtomName(LOWORD(DWORD(l))) == "still")
            PostMessage(w, WM_DDE_ACK, self, l);
        return 0;
    });
    auto initiate = [&](Peer& p, uint16_t me) {
        p.send(message(WM_DDE_INITIATE, 0xFFFF, me, atom("still"), atom("top")));
        WireMessage r;
        return p.next(r) && r.msg == WM_DDE_ACK && r.from == silent;
    };
    auto poke = [&](uint16_t me, uint16_t handle, std::size_t size) {
        return EncodeFrame(message(WM_DDE_POKE, silent, me, block(handle, std::vector<uint8_t>(size, 'x')), atom("X")));
    };

    std::vector<std::unique_ptr<Peer>> others;
    for (std::size_t i = 1; i < kMaxPeers; ++i) {
        others.push_back(std::make_unique<Peer>());
        ASSERT_TRUE(others.back()->connectTo(TransportSocketPath()));
    }
    pumpFor(2000, [] { return ConnectionCount() == int(kMaxPeers); });
    ASSERT_EQ(ConnectionCount(), int(kMaxPeers));
    testing::internal::CaptureStderr();
    Peer refused;
    ASSERT_TRUE(refused.connectTo(TransportSocketPath()));  // the listen backlog takes it
    EXPECT_TRUE(refused.closedByOtherSide());
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("connection refused"), std::string::npos) << log;
    EXPECT_EQ(ConnectionCount(), int(kMaxPeers));

    std::size_t most = 0;
    auto watch = [&] { most = std::max(most, HeldBytes()); };
    // The client: one poke of 3 MiB that waits for its answer.
    Peer& client = *others[0];
    ASSERT_TRUE(initiate(client, 0x0C01));
    ASSERT_TRUE(client.push(poke(0x0C01, 0x0101, 3u << 20), watch));
    // Peers that have sent most of a frame of the largest size and stop there.
    for (std::size_t i = 1; i < 10; ++i) {
        std::vector<uint8_t> half = EncodeFrame(message(WM_DDE_POKE, silent, 0x0C02, block(1, std::vector<uint8_t>(kMaxFrame - 64)), atom("X")));
        half.resize(half.size() - 100);
        ASSERT_TRUE(others[i]->push(half, watch)) << i;
    }
    pumpFor(100);
    EXPECT_GT(HeldBytes(), 38u << 20);

    // A peer that pokes and pokes: it is the one that holds the most when the budget runs out.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(initiate(peer, 0x0999));
    bool cut = false;
    for (uint16_t h = 0x0200; h < 0x0200 + 64 && !cut; ++h)
        cut = !peer.push(poke(0x0999, h, 1u << 20), watch);
    EXPECT_TRUE(cut || peer.closedByOtherSide());
    log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("is closed"), std::string::npos) << log;
    pumpFor(200, [&] { watch(); return false; });
    EXPECT_LE(most, kHeldBudget);
    EXPECT_EQ(ConnectionCount(), int(kMaxPeers) - 1);
    EXPECT_FALSE(client.closedByOtherSide(50));
    for (std::size_t i = 1; i < 10; ++i)
        EXPECT_FALSE(others[i]->closedByOtherSide(10)) << i;

    // The place of the peer that went is free again.
    Peer next;
    ASSERT_TRUE(next.connectTo(TransportSocketPath()));
    EXPECT_TRUE(initiate(next, 0x0D01));
    DestroyWindow(silent);
}
