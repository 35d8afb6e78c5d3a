// The reader of tab-separated text (see textreader.h).
#include "sheet/textreader.h"

#include <algorithm>
#include <cstdint>

#include "platform/rt/encoding.h"
#include "platform/rt/files.h"

namespace {

constexpr std::size_t kBlock = 65536;
// The bytes kept of an item: what a cell holds, and three more to see whether a UTF-8 character
// cut at IMPORT_ITEM_MAX was one.
constexpr std::size_t kKeep = IMPORT_ITEM_MAX + 3;
constexpr long long kItemLimit = (long long)IMPORT_MAX_ROWS * IMPORT_MAX_COLS * IMPORT_ITEM_MAX;

// The file's bytes, block by block: as they are, or UTF-16 decoded to UTF-8. A position at the
// start of a character can be marked and returned to (a quoted item that turns out to be none
// is read again raw).
class Source {
public:
    enum Kind { Bytes, Utf16Le, Utf16Be };

    bool open(const std::string& path, bool detectUtf16)
    {
        f_ = rt::File::open(path, rt::File::Read);
        if (!f_)
            return false;
        unsigned char head[4] = {};
        const long n = f_.read(head, sizeof head);
        long long start = 0;
        if (n >= 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF) {
            start = 3;
        } else if (detectUtf16 && n >= 2 && ((head[0] == 0xFF && head[1] == 0xFE) || (head[0] == 0xFE && head[1] == 0xFF))) {
            if (n >= 4 && head[0] == 0xFF && head[2] == 0 && head[3] == 0)
                bad_ = true;  // UTF-32
            kind_ = head[0] == 0xFF ? Utf16Le : Utf16Be;
            start = 2;
        }
        seekRaw(start);
        return true;
    }
    Kind kind() const { return kind_; }
    bool bad() const { return bad_; }

    // The byte k places ahead, -1 beyond the end of the file.
    int peek(std::size_t k = 0)
    {
        if (i_ + k < buf_.size())
            return static_cast<unsigned char>(buf_[i_ + k]);
        return more(k) ? static_cast<unsigned char>(buf_[i_ + k]) : -1;
    }
    void skip(std::size_t k = 1) { i_ += k; }
    // The bytes from the current one to the end of the buffer (at least one unless at the end).
    std::string_view run()
    {
        if (i_ >= buf_.size() && !more(0))
            return std::string_view();
        return std::string_view(buf_).substr(i_);
    }

    // The position of the current byte in the file; only at the start of a character.
    long long mark() const
    {
        if (kind_ == Bytes)
            return bufRaw_ + (long long)i_;
        return i_ < raw_.size() ? raw_[i_] : next_ - (long long)carry_.size();
    }
    void reset(long long raw) { seekRaw(raw); }

private:
    void seekRaw(long long raw)
    {
        f_.seek(raw, rt::File::FromStart);
        buf_.clear();
        raw_.clear();
        carry_.clear();
        i_ = 0;
        bufRaw_ = next_ = raw;
        eof_ = false;
    }

    // Reads blocks until byte i_ + k is there; false at the end of the file.
    bool more(std::size_t k)
    {
        while (i_ + k >= buf_.size()) {
            if (eof_)
                return false;
            // What has been passed is dropped.
            if (kind_ == Bytes) {
                bufRaw_ += (long long)i_;
            } else {
                raw_.erase(raw_.begin(), raw_.begin() + std::ptrdiff_t(i_));
            }
            buf_.erase(0, i_);
            i_ = 0;
            // One buffer for the whole file: memory stays at a block or two, whatever its size.
            if (kind_ == Bytes) {
                const std::size_t had = buf_.size();
                buf_.resize(had + kBlock);
                const long n = f_.read(buf_.data() + had, kBlock);
                buf_.resize(had + std::size_t(std::max(0L, n)));
                if (n <= 0)
                    eof_ = true;
                next_ += std::max(0L, n);
                continue;
            }
            block_.assign(carry_);
            carry_.clear();
            const std::size_t had = block_.size();
            block_.resize(had + kBlock);
            const long n = f_.read(block_.data() + had, kBlock);
            block_.resize(had + std::size_t(std::max(0L, n)));
            if (n <= 0)
                eof_ = true;
            decode(block_, next_ - (long long)had, eof_);
            next_ += std::max(0L, n);
        }
        return true;
    }

    // UTF-16 units -> UTF-8, each byte with the file position of its character; block[0] is at
    // file position pos0.
    void decode(const std::string& block, long long pos0, bool last)
    {
        auto unit = [&](std::size_t at) {
            const auto a = static_cast<unsigned char>(block[at]), b = static_cast<unsigned char>(block[at + 1]);
            return char16_t(kind_ == Utf16Le ? (a | (b << 8)) : ((a << 8) | b));
        };
        std::size_t at = 0;
        while (at + 2 <= block.size()) {
            const char16_t u = unit(at);
            char32_t c = u;
            std::size_t len = 2;
            if (u >= 0xD800 && u <= 0xDBFF) {
                if (at + 4 > block.size() && !last)
                    break;  // its pair comes with the next block
                const char16_t v = at + 4 <= block.size() ? unit(at + 2) : 0;
                if (v < 0xDC00 || v > 0xDFFF) {
                    bad_ = true;
                    c = 0xFFFD;
                } else {
                    c = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(v) - 0xDC00);
                    len = 4;
                }
            } else if (u >= 0xDC00 && u <= 0xDFFF) {
                bad_ = true;
                c = 0xFFFD;
            }
            const std::size_t from = buf_.size();
            rt::putUtf8(buf_, c);
            raw_.insert(raw_.end(), buf_.size() - from, pos0 + (long long)at);
            at += len;
        }
        if (at < block.size()) {
            if (last)
                bad_ = true;  // an odd byte at the end
            else
                carry_ = block.substr(at);
        }
    }

    rt::File f_;
    Kind kind_ = Bytes;
    std::string buf_;            // bytes (UTF-8 for UTF-16 files) from bufRaw_ on
    std::vector<long long> raw_;  // UTF-16: the file position of each byte's character
    std::string carry_;           // UTF-16: the bytes of a unit or pair not yet complete
    std::string block_;           // UTF-16: the bytes read last
    std::size_t i_ = 0;
    long long bufRaw_ = 0;  // Bytes: the file position of buf_[0]
    long long next_ = 0;    // the file position of the next byte to read
    bool eof_ = false;
    bool bad_ = false;
};

bool endsData(int c) { return c < 0 || c == 0 || c == 26; }
bool isDelimiter(int c) { return endsData(c) || c == '\t' || c == '\r' || c == '\n'; }

class Reader {
public:
    Reader(Source& src, TextRules rules, long maxCols, long maxRows)
        : src_(src), quoted_(rules == TextRules::Quoted), maxCols_(maxCols), maxRows_(maxRows)
    {
    }

    TextTable run()
    {
        TextTable t;
        keep_ = maxCols_ > 0 && maxRows_ > 0;
        bool lineOpen = false;
        for (;;) {
            const int c = src_.peek();
            if (endsData(c))
                break;
            begin();
            bool read = false;
            if (quoted_ && c == '"') {
                const long long at = src_.mark();
                read = readQuoted();
                if (!read && !tooLong_) {
                    src_.reset(at);
                    begin();
                }
            }
            if (!read && !tooLong_)
                readRaw();
            if (tooLong_) {
                t.status = TextTable::ItemTooLong;
                return t;
            }
            lineOpen = true;
            store();
            const int d = src_.peek();
            if (d == '\t') {
                src_.skip();
                ++tabs_;
                most_ = std::max(most_, tabs_);
                continue;
            }
            if (d == '\r' || d == '\n') {
                src_.skip(lineEnd());
                endLine();
                lineOpen = false;
                continue;
            }
            break;  // the data end behind the item
        }
        if (lineOpen)
            endLine();  // a last line without a line end counts
        if (src_.bad()) {
            t.status = TextTable::NotText;
            return t;
        }
        t.cols = most_ + 1;
        t.rows = lines_;
        t.kept = keep_;
        if (keep_)
            decode(t);
        return t;
    }

private:
    // An item as read: its first kKeep bytes in bytes_ from `at`, and its whole length.
    struct Item {
        std::size_t at = 0, kept = 0;
        long long length = 0;
    };

    std::size_t lineEnd()
    {
        const char e[3] = {char(src_.peek()), char(std::max(0, src_.peek(1))), char(std::max(0, src_.peek(2)))};
        return rt::lineEndLength(e, 3);
    }

    // A new item at the end of bytes_; an item read again (raw after all) drops what it had.
    void begin()
    {
        bytes_.resize(item_.at);
        item_.kept = 0;
        item_.length = 0;
    }

    void add(std::string_view v)
    {
        if (item_.kept < kKeep) {
            const std::size_t n = std::min(v.size(), kKeep - item_.kept);
            if (keep_)
                bytes_.append(v.data(), n);
            item_.kept += n;
        }
        item_.length += (long long)v.size();
        if (item_.length > kItemLimit)
            tooLong_ = true;
    }
    void add(char ch) { add(std::string_view(&ch, 1)); }

    void readRaw()
    {
        for (;;) {
            const std::string_view v = src_.run();
            if (v.empty())
                return;
            std::size_t j = 0;
            while (j < v.size()) {
                const auto b = static_cast<unsigned char>(v[j]);
                if (b == '\t' || b == '\r' || b == '\n' || b == 0 || b == 26)
                    break;
                ++j;
            }
            add(v.substr(0, j));
            src_.skip(j);
            if (j < v.size() || tooLong_)
                return;
        }
    }

    // From the opening quote; false (the position anywhere) when the item is no quoted text.
    bool readQuoted()
    {
        src_.skip();
        for (;;) {
            if (tooLong_)
                return false;
            const int c = src_.peek();
            if (endsData(c))
                return false;  // not closed
            if (c == '"') {
                const int d = src_.peek(1);
                if (d == '"') {
                    add('"');
                    src_.skip(2);
                    continue;
                }
                src_.skip();
                return isDelimiter(d);
            }
            if (c == '\\' && src_.peek(1) == '"' && !isDelimiter(src_.peek(2))) {
                add('"');
                src_.skip(2);
                continue;
            }
            if (c == '\t') {
                add(' ');
                src_.skip();
                continue;
            }
            if (c == '\r' || c == '\n') {
                add(' ');
                src_.skip(lineEnd());
                continue;
            }
            add(char(c));
            src_.skip();
        }
    }

    void store()
    {
        if (!keep_)
            return;
        if (tabs_ + 1 > maxCols_ || lines_ + 1 > maxRows_) {
            // Too large for the sheet: counted on for the message, not kept.
            keep_ = false;
            items_.clear();
            items_.shrink_to_fit();
            lineEnds_.clear();
            bytes_.clear();
            bytes_.shrink_to_fit();
            item_ = Item{};
            return;
        }
        items_.push_back(item_);
        item_ = Item{bytes_.size(), 0, 0};
    }

    void endLine()
    {
        ++lines_;
        tabs_ = 0;
        if (keep_)
            lineEnds_.push_back(items_.size());
    }

    std::string_view keptBytes(const Item& it) const { return std::string_view(bytes_).substr(it.at, it.kept); }

    // An item's bytes are UTF-8: valid, a character cut at the end of the kept bytes of a
    // longer item allowed; multi tells whether it holds a multi-byte sequence.
    bool utf8Item(const Item& it, bool& multi) const
    {
        std::string_view v = keptBytes(it);
        if (it.length > (long long)v.size())
            v.remove_suffix(rt::cutUtf8Tail(v));
        for (std::size_t i = 0; i < v.size(); ++i)
            if (static_cast<unsigned char>(v[i]) >= 0x80) {
                if (!rt::isValidUtf8(v.substr(i)))
                    return false;
                multi = true;
                break;
            }
        return true;
    }

    void decode(TextTable& t)
    {
        // Each line UTF-8 or single-byte; the single-byte lines share one code page.
        std::vector<char> utf8(lineEnds_.size(), src_.kind() != Source::Bytes);
        std::string single;
        if (src_.kind() == Source::Bytes) {
            std::size_t k = 0;
            for (std::size_t r = 0; r < lineEnds_.size(); ++r) {
                const std::size_t from = k;
                bool valid = true, multi = false;
                for (; k < lineEnds_[r]; ++k)
                    valid = valid && utf8Item(items_[k], multi);
                utf8[r] = valid && multi;
                if (!utf8[r])
                    for (std::size_t j = from; j < k; ++j) {
                        const std::string_view v = keptBytes(items_[j]).substr(0, IMPORT_ITEM_MAX);
                        for (char ch : v)
                            if (static_cast<unsigned char>(ch) >= 0x80) {
                                single.append(v);
                                single += '\t';
                                break;
                            }
                    }
            }
        }
        const rt::CodePage other = rt::guessSingleByte(single);
        t.lineEnd = lineEnds_;
        t.itemEnd.reserve(items_.size());
        // Items that are taken as they are (no cut, no single-byte text): their bytes are the text.
        bool asRead = true;
        for (std::size_t r = 0, k = 0; r < lineEnds_.size() && asRead; ++r)
            for (; k < lineEnds_[r] && asRead; ++k) {
                const Item& it = items_[k];
                asRead = it.length == (long long)it.kept && it.kept <= std::size_t(IMPORT_ITEM_MAX) &&
                         (utf8[r] || std::all_of(bytes_.begin() + std::ptrdiff_t(it.at),
                                                 bytes_.begin() + std::ptrdiff_t(it.at + it.kept),
                                                 [](char ch) { return static_cast<unsigned char>(ch) < 0x80; }));
            }
        if (asRead) {
            for (const Item& it : items_)
                t.itemEnd.push_back(it.at + it.kept);
            t.text = std::move(bytes_);
            return;
        }
        t.text.reserve(bytes_.size() + bytes_.size() / 4);
        std::size_t k = 0;
        for (std::size_t r = 0; r < lineEnds_.size(); ++r) {
            for (; k < lineEnds_[r]; ++k) {
                const Item& it = items_[k];
                std::string_view v = keptBytes(it).substr(0, IMPORT_ITEM_MAX);
                if (utf8[r]) {
                    if (it.length > (long long)v.size())
                        v.remove_suffix(rt::cutUtf8Tail(v));  // a character cut with the item
                    t.text.append(v);
                } else if (std::all_of(v.begin(), v.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; })) {
                    t.text.append(v);
                } else {
                    t.text += rt::decode(v, other);
                }
                t.itemEnd.push_back(t.text.size());
            }
        }
    }

    Source& src_;
    bool quoted_;
    long maxCols_, maxRows_;
    bool keep_ = false;
    bool tooLong_ = false;
    long lines_ = 0, tabs_ = 0, most_ = 0;
    Item item_;
    std::string bytes_;               // the kept bytes of all items
    std::vector<Item> items_;
    std::vector<std::size_t> lineEnds_;  // the count of items up to each line's end
};

// A NUL in the first line with data behind it: UTF-16 without a mark, UTF-32 or a binary file.
// (A NUL after the first line ends the data, as a clipboard block's NUL does.)
bool binaryStart(const std::string& fileName)
{
    rt::File f = rt::File::open(fileName, rt::File::Read);
    if (!f)
        return false;
    std::string head(4096, '\0');
    const long n = f.read(head.data(), head.size());
    head.resize(std::size_t(std::max(0L, n)));
    const std::size_t lineEnd = head.find_first_of("\r\n");
    const std::size_t nul = head.find('\0');
    if (nul == std::string::npos || (lineEnd != std::string::npos && lineEnd < nul))
        return false;
    return head.find_first_not_of('\0', nul) != std::string::npos;
}

}  // namespace

std::vector<std::vector<std::string>> TextTable::cells() const
{
    std::vector<std::vector<std::string>> out(lines());
    for (std::size_t r = 0; r < lines(); ++r)
        for (std::size_t k = 0; k < items(r); ++k)
            out[r].emplace_back(item(r, k));
    return out;
}

TextTable readTextTable(const std::string& fileName, TextRules rules, long maxCols, long maxRows)
{
    Source src;
    const bool quoted = rules == TextRules::Quoted;
    if (!src.open(fileName, quoted)) {
        TextTable t;
        t.status = TextTable::NotOpened;
        t.cols = t.rows = -1;
        return t;
    }
    if (quoted && src.kind() == Source::Bytes && binaryStart(fileName)) {
        TextTable t;
        t.status = TextTable::NotText;
        return t;
    }
    Reader reader(src, rules, maxCols, maxRows);
    return reader.run();
}
