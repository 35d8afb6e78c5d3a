/*
 * Checks the tagged byte stream that TVar writes and reads, in both directions and down to single
 * bytes. The fixture gives a test one file path in a directory of its own process: encode() sends
 * values through a writing TVar and returns what follows the 15-byte header, and put() plants
 * hand-made bytes for a reading one. Three results are kept apart: nError for opening, nWriteError
 * for writing and nReadError for reading. Whoever wants the whole stream must call Release()
 * first, because values are gathered in memory before they go to disk.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <unistd.h>

#include "app/tvar.h"
#include "platform/rt/dates.h"
#include "platform/rt/files.h"
#include "platform/rt/rterror.h"

namespace fs = std::filesystem;
using namespace std::string_literals;
using rt::Value;

namespace {

// Has no content of its own. The stream has no form for objects, so the tests need only something
// that is an rt::Object and see it written as the one byte 0x55.
struct Obj : rt::Object {};

// Appends byte by byte instead of taking a C string, which would end at the first 0x00 of a length
// field.
std::string bytes(std::initializer_list<int> b)
{
    std::string s;
    for (int c : b)
        s += char(c);
    return s;
}

class TVarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's files.
        // Within one process the name repeats from test to test, which works because TearDown
        // removes the directory.
        dir = fs::temp_directory_path() / ("zup_tvar_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        file = (dir / "t.zgr").string();
        // Saved before a test can install its own hook. Such a hook may refer to local variables
        // of the test, so it must not outlive it; TearDown puts this one back.
        savedHook = rt::messageBoxHook();
    }
    void TearDown() override
    {
        rt::setMessageBoxHook(savedHook);
        fs::remove_all(dir);
    }
    // The bytes that one Write of these values puts behind the header.
    std::string encode(std::initializer_list<Value> values)
    {
        // The tag has exactly ten characters, so it is neither padded nor cut and the header is 5
        // + 10 = 15 bytes.
        TVar o(file, TVar::WRITE, Value("zup-gr1.11"));
        EXPECT_EQ(o.nError, 0);
        o.Write(values);
        EXPECT_TRUE(o.Release());
        std::string all = rt::readFile(file).value_or("");
        EXPECT_EQ(all.substr(0, 15), "01.00zup-gr1.11");
        // substr(15) throws on a string shorter than 15, so a short file is returned whole and
        // fails the comparison instead of ending the test with an exception.
        return all.size() >= 15 ? all.substr(15) : all;
    }
    // A stream over exactly these bytes.
    void put(const std::string& content) { rt::writeFile(file, content); }

    fs::path dir;
    std::string file;
    rt::MessageBoxHook savedHook;
};

TEST_F(TVarTest, EncodingOfEveryKind)
{
    auto cb = Value::block([] {});
    // The expected bytes start with a tag. Text (C), number (N) and array (A) follow it with a
    // two-byte length, low byte first: "ab" is 43 02 00 61 62. Numbers travel as text, so 0.1 has
    // length 0x0A for the ten characters of "0.10000000". An array's length counts elements, not
    // bytes. Logicals and dates have a fixed size and no length.
    struct Case {
        const char* what;
        Value v;
        std::string want;
    } cases[] = {
        {"text", Value("ab"), bytes({0x43, 0x02, 0x00, 0x61, 0x62})},
        {"empty text", Value(""), bytes({0x43, 0x00, 0x00})},
        {"integral", Value(3), bytes({0x4E, 0x01, 0x00, 0x33})},
        {"0.1", Value(0.1), bytes({0x4E, 0x0A, 0x00}) + "0.10000000"},
        {"-2.5", Value(-2.5), bytes({0x4E, 0x0B, 0x00}) + "-2.50000000"},
        {"negative integral", Value(-12), bytes({0x4E, 0x03, 0x00}) + "-12"},
        {"rounded to 8 decimals", Value(1.0 / 3), bytes({0x4E, 0x0A, 0x00}) + "0.33333333"},
        {"integral beyond 15 places", Value(1e20), bytes({0x4E, 0x15, 0x00}) + "100000000000000000000"},
        {"true", Value(true), bytes({0x4C, 0x31})},
        {"false", Value(false), bytes({0x4C, 0x30})},
        {"nothing", Value(), bytes({0x55})},
        {"date", Value(rt::makeDate(1994, 1, 1)), "D19940101"},
        {"empty date", Value(rt::Date{}), "D        "},
        {"empty array", Value(rt::ValueArray{}), bytes({0x41, 0x00, 0x00})},
        {"nested array", Value(rt::ValueArray{Value(1), Value(rt::ValueArray{Value("x")})}),
         bytes({0x41, 0x02, 0x00, 0x4E, 0x01, 0x00, 0x31, 0x41, 0x01, 0x00, 0x43, 0x01, 0x00, 0x78})},
        {"callback", cb, "B"},
        {"umlauts in Windows-1252", Value("Größe"), bytes({0x43, 0x05, 0x00}) + "Gr\xF6\xDF" "e"},
        {"beyond Windows-1252 in UTF-8", Value("Ω"), bytes({0x43, 0x02, 0x00, 0xCE, 0xA9})},
    };
    for (auto& c : cases)
        EXPECT_EQ(encode({c.v}), c.want) << c.what;
}

TEST_F(TVarTest, HeaderAndUserVersion)
{
    { TVar o(file, TVar::WRITE); EXPECT_TRUE(o.Release()); }
    // Without a user version the ten places are blanks, so the header keeps its 15 bytes. A longer
    // one is cut to ten characters, as "a-much-lon" below shows.
    EXPECT_EQ(rt::readFile(file), "01.00" + std::string(10, ' '));
    { TVar o(file, TVar::WRITE, Value("a-much-longer-tag")); o.Release(); }
    EXPECT_EQ(rt::readFile(file), std::string("01.00a-much-lon"));
    { TVar o(file, TVar::WRITE, Value(12)); o.Release(); }  // not a text: blanks
    EXPECT_EQ(rt::readFile(file), "01.00" + std::string(10, ' '));

    put("01.00zup-gr1.11");
    TVar r(file, TVar::READ);
    EXPECT_EQ(r.nError, 0);
    EXPECT_EQ(r.cSysVer, "01.00");
    EXPECT_EQ(r.cUserVer, "zup-gr1.11");
    // A header with nothing behind it is a valid, empty stream: the open succeeds and the first
    // Read gives nothing.
    EXPECT_TRUE(r.Read().isNil());
    r.Release();
    EXPECT_EQ(r.nHandle, 0);

    put("01.00zup");  // ends inside the user version: blanks
    TVar s(file, TVar::READ);
    EXPECT_EQ(s.nError, 0);
    EXPECT_EQ(s.cUserVer, "zup       ");

    // A version cut at four characters, an empty file and a different version. In these cases the
    // file itself opens, so nError is -1 and not an errno value as for the missing file further
    // down.
    for (std::string bad : {std::string("01.0"), std::string(""), std::string("02.00zup-gr1.11")}) {
        SCOPED_TRACE(testing::PrintToString(bad));
        put(bad);
        TVar b(file, TVar::READ);
        EXPECT_EQ(b.nError, -1) << bad;
        EXPECT_NE(b.nHandle, 0);  // still open; Release closes it
        b.Release();
    }

    TVar m((dir / "none.zgr").string(), TVar::READ);
    EXPECT_EQ(m.nError, ENOENT);
    // Opening for writing does not create a missing directory; the system's error arrives in
    // nError.
    TVar c((dir / "no/dir.zgr").string(), TVar::WRITE);
    EXPECT_EQ(c.nError, ENOENT);
    c.Write(1);  // does nothing
    EXPECT_TRUE(c.Read().isNil());

    // With mode 3 no file is created, and a Write afterwards does not create one either.
    TVar other((dir / "x.zgr").string(), 3);
    other.Write(1);
    EXPECT_FALSE(fs::exists(dir / "x.zgr"));
}

TEST_F(TVarTest, ReadBackOfEveryKind)
{
    auto date = rt::makeDate(1995, 1, 31);
    {
        TVar o(file, TVar::WRITE, Value("zup-gr1.11"));
        // These are nine values, the most that one Write takes, so 0.1 needs a second call. The
        // calls leave no border in the stream: the reader sees ten values in a row.
        o.Write(Value("Fläche"), Value(42), Value(-2.5), Value(true), Value(), Value(date), Value(rt::Date{}),
                Value(rt::ValueArray{Value(1), Value(rt::ValueArray{Value("x"), Value(false)}), Value::block([] {})}),
                Value("Ω ≥ 1"));
        o.Write(Value(0.1));
        o.Write();  // nothing at all
        EXPECT_TRUE(o.Release());
    }
    TVar r(file, TVar::READ);
    ASSERT_EQ(r.nError, 0);
    EXPECT_EQ(r.Read().text(), "Fläche");
    Value n = r.Read();
    EXPECT_EQ(n.num(), 42);
    // The decimals come from the digits in the stream: "42" has no point and gives 0,
    // "-2.50000000" gives 8.
    EXPECT_EQ(n.numberInfo().decimals, 0);
    Value d = r.Read();
    EXPECT_EQ(d.num(), -2.5);
    EXPECT_EQ(d.numberInfo().decimals, 8);
    EXPECT_TRUE(r.Read().logical());
    EXPECT_TRUE(r.Read().isNil());
    EXPECT_EQ(r.Read().date(), date);
    Value e = r.Read();
    // The empty date is stored as eight blanks behind its tag and must come back as a date, not as
    // nothing.
    EXPECT_TRUE(e.isDate());
    EXPECT_TRUE(e.date().empty());
    Value a = r.Read();
    ASSERT_EQ(a.len(), 3u);
    EXPECT_EQ(a.at(1).num(), 1);
    EXPECT_EQ(a.at(2).at(1).text(), "x");
    EXPECT_FALSE(a.at(2).at(2).logical());
    EXPECT_TRUE(a.at(2).at(2).isLogical());
    EXPECT_TRUE(a.at(3).isCallback());  // keeps its place, does nothing
    EXPECT_TRUE(a.at(3)().isNil());
    EXPECT_EQ(r.Read().text(), "Ω ≥ 1");
    EXPECT_DOUBLE_EQ(r.Read().num(), 0.1);
    EXPECT_TRUE(r.Read().isNil());  // nothing left
    // Reading past the end can be repeated and keeps giving nothing.
    EXPECT_TRUE(r.Read().isNil());
    r.Release();
}

TEST_F(TVarTest, ReadBackWithoutAFileGivesWhatTheFileGives)
{
    // Each value written to a file and read again, against ReadBack of it: the same value, and
    // sound exactly where the write succeeds and the read finds no damage and no byte left.
    struct {
        const char* what;
        Value v;
        // False in two rows. 65536 characters are one more than a 16-bit length can state, and the
        // day after 31.12.9999 has a five-digit year where the stream has room for eight digits in
        // all.
        bool sound;
    } cases[] = {
        {"decimals beyond eight", Value(0.123456789), true},
        {"a hair above an integer", Value(2.000000001), true},
        {"not a number", Value(std::nan("")), true},
        {"an integer beyond 2^53", Value(1e300), true},
        {"minus almost nothing", Value(-1e-9), true},
        {"text in Windows-1252", Value("Größe"), true},
        {"text only UTF-8 holds", Value("Ω ≥ 1"), true},
        {"text too long for its length", Value(std::string(0x10000, 'x')), false},
        {"an object", Value(rt::ObjectRef(std::make_shared<Obj>())), true},
        {"nested array with a callback", Value(rt::ValueArray{Value(1.5), Value(rt::ValueArray{Value(false)}),
                                                              Value::block([] {})}),
         true},
        {"the last date of the year 9999", Value(rt::makeDate(9999, 12, 31)), true},
        {"a date past the year 9999", Value(rt::addDays(rt::makeDate(9999, 12, 31), 1)), false},
        {"the empty date", Value(rt::Date{}), true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool written = false;
        {
            TVar o(file, TVar::WRITE, Value("zup-gr1.11"));
            o.Write({c.v});
            written = o.Release();
        }
        TVar r(file, TVar::READ);
        Value fromFile = r.Read();
        const bool fileSound = written && r.nReadError == 0 && r.AtEnd();
        r.Release();
        // Starts as the opposite of the expected answer, so a ReadBack that left the flag
        // untouched would fail the check below.
        bool sound = !fileSound;
        Value back = TVar::ReadBack(c.v, sound);
        EXPECT_EQ(fileSound, c.sound);
        EXPECT_EQ(sound, fileSound);
        if (fileSound) {
            // The bytes are compared instead of the values because a NaN is not equal even to
            // itself. Both encode() calls overwrite the file that was just read, so fromFile had
            // to be read and r released before.
            EXPECT_EQ(encode({back}), encode({fromFile}));
        }
    }
}

TEST_F(TVarTest, ReadByReferenceKeepsArgumentsForCallbacks)
{
    {
        TVar o(file, TVar::WRITE);
        o.Write(Value(1), Value::block([] {}), Value("z"));
        o.Release();
    }
    TVar r(file, TVar::READ);
    Value a, b(Value("kept")), c, d(Value("also"));
    // Three values meet four arguments. The callback uses up its place, so b keeps its content and
    // "z" still lands in c. The end of the stream is different from a callback: d is overwritten
    // with nothing.
    r.Read(a, b, c, d);
    EXPECT_EQ(a.num(), 1);
    EXPECT_EQ(b.text(), "kept");
    EXPECT_EQ(c.text(), "z");
    EXPECT_TRUE(d.isNil());  // past the end: nothing
}

TEST_F(TVarTest, ReadingDamagedStreams)
{
    // An unknown tag consumes one byte; a payload cut short reads as blanks.
    put("01.00          X"s + "C\x05\x00"s + "ab");
    TVar r(file, TVar::READ);
    EXPECT_TRUE(r.Read().isNil());
    // The length says five and two bytes are left, so three blanks fill the rest.
    EXPECT_EQ(r.Read().text(), "ab   ");
    EXPECT_TRUE(r.Read().isNil());
    // The cut text alone would give READ_CUT, but the unknown tag X came before it.
    EXPECT_EQ(r.nReadError, TVar::READ_TAG);  // the first damage is kept
    r.Release();

    // An old stream in Windows-1252 stays readable; "L" other than "0" is true.
    put("01.00zup-gr1.11C\x04\x00"s + "Gr\xFCn" + "LxN\x05\x00  7.5"s);
    TVar o(file, TVar::READ);
    // The byte FC cannot occur in valid UTF-8, yet the umlaut is read correctly from it.
    EXPECT_EQ(o.Read().text(), "Grün");
    EXPECT_TRUE(o.Read().logical());
    Value n = o.Read();
    // The leading blanks of the five-character payload do not count as junk.
    EXPECT_EQ(n.num(), 7.5);
    EXPECT_EQ(n.numberInfo().decimals, 1);
}

TEST_F(TVarTest, NestingBeyondAnyWriterIsCut)
{
    std::string deep = "01.00          ";
    // Each of the 5000 headers claims one element. All but the last are followed by further bytes,
    // so the check of the count against the bytes left does not stop them and the nesting limit
    // has to.
    for (int i = 0; i < 5000; ++i)
        deep += "A\x01\x00"s;
    put(deep);
    TVar r(file, TVar::READ);
    Value v = r.Read();  // no stack overflow
    int depth = 0;
    // Goes down through the single element of each array; the number of steps is the number of
    // arrays that were kept.
    while (v.isArray()) {
        v = v.at(1);
        ++depth;
    }
    EXPECT_EQ(depth, TVar::MAX_DEPTH);
    r.Release();

    Value self = Value::array();
    self.push(self);  // an array that holds itself
    TVar o(file, TVar::WRITE);
    // Without a limit in the writer this would recurse for ever. The error is kept, so Release
    // reports the failure as well.
    o.Write(self);
    EXPECT_EQ(o.nWriteError, TVar::ERR_TOO_DEEP);
    EXPECT_FALSE(o.Release());
    self.arr().clear();  // break the cycle
}

TEST_F(TVarTest, ObjectsKeepTheirPlaceAsNothing)
{
    Value obj(rt::ObjectRef(std::make_shared<Obj>()));
    // The count stays 3 and the object takes one byte, 0x55. If it were left out, the 2 would move
    // into its place and the count would no longer match.
    EXPECT_EQ(encode({Value(rt::ValueArray{Value(1), obj, Value(2)})}),
              bytes({0x41, 0x03, 0x00, 0x4E, 0x01, 0x00, 0x31, 0x55, 0x4E, 0x01, 0x00, 0x32}));
    EXPECT_EQ(encode({obj, Value(5)}), bytes({0x55, 0x4E, 0x01, 0x00, 0x35}));

    // Reads the file that the second encode() above left behind, so the order of these steps
    // matters.
    TVar r(file, TVar::READ, Value());
    EXPECT_TRUE(r.Read().isNil());
    EXPECT_EQ(r.Read().num(), 5);  // the value after the object is read in its own place
}

TEST_F(TVarTest, TooLongForTheSixteenBitLengthIsAnError)
{
    {
        TVar o(file, TVar::WRITE);
        // 65535 is the largest value of a 16-bit length and must still pass. The file then holds
        // the header, three bytes for tag and length, and the text.
        o.Write(Value(std::string(65535, 'a')));
        EXPECT_TRUE(o.ok());
        EXPECT_TRUE(o.Release());
    }
    EXPECT_EQ(fs::file_size(file), 15u + 3u + 65535u);
    {
        TVar o(file, TVar::WRITE);
        o.Write(Value("before"));
        o.Write(Value(std::string(65536, 'a')));
        // The length is checked while the value is encoded, so this error shows at once and does
        // not wait for Release.
        EXPECT_FALSE(o.ok());
        EXPECT_EQ(o.nWriteError, TVar::ERR_TOO_LONG);
        o.Write(Value("after"));  // nothing more is written
        EXPECT_FALSE(o.Release());
    }
    // "before" takes 3 + 6 = 9 bytes. Neither the text that is too long nor "after" leaves a
    // trace.
    EXPECT_EQ(fs::file_size(file), 15u + 9u);
    {
        // The limit counts the bytes written: one character beyond Windows-1252 keeps the text
        // in UTF-8, where it and 32767 umlauts take 65536 bytes.
        TVar o(file, TVar::WRITE);
        std::string t = "Ω";
        for (int i = 0; i < 32767; ++i)
            t += "ä";
        o.Write(Value(t));
        EXPECT_FALSE(o.ok());
    }
    {
        TVar o(file, TVar::WRITE);
        // The array that is too long sits inside a valid one, whose tag comes first in the stream.
        // The size check below proves that a refused value is dropped as a whole, not from the
        // faulty element on.
        rt::ValueArray big(65536);
        o.Write(Value(rt::ValueArray{Value(std::move(big))}));
        EXPECT_EQ(o.nWriteError, TVar::ERR_TOO_LONG);
        EXPECT_FALSE(o.Release());
    }
    EXPECT_EQ(fs::file_size(file), 15u);  // not even the outer array's tag
}

TEST_F(TVarTest, FailedWritesAreReported)
{
    // This Linux device can be opened but fails writes with ENOSPC. Other systems lack it, hence
    // the test for it.
    if (fs::exists("/dev/full")) {
        TVar o("/dev/full", TVar::WRITE);
        EXPECT_EQ(o.nError, 0);
        // No value has been written yet: it is the header, written on opening, that fails.
        EXPECT_FALSE(o.ok());
        EXPECT_EQ(o.nWriteError, ENOSPC);
        o.Write(Value(1));
        EXPECT_FALSE(o.Release());
    }
    // The values are gathered and written in large blocks: a failed write shows at the latest
    // in Release.
    TVar o(file, TVar::WRITE);
    o.Write(Value(1));
    EXPECT_TRUE(o.ok());
    ::close(o.nHandle - 1);  // the handle goes away under the stream
    // nHandle is one more than the descriptor, which leaves 0 free to mean that no file is open.
    // The descriptor is closed by now, so writing the gathered bytes fails with EBADF.
    o.Write(Value(2));
    EXPECT_FALSE(o.Release());
    EXPECT_FALSE(o.ok());
    EXPECT_EQ(o.nWriteError, EBADF);
    // A Release that fails still gives up the handle.
    EXPECT_EQ(o.nHandle, 0);
}

TEST_F(TVarTest, ValuesAreWrittenInLargeBlocks)
{
    // 200,000 values of 4 bytes: a few writes, not one per value; the bytes as written one by one.
    {
        TVar o(file, TVar::WRITE);
        // One digit makes a value of four bytes: the tag, two length bytes and the digit.
        for (int i = 0; i < 200000; ++i)
            o.Write(Value(double(i % 10)));
        // Before Release, at least the header and the full blocks are on disk, not every value.
        EXPECT_LT(fs::file_size(file), 15u + 200000u * 4u);
        EXPECT_TRUE(o.Release());
    }
    EXPECT_EQ(fs::file_size(file), 15u + 200000u * 4u);
    TVar r(file, TVar::READ, Value());
    // FAIL leaves the test at the first wrong value, so one shifted byte does not produce a
    // message for every value behind it.
    for (int i = 0; i < 200000; ++i)
        if (r.Read().num() != i % 10)
            FAIL() << "value " << i;
    EXPECT_TRUE(r.AtEnd());
}

TEST_F(TVarTest, MoreThanNineValuesIsAProgrammingFault)
{
    std::string shown, title;
    // Stands in for the message box and answers OK at once, so the run does not wait for a user.
    // It writes into the two local strings, which is why TearDown must take it out again.
    rt::setMessageBoxHook([&](const std::string& text, const std::string& t, unsigned) {
        shown = text;
        title = t;
        return rt::RT_IDOK;
    });
    TVar o(file, TVar::WRITE);
    o.Write(1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_TRUE(shown.empty());
    try {
        o.Write(1, 2, 3, 4, 5, 6, 7, 8, 9, 10);
        FAIL() << "no run-time error";
    } catch (const rt::RtError& e) {
        EXPECT_EQ(e.DESCRIPTION(), "Zuviele Parameter");
    }
    EXPECT_EQ(shown, "Zuviele Parameter");
    EXPECT_EQ(title, "Attention");
    EXPECT_TRUE(o.Release());
    // The number of values is checked before the first is encoded. Otherwise part of the ten would
    // be in the file beside the nine of the first call.
    EXPECT_EQ(fs::file_size(file), 15u + 9 * 4u);  // the faulty call wrote nothing
}

}  // namespace

TEST_F(TVarTest, DamageThatNoWriterMakesIsReported)
{
    const std::string h = "01.00zup-gr1.11";
    // The bodies contain zero bytes and therefore need the s suffix, which keeps the full length.
    // Some literals are split behind \x00 because a hexadecimal escape would take in the digits
    // that follow, as in "0.125".
    struct {
        const char* what;
        std::string body;
        // The first damage expected, or 0. In the last row the array claims five elements while
        // four bytes are left; an element takes at least one byte, so the count cannot be right.
        int error;
    } cases[] = {
        {"sound values", "N\x02\x00-3N\x05\x00" "0.125L0D19950131D        A\x01\x00U"s, 0},
        {"unknown tag", "X"s, TVar::READ_TAG},
        {"text cut short", "C\x05\x00" "ab"s, TVar::READ_CUT},
        {"length cut short", "N\x01"s, TVar::READ_CUT},
        {"number with junk", "N\x04\x00" "4abc"s, TVar::READ_PAYLOAD},
        {"empty number", "N\x00\x00"s, TVar::READ_PAYLOAD},
        {"number without digits after the point", "N\x02\x00" "4."s, TVar::READ_PAYLOAD},
        {"logical byte x", "Lx"s, TVar::READ_PAYLOAD},
        {"date digits wrong", "D2024x3zz"s, TVar::READ_PAYLOAD},
        {"no such day", "D19950231"s, TVar::READ_PAYLOAD},
        {"more elements than bytes", "A\x05\x00UUUU"s, TVar::READ_COUNT},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        put(h + c.body);
        TVar r(file, TVar::READ);
        ASSERT_EQ(r.nError, 0);
        // Reads on behind the damage up to the end. This ends only because a Read uses up at least
        // one byte even when it cannot make sense of it.
        while (!r.AtEnd())
            r.Read();
        EXPECT_EQ(r.nReadError, c.error);
        r.Release();
    }
}

TEST_F(TVarTest, ArraysClaimingMoreThanTheFileHoldsAreRefusedAtOnce)
{
    // 1000 nested arrays, each claiming 65535 elements, in 3 kB.
    std::string src = std::string(ZUP_SOURCE_DIR) + "/tests/app/damaged/nested-arrays-1000.zgr";
    TVar r(src, TVar::READ);
    ASSERT_EQ(r.nError, 0);
    EXPECT_TRUE(r.Read().isNil());
    // The outermost header already claims 65535 elements with about 3000 bytes behind it. It is
    // refused there, and the whole value comes back as nothing.
    EXPECT_EQ(r.nReadError, TVar::READ_COUNT);
    r.Release();

    // An array claiming exactly the elements that follow is sound.
    put("01.00          A\x03\x00" "UUU"s);
    TVar o(file, TVar::READ);
    // The limit case: three bytes are left for three elements of one byte each.
    EXPECT_EQ(o.Read().len(), 3u);
    EXPECT_EQ(o.nReadError, 0);
    EXPECT_TRUE(o.AtEnd());
}
