#include "platform/rt/table.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include <shapefil.h>

#include "platform/rt/dates.h"
#include "platform/rt/encoding.h"
#include "platform/rt/text.h"

namespace rt {

namespace {

bool netErrFlag = false;

DBFHandle H(void* h) { return static_cast<DBFHandle>(h); }

// shapelib replaces the extension of the name it is given by ".dbf" (or ".DBF"), so a table named
// "Messung.Dbf" or "werte.tab" would not be found, or another file would be taken. These hooks
// open the exact path for the table and nothing for its side files (".cpg"), and keep shapelib's
// messages off the console.
thread_local const std::string* hookTarget = nullptr;

SAFile hookOpen(const char* name, const char* access)
{
    std::string_view n(name);
    bool table = n.size() >= 4 && (n.substr(n.size() - 4) == ".dbf" || n.substr(n.size() - 4) == ".DBF");
    if (!table || !hookTarget)
        return nullptr;
    return reinterpret_cast<SAFile>(std::fopen(hookTarget->c_str(), access));
}

int hookRemove(const char*) { return 0; }
void hookError(const char*) {}

SAHooks exactHooks()
{
    SAHooks h;
    SASetupDefaultHooks(&h);
    h.FOpen = hookOpen;
    h.Remove = hookRemove;
    h.Error = hookError;
    return h;
}

std::string upperAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
    return s;
}

}  // namespace

bool NETERR() { return netErrFlag; }
void setNetErr(bool on) { netErrFlag = on; }

Table::~Table() { close(); }

bool Table::open(const std::string& path)
{
    close();
    setNetErr(false);
    openError_ = 0;
    // shapelib answers only "no handle"; the errno comes from a plain open of our own.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        openError_ = errno;
        if (errno == EACCES || errno == EBUSY || errno == EAGAIN || errno == ETXTBSY)
            setNetErr(true);
        return false;
    }
    ::close(fd);
    SAHooks hooks = exactHooks();
    hookTarget = &path;
    DBFHandle h = DBFOpenLL(path.c_str(), "rb", &hooks);
    hookTarget = nullptr;
    if (!h) {
        openError_ = -1;
        return false;
    }
    h_ = h;
    goTop();
    return true;
}

void Table::close()
{
    if (h_)
        DBFClose(H(h_));
    h_ = nullptr;
    rec_ = 0;
    bof_ = false;
}

int Table::fieldCount() const { return h_ ? DBFGetFieldCount(H(h_)) : 0; }

int Table::lastRec() const { return h_ ? DBFGetRecordCount(H(h_)) : 0; }

FieldInfo Table::field(int i) const
{
    FieldInfo f;
    if (!h_ || i < 1 || i > fieldCount())
        return FieldInfo{"", 'C', 0, 0};
    char name[XBASE_FLDNAME_LEN_READ + 1] = {};
    int width = 0, dec = 0;
    DBFGetFieldInfo(H(h_), i - 1, name, &width, &dec);
    f.name = toUtf8FromFile(name);
    f.type = DBFGetNativeFieldType(H(h_), i - 1);
    f.width = width;
    f.decimals = dec;
    return f;
}

int Table::fieldPos(const std::string& name) const
{
    std::string want = upperAscii(AllTrim(name));
    for (int i = 1; i <= fieldCount(); ++i)
        if (upperAscii(AllTrim(fieldName(i))) == want)
            return i;
    return 0;
}

void Table::goTo(int rec)
{
    bof_ = false;
    rec_ = rec >= 1 && rec <= lastRec() ? rec : lastRec() + 1;
}

void Table::goTop()
{
    bof_ = false;
    rec_ = 1;
    while (rec_ <= lastRec() && deleted())
        ++rec_;
}

void Table::skip(int n)
{
    bof_ = false;
    int step = n < 0 ? -1 : 1;
    for (int k = 0; k < (n < 0 ? -n : n); ++k) {
        int r = rec_;
        do {
            r += step;
        } while (r >= 1 && r <= lastRec() && DBFIsRecordDeleted(H(h_), r - 1));
        if (r < 1) {
            // Before the first record: stay on the first visible one.
            bof_ = true;
            goTop();
            bof_ = true;
            return;
        }
        if (r > lastRec()) {
            rec_ = lastRec() + 1;
            return;
        }
        rec_ = r;
    }
}

bool Table::eof() const { return !h_ || rec_ > lastRec() || rec_ < 1; }

bool Table::deleted() const { return !eof() && DBFIsRecordDeleted(H(h_), rec_ - 1); }

Value Table::fieldGet(int i) const
{
    if (!h_ || i < 1 || i > fieldCount())
        return Value();
    DBFHandle h = H(h_);
    FieldInfo f = field(i);
    std::string raw(std::size_t(f.width), ' ');
    if (!eof()) {
        const char* rec = DBFReadTuple(h, rec_ - 1);
        if (rec)
            raw.assign(rec + h->panFieldOffset[i - 1], std::size_t(h->panFieldSize[i - 1]));
    }
    switch (f.type) {
    case 'N':
    case 'F':
        return Value::number(Val(raw).num(), f.width, f.decimals);
    case 'D':
        return Value(STOD(raw));
    case 'L': {
        char c = AllTrim(raw).empty() ? 'F' : AllTrim(raw)[0];
        return Value(c == 'T' || c == 't' || c == 'Y' || c == 'y');
    }
    case 'M':
        return Value("");
    default:
        return Value(toUtf8FromFile(raw));
    }
}

TableWriter::~TableWriter() { close(); }

bool TableWriter::create(const std::string& path, const std::vector<FieldInfo>& fields)
{
    close();
    SAHooks hooks = exactHooks();
    hookTarget = &path;
    DBFHandle h = DBFCreateLL(path.c_str(), "LDID/87", &hooks);
    hookTarget = nullptr;
    if (!h)
        return false;
    for (auto& f : fields) {
        if (DBFAddNativeFieldType(h, fromUtf8ForFile(f.name).c_str(), f.type, f.width, f.decimals) < 0) {
            DBFClose(h);
            return false;
        }
    }
    h_ = h;
    fields_ = fields;
    return true;
}

bool TableWriter::append(const std::vector<Value>& values)
{
    if (!h_)
        return false;
    DBFHandle h = H(h_);
    int rec = DBFGetRecordCount(h);
    bool ok = true;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const FieldInfo& f = fields_[i];
        const Value v = i < values.size() ? values[i] : Value();
        std::string raw;
        switch (f.type) {
        case 'N':
        case 'F':
            raw = v.isNumber() ? Str(v.num(), f.width, f.decimals) : PadL(v.text(), std::size_t(f.width));
            break;
        case 'D':
            raw = v.isDate() ? DTOS(v.date()) : std::string(8, ' ');
            break;
        case 'L':
            raw = v.isLogical() ? (v.logical() ? "T" : "F") : " ";
            break;
        default:
            raw = fromUtf8ForFile(v.text());
            break;
        }
        if (raw.size() > std::size_t(f.width))
            raw.resize(std::size_t(f.width));
        raw.resize(std::size_t(f.width), ' ');
        ok &= DBFWriteAttributeDirectly(h, rec, int(i), raw.data()) != 0;
    }
    return ok;
}

bool TableWriter::setDeleted(int rec, bool del)
{
    return h_ && DBFMarkRecordDeleted(H(h_), rec - 1, del) != 0;
}

bool TableWriter::close()
{
    if (h_)
        DBFClose(H(h_));
    h_ = nullptr;
    fields_.clear();
    return true;
}

}  // namespace rt
