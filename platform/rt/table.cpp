#include "platform/rt/table.h"

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include <shapefil.h>

#include "platform/rt/dates.h"
#include "platform/rt/encoding.h"
#include "platform/rt/text.h"

namespace rt {

namespace {

// One flag for the whole process, not one per table: the next open() clears it, so a caller has to
// ask NETERR() before opening anything else.
bool netErrFlag = false;

DBFHandle H(void* h) { return static_cast<DBFHandle>(h); }

// shapelib replaces the extension of the name it is given by ".dbf" (or ".DBF"), so a table named
// "Messung.Dbf" or "werte.tab" would not be found, or another file would be taken. These hooks
// open the exact path for the table and nothing for its side files (".cpg"), and keep shapelib's
// messages off the console.
thread_local const std::string* hookTarget = nullptr;

// Works only while hookTarget is set around an open or create call, because the hook itself is
// given just a name and a mode. At other times it opens nothing.
SAFile hookOpen(const char* name, const char* access)
{
    std::string_view n(name);
    bool table = n.size() >= 4 && (n.substr(n.size() - 4) == ".dbf" || n.substr(n.size() - 4) == ".DBF");
    if (!table || !hookTarget)
        return nullptr;
    return reinterpret_cast<SAFile>(std::fopen(hookTarget->c_str(), access));
}

// Reports success but deletes nothing, so a side file that shapelib wants to remove under its
// derived name stays on disk.
int hookRemove(const char*) { return 0; }
void hookError(const char*) {}

SAHooks exactHooks()
{
    SAHooks h;
    // The default hooks remain in force for reading, writing, seeking and closing. They work on a
    // stdio FILE, which is why hookOpen must return one from fopen.
    SASetupDefaultHooks(&h);
    h.FOpen = hookOpen;
    h.Remove = hookRemove;
    h.Error = hookError;
    return h;
}

}  // namespace

// A header that a dBASE writer made: a known version byte, a plausible date of the last
// update, descriptors of 32 bytes ended by 0x0D, and a record length that is the deletion flag
// and the fields' widths. Clipper keeps the width of a character field over 255 characters in
// two bytes (the second where other fields have their decimals); the record length tells which
// reading the writer meant. shapelib reads one byte only, so the fields are read here.
bool Table::readHeader(const std::string& path, long long fileSize)
{
    std::ifstream in(path, std::ios::binary);
    unsigned char h[32];
    if (!in.read(reinterpret_cast<char*>(h), 32))
        return false;
    switch (h[0]) {
    case 0x02: case 0x03: case 0x04: case 0x05: case 0x30: case 0x31: case 0x32: case 0x43:
    case 0x63: case 0x7B: case 0x83: case 0x8B: case 0x8E: case 0xB3: case 0xCB: case 0xE5:
    case 0xF5: case 0xFB:
        break;
    default:
        return false;
    }
    if (h[2] > 12 || h[3] > 31)
        return false;
    foxPro_ = h[0] == 0x30 || h[0] == 0x31 || h[0] == 0x32;
    driver_ = h[29];
    const int headerLen = h[8] | (h[9] << 8);
    const int recordLen = h[10] | (h[11] << 8);
    if (headerLen < 33 || recordLen < 1 || headerLen > fileSize)
        return false;
    std::string desc(std::size_t(headerLen - 32), '\0');
    if (!in.read(desc.data(), std::streamsize(desc.size())))
        return false;
    int plain = 1, wide = 1;
    std::size_t at = 0;
    for (; at + 32 <= desc.size() && desc[at] != '\r'; at += 32) {
        const char type = desc[at + 11];
        if (!std::strchr("CNFDLMBGIYT@O0+VPWQ", type) || type == 0)
            return false;
        const auto width = static_cast<unsigned char>(desc[at + 16]);
        plain += width;
        wide += type == 'C' ? width | (static_cast<unsigned char>(desc[at + 17]) << 8) : width;
    }
    if (at >= desc.size() || desc[at] != '\r' || at == 0)
        return false;
    if (plain != recordLen && wide != recordLen)
        return false;
    const bool clipper = plain != recordLen;
    fields_.clear();
    int offset = 1;
    for (std::size_t d = 0; d < at; d += 32) {
        Field f;
        const char* name = desc.data() + d;
        f.name.assign(name, strnlen(name, 11));
        f.info.type = desc[d + 11];
        const auto width = static_cast<unsigned char>(desc[d + 16]);
        const auto dec = static_cast<unsigned char>(desc[d + 17]);
        const bool wideText = clipper && f.info.type == 'C';
        f.info.width = wideText ? width | (dec << 8) : width;
        f.info.decimals = wideText ? 0 : dec;
        f.flags = foxPro_ ? static_cast<unsigned char>(desc[d + 18]) : 0;
        f.offset = offset;
        offset += f.info.width;
        fields_.push_back(std::move(f));
    }
    return true;
}

namespace {

// The file that names the code page beside the table: the table's name with ".cpg".
std::string codePageFileText(const std::string& path)
{
    auto dot = path.find_last_of('.');
    auto slash = path.find_last_of('/');
    std::string base = (dot != std::string::npos && (slash == std::string::npos || dot > slash)) ? path.substr(0, dot) : path;
    for (const char* ext : {".cpg", ".CPG", ".Cpg"}) {
        std::ifstream in(base + ext);
        std::string name;
        if (in >> name)
            return name;
    }
    return std::string();
}

// The kinds of field the sheet can show: dBASE III's, and FoxPro's binary numbers, currency
// and date-time.
bool readableType(char type, bool foxPro)
{
    if (std::strchr("CNFDLM", type))
        return true;
    if (foxPro)
        return std::strchr("IBYTGP", type) != nullptr;
    return type == 'B' || type == 'G' || type == 'P';  // binary, OLE and picture memos: not read
}

// Little-endian integers of FoxPro's binary fields.
uint64_t little(std::string_view b, std::size_t n)
{
    uint64_t v = 0;
    for (std::size_t k = std::min(n, b.size()); k-- > 0;)
        v = (v << 8) | static_cast<unsigned char>(b[k]);
    return v;
}

std::string hexByte(unsigned char b)
{
    const char* digits = "0123456789ABCDEF";
    return std::string("0x") + digits[b >> 4] + digits[b & 15];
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
    unreadable_.clear();
    // shapelib answers only "no handle"; the errno comes from a plain open of our own.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        openError_ = errno;
        if (errno == EACCES || errno == EBUSY || errno == EAGAIN || errno == ETXTBSY)
            setNetErr(true);
        return false;
    }
    struct stat st {};
    const long long size = ::fstat(fd, &st) == 0 ? (long long)st.st_size : 0;
    ::close(fd);
    if (!readHeader(path, size)) {
        openError_ = kNoTable;
        fields_.clear();
        return false;
    }
    SAHooks hooks = exactHooks();
    hookTarget = &path;
    DBFHandle h = DBFOpenLL(path.c_str(), "rb", &hooks);
    hookTarget = nullptr;
    if (!h) {
        openError_ = kNoTable;
        fields_.clear();
        return false;
    }
    // A table cut in transit: its last records are missing.
    if (h->nRecords < 0 ||
        (long long)h->nHeaderLength + (long long)h->nRecords * (long long)h->nRecordLength > size) {
        DBFClose(h);
        openError_ = kCut;
        fields_.clear();
        return false;
    }
    h_ = h;
    // The fields the sheet shows: not FoxPro's system fields (the null flags). A field of a kind
    // that cannot be read, and one that may hold NULL (its flag bits are not laid out alike by
    // every writer), refuse the table rather than show bytes for values.
    visible_.clear();
    for (std::size_t f = 0; f < fields_.size(); ++f) {
        const Field& fd = fields_[f];
        if (fd.flags & 0x01)
            continue;
        if (!readableType(fd.info.type, foxPro_) || (fd.flags & 0x02)) {
            unreadable_ = decodeText(fd.name) + " (" + std::string(1, fd.info.type) + ")";
            close();
            openError_ = kUnreadableField;
            return false;
        }
        visible_.push_back(int(f));
    }
    // Tables the sheet can hold are small: their records are read in one go.
    const long long bytes = (long long)h->nRecords * h->nRecordLength;
    if (bytes > 0 && bytes <= (16 << 20)) {
        std::ifstream in(path, std::ios::binary);
        records_.resize(std::size_t(bytes));
        if (!in.seekg(h->nHeaderLength) || !in.read(records_.data(), std::streamsize(bytes)))
            records_.clear();
    }
    auto eachText = [&](const std::function<bool(std::string_view)>& fn) {
        for (int r = 0; r < h->nRecords; ++r) {
            const char* rec = record(r + 1);
            if (!rec)
                return;
            for (const Field& fd : fields_)
                if (fd.info.type == 'C' && !fn(std::string_view(rec + fd.offset, std::size_t(fd.info.width))))
                    return;
        }
    };
    CodePage cp = dbaseCodePage(driver_);
    std::string declared = cp == CodePage::Unsupported ? "Sprachtreiber " + hexByte(driver_) : std::string();
    if (cp == CodePage::None) {
        const std::string name = codePageFileText(path);
        cp = codePageOfName(name);
        declared = name;
    }
    if (cp == CodePage::Unsupported) {
        // Texts of plain ASCII read alike in every code page; others would be misread.
        bool high = false;
        auto names = [&] {
            for (const Field& fd : fields_)
                for (char c : fd.name)
                    high = high || static_cast<unsigned char>(c) >= 0x80;
        };
        names();
        eachText([&](std::string_view v) {
            for (char c : v)
                if (static_cast<unsigned char>(c) >= 0x80) {
                    high = true;
                    return false;
                }
            return true;
        });
        if (high) {
            unreadable_ = declared;
            close();
            openError_ = kUnreadableText;
            return false;
        }
        cp = CodePage::Cp1252;
    }
    codePage_ = int(cp);
    if (cp == CodePage::None) {
        // No code page declared: the table is UTF-8 when its texts are, fields cut inside a
        // character by their writer included.
        bool anyMulti = false, allUtf8 = true;
        eachText([&](std::string_view v) {
            if (isUtf8UpToCut(v, true))
                anyMulti = anyMulti || isUtf8UpToCut(v, false);
            else
                allUtf8 = false;
            return allUtf8;
        });
        utf8Likely_ = allUtf8 && anyMulti;
        if (!utf8Likely_) {
            // Single-byte texts: Windows-1252, or what a DOS tool wrote without saying so.
            std::string high;
            eachText([&](std::string_view v) {
                high.append(v);
                high += ' ';
                return true;
            });
            if (guessSingleByte(high) == CodePage::Cp850)
                codePage_ = int(CodePage::Cp850);
        }
    }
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
    codePage_ = 0;
    utf8Likely_ = false;
    records_.clear();
    visible_.clear();
}

// The pointer is to the start of the record, deletion flag included. From records_ it holds until
// close(); from shapelib it points into the handle's own buffer, which reading another record
// overwrites.
const char* Table::record(int rec) const
{
    DBFHandle h = H(h_);
    if (!h || rec < 1 || rec > h->nRecords)
        return nullptr;
    // With records of 29 bytes, record 3 starts at offset 2 * 29 = 58.
    if (!records_.empty())
        return records_.data() + std::size_t(rec - 1) * std::size_t(h->nRecordLength);
    return DBFReadTuple(h, rec - 1);
}

int Table::fieldCount() const { return h_ ? int(visible_.size()) : 0; }

int Table::lastRec() const { return h_ ? DBFGetRecordCount(H(h_)) : 0; }

const Table::Field* Table::fieldDef(int i) const
{
    if (!h_ || i < 1 || i > fieldCount())
        return nullptr;
    return &fields_[std::size_t(visible_[std::size_t(i - 1)])];
}

FieldInfo Table::field(int i) const
{
    const Field* fd = fieldDef(i);
    if (!fd)
        return FieldInfo{"", 'C', 0, 0};
    FieldInfo f = fd->info;
    f.name = decodeText(fd->name);
    return f;
}

// With duplicate names the first field wins. Only ASCII letters are folded, so an umlaut has to
// match in case. Each call decodes the names anew, so look a position up once rather than per
// record.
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
    // Zero and negative numbers also lead to the end, not to the first record.
    rec_ = rec >= 1 && rec <= lastRec() ? rec : lastRec() + 1;
}

void Table::goTop()
{
    bof_ = false;
    rec_ = 1;
    // deleted() is false at the end, which stops the loop; if all records are deleted, rec_ is
    // left at lastRec() + 1.
    while (rec_ <= lastRec() && deleted())
        ++rec_;
}

// Each step passes over deleted records without counting them: with record 3 of 5 deleted, skip(2)
// from record 2 lands on 5. skip(0) moves nothing but clears bof_.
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
            // goTop() clears bof_, so the flag has to be set after it.
            bof_ = true;
            return;
        }
        // Remaining steps are dropped at the end. A later skip(-1) from there returns to the last
        // visible record.
        if (r > lastRec()) {
            rec_ = lastRec() + 1;
            return;
        }
        rec_ = r;
    }
}

bool Table::eof() const { return !h_ || rec_ > lastRec() || rec_ < 1; }

bool Table::deleted() const { return !eof() && DBFIsRecordDeleted(H(h_), rec_ - 1); }

std::string_view Table::rawField(int i) const
{
    const Field* fd = fieldDef(i);
    if (!fd || eof())
        return std::string_view();
    const char* rec = record(rec_);
    if (!rec)
        return std::string_view();
    return std::string_view(rec + fd->offset, std::size_t(fd->info.width));
}

std::string Table::decodeText(std::string_view bytes) const
{
    // NUL bytes stand for nothing (some writers fill a NULL text with them).
    auto end = bytes.find('\0');
    if (end != std::string_view::npos)
        bytes = bytes.substr(0, end);
    CodePage cp = CodePage(codePage_);
    if (cp == CodePage::None)
        return utf8Likely_ ? decode(bytes, CodePage::Utf8) : toUtf8FromLine(bytes);
    return decode(bytes, cp);
}

std::string_view Table::fieldNumberText(std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\0'))
        ++i;
    bytes = bytes.substr(i);
    while (!bytes.empty() && (bytes.back() == ' ' || bytes.back() == '\0'))
        bytes.remove_suffix(1);
    // A number: a sign, digits with one decimal point (or comma), an exponent. Blank, NULL,
    // asterisks for a number that did not fit, and any other text hold none.
    std::size_t k = 0;
    if (k < bytes.size() && (bytes[k] == '+' || bytes[k] == '-'))
        ++k;
    int digits = 0;
    bool point = false;
    for (; k < bytes.size(); ++k) {
        const char c = bytes[k];
        if (c >= '0' && c <= '9')
            ++digits;
        else if ((c == '.' || c == ',') && !point)
            point = true;
        else
            break;
    }
    if (digits == 0)
        return std::string_view();
    if (k < bytes.size() && (bytes[k] == 'e' || bytes[k] == 'E')) {
        std::size_t e = k + 1;
        if (e < bytes.size() && (bytes[e] == '+' || bytes[e] == '-'))
            ++e;
        const std::size_t from = e;
        while (e < bytes.size() && bytes[e] >= '0' && bytes[e] <= '9')
            ++e;
        if (e > from)
            k = e;
    }
    return k == bytes.size() ? bytes : std::string_view();
}

// On false, value is left as it was.
bool Table::fieldNumber(std::string_view bytes, double& value)
{
    bytes = fieldNumberText(bytes);
    if (bytes.empty())
        return false;
    value = ValNumber(bytes);
    return true;
}

Value Table::fieldGet(int i) const
{
    if (!h_ || i < 1 || i > fieldCount())
        return Value();
    FieldInfo f = field(i);
    std::string raw(std::size_t(f.width), ' ');
    if (!eof()) {
        std::string_view v = rawField(i);
        if (!v.empty() || f.width == 0)
            raw.assign(v);
    }
    switch (f.type) {
    case 'N':
    case 'F': {
        double d = 0;
        if (!fieldNumber(raw, d))
            return Value();
        return Value::number(d, f.width, f.decimals);
    }
    case 'D':
        return Value(STOD(raw));
    case 'L': {
        char c = AllTrim(raw).empty() ? 'F' : AllTrim(raw)[0];
        return Value(c == 'T' || c == 't' || c == 'Y' || c == 'y');
    }
    case 'I':  // FoxPro: binary, 32 bits
        return Value::number(double(int32_t(uint32_t(little(raw, 4)))), 11, 0);
    case 'B': {  // FoxPro: a binary double (dBASE IV: a memo, not read)
        if (!foxPro_)
            return Value("");
        const uint64_t bits = little(raw, 8);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return Value::number(d, 20, f.decimals);
    }
    case 'Y':  // FoxPro: currency, a 64-bit count of ten-thousandths
        return Value::number(double(int64_t(little(raw, 8))) / 10000.0, 20, 4);
    case 'T': {  // FoxPro: date and time, the Julian day and the milliseconds of the day
        const int32_t day = int32_t(uint32_t(little(raw, 4)));
        const int32_t ms = int32_t(uint32_t(little(raw.substr(std::min<std::size_t>(4, raw.size())), 4)));
        if (day <= 0)
            return Value("");
        return Value(DTOC(Date{day}) + " " + secsToTime(std::clamp(ms / 1000, 0, 86399)));
    }
    case 'M':
    case 'G':
    case 'P':
        return Value("");
    default:
        return Value(decodeText(raw));
    }
}

TableWriter::~TableWriter() { close(); }

bool TableWriter::create(const std::string& path, const std::vector<FieldInfo>& fields)
{
    close();
    SAHooks hooks = exactHooks();
    hookTarget = &path;
    // The "LDID/" form makes shapelib store the number in the header's language driver byte, the
    // same byte that Table::open() consults first.
    DBFHandle h = DBFCreateLL(path.c_str(), "LDID/87", &hooks);
    hookTarget = nullptr;
    if (!h)
        return false;
    for (auto& f : fields) {
        // A refused field closes the handle and leaves h_ null, so append() then returns false.
        // The file created by then stays on disk.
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
    // shapelib counts records from 0, so the present count is the index of the new one. It is read
    // once before the loop because the first write already raises it.
    int rec = DBFGetRecordCount(h);
    bool ok = true;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const FieldInfo& f = fields_[i];
        const Value v = i < values.size() ? values[i] : Value();
        std::string raw;
        switch (f.type) {
        case 'N':
        case 'F':
            // In a field of width 8 with 2 decimals, 1.5 becomes "    1.50"; a number too wide is
            // written as asterisks.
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
        // Field widths are bytes in the file, so texts are cut after their conversion, not before.
        // The blanks then fill the field to its end.
        if (raw.size() > std::size_t(f.width))
            raw.resize(std::size_t(f.width));
        raw.resize(std::size_t(f.width), ' ');
        // A failed field does not stop the others, so false can mean a partly written record.
        ok &= DBFWriteAttributeDirectly(h, rec, int(i), raw.data()) != 0;
    }
    return ok;
}

// rec counts from 1 as in Table, while shapelib counts from 0.
bool TableWriter::setDeleted(int rec, bool del)
{
    return h_ && DBFMarkRecordDeleted(H(h_), rec - 1, del) != 0;
}

// shapelib writes its pending record and the final header when closing, so the file is complete
// only after this call.
bool TableWriter::close()
{
    if (h_)
        DBFClose(H(h_));
    h_ = nullptr;
    fields_.clear();
    return true;
}

}  // namespace rt
