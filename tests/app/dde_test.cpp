// The DDE server "zupgrafik" with its poke items, and the DDE client, inside one process and
// through the transport from a second process.
#include "app/ddeclient.h"
#include "app/ddeserver.h"
#include "app/start.h"
#include "app/tgrafik.h"
#include "chart/tgraph.h"
#include "platform/fw/buttonbar.h"
#include "platform/fw/mdi.h"
#include "platform/fw/menu.h"
#include "platform/fw/modal.h"
#include "platform/fw/twindow.h"
#include "platform/win/atoms.h"
#include "platform/win/dde_transport.h"
#include "platform/win/globalmem.h"
#include "platform/win/window.h"
#include "sheet/ttab.h"

#include "tests/app/dde_client_fixture.h"
#include "tests/common/fs_conditions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The application as the program builds it, its server as step 15 makes it, and a client
// window of our own in the same process.
class Dde : public DdeClientFixture {
protected:
    void SetUp() override
    {
        DdeClientFixture::SetUp();
        if (app->oDdeServer)
            app->oDdeServer->End();
        app->oDdeServer = NewAppDdeServer(*app);
        pump();
        makeClient();
    }
    void TearDown() override
    {
        endClient();
        if (app && app->oDdeServer)
            app->oDdeServer->End();
        DdeClientFixture::TearDown();
    }

    TTab& tab() { return *app->oTTab; }
    TDdeServer& server() { return *app->oDdeServer; }
    HWND frame() const { return app->oWnd->hWnd; }

    void connectAndRegister()
    {
        ASSERT_TRUE(client->Activate(1));
        ASSERT_TRUE(client->Poke("REGISTER", "ZUP-HAUSHALT", 2));
        ASSERT_EQ(client->nAck, 0);
        ASSERT_EQ(app->nPrgLink, 1);
    }

    // What a refused poke must leave alone.
    struct Snapshot {
        std::pair<int, int> last;
        std::string cell22, cell12;
        std::string title;
        double showMode;
        std::string picture;
        friend bool operator==(const Snapshot&, const Snapshot&) = default;
    };
    Snapshot snapshot()
    {
        return {tab().GetLstRowCol(), tab().GetText(2, 2), tab().GetText(1, 2), app->cTitle, app->oTGraph->X_nShowMode,
                tab().cZahlFormat};
    }

};

}  // namespace

TEST_F(Dde, AConversationRegistersReplacesAndClearsTheSheet)
{
    // The server posts its answer during the broadcast; the client's last pass takes it.
    EXPECT_TRUE(client->Activate(0));
    EXPECT_EQ(client->hWndServer, frame());
    EXPECT_TRUE(server().lActive);
    EXPECT_EQ(server().hClientHandle, clientWnd->hWnd);

    EXPECT_EQ(app->oBtn_Extern->cBitmap, "btn_extern_disabled");
    ASSERT_TRUE(client->Poke("REGISTER", "zup-haushalt", 2));
    EXPECT_EQ(client->nAck, 0);
    EXPECT_EQ(client->nRetCode, 0);
    EXPECT_EQ(app->nPrgLink, 1);
    EXPECT_EQ(app->hWndCLient, clientWnd->hWnd);
    EXPECT_EQ(app->oBtn_Extern->cBitmap, "btn_extern_enabled");

    // Registered once is registered: the same text again answers 1.
    ASSERT_TRUE(client->Poke("REGISTER", "ZUP-HAUSHALT", 2));
    EXPECT_EQ(client->nAck, 0);
    EXPECT_EQ(client->nRetCode, 1);

    fw::ModalScript script;
    script.answer();  // the import's progress dialog
    ASSERT_TRUE(client->Poke("SETDATA", "\tNord\tSued\r\nJan\t1\t2\r\nFeb\t3\t4.5\r\nMrz\t5\t6\r\n", 5));
    EXPECT_EQ(client->nAck, 0);
    EXPECT_EQ(client->nRetCode, 0);
    EXPECT_TRUE(script.faults().empty());
    EXPECT_EQ(script.unused(), 0u);
    EXPECT_EQ(tab().GetLstRowCol(), std::make_pair(4, 3));
    EXPECT_EQ(tab().GetText(1, 2), "Nord");
    EXPECT_EQ(tab().GetText(1, 3), "Sued");
    EXPECT_EQ(tab().GetText(3, 1), "Feb");
    EXPECT_EQ(std::stod(tab().GetText(3, 3)), 4.5);
    EXPECT_EQ(app->cTitle, "leer");
    EXPECT_FALSE(fs::exists(dir / "temp.txt"));

    // Units in Windows-1252 stay what they are; quotes are the peer's text, not a syntax.
    script.answer();
    ASSERT_TRUE(client->Poke("SETDATA", "Kläranlage\tµg/l\t°C\r\n\"Hallo\"\t\"\"\t\"12\"\r\n", 5));
    EXPECT_EQ(client->nAck, 0);
    EXPECT_EQ(tab().GetText(1, 1), "Kläranlage");
    EXPECT_EQ(tab().GetText(1, 2), "µg/l");
    EXPECT_EQ(tab().GetText(1, 3), "°C");
    EXPECT_EQ(tab().GetText(2, 1), "\"Hallo\"");
    EXPECT_EQ(tab().GetText(2, 2), "\"\"");
    EXPECT_EQ(tab().GetText(2, 3), "\"12\"");

    ASSERT_TRUE(client->Poke("CLRDATA", "", 2));
    EXPECT_EQ(client->nAck, 0);
    EXPECT_EQ(tab().GetText(1, 2), "");
    EXPECT_EQ(tab().GetText(3, 3), "");

    // Execute and request are understood and answered negatively.
    ASSERT_TRUE(client->Execute("[Open(\"x\")]", 2));
    EXPECT_EQ(client->nAck, 2);
    ASSERT_TRUE(client->Request("SETDATA", 2));
    EXPECT_EQ(client->nAck, 2);
    EXPECT_TRUE(client->cData.isNil());

    // The conversation ends; the registration stays, and the old client is not heard again.
    std::size_t blocks = win::GlobalBlockCount();
    EXPECT_TRUE(client->End());
    pump();
    EXPECT_FALSE(server().lActive);
    EXPECT_EQ(server().hClientHandle, 0);
    EXPECT_EQ(app->nPrgLink, 1);
    EXPECT_EQ(win::GlobalBlockCount(), blocks);
}

TEST_F(Dde, InitiateComparesServiceAndTopic)
{
    struct Case {
        const char* service;
        const char* topic;
        bool connects;
    } cases[] = {
        {"ZupGrafik", "ZUPGRAFIK", true},
        {"zupgrafik", "zupgrafik ", false},  // the topic compares exactly
        {"zupgrafik", "", false},            // the wildcard matches nothing
        {"", "zupgrafik", false},
        {"andere", "zupgrafik", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.service) + "|" + c.topic);
        fw::WindowArgs a;
        auto w = fw::TWindow::New(a);
        auto other = TDdeClient::New(w, c.service, c.topic);
        EXPECT_EQ(other->Activate(0.3), c.connects);
        EXPECT_EQ(other->hWndServer, c.connects ? frame() : HWND(0));
        if (c.connects) {
            EXPECT_EQ(server().hClientHandle, w->hWnd);
        }
        other->End();
        pump();
        w->Destroy();
    }
}

TEST_F(Dde, RefusedPokesLeaveTheDocumentAsItWas)
{
    Snapshot before = snapshot();
    ASSERT_TRUE(client->Activate(1));

    // Nothing but "REGISTER" from a window that has not registered.
    for (const char* item : {"SETDATA", "CLRDATA", "XACHSE_SHOWMODE", "ZAHLENFORMAT"}) {
        SCOPED_TRACE(item);
        ASSERT_TRUE(client->Poke(item, "1", 2));
        EXPECT_EQ(client->nAck, 2);
    }
    ASSERT_TRUE(client->Poke("REGISTER", "ZUP-HAUSHALT-X", 2));
    EXPECT_EQ(client->nAck, 0);
    EXPECT_EQ(client->nRetCode, 255);
    EXPECT_EQ(app->nPrgLink, 0);
    EXPECT_EQ(app->oBtn_Extern->cBitmap, "btn_extern_disabled");
    EXPECT_TRUE(snapshot() == before);

    ASSERT_TRUE(client->Poke("REGISTER", "ZUP-HAUSHALT", 2));
    ASSERT_EQ(app->nPrgLink, 1);

    std::string tooWide;
    for (int c = 0; c < 33; ++c)
        tooWide += (c ? "\t" : "") + std::to_string(c);
    std::string tooLong;
    for (int r = 0; r < 513; ++r)
        tooLong += "x\t1\r\n";
    struct Case {
        std::string item;
        std::string data;
        int nAck;  // 1 busy, 2 refused
    } cases[] = {
        {"GIBTESNICHT", "x", 1},
        {"SETDATA", "", 1},
        {"SETDATA", tooWide + "\r\n", 2},
        {"SETDATA", tooLong, 2},
        {"XACHSE_SHOWMODE", "eins", 2},
        {"XACHSE_SHOWMODE", "1x", 2},
        {"XACHSE_SHOWMODE", "", 2},
        {"XACHSE_SHOWMODE", "99999", 2},
        {"XACHSE_SHOWMODE", "-3", 2},
        {"XACHSE_SHOWMODE", "0.5", 2},
        // Pictures whose cell texts would not read back as their numbers.
        {"ZAHLENFORMAT", "xyz", 2},
        {"ZAHLENFORMAT", "99,999.99", 2},
        {"ZAHLENFORMAT", "  ", 2},
        {"ZAHLENFORMAT", std::string(40, '9'), 2},
        // The 80-character read would make this "SETDATA" and blanks.
        {"SETDATA" + std::string(72, ' ') + "ZZZ", "a\tb\r\n", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.substr(0, 20) + " / " + c.data.substr(0, 20));
        ASSERT_TRUE(client->Poke(c.item, c.data, 2));
        EXPECT_EQ(client->nAck, c.nAck);
        EXPECT_EQ(client->nRetCode, 0);
        EXPECT_TRUE(snapshot() == before);
        EXPECT_FALSE(fs::exists(dir / "temp.txt"));
    }

    // A typed number still reads back as itself after the refused pictures.
    tab().SetText(5, 5, rt::Value(1234.5));
    EXPECT_EQ(tab().uGetVal(5, 5).num(), 1234.5);

    // Once registered, any text answers with the link, which stays as it is.
    for (const char* text : {"FALSCH", "ZUP-HAUSHALT"}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(client->Poke("REGISTER", text, 2));
        EXPECT_EQ(client->nAck, 0);
        EXPECT_EQ(client->nRetCode, 1) << text;
        EXPECT_EQ(app->nPrgLink, 1);
    }
}

TEST_F(Dde, LayoutAndModeItems)
{
    connectAndRegister();
    ASSERT_TRUE(client->Poke("ZAHLENFORMAT", "  999.999  ", 2));
    EXPECT_EQ(client->nAck, 0);
    EXPECT_EQ(tab().cZahlFormat, "999.999");
    EXPECT_TRUE(tab().lGEAENDERT);

    ASSERT_TRUE(client->Poke("xachse_showmode", " 1 ", 2));
    EXPECT_EQ(client->nAck, 0);
    EXPECT_EQ(app->oTGraph->X_nShowMode, 1);

    ASSERT_TRUE(client->Poke("TAB_MAXIMIZE ", "", 2));  // trailing blanks of the item do not count
    EXPECT_EQ(client->nAck, 0);
    pump();
    EXPECT_TRUE(tab().oMdiChild->IsZoomed());

    for (const char* item : {"GRAPH_MAXIMIZE", "WINDOW_VERTICAL", "WINDOW_HORIZONTAL"}) {
        SCOPED_TRACE(item);
        ASSERT_TRUE(client->Poke(item, "", 2));
        EXPECT_EQ(client->nAck, 0);
    }
    pump();
    RECT sheet = tab().oMdiChild->GetRect(), chart = app->oTGraph->oWnd->GetRect();
    EXPECT_EQ(sheet.top, chart.top);  // "WINDOW_HORIZONTAL": side by side
    EXPECT_NE(sheet.left, chart.left);
}

// The server's side of the rules, with messages posted by hand.
TEST_F(Dde, PokeBlocksAndStrangers)
{
    std::vector<std::pair<HWND, LPARAM>> acks;
    fw::WindowArgs a;
    auto raw = fw::TWindow::New(a);
    raw->bDDE_ACK = rt::Value::callback([&](rt::Args& args) -> rt::Value {
        acks.push_back({HWND(args[0].toInt()), LPARAM(int64_t(args[1].num()))});
        return rt::Value(0);
    });
    auto poke = [&](const std::string& item, const std::string& text, bool release) {
        HGLOBAL h = CRDDEPOKE(text);
        if (release) {
            auto* p = static_cast<uint8_t*>(GlobalLock(h));
            p[1] |= 0x20;
            GlobalUnlock(h);
        }
        PostMessage(frame(), WM_DDE_POKE, raw->hWnd, MAKELONG(h, GlobalAddAtom(item)));
        pump();
        return h;
    };

    // Before any initiate: no answer at all.
    poke("REGISTER", "ZUP-HAUSHALT", false);
    EXPECT_TRUE(acks.empty());
    EXPECT_EQ(app->nPrgLink, 0);

    ATOM svc = GlobalAddAtom("zupgrafik"), top = GlobalAddAtom("zupgrafik");
    SendMessage(HWND_BROADCAST, WM_DDE_INITIATE, raw->hWnd, MAKELONG(svc, top));
    pump();
    ASSERT_EQ(acks.size(), 1u);
    EXPECT_EQ(acks[0].first, frame());
    EXPECT_EQ(acks[0].second, MAKELONG(svc, top));  // the client's own atoms come back
    acks.clear();

    // From a window other than the client: no answer.
    PostMessage(frame(), WM_DDE_POKE, clientWnd->hWnd, MAKELONG(CRDDEPOKE("x"), GlobalAddAtom("CLRDATA")));
    pump();
    EXPECT_TRUE(acks.empty());

    // With the release bit: freed after a positive answer, left to the client after a busy one.
    HGLOBAL h1 = poke("REGISTER", "ZUP-HAUSHALT", true);
    ASSERT_EQ(acks.size(), 1u);
    DdeAckStatus s;
    GETDDEACK(LOWORD(DWORD(acks[0].second)), s);
    EXPECT_TRUE(s.lAck);
    EXPECT_FALSE(s.lBusy);
    EXPECT_EQ(s.nRetCode, 0);
    EXPECT_EQ(GlobalGetAtomName(HIWORD(DWORD(acks[0].second))), "REGISTER");
    EXPECT_EQ(GlobalFlags(h1), 0x8000u);

    HGLOBAL h2 = poke("UNBEKANNT", "x", true);
    ASSERT_EQ(acks.size(), 2u);
    GETDDEACK(LOWORD(DWORD(acks[1].second)), s);
    EXPECT_FALSE(s.lAck);
    EXPECT_TRUE(s.lBusy);
    EXPECT_NE(GlobalFlags(h2), 0x8000u);
    GlobalFree(h2);

    // Execute hands the command block back; the status has no bits.
    HGLOBAL cmd = GlobalAlloc(DDE_BLOCK_FLAGS, 4);
    PostMessage(frame(), WM_DDE_EXECUTE, raw->hWnd, MAKELONG(0, cmd));
    pump();
    ASSERT_EQ(acks.size(), 3u);
    EXPECT_EQ(HIWORD(DWORD(acks[2].second)), cmd);
    GETDDEACK(LOWORD(DWORD(acks[2].second)), s);
    EXPECT_FALSE(s.lAck || s.lBusy);
    EXPECT_EQ(s.nRetCode, 0);

    // Terminate is answered once; a poke after it gets no answer.
    int terms = 0;
    raw->bDDE_TERM = rt::Value::callback([&](rt::Args&) -> rt::Value {
        ++terms;
        return rt::Value(0);
    });
    PostMessage(frame(), WM_DDE_TERMINATE, raw->hWnd, 0);
    pump();
    EXPECT_EQ(terms, 1);
    acks.clear();
    poke("CLRDATA", "x", false);
    EXPECT_TRUE(acks.empty());
    raw->Destroy();
}

TEST(DdeBlocks, LayoutsOfDataPokeAndStatusBlocks)
{
    HGLOBAL d = CRDDEDATA("Ab");
    ASSERT_NE(d, 0);
    std::vector<uint8_t> bytes = win::GlobalBytes(d);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x00, 0x30, 0x01, 0x00, 'A', 'b', 0, 0}));
    EXPECT_EQ(GETDDEDATA(d).text(), "Ab");
    EXPECT_EQ(GlobalFlags(d), 0x8000u);  // the release bit: read and freed

    HGLOBAL p = CRDDEPOKE("Äx");  // Windows-1252 on the wire
    EXPECT_EQ(win::GlobalBytes(p), (std::vector<uint8_t>{0, 0, 1, 0, 0xC4, 'x', 0, 0}));
    bool release = true;
    EXPECT_EQ(GETDDEPOKE(p, &release).text(), "Äx");
    EXPECT_FALSE(release);
    GlobalFree(p);

    EXPECT_EQ(CRDDEDATA(""), 0);
    EXPECT_EQ(CRDDEPOKE(""), 0);
    EXPECT_TRUE(GETDDEDATA(0).isNil());
    EXPECT_TRUE(GETDDEPOKE(0).isNil());

    HGLOBAL a = CRDDEACK(300, true, false);
    EXPECT_EQ(win::GlobalBytes(a), (std::vector<uint8_t>{44, 0x40, 0}));
    DdeAckStatus s;
    GETDDEACK(a, s);
    EXPECT_EQ(s.nRetCode, 44);
    EXPECT_TRUE(s.lBusy);
    EXPECT_FALSE(s.lAck);
    GlobalFree(a);
    GETDDEACK(a, s);  // gone: reads as {-1, busy, acknowledged}
    EXPECT_EQ(s.nRetCode, -1);
    EXPECT_TRUE(s.lBusy && s.lAck);

    EXPECT_TRUE(GLOBALGETA(0).empty());
    ATOM at = GLOBALADDA(std::string(100, 'q'));
    EXPECT_EQ(GLOBALGETA(at).size(), 79u);
    EXPECT_FALSE(GLOBALDELA(at));
    EXPECT_TRUE(GLOBALDELA(at));
    EXPECT_TRUE(GLOBALFREE(a));
}

TEST_F(Dde, ClientWithoutServer)
{
    fw::WindowArgs a;
    auto w = fw::TWindow::New(a);
    auto lonely = TDdeClient::New(w, "niemand", "nichts");
    EXPECT_FALSE(lonely->Activate(0.2));
    EXPECT_EQ(lonely->nAck, 3);
    EXPECT_FALSE(lonely->Poke("X", "y"));
    EXPECT_FALSE(lonely->Execute("x"));
    EXPECT_FALSE(lonely->End());
    w->Destroy();

    // A server that never answers: the default time-out of Execute runs out.
    connectAndRegister();
    server().End();
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(client->Execute("x"));
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_EQ(client->nAck, 3);
    EXPECT_GT(secs, 1.2);
    EXPECT_LT(secs, 4.0);
}

// ---- A client in another process, speaking the wire format ------------------------------------

namespace {

using namespace win::dde;

WireWord atomW(const std::string& n)
{
    WireWord w;
    w.tag = kWordAtom;
    w.name = n;
    return w;
}

WireWord blockW(uint16_t handle, const std::vector<uint8_t>& bytes)
{
    WireWord w;
    w.tag = kWordBlock;
    w.value = handle;
    w.flags = 0x2000;
    w.bytes = bytes;
    return w;
}

std::vector<uint8_t> pokeBytes(const std::string& text)
{
    std::vector<uint8_t> b(text.size() + 6, 0);
    b[2] = CF_TEXT;
    std::memcpy(b.data() + 4, text.data(), text.size());
    return b;
}

// The child's side: only system calls on buffers made before the fork.
struct ChildScript {
    std::vector<std::vector<uint8_t>> frames;  // sent in order; frame i waits for answer i
    std::vector<uint16_t> expectMsg;           // 0: no answer awaited
};

bool readFrame(int fd, uint8_t* buf, std::size_t cap, std::size_t& len)
{
    std::size_t got = 0, need = 4;
    while (got < need) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0)
            return false;
        ssize_t n = ::read(fd, buf + got, need - got);
        if (n <= 0)
            return false;
        got += std::size_t(n);
        if (got == 4 && need == 4) {
            std::size_t l = buf[0] | (buf[1] << 8) | (buf[2] << 16) | (std::size_t(buf[3]) << 24);
            if (l + 4 > cap)
                return false;
            need = 4 + l;
        }
    }
    len = need;
    return true;
}

[[noreturn]] void runChild(const std::string& path, ChildScript& s)
{
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        ::_exit(100);
    static uint8_t buf[1 << 16];
    uint16_t server = 0;
    for (std::size_t i = 0; i < s.frames.size(); ++i) {
        auto& f = s.frames[i];
        if (f.size() >= 10 && f[4] == kWireVersion && f[8] == 0 && f[9] == 0) {
            f[8] = uint8_t(server & 0xFF);  // the server window, learnt from the initiate answer
            f[9] = uint8_t(server >> 8);
        }
        if (::write(fd, f.data(), f.size()) != ssize_t(f.size()))
            ::_exit(101);
        if (!s.expectMsg[i])
            continue;
        std::size_t len = 0;
        if (!readFrame(fd, buf, sizeof buf, len))
            ::_exit(int(10 + i));
        uint16_t msg = uint16_t(buf[6] | (buf[7] << 8));
        if (msg != s.expectMsg[i])
            ::_exit(int(30 + i));
        uint16_t from = uint16_t(buf[10] | (buf[11] << 8));
        if (msg == WM_DDE_ACK && !server)
            server = from;
        if (msg == WM_DDE_ACK && buf[12] == kWordBlock) {
            // status block: handle, flags, size 3, then return code and bits
            if (buf[21] != 0 || !(buf[22] & 0x80))
                ::_exit(int(50 + i));
        }
    }
    ::close(fd);
    ::_exit(0);
}

}  // namespace

TEST_F(Dde, AnotherProcessConnectsRegistersAndPokes)
{
    fs::path rt = fs::path("/tmp") / ("zdde" + std::to_string(::getpid()));
    fs::remove_all(rt);
    fs::create_directory(rt);
    fs::permissions(rt, fs::perms::owner_all, fs::perm_options::replace);
    ASSERT_TRUE(StartTransport("srv", rt.string()));
    std::string path = TransportSocketPath();

    const uint16_t me = 0x0777;
    auto msg = [&](uint16_t m, uint16_t to, WireWord lo, WireWord hi) {
        WireMessage w;
        w.msg = m;
        w.to = to;
        w.from = me;
        w.lo = std::move(lo);
        w.hi = std::move(hi);
        return EncodeFrame(w);
    };
    WireWord zero;
    ChildScript s;
    // Noise first: a frame that does not parse is dropped.
    s.frames.push_back({3, 0, 0, 0, 9, 9, 9});
    s.expectMsg.push_back(0);
    s.frames.push_back(msg(WM_DDE_INITIATE, HWND_BROADCAST, atomW("ZUPGRAFIK"), atomW("zupgrafik")));
    s.expectMsg.push_back(WM_DDE_ACK);
    s.frames.push_back(msg(WM_DDE_POKE, 0, blockW(0x0301, pokeBytes("ZUP-HAUSHALT")), atomW("REGISTER")));
    s.expectMsg.push_back(WM_DDE_ACK);
    s.frames.push_back(msg(WM_DDE_POKE, 0, blockW(0x0302, pokeBytes("\tA\tB\r\nx\t1\t2\r\ny\t3\t4\r\n")),
                           atomW("SETDATA")));
    s.expectMsg.push_back(WM_DDE_ACK);
    s.frames.push_back(msg(WM_DDE_TERMINATE, 0, zero, zero));
    s.expectMsg.push_back(WM_DDE_TERMINATE);

    fw::ModalScript script;
    script.answer();  // the import's progress dialog
    std::size_t atomsBefore = win::GlobalAtomCount();
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        runChild(path, s);

    int status = -1;
    auto t0 = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - t0 < std::chrono::seconds(20)) {
        SysRefresh();
        pid_t r = ::waitpid(child, &status, WNOHANG);
        if (r == child)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (::waitpid(child, nullptr, WNOHANG) == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    pump();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(DroppedFrames(), 1);
    EXPECT_TRUE(script.faults().empty());

    EXPECT_EQ(app->nPrgLink, 1);
    // The peer's window was a proxy; it went with the connection when the peer ended.
    EXPECT_NE(app->hWndCLient, 0);
    EXPECT_NE(app->hWndCLient, clientWnd->hWnd);
    EXPECT_FALSE(IsWindow(app->hWndCLient));
    EXPECT_EQ(ConnectionCount(), 0);
    EXPECT_EQ(tab().GetLstRowCol(), std::make_pair(3, 3));
    EXPECT_EQ(tab().GetText(1, 3), "B");
    EXPECT_EQ(tab().GetText(3, 1), "y");
    EXPECT_FALSE(server().lActive);

    StopTransport();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_LE(win::GlobalAtomCount(), atomsBefore);
    fs::remove_all(rt);
}

// ---- The client against a server in another process ---------------------------------------

namespace {

// The other process's end of a connection: a plain socket of the test.
struct WirePeer {
    int fd = -1;
    std::vector<uint8_t> in;
    ~WirePeer()
    {
        if (fd >= 0)
            ::close(fd);
    }
    bool next(WireMessage& out, int ms = 2000)
    {
        auto t0 = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - t0 < std::chrono::milliseconds(ms)) {
            SysRefresh();
            uint8_t buf[4096];
            ssize_t n;
            while ((n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT)) > 0)
                in.insert(in.end(), buf, buf + n);
            if (in.size() >= 4) {
                uint32_t len = in[0] | (in[1] << 8) | (in[2] << 16) | (uint32_t(in[3]) << 24);
                if (in.size() >= 4 + len) {
                    bool ok = DecodeMessage(in.data() + 4, len, out);
                    in.erase(in.begin(), in.begin() + 4 + len);
                    return ok;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    void send(const WireMessage& m)
    {
        auto f = EncodeFrame(m);
        ASSERT_EQ(::send(fd, f.data(), f.size(), 0), ssize_t(f.size()));
    }
    // A frame larger than the socket takes at once, the program running meanwhile; false when
    // the program closes the connection first.
    bool push(const WireMessage& m)
    {
        auto f = EncodeFrame(m);
        std::size_t done = 0;
        auto t0 = std::chrono::steady_clock::now();
        while (done < f.size() && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(20)) {
            ssize_t n = ::send(fd, f.data() + done, f.size() - done, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n > 0)
                done += std::size_t(n);
            else if (errno == EAGAIN || errno == EWOULDBLOCK)
                SysRefresh();
            else
                return false;
        }
        return done == f.size();
    }
    bool connectTo(const std::string& path)
    {
        fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
        return ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    // The status of the next acknowledgement: {return code, busy, acknowledged}; {-1} without one.
    std::vector<int> ackStatus()
    {
        WireMessage m;
        if (!next(m, 20000) || m.msg != WM_DDE_ACK || m.lo.tag != kWordBlock || m.lo.bytes.size() < 2)
            return {-1};
        return {m.lo.bytes[0], (m.lo.bytes[1] & 0x40) != 0, (m.lo.bytes[1] & 0x80) != 0};
    }
};

WireMessage wire(uint16_t msg, uint16_t to, uint16_t from, WireWord lo, WireWord hi)
{
    WireMessage m;
    m.msg = msg;
    m.to = to;
    m.from = from;
    m.lo = std::move(lo);
    m.hi = std::move(hi);
    return m;
}

template <class F>
bool pumpUntil(F done, int ms = 2000)
{
    auto t0 = std::chrono::steady_clock::now();
    while (!done()) {
        if (std::chrono::steady_clock::now() - t0 > std::chrono::milliseconds(ms))
            return false;
        SysRefresh();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace

TEST_F(Dde, TheClientTalksToAServerInAnotherProcess)
{
    fs::path rt = fs::path("/tmp") / ("zddc" + std::to_string(::getpid()));
    fs::remove_all(rt);
    ASSERT_TRUE(StartTransport("me", rt.string()));
    std::string other = (rt / "other.sock").string();
    int lfd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, other.c_str(), other.size() + 1);
    ASSERT_EQ(::bind(lfd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(lfd, 4), 0);

    fw::WindowArgs a;
    auto w = fw::TWindow::New(a);
    auto c = TDdeClient::New(w, "Fremd", "Thema");
    std::size_t blocks = win::GlobalBlockCount();
    const uint16_t srv = 0x0AAA;

    // The broadcast goes out to the other process, whose answer comes back to a proxy.
    EXPECT_FALSE(c->Activate(0));
    WirePeer peer;
    peer.fd = ::accept(lfd, nullptr, nullptr);
    ASSERT_GE(peer.fd, 0);
    WireMessage m;
    ASSERT_TRUE(peer.next(m));
    ASSERT_EQ(m.msg, WM_DDE_INITIATE);
    EXPECT_EQ(m.lo.name, "Fremd");
    EXPECT_EQ(m.hi.name, "Thema");
    peer.send(wire(WM_DDE_ACK, w->hWnd, srv, m.lo, m.hi));
    ASSERT_TRUE(pumpUntil([&] { return c->lActive; }));
    EXPECT_TRUE(IsTransportWindow(c->hWndServer));

    // A poke: the block arrives by value, the answer's status comes back.
    ASSERT_TRUE(c->Poke("ITEM", "hallo", 0));
    ASSERT_TRUE(peer.next(m));
    ASSERT_EQ(m.msg, WM_DDE_POKE);
    EXPECT_EQ(m.to, srv);
    EXPECT_EQ(m.from, w->hWnd);
    EXPECT_EQ(m.lo.bytes, pokeBytes("hallo"));
    EXPECT_EQ(m.hi.name, "ITEM");
    WireWord status;
    status.tag = kWordBlock;
    status.value = 0x0900;
    status.bytes = {7, 0x80, 0};
    peer.send(wire(WM_DDE_ACK, w->hWnd, srv, status, atomW("ITEM")));
    ASSERT_TRUE(pumpUntil([&] { return c->lCommand; }));
    EXPECT_EQ(c->nAck, 0);
    EXPECT_EQ(c->nRetCode, 7);

    // A request answered with data.
    ASSERT_TRUE(c->Request("WERT", 0));
    ASSERT_TRUE(peer.next(m));
    ASSERT_EQ(m.msg, WM_DDE_REQUEST);
    EXPECT_EQ(m.lo.value, CF_TEXT);
    EXPECT_EQ(m.hi.name, "WERT");
    peer.send(wire(WM_DDE_DATA, w->hWnd, srv, blockW(0x0901, {0, 0x30, 1, 0, '4', '2', 0, 0}), atomW("WERT")));
    ASSERT_TRUE(pumpUntil([&] { return c->lCommand; }));
    EXPECT_EQ(c->cData.text(), "42");

    // An execute: the command block comes back as the client's own handle.
    ASSERT_TRUE(c->Execute("[tu()]", 0));
    ASSERT_TRUE(peer.next(m));
    ASSERT_EQ(m.msg, WM_DDE_EXECUTE);
    ASSERT_EQ(m.hi.tag, kWordBlock);
    EXPECT_EQ(std::string(m.hi.bytes.begin(), m.hi.bytes.end()), std::string("[tu()]", 7));
    status.bytes = {0, 0, 0};
    WireWord back;
    back.tag = kWordBlockRef;
    back.value = m.hi.value;
    peer.send(wire(WM_DDE_ACK, w->hWnd, srv, status, back));
    ASSERT_TRUE(pumpUntil([&] { return c->lCommand; }));
    EXPECT_EQ(c->nAck, 2);
    EXPECT_EQ(win::GlobalBlockCount(), blocks);  // every block of the conversation is gone

    EXPECT_TRUE(c->End());
    ASSERT_TRUE(peer.next(m));
    EXPECT_EQ(m.msg, WM_DDE_TERMINATE);
    EXPECT_EQ(DroppedFrames(), 0);

    ::close(lfd);
    StopTransport();
    w->Destroy();
    fs::remove_all(rt);
}

// ---- What a peer's frames may leave behind ------------------------------------------------------

namespace {

// Frames kept as [u16 length][payload], addressed to window 0: re-framed for the wire and sent
// to the given window.
std::vector<uint8_t> framesTo(const fs::path& file, uint16_t to)
{
    std::ifstream f(file, std::ios::binary);
    std::vector<uint8_t> d((std::istreambuf_iterator<char>(f)), {}), out;
    for (std::size_t i = 0; i + 2 <= d.size();) {
        std::size_t len = d[i] | (d[i + 1] << 8);
        std::vector<uint8_t> p(d.begin() + std::ptrdiff_t(i + 2), d.begin() + std::ptrdiff_t(i + 2 + len));
        i += 2 + len;
        p[4] = uint8_t(to & 0xFF);
        p[5] = uint8_t(to >> 8);
        for (int k = 0; k < 4; ++k)
            out.push_back(uint8_t(p.size() >> (8 * k)));
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

}  // namespace

TEST_F(Dde, ARegisteredPeerIsShownAndItsUnaskedFramesLeaveNoBlocksBehind)
{
    fs::path rt = fs::path("/tmp") / ("zddu" + std::to_string(::getpid()));
    fs::remove_all(rt);
    ASSERT_TRUE(StartTransport("srv", rt.string()));
    WirePeer peer;
    peer.fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string path = TransportSocketPath();
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(::connect(peer.fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

    const uint16_t me = 0x0777;
    WireMessage m;
    peer.send(wire(WM_DDE_INITIATE, HWND_BROADCAST, me, atomW("zupgrafik"), atomW("zupgrafik")));
    ASSERT_TRUE(peer.next(m));
    ASSERT_EQ(m.msg, WM_DDE_ACK);
    peer.send(wire(WM_DDE_POKE, frame(), me, blockW(0x0301, pokeBytes("ZUP-HAUSHALT")), atomW("REGISTER")));
    ASSERT_TRUE(peer.next(m));
    ASSERT_EQ(app->nPrgLink, 1);
    // The external program's button shows the registered program's window: the peer is told.
    app->oBtn_Extern->Click();
    ASSERT_TRUE(peer.next(m));
    EXPECT_EQ(m.msg, WM_SHOWWINDOW);
    EXPECT_EQ(m.to, me);
    EXPECT_EQ(m.lo.value, SW_SHOWNA);
    pump();
    std::size_t blocks = win::GlobalBlockCount();

    // Data and acknowledgements that nothing asked for: the frame takes none of their blocks.
    fs::path data = fs::path(ZUP_SOURCE_DIR) / "tests/app/data";
    for (const char* name : {"dde-data-unsolicited", "dde-ack-unsolicited", "dde-data-unsolicited-x32"}) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> bytes = framesTo(data / name, frame());
        ASSERT_EQ(::send(peer.fd, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
        pumpUntil([] { return false; }, 300);
        EXPECT_EQ(win::GlobalBlockCount(), blocks);
    }

    // After the conversation has ended the server answers no poke; what one peer may have
    // waiting here is bounded, and goes with its connection.
    WireWord zero;
    peer.send(wire(WM_DDE_TERMINATE, frame(), me, zero, zero));
    ASSERT_TRUE(peer.next(m));
    ASSERT_EQ(m.msg, WM_DDE_TERMINATE);
    int dropped = DroppedFrames();
    std::vector<uint8_t> pokes;
    for (int i = 0; i < 400; ++i) {
        auto f = EncodeFrame(wire(WM_DDE_POKE, frame(), me, blockW(uint16_t(0x0400 + i), pokeBytes("x")), atomW("SETDATA")));
        pokes.insert(pokes.end(), f.begin(), f.end());
    }
    ASSERT_EQ(::send(peer.fd, pokes.data(), pokes.size(), 0), ssize_t(pokes.size()));
    pumpUntil([] { return false; }, 300);
    EXPECT_LE(win::GlobalBlockCount(), blocks + 256);
    EXPECT_GE(DroppedFrames(), dropped + 400 - 256);
    ::close(peer.fd);
    peer.fd = -1;
    ASSERT_TRUE(pumpUntil([] { return ConnectionCount() == 0; }));
    pump();
    EXPECT_EQ(win::GlobalBlockCount(), blocks);

    StopTransport();
    fs::remove_all(rt);
}

// A peer that goes right after its pokes, before the answers are out: the copies of its
// blocks and the status blocks of the answers that find no one go with the connection.
TEST_F(Dde, APeerThatGoesBeforeTheAnswersLeavesNoBlocksBehind)
{
    fs::path rt = fs::path("/tmp") / ("zddg" + std::to_string(::getpid()));
    fs::remove_all(rt);
    ASSERT_TRUE(StartTransport("srv", rt.string()));
    std::string path = TransportSocketPath();
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    const uint16_t me = 0x0777;
    // Once right after a SETDATA poke, once after a poke that releases its block and one that
    // the server answers busy (it comes while the poke before it still runs).
    const std::vector<std::vector<WireMessage>> sessions = {
        {wire(WM_DDE_POKE, frame(), me, blockW(0x0302, pokeBytes("\tA\r\nx\t1\r\n")), atomW("SETDATA"))},
        {wire(WM_DDE_POKE, frame(), me, blockW(0x0303, [] {
             auto b = pokeBytes("\tA\r\nx\t2\r\n");
             b[1] = 0x20;  // release
             return b;
         }()), atomW("SETDATA")),
         wire(WM_DDE_POKE, frame(), me, blockW(0x0304, pokeBytes("1")), atomW("CLRDATA"))},
    };
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        SCOPED_TRACE(i);
        WirePeer peer;
        peer.fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ(::connect(peer.fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        WireMessage m;
        peer.send(wire(WM_DDE_INITIATE, HWND_BROADCAST, me, atomW("zupgrafik"), atomW("zupgrafik")));
        ASSERT_TRUE(peer.next(m));
        ASSERT_EQ(m.msg, WM_DDE_ACK);
        peer.send(wire(WM_DDE_POKE, frame(), me, blockW(0x0301, pokeBytes("ZUP-HAUSHALT")), atomW("REGISTER")));
        ASSERT_TRUE(peer.next(m));
        ASSERT_EQ(m.msg, WM_DDE_ACK);
        pump();
        std::size_t blocks = win::GlobalBlockCount();
        for (const WireMessage& w : sessions[i])
            peer.send(w);
        ::close(peer.fd);
        peer.fd = -1;
        ASSERT_TRUE(pumpUntil([] { return ConnectionCount() == 0 && !WorkPending(); }));
        pump();
        EXPECT_EQ(win::GlobalBlockCount(), blocks);
    }
    StopTransport();
    fs::remove_all(rt);
}

// After a new document, however it comes, the chart draws in the frame's chart type, as after
// the start: the companion program's data showed as an empty probability grid.
TEST_F(Dde, NewDataAreDrawnInTheFramesChartType)
{
    connectAndRegister();
    TGraph& g = *app->oTGraph;
    auto state = [&] {
        std::vector<double> s{double(app->nGTyp), double(g.nGraphTyp)};
        for (auto& e : g.aGraph)
            s.push_back(e.nType);
        for (int i = 1; i <= 3; ++i)
            s.push_back(g.YAxis(i).nKind);
        ON_PULLDOW(*app);
        s.push_back(app->aMenuItems[6]->lActive);  // the pie's reference line
        return s;
    };
    const std::vector<double> atStart = state();
    ASSERT_EQ(atStart[2], 2);  // bars

    const std::string sheet = "\tA\tB\r\nx\t1\t2\r\ny\t3\t4\r\n";
    std::function<void()> ways[] = {
        [&] { app->Neu(rt::Value(true), false); },
        [&] { ASSERT_TRUE(client->Poke("CLRDATA", "", 2)); },
        [&] {
            fw::ModalScript script;
            script.answer();  // the import's progress dialog
            ASSERT_TRUE(client->Poke("SETDATA", sheet, 2));
            ASSERT_EQ(client->nAck, 0);
            EXPECT_EQ(tab().GetText(1, 3), "B");
        },
    };
    for (int nTyp : {2, 1, 4, 7, 8}) {
        for (auto& way : ways) {
            SCOPED_TRACE(nTyp);
            // As a confirmed chooser after the start leaves it.
            app->nGTyp = nTyp;
            g.SetGrObject(0, 2, 0);
            g.SetGrObject(0, nTyp, 0);
            const std::vector<double> chosen = state();
            way();
            std::vector<double> after = state();
            EXPECT_EQ(after, chosen);
            if (nTyp == 2) {
                EXPECT_EQ(after, atStart);
            }
        }
    }
}

// While the user answers the save question (or any modal thing runs) the companion program is
// told to wait; its data do not replace what the user typed. Its work file is not the
// evaluation run's.
TEST_F(Dde, PokesThatChangeTheDocumentWaitWhileTheUserIsBusy)
{
    connectAndRegister();
    tab().SetText(2, 2, rt::Value("getippt"));
    tab().lGEAENDERT = true;
    const std::string sheet = "\tA\tB\r\nx\t1\t2\r\n";
    std::vector<int> acks;
    {
        fw::ModalScript script;
        script.answer()
            .call([&] {
                for (const char* item : {"SETDATA", "CLRDATA", "ZAHLENFORMAT", "XACHSE_SHOWMODE"}) {
                    SCOPED_TRACE(item);
                    ASSERT_TRUE(client->Poke(item, item == std::string("SETDATA") ? sheet : "1", 2));
                    acks.push_back(client->nAck);
                }
                ASSERT_TRUE(client->Poke("TAB_MAXIMIZE", "", 2));  // changes no data
                acks.push_back(client->nAck);
            })
            .press(IDCANCEL);
        EXPECT_FALSE(app->Neu().isNil());
        EXPECT_EQ(script.shown(0).text, "Daten wurden geändert.\r\nSollen die Änderungen gespeichert werden?");
    }
    EXPECT_EQ(acks, (std::vector<int>{1, 1, 1, 1, 0}));
    EXPECT_EQ(tab().GetText(2, 2), "getippt");

    // Afterwards the same data are taken, and the run's "temp.txt" beside them stays.
    std::ofstream(dir / "temp.txt") << "Lauf";
    fw::ModalScript script;
    script.answer();  // the import's progress dialog
    ASSERT_TRUE(client->Poke("SETDATA", sheet, 2));
    EXPECT_EQ(client->nAck, 0);
    EXPECT_EQ(tab().GetText(1, 3), "B");
    std::ifstream f(dir / "temp.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), "Lauf");
    for (auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().rfind("setdata", 0), std::string::npos) << e.path();
}

// A registration belongs to the window that registered while its conversation lasts: a peer
// that is handed the handle of one that has gone inherits nothing, and a client that ended its
// conversation registers again when it comes back.
TEST_F(Dde, ARegistrationGoesWithItsWindowAndItsConversation)
{
    fs::path rt = fs::path("/tmp") / ("zddr" + std::to_string(::getpid()));
    fs::remove_all(rt);
    ASSERT_TRUE(StartTransport("srv", rt.string()));
    const uint16_t me = 0x0777;
    WireWord zero;
    const std::vector<int> done{0, 0, 1}, refused{0, 0, 0};
    auto poke = [&](WirePeer& p, const char* item, const std::string& data) {
        p.send(wire(WM_DDE_POKE, frame(), me, blockW(0x0301, pokeBytes(data)), atomW(item)));
        return p.ackStatus();
    };
    auto initiate = [&](WirePeer& p) {
        p.send(wire(WM_DDE_INITIATE, HWND_BROADCAST, me, atomW("zupgrafik"), atomW("zupgrafik")));
        WireMessage m;
        return p.next(m) && m.msg == WM_DDE_ACK;
    };

    HWND gone = 0;
    {
        WirePeer first;
        ASSERT_TRUE(first.connectTo(TransportSocketPath()));
        ASSERT_TRUE(initiate(first));
        ASSERT_EQ(poke(first, "REGISTER", "ZUP-HAUSHALT"), done);
        gone = server().hClientHandle;
        ASSERT_EQ(app->hWndCLient, gone);
    }
    ASSERT_TRUE(pumpUntil([&] { return ConnectionCount() == 0 && !IsWindow(gone); }));

    // Window handles go round: after enough windows the next one made gets the handle again.
    bool next = false;
    for (int i = 0; i < 0x10000 && !next; ++i) {
        HWND w = CreateMessageWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
        ASSERT_NE(w, gone);
        DestroyWindow(w);
        next = w < gone && gone - w <= 64;
        for (HWND k = HWND(w + 1); next && k < gone; ++k)
            next = IsWindow(k);
    }
    ASSERT_TRUE(next);

    WirePeer second;
    ASSERT_TRUE(second.connectTo(TransportSocketPath()));
    ASSERT_TRUE(initiate(second));
    ASSERT_EQ(server().hClientHandle, gone);
    Snapshot before = snapshot();
    EXPECT_EQ(poke(second, "ZAHLENFORMAT", "999.999"), refused);
    EXPECT_EQ(poke(second, "XACHSE_SHOWMODE", "1"), refused);
    EXPECT_TRUE(snapshot() == before);
    // The companion's button does not show the window that now has the old handle.
    app->oBtn_Extern->Click();
    WireMessage shown;
    EXPECT_FALSE(second.next(shown, 200)) << "message " << shown.msg;

    // The program that registered before has gone: the new one takes its place.
    EXPECT_EQ(poke(second, "REGISTER", "ZUP-HAUSHALT"), done);
    EXPECT_EQ(app->nPrgLink, 1);
    EXPECT_EQ(poke(second, "ZAHLENFORMAT", "999.999"), done);
    EXPECT_EQ(tab().cZahlFormat, "999.999");

    // Its conversation ends and begins again: registered anew, the link that exists stays.
    second.send(wire(WM_DDE_TERMINATE, frame(), me, zero, zero));
    WireMessage m;
    ASSERT_TRUE(second.next(m));
    ASSERT_EQ(m.msg, WM_DDE_TERMINATE);
    ASSERT_TRUE(initiate(second));
    EXPECT_EQ(poke(second, "XACHSE_SHOWMODE", "1"), refused);
    EXPECT_EQ(poke(second, "REGISTER", "ZUP-HAUSHALT"), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(poke(second, "XACHSE_SHOWMODE", "1"), done);
    EXPECT_EQ(app->oTGraph->X_nShowMode, 1);

    ::close(second.fd);
    second.fd = -1;
    ASSERT_TRUE(pumpUntil([] { return ConnectionCount() == 0; }));
    StopTransport();
    fs::remove_all(rt);
}

// A peer that is not the client pokes and pokes (the server answers none of it): it goes when
// the memory that peers may take runs out, and the client's large sheet is still taken.
TEST_F(Dde, ThePeersThatHoldTheMostGoAndTheClientsSheetIsTaken)
{
    fs::path rt = fs::path("/tmp") / ("zddm" + std::to_string(::getpid()));
    fs::remove_all(rt);
    ASSERT_TRUE(StartTransport("srv", rt.string()));
    auto initiate = [&](WirePeer& p, uint16_t me) {
        p.send(wire(WM_DDE_INITIATE, HWND_BROADCAST, me, atomW("zupgrafik"), atomW("zupgrafik")));
        WireMessage m;
        return p.next(m) && m.msg == WM_DDE_ACK;
    };
    WirePeer other, companion;
    ASSERT_TRUE(other.connectTo(TransportSocketPath()));
    ASSERT_TRUE(companion.connectTo(TransportSocketPath()));
    ASSERT_TRUE(initiate(other, 0x0666));
    ASSERT_TRUE(initiate(companion, 0x0777));  // the client now
    companion.send(wire(WM_DDE_POKE, frame(), 0x0777, blockW(0x0301, pokeBytes("ZUP-HAUSHALT")), atomW("REGISTER")));
    ASSERT_EQ(companion.ackStatus(), (std::vector<int>{0, 0, 1}));

    std::size_t blocks = win::GlobalBlockCount(), most = 0;
    bool cut = false;
    for (int i = 0; i < 80 && !cut; ++i) {
        cut = !other.push(wire(WM_DDE_POKE, frame(), 0x0666, blockW(uint16_t(0x0400 + i), pokeBytes(std::string(1 << 20, '7'))),
                               atomW("SETDATA")));
        most = std::max(most, win::GlobalBlockCount() - blocks);
    }
    pump();
    EXPECT_TRUE(cut || pumpUntil([] { return ConnectionCount() == 1; }));
    EXPECT_LE(most, kHeldBudget >> 20);
    EXPECT_EQ(ConnectionCount(), 1);

    // About 3 MB of sheet: 500 rows of a long label and two numbers.
    std::string sheet = "\tA\tB\r\n";
    for (int r = 1; r <= 500; ++r)
        sheet += "Zeile " + std::to_string(r) + std::string(6000, '.') + "\t" + std::to_string(r) + "\t2.5\r\n";
    ASSERT_GT(sheet.size(), 3'000'000u);
    fw::ModalScript script;
    script.answer();  // the import's progress dialog
    ASSERT_TRUE(companion.push(wire(WM_DDE_POKE, frame(), 0x0777, blockW(0x0302, pokeBytes(sheet)), atomW("SETDATA"))));
    EXPECT_EQ(companion.ackStatus(), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(tab().GetLstRowCol(), std::make_pair(501, 3));
    EXPECT_EQ(tab().uGetVal(501, 2).num(), 500);

    ::close(companion.fd);
    companion.fd = -1;
    ASSERT_TRUE(pumpUntil([] { return ConnectionCount() == 0 && !WorkPending(); }));
    pump();
    EXPECT_EQ(win::GlobalBlockCount(), blocks);
    StopTransport();
    fs::remove_all(rt);
}

TEST_F(Dde, SetdataOnAFullDiskIsRefusedAndTheSheetStays)
{
    // The work file goes to the current folder, here a small file system that is full: the
    // poke is answered negatively and neither the open document nor the peer's data are lost.
    testfs::SmallTmpfs disk(dir / "disk", "64k");
    if (!disk.mounted())
        GTEST_SKIP() << disk.why();
    connectAndRegister();
    tab().SetText(2, 2, rt::Value("bleibt"));
    app->cTitle = "offen.zgr";
    Snapshot before = snapshot();
    disk.fill();
    fs::current_path(disk.dir());
    std::string sheet = "\tNord\tSued\r\n";
    for (int r = 0; r < 300; ++r)
        sheet += "Tag " + std::to_string(r) + "\t" + std::to_string(r * 1.5) + "\t" + std::to_string(r * 2.25) + "\r\n";
    ASSERT_TRUE(client->Poke("SETDATA", sheet, 5));
    fs::current_path(dir);
    EXPECT_EQ(client->nAck, 2);
    EXPECT_TRUE(snapshot() == before);
    for (auto& e : fs::directory_iterator(disk.dir()))
        EXPECT_EQ(e.path().filename(), ".filler");

    // With room again the same poke replaces the sheet.
    disk.unfill();
    fs::current_path(disk.dir());
    fw::ModalScript script;
    script.answer();  // the import's progress dialog
    ASSERT_TRUE(client->Poke("SETDATA", sheet, 5));
    fs::current_path(dir);
    EXPECT_EQ(client->nAck, 0);
    EXPECT_EQ(tab().GetText(1, 2), "Nord");
    EXPECT_EQ(tab().GetLstRowCol().first, 301);
}
