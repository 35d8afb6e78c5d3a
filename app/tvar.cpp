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
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, integral ? d : rt::Round(d, 8), std::chars_format::fixed,
                           integral ? 0 : 8);
    std::string s(buf, r.ptr);
    if (s == "-0.00000000")
        s.erase(0, 1);
    return s;
}

}  // namespace

TVar::~TVar()
{
    if (file_.isOpen())
        file_.close();
}

TVar& TVar::New(const std::string& fileName, int mode, const rt::Value& userVer)
{
    if (file_.isOpen())
        file_.close();
    nHandle = 0;
    nError = 0;
    nWriteError = 0;
    nReadWrite = mode;
    cSysVer.clear();
    cUserVer.clear();
    atEnd_ = false;
    std::string ver = userVer.isText() ? rt::fromUtf8ForFile(userVer.text()) : std::string();
    ver.resize(10, ' ');

    if (mode == WRITE) {
        file_ = rt::File::create(fileName);
        if (!file_) {
            nError = file_.error() ? file_.error() : EIO;
            return *this;
        }
        nHandle = file_.fd() + 1;
        flush(std::string(kSysVer) + ver);
    } else if (mode == READ) {
        file_ = rt::File::open(fileName, rt::File::Read);
        if (!file_) {
            nError = file_.error() ? file_.error() : EIO;
            return *this;
        }
        nHandle = file_.fd() + 1;
        std::string sys = file_.read(5);
        if (sys.size() < 5)
            atEnd_ = true;
        sys.resize(5, ' ');
        cSysVer = sys;
        cUserVer = rt::toUtf8FromFile(readBytes(10));
        if (cSysVer != kSysVer)
            nError = -1;
    }
    return *this;
}

bool TVar::flush(const std::string& bytes)
{
    if (nWriteError != 0)
        return false;
    if (!file_.write(bytes)) {
        nWriteError = file_.error() ? file_.error() : EIO;
        return false;
    }
    return true;
}

void TVar::Write(std::initializer_list<rt::Value> values)
{
    if (values.size() > std::size_t(MAX_ARGS)) {
        rt::messageBox("Zuviele Parameter", "Attention", rt::RT_MB_ICONEXCLAMATION);
        throw rt::RtError(rt::EG_ARG, "Zuviele Parameter", "TVar:Write");
    }
    if (nReadWrite != WRITE || !file_.isOpen() || nWriteError != 0)
        return;
    std::string out;
    depth_ = 0;
    for (auto& v : values)
        WRITE_TYPE(v, out);
    if (nWriteError == 0)
        flush(out);
}

void TVar::WRITE_TYPE(const rt::Value& v, std::string& out)
{
    if (nWriteError != 0)
        return;
    switch (v.kind()) {
    case rt::Kind::Text: {
        std::string bytes = rt::fromUtf8ForFile(v.text());
        if (bytes.size() > 0xFFFF) {
            nWriteError = ERR_TOO_LONG;
            return;
        }
        out += 'C';
        putLen(out, bytes.size());
        out += bytes;
        break;
    }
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

std::string TVar::readBytes(std::size_t n)
{
    std::string s = atEnd_ ? std::string() : file_.read(n);
    if (s.size() < n) {
        atEnd_ = true;
        s.resize(n, ' ');
    }
    return s;
}

rt::Value TVar::READ_TYPE()
{
    std::string tag = atEnd_ ? std::string() : file_.read(1);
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
        rt::Value n = rt::Val(readBytes(len()));
        if (n.num() == std::trunc(n.num()))
            return rt::Value(n.num());
        return n;
    }
    case 'U':
        return rt::Value();
    case 'L':
        return rt::Value(readBytes(1)[0] != '0');
    case 'A': {
        std::size_t count = len();
        // A damaged file could nest arrays deeper than the stack holds; no writer nests so deep.
        if (depth_ >= MAX_DEPTH)
            return rt::Value();
        ++depth_;
        rt::ValueArray a;
        a.reserve(std::min<std::size_t>(count, 4096));
        for (std::size_t i = 0; i < count; ++i)
            a.push_back(READ_TYPE());
        --depth_;
        return rt::Value(std::move(a));
    }
    case 'D':
        return rt::Value(rt::STOD(readBytes(8)));
    case 'B':
        return rt::Value::callback([](rt::Args&) { return rt::Value(); });
    default:
        return rt::Value();
    }
}

rt::Value TVar::Read()
{
    if (nReadWrite != READ || !file_.isOpen())
        return rt::Value();
    return READ_TYPE();
}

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
