// The DDE transport with the program's server and its poke handler, as another program of the
// user reaches them: a socket peer starts a conversation with "zupgrafik", registers, and then
// sends the input's frames ([u16 length][payload] each; a receiver of 0 is the server's window).
//
// Checks: when the peer has gone, every memory block its frames brought is freed; a session in
// which the server acknowledged nothing leaves the open document as it was.
//
// The peer goes right after its last frame, so answers find no one; with
// ZUP_FUZZ_WAIT_FOR_ANSWERS=1 it waits for them and the document check runs.
#include "app/tgrafik.h"
#include "fuzz/harness.h"
#include "platform/win/dde_transport.h"
#include "platform/win/globalmem.h"
#include "platform/win/window.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace win::dde;

namespace {

constexpr uint16_t kPeerWindow = 0x0999;

void pumpFor(int ms, const std::function<bool()>& done)
{
    const auto t0 = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - t0 < std::chrono::milliseconds(ms)) {
        SysRefresh();
        if (done())
            return;
        ::usleep(200);
    }
}

struct Peer {
    int fd = -1;
    std::vector<uint8_t> in;
    int acknowledged = 0;  // positive acknowledgements of the server

    ~Peer()
    {
        if (fd >= 0)
            ::close(fd);
    }
    bool connectTo(const std::string& path)
    {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
        return ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    void sendPayload(const std::vector<uint8_t>& payload)
    {
        std::vector<uint8_t> frame = {uint8_t(payload.size()), uint8_t(payload.size() >> 8), 0, 0};
        frame.insert(frame.end(), payload.begin(), payload.end());
        std::size_t done = 0;
        pumpFor(1000, [&] {
            const ssize_t n = ::send(fd, frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
            if (n > 0)
                done += std::size_t(n);
            return done == frame.size() || n == 0 || (n < 0 && errno != EAGAIN);
        });
    }
    // Reads what has come; answers the messages of the complete frames.
    std::vector<WireMessage> receive()
    {
        uint8_t buf[4096];
        ssize_t n;
        while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0)
            in.insert(in.end(), buf, buf + n);
        std::vector<WireMessage> out;
        while (in.size() >= 4) {
            const uint32_t len = in[0] | (in[1] << 8) | (in[2] << 16) | (uint32_t(in[3]) << 24);
            if (in.size() < 4 + std::size_t(len))
                break;
            WireMessage m;
            if (DecodeMessage(in.data() + 4, len, m)) {
                if (m.msg == WM_DDE_ACK && m.lo.tag == kWordBlock && m.lo.bytes.size() > 1 && (m.lo.bytes[1] & 0x80))
                    ++acknowledged;
                out.push_back(m);
            }
            in.erase(in.begin(), in.begin() + 4 + len);
        }
        return out;
    }
    // The next message from the other side (bounded wait).
    bool next(WireMessage& m)
    {
        bool got = false;
        pumpFor(1000, [&] {
            for (const WireMessage& r : receive()) {
                m = r;
                got = true;
            }
            return got;
        });
        return got;
    }
};

WireWord atomWord(const std::string& name)
{
    WireWord w;
    w.tag = kWordAtom;
    w.name = name;
    return w;
}

WireMessage message(uint16_t msg, uint16_t to, WireWord lo, WireWord hi)
{
    WireMessage m;
    m.msg = msg;
    m.to = to;
    m.from = kPeerWindow;
    m.lo = std::move(lo);
    m.hi = std::move(hi);
    return m;
}

// A poke block: no flags, CF_TEXT, the text and its NUL.
WireWord pokeBlock(const std::string& text)
{
    WireWord w;
    w.tag = kWordBlock;
    w.value = 0x0100;
    w.bytes = {0, 0, 1, 0};
    w.bytes.insert(w.bytes.end(), text.begin(), text.end());
    w.bytes.push_back(0);
    return w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    TGrafik& app = fuzz::App();
    static const bool started = StartTransport("fuzz", fuzz::WorkDir() + "/dde");
    if (!started)
        fuzz::Fail("the transport does not start");
    static std::string before = fuzz::ResetDocument(app);
    static const bool closeAtOnce = std::getenv("ZUP_FUZZ_WAIT_FOR_ANSWERS") == nullptr;
    const std::size_t blocks = win::GlobalBlockCount();

    fuzz::Modal([&] {
        Peer peer;
        if (!peer.connectTo(TransportSocketPath()))
            fuzz::Fail("no connection to the transport");
        peer.sendPayload(EncodeMessage(message(WM_DDE_INITIATE, 0xFFFF, atomWord("zupgrafik"), atomWord("zupgrafik"))));
        WireMessage r;
        if (!peer.next(r) || r.msg != WM_DDE_ACK)
            fuzz::Fail("the server does not answer the initiate");
        const uint16_t server = r.from;
        peer.sendPayload(EncodeMessage(message(WM_DDE_POKE, server, pokeBlock("ZUP-HAUSHALT"), atomWord("REGISTER"))));
        if (!peer.next(r) || r.msg != WM_DDE_ACK)
            fuzz::Fail("the server does not answer the registration");
        peer.acknowledged = 0;
        const std::string registered = fuzz::Snapshot(app);

        std::size_t pos = 0;
        while (pos + 2 <= size) {
            const std::size_t len = data[pos] | (data[pos + 1] << 8);
            pos += 2;
            std::vector<uint8_t> payload(data + pos, data + std::min(size, pos + len));
            pos += len;
            if (payload.size() >= 6 && payload[4] == 0 && payload[5] == 0) {
                payload[4] = uint8_t(server);
                payload[5] = uint8_t(server >> 8);
            }
            peer.sendPayload(payload);
            peer.receive();
        }
        if (closeAtOnce) {
            ::close(peer.fd);
            peer.fd = -1;
            pumpFor(2000, [] { return ConnectionCount() == 0 && !WorkPending(); });
            if (ConnectionCount() != 0)
                fuzz::Fail("the connection stays after the peer has gone");
            SysRefresh();
            return;
        }
        // A polite peer: until the server has been quiet for a while, then it goes.
        auto quiet = std::chrono::steady_clock::now();
        pumpFor(2000, [&] {
            if (!peer.receive().empty())
                quiet = std::chrono::steady_clock::now();
            return std::chrono::steady_clock::now() - quiet > std::chrono::milliseconds(100);
        });
        if (fuzz::Snapshot(app) != registered) {
            // A changed document has an acknowledgement on its way.
            pumpFor(2000, [&] {
                peer.receive();
                return peer.acknowledged > 0;
            });
            if (peer.acknowledged == 0)
                fuzz::Fail("pokes that were not acknowledged changed the open document");
        }
        ::close(peer.fd);
        peer.fd = -1;
        pumpFor(1000, [] { return ConnectionCount() == 0; });
        if (ConnectionCount() != 0)
            fuzz::Fail("the connection stays after the peer has gone");
        SysRefresh();
    });
    if (win::GlobalBlockCount() != blocks)
        fuzz::Fail("memory blocks of the peer stay after it has gone");
    if (fuzz::Snapshot(app) != before)
        before = fuzz::ResetDocument(app);
    return 0;
}

// ZUP_FUZZ_SEEDS=DIR: writes sessions of frames as the program's DDE client sends them: each
// poke item with data it takes, an execute, a request and the end of the conversation.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const char* dir = std::getenv("ZUP_FUZZ_SEEDS");
    if (!dir)
        return 0;
    auto frame = [](const WireMessage& m) {
        std::vector<uint8_t> p = EncodeMessage(m);
        std::vector<uint8_t> f = {uint8_t(p.size()), uint8_t(p.size() >> 8)};
        f.insert(f.end(), p.begin(), p.end());
        return f;
    };
    auto poke = [&](const std::string& item, const std::string& text) {
        return frame(message(WM_DDE_POKE, 0, pokeBlock(text), atomWord(item)));
    };
    WireWord none, textFormat;
    textFormat.value = 1;  // CF_TEXT
    const std::vector<std::pair<std::string, std::vector<std::vector<uint8_t>>>> sessions = {
        {"setdata", {poke("SETDATA", "Zeit\tWert\r\n1\t2.5\r\n2\t3.75\r\n3\t-1\r\n")}},
        {"clrdata", {poke("CLRDATA", "1")}},
        {"fenster", {poke("GRAPH_MAXIMIZE", "1"), poke("TAB_MAXIMIZE", "1"), poke("WINDOW_HORIZONTAL", "1"),
                     poke("WINDOW_VERTICAL", "1")}},
        {"format", {poke("ZAHLENFORMAT", "9999.99"), poke("XACHSE_SHOWMODE", "2")}},
        {"execute", {frame(message(WM_DDE_EXECUTE, 0, none, pokeBlock("[SETDATA]")))}},
        {"request", {frame(message(WM_DDE_REQUEST, 0, textFormat, atomWord("SETDATA")))}},
        {"ende", {poke("SETDATA", "1\t2\r\n"), frame(message(WM_DDE_TERMINATE, 0, none, none))}},
    };
    for (const auto& [name, frames] : sessions) {
        std::vector<uint8_t> bytes;
        for (const auto& f : frames)
            bytes.insert(bytes.end(), f.begin(), f.end());
        std::FILE* out = std::fopen((std::string(dir) + "/" + name).c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
    std::exit(0);
}
