#include "app/tvar.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <unistd.h>

#include "platform/rt/dates.h"
#include "platform/rt/encoding.h"
#include "platform/rt/numeric.h"
#include "platform/rt/rterror.h"
#include "platform/rt/text.h"

namespace {

constexpr const char* kSysVer = "01.00";

// Low byte first: 300 (0x012C) becomes 2C 01. Higher bits are dropped, so a caller with an
// unbounded size must first check that it is at most 0xFFFF.
void putLen(std::string& out, std::size_t n)
{
    out += char(n & 0xFF);
    out += char((n >> 8) & 0xFF);
}

// The decimal text of a number: an integral number as its digits, any other with 8 decimals.
std::string numberText(double d)
{
    // Infinity and NaN have no decimal text; they are stored as 0.
    if (!std::isfinite(d) || d == 0.0)
        return "0";
    bool integral = d == std::trunc(d);
    // Fixed notation writes out every digit: the largest double has 309 of them, so 400 bytes hold
    // any finite value with its sign.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, integral ? d : rt::Round(d, 8), std::chars_format::fixed,
                           integral ? 0 : 8);
    std::string s(buf, r.ptr);
    // A tiny negative such as -0.000000001 rounds to this text; dropping the sign leaves
    // "0.00000000".
    if (s == "-0.00000000")
        s.erase(0, 1);
    return s;
}

// The decimal text that the stream's writer makes (not what a user types, rt::isNumberText):
// digits with an optional "-" and decimal part. Leading blanks are skipped, as the reader's
// rule does.
bool isStreamNumber(std::string_view s)
{
    std::size_t i = s.find_first_not_of(' ');
    if (i == std::string_view::npos)
        return false;
    if (s[i] == '-')
        ++i;
    auto digits = [&] {
        std::size_t from = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i;
        return i > from;
    };
    if (!digits())
        return false;
    if (i < s.size() && s[i] == '.') {
        ++i;
        if (!digits())
            return false;
    }
    return i == s.size();
}

bool isDateText(const std::string& s)
{
    // The round trip through a date must give back the same eight digits; text that converts to
    // some other date, or to none, fails here.
    return s == "        " || (s.find_first_not_of("0123456789") == std::string::npos && rt::DTOS(rt::STOD(s)) == s);
}

// Bytes read ahead from the file at a time.
constexpr std::size_t kChunk = 1 << 16;
// Bytes gathered before they are written.
constexpr std::size_t kOutChunk = 1 << 20;

}  // namespace

TVar::~TVar()
{
    if (file_.isOpen()) {
        flushOut();
        file_.close();
    }
}

TVar& TVar::New(const std::string& fileName, int mode, const rt::Value& userVer)
{
    if (file_.isOpen()) {
        flushOut();
        file_.close();
    }
    out_.clear();
    nHandle = 0;
    nError = 0;
    nWriteError = 0;
    nReadWrite = mode;
    cSysVer.clear();
    cUserVer.clear();
    nReadError = 0;
    atEnd_ = false;
    depth_ = 0;
    left_ = 0;
    buf_.clear();
    bufPos_ = 0;
    std::string ver = userVer.isText() ? rt::fromUtf8ForFile(userVer.text()) : std::string();
    ver.resize(10, ' ');

    if (mode == WRITE) {
        file_ = rt::File::create(fileName);
        if (!file_) {
            nError = file_.error() ? file_.error() : EIO;
            return *this;
        }
        nHandle = file_.fd() + 1;
        // The header goes at once: a file that takes no byte fails here.
        out_ = std::string(kSysVer) + ver;
        flushOut();
    } else if (mode == READ) {
        file_ = rt::File::open(fileName, rt::File::Read);
        if (!file_) {
            nError = file_.error() ? file_.error() : EIO;
            return *this;
        }
        nHandle = file_.fd() + 1;
        left_ = std::max(0LL, file_.size());
        std::string sys = take(5);
        if (sys.size() < 5)
            atEnd_ = true;
        sys.resize(5, ' ');
        cSysVer = sys;
        cUserVer = rt::toUtf8FromFile(readBytes(10));
        if (cSysVer != kSysVer)
            nError = -1;
        // A header cut short is judged by the caller through the tag, not as damage.
        nReadError = 0;
    }
    return *this;
}

bool TVar::flushOut()
{
    if (out_.empty())
        return nWriteError == 0;
    // After a failure nothing more goes to the file; what was complete before it does.
    bool ok = file_.write(out_);
    out_.clear();
    if (!ok && nWriteError == 0)
        nWriteError = file_.error() ? file_.error() : EIO;
    return ok && nWriteError == 0;
}

void TVar::commit(std::size_t from)
{
    if (nWriteError != 0) {
        // The values of one call go to the file whole or not at all: a value that does not fit
        // takes back what the call had added; what came before it is still written.
        out_.resize(from);
        const int why = nWriteError;
        nWriteError = 0;
        flushOut();
        if (nWriteError == 0)
            nWriteError = why;
    } else if (out_.size() >= kOutChunk) {
        flushOut();
    }
}

void TVar::Write(std::initializer_list<rt::Value> values)
{
    if (values.size() > std::size_t(MAX_ARGS)) {
        rt::messageBox("Zuviele Parameter", "Attention", rt::RT_MB_ICONEXCLAMATION);
        throw rt::RtError(rt::EG_ARG, "Zuviele Parameter", "TVar:Write");
    }
    if (nReadWrite != WRITE || !file_.isOpen() || nWriteError != 0)
        return;
    const std::size_t from = out_.size();
    depth_ = 0;
    for (auto& v : values)
        WRITE_TYPE(v, out_);
    commit(from);
}

void TVar::putText(std::string_view text, std::string& out)
{
    // Plain ASCII is the same in both encodings; anything else goes to Windows-1252 where it fits.
    const bool ascii = std::all_of(text.begin(), text.end(), [](char ch) { return uint8_t(ch) < 0x80; });
    std::string converted;
    std::string_view bytes = text;
    if (!ascii) {
        converted = rt::fromUtf8ForFile(text);
        bytes = converted;
    }
    if (bytes.size() > 0xFFFF) {
        nWriteError = ERR_TOO_LONG;
        return;
    }
    out += 'C';
    putLen(out, bytes.size());
    out.append(bytes);
}

TVar::Encoded TVar::Encode(const rt::Value& v)
{
    Encoded e;
    if (nReadWrite != WRITE || nWriteError != 0)
        return e;
    depth_ = 0;
    WRITE_TYPE(v, e.bytes);
    if (nWriteError != 0)
        e.bytes.clear();
    return e;
}

void TVar::Write(const Encoded& e)
{
    if (nReadWrite != WRITE || !file_.isOpen() || nWriteError != 0)
        return;
    out_ += e.bytes;
    if (out_.size() >= kOutChunk)
        flushOut();
}

void TVar::WriteText(std::string_view text)
{
    if (nReadWrite != WRITE || !file_.isOpen() || nWriteError != 0)
        return;
    const std::size_t from = out_.size();
    putText(text, out_);
    commit(from);
}

void TVar::WRITE_TYPE(const rt::Value& v, std::string& out)
{
    if (nWriteError != 0)
        return;
    switch (v.kind()) {
    case rt::Kind::Text:
        putText(v.text(), out);
        break;
    case rt::Kind::Number: {
        std::string s = numberText(v.num());
        out += 'N';
        putLen(out, s.size());
        out += s;
        break;
    }
    case rt::Kind::Logical:
        out += 'L';
        out += v.logical() ? '1' : '0';
        break;
    case rt::Kind::Array: {
        const auto& a = v.arr();
        if (a.size() > 0xFFFF) {
            nWriteError = ERR_TOO_LONG;
            return;
        }
        // An array that holds itself would never end.
        if (depth_ >= MAX_DEPTH) {
            nWriteError = ERR_TOO_DEEP;
            return;
        }
        out += 'A';
        putLen(out, a.size());
        ++depth_;
        for (auto& e : a)
            WRITE_TYPE(e, out);
        --depth_;
        break;
    }
    case rt::Kind::Date:
        out += 'D';
        out += rt::DTOS(v.date());
        break;
    case rt::Kind::Callback:
        out += 'B';
        break;
    case rt::Kind::Nil:
    case rt::Kind::Object:
        // An object cannot be stored; it keeps its place as nothing.
        out += 'U';
        break;
    }
}

std::string TVar::take(std::size_t n)
{
    std::string out;
    while (out.size() < n) {
        if (bufPos_ == buf_.size()) {
            buf_ = file_.read(kChunk);
            bufPos_ = 0;
            if (buf_.empty())
                break;
        }
        std::size_t k = std::min(n - out.size(), buf_.size() - bufPos_);
        out.append(buf_, bufPos_, k);
        bufPos_ += k;
    }
    left_ = std::max(0LL, left_ - (long long)out.size());
    if (taken_)
        taken_->append(out);
    return out;
}

bool TVar::ahead(std::size_t n)
{
    if (buf_.size() - bufPos_ >= n)
        return true;
    if (atEnd_ || !file_.isOpen())
        return false;
    buf_.erase(0, bufPos_);
    bufPos_ = 0;
    while (buf_.size() < n) {
        std::string more = file_.read(std::max(kChunk, n - buf_.size()));
        if (more.empty())
            return false;
        buf_ += more;
    }
    return true;
}

bool TVar::ReadSame(const Encoded& e)
{
    if (nReadWrite != READ || e.bytes.empty() || !ahead(e.bytes.size()) ||
        buf_.compare(bufPos_, e.bytes.size(), e.bytes) != 0)
        return false;
    bufPos_ += e.bytes.size();
    left_ = std::max(0LL, left_ - (long long)e.bytes.size());
    return true;
}

rt::Value TVar::Read(Encoded& raw)
{
    raw.bytes.clear();
    if (nReadWrite != READ || !file_.isOpen())
        return rt::Value();
    taken_ = &raw.bytes;
    rt::Value v = READ_TYPE();
    taken_ = nullptr;
    return v;
}

rt::Value TVar::ReadBack(const rt::Value& v, bool& sound)
{
    TVar s;
    s.nReadWrite = WRITE;
    std::string bytes;
    s.WRITE_TYPE(v, bytes);
    if (s.nWriteError != 0) {
        sound = false;
        return rt::Value();
    }
    // The bytes as a read stream of its own that holds nothing else.
    s.nReadWrite = READ;
    s.left_ = (long long)bytes.size();
    s.buf_ = std::move(bytes);
    rt::Value r = s.READ_TYPE();
    sound = s.nReadError == 0 && s.left_ == 0;
    return r;
}

void TVar::damaged(int why)
{
    if (nReadError == 0)
        nReadError = why;
}

// The result always has exactly n bytes, so callers may index it without a check. Once atEnd_ is
// set, the file is not touched again and blanks are returned.
std::string TVar::readBytes(std::size_t n)
{
    std::string s = atEnd_ ? std::string() : take(n);
    if (s.size() < n) {
        atEnd_ = true;
        damaged(READ_CUT);
        s.resize(n, ' ');
    }
    return s;
}

bool TVar::AtEnd()
{
    if (atEnd_ || !file_.isOpen())
        return true;
    if (bufPos_ < buf_.size())
        return false;
    // Replacing the buffer loses nothing, since all its bytes have been taken; the new chunk stays
    // there for the next take().
    buf_ = file_.read(kChunk);
    bufPos_ = 0;
    return buf_.empty();
}

rt::Value TVar::READ_TYPE()
{
    std::string tag = atEnd_ ? std::string() : take(1);
    if (tag.empty()) {
        atEnd_ = true;
        return rt::Value();
    }
    auto len = [&] {
        std::string b = readBytes(2);
        return std::size_t(uint8_t(b[0])) | (std::size_t(uint8_t(b[1])) << 8);
    };
    switch (tag[0]) {
    case 'C':
        return rt::Value(rt::toUtf8FromFile(readBytes(len())));
    case 'N': {
        std::string digits = readBytes(len());
        if (!isStreamNumber(digits))
            damaged(READ_PAYLOAD);
        rt::Value n = rt::Val(digits);
        if (n.num() == std::trunc(n.num()))
            return rt::Value(n.num());
        return n;
    }
    case 'U':
        return rt::Value();
    case 'L': {
        char b = readBytes(1)[0];
        if (b != '0' && b != '1')
            damaged(READ_PAYLOAD);
        return rt::Value(b != '0');
    }
    case 'A': {
        std::size_t count = len();
        // A damaged file could nest arrays deeper than the stack holds; no writer nests so deep.
        if (depth_ >= MAX_DEPTH) {
            damaged(READ_DEPTH);
            return rt::Value();
        }
        // Every element takes at least its tag byte: a count beyond the bytes left is damage,
        // and filling it would cost memory out of all proportion to the file.
        if ((long long)count > left_) {
            damaged(READ_COUNT);
            return rt::Value();
        }
        ++depth_;
        rt::ValueArray a;
        a.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            a.push_back(READ_TYPE());
        --depth_;
        return rt::Value(std::move(a));
    }
    case 'D': {
        std::string d = readBytes(8);
        if (!isDateText(d))
            damaged(READ_PAYLOAD);
        return rt::Value(rt::STOD(d));
    }
    case 'B':
        return rt::Value::callback([](rt::Args&) { return rt::Value(); });
    default:
        damaged(READ_TAG);
        return rt::Value();
    }
}

rt::Value TVar::Read()
{
    if (nReadWrite != READ || !file_.isOpen())
        return rt::Value();
    return READ_TYPE();
}

// The value is read even when it is then discarded, so the stream moves on to the next record. At
// the end of the file the variable is set to nothing, while in a wrong mode it stays untouched.
void TVar::readInto(rt::Value& v)
{
    if (nReadWrite != READ || !file_.isOpen())
        return;
    rt::Value r = READ_TYPE();
    if (!r.isCallback())
        v = std::move(r);
}

bool TVar::Release()
{
    if (file_.isOpen() && nReadWrite == WRITE)
        flushOut();
    bool ok = nWriteError == 0;
    if (file_.isOpen()) {
        // Data the system still holds back (a full disk on some file systems) fail here.
        if (nReadWrite == WRITE && ::fsync(file_.fd()) != 0 && errno != EINVAL && nWriteError == 0) {
            nWriteError = errno;
            ok = false;
        }
        if (!file_.close()) {
            if (nWriteError == 0)
                nWriteError = file_.error() ? file_.error() : EIO;
            ok = false;
        }
    }
    nHandle = 0;
    return ok;
}
