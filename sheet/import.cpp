// Import of tab-separated text and dBASE III tables (see import.h).
#include "sheet/import.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

#include "platform/grid/gridlib.h"
#include "platform/rt/encoding.h"
#include "platform/rt/table.h"
#include "platform/rt/text.h"
#include "sheet/sheetui.h"
#include "sheet/ttab.h"

namespace {

const char* const kTitle = "Achtung!";
const char* const kMeterMsg = "Bitte warten";
const char* const kMeterTitle = "Daten importieren";

constexpr std::size_t kBlock = 65536;

std::size_t nextItem(const char* data, std::size_t end, std::size_t pos, std::string_view& item, int& code)
{
    std::size_t limit = std::min(end, pos + std::size_t(IMPORT_ITEM_MAX));
    for (std::size_t i = pos; i < limit; ++i) {
        char ch = data[i];
        if (ch == '\t') {
            item = std::string_view(data + pos, i - pos);
            code = ITEM_TAB;
            return i + 1;
        }
        if (ch == '\r' || ch == '\n') {
            item = std::string_view(data + pos, i - pos);
            code = ITEM_LINE;
            return (ch == '\r' && i + 1 < end && data[i + 1] == '\n') ? i + 2 : i + 1;
        }
    }
    item = std::string_view(data + pos, limit - pos);
    code = limit - pos == std::size_t(IMPORT_ITEM_MAX) ? ITEM_CUT : ITEM_END;
    return limit;
}

// Where the data end: the first NUL or Ctrl-Z, else the size.
std::size_t dataEnd(const std::string& bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == 0 || bytes[i] == 26)
            return i;
    return bytes.size();
}

// A UTF-8 byte-order mark is no part of the data.
std::size_t dataStart(const char* data, std::size_t end)
{
    return end >= 3 && data[0] == '\xEF' && data[1] == '\xBB' && data[2] == '\xBF' ? 3 : 0;
}

// The count pass, fed block by block, so that a file too large for the sheet is refused
// without being held in memory.
struct TextCount {
    long lines = 0, tabs = 0, most = 0;
    bool open = false;     // the current line has bytes and no line end yet
    bool afterCr = false;  // the last byte was a CR (an LF after it ends no second line)
    bool ended = false;    // NUL or Ctrl-Z seen
    bool first = true;

    void feed(const char* data, std::size_t n)
    {
        std::size_t i = 0;
        if (first) {
            first = false;
            i = dataStart(data, n);
        }
        for (; i < n && !ended; ++i) {
            char ch = data[i];
            if (ch == 0 || ch == 26) {
                ended = true;
                break;
            }
            if (ch == '\n' && afterCr) {
                afterCr = false;
                continue;
            }
            afterCr = ch == '\r';
            if (ch == '\t') {
                ++tabs;
                open = true;
                most = std::max(most, tabs);
            } else if (ch == '\r' || ch == '\n') {
                ++lines;
                tabs = 0;
                open = false;
            } else {
                open = true;
            }
        }
    }
    long cols() const { return most + 1; }
    long rows() const { return lines + (open ? 1 : 0); }  // a last line without a line end counts
};

// Counts a file in one pass and, into *bytes when given, keeps its bytes while the count fits
// the sheet, so that a file too large for it is refused without being held in memory; false
// when it cannot be opened.
bool countFile(const std::string& fileName, long& cols, long& rows, std::string* bytes = nullptr)
{
    rt::File f = rt::File::open(fileName, rt::File::Read);
    if (!f)
        return false;
    TextCount count;
    std::string buf(kBlock, '\0');
    while (!count.ended) {
        long n = f.read(buf.data(), long(buf.size()));
        if (n <= 0)
            break;
        count.feed(buf.data(), std::size_t(n));
        if (bytes && count.cols() <= IMPORT_MAX_COLS && count.rows() <= IMPORT_MAX_ROWS)
            bytes->append(buf.data(), std::size_t(n));  // the data end at a NUL or Ctrl-Z within
        else if (bytes)
            bytes->clear();  // too large: counted on for the message, not kept
    }
    cols = count.cols();
    rows = count.rows();
    return true;
}

// Each line is UTF-8 or single-byte text of its own: files joined from both exist. The
// single-byte lines share one code page (Windows-1252, or DOS 850 when they read so).
struct LineCodes {
    std::vector<char> utf8;  // per line
    rt::CodePage other = rt::CodePage::Cp1252;

    LineCodes(const char* data, std::size_t pos, std::size_t end)
    {
        std::string single;
        bool utf8Seen = false;
        while (pos < end) {
            std::size_t e = pos;
            bool ascii = true;
            for (; e < end; ++e) {
                const auto b = static_cast<unsigned char>(data[e]);
                if (b == '\r' || b == '\n')
                    break;
                ascii = ascii && b < 0x80;
            }
            const std::string_view line(data + pos, e - pos);
            pos = e < end && data[e] == '\r' && e + 1 < end && data[e + 1] == '\n' ? e + 2 : e + 1;
            if (ascii) {
                utf8.push_back(true);  // the same in every reading
                continue;
            }
            const bool multi = rt::isUtf8UpToCut(line, false);
            const bool u = rt::isUtf8UpToCut(line, true) && (multi || rt::cutUtf8Tail(line) == 0 || utf8Seen);
            utf8Seen = utf8Seen || multi;
            utf8.push_back(u);
            if (!u) {
                single.append(line);
                single += '\n';
            }
        }
        if (!single.empty())
            other = rt::guessSingleByte(single);
    }
    bool isUtf8(long line) const { return line >= 0 && std::size_t(line) < utf8.size() && utf8[std::size_t(line)]; }
};

void cancelMessage(long rowsRead)
{
    sheetui::Warn("Der Import wurde abgebrochen. Es wurden " + std::to_string(rowsRead) +
                      (rowsRead == 1 ? " Zeile" : " Zeilen") + " übernommen.",
                  kTitle);
}

// An item in double quotes, as spreadsheets and statistics programs write texts: the text
// inside, its doubled (or backslashed) quotes as one. Anything else stays as it is.
bool unquote(std::string_view item, std::string& out)
{
    if (item.size() < 2 || item.front() != '"' || item.back() != '"')
        return false;
    std::string_view in = item.substr(1, item.size() - 2);
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '"' || (in[i] == '\\' && i + 1 < in.size() && in[i + 1] == '"')) {
            if (i + 1 >= in.size() || in[i + 1] != '"')
                return false;  // a lone quote inside: not a quoted text
            ++i;
        }
        out += in[i];
    }
    return true;
}

// The fill pass of the text import. A UTF-8 item cut after 128 bytes (or by its writer) loses
// the character it was cut in, not the item; the items of single-byte lines are decoded.
void IMP_TEXT2(sheetui::Meter& meter, TTab& tab, int startRow, int startCol, long cols, long rows,
               const std::string& bytes)
{
    const char* data = bytes.data();
    std::size_t end = dataEnd(bytes);
    long step = std::max(1L, rows / 10);
    meter.SetTotal(rows - step);
    long r = 0, c = 0;
    std::size_t pos = dataStart(data, end);
    std::string_view item, rest;
    std::string unquoted;
    bool cancelled = false;
    const LineCodes codes(data, pos, end);
    while (r < rows) {
        if (c == 0) {
            if (r % step == 0) {
                meter.Set(r);
                meter.Pump();
            }
            if (meter.Cancelled()) {
                cancelled = true;
                break;
            }
        }
        int code = 0;
        pos = nextItem(data, end, pos, item, code);
        while (code == ITEM_CUT)  // the rest of an overlong item is dropped
            pos = nextItem(data, end, pos, rest, code);
        if (c < cols) {
            if (!item.empty() && item.front() == '"' && unquote(item, unquoted))
                item = unquoted;
            if (codes.isUtf8(r))
                tab.PutText(startRow + int(r), startCol + int(c), item.substr(0, item.size() - rt::cutUtf8Tail(item)));
            else
                tab.PutText(startRow + int(r), startCol + int(c), rt::decode(item, codes.other));
        }
        if (code == ITEM_TAB)
            ++c;
        else if (code == ITEM_LINE) {
            c = 0;
            ++r;
        } else
            break;
    }
    if (cancelled)
        cancelMessage(r);
}

// The fill pass of the dBASE import.
void IMP_DBF2(sheetui::Meter& meter, TTab& tab, rt::Table& table, int fields, int records)
{
    meter.SetTotal(records);
    std::vector<char> types(std::size_t(fields) + 1, 'C');
    for (int f = 1; f <= fields; ++f) {
        rt::FieldInfo fi = table.field(f);
        types[std::size_t(f)] = fi.type;
        tab.PutText(1, f + 1, rt::AllTrim(fi.name));
    }
    // The meter moves in tenths, as in the text pass: a shown meter repaints at every step.
    const int step = std::max(1, records / 10);
    for (int r = 1; r <= records; ++r) {
        if (r % step == 0 || r == 1 || r == records) {
            meter.Set(r);
            meter.Pump();
        }
        if (meter.Cancelled()) {
            cancelMessage(r - 1);
            return;
        }
        table.goTo(r);
        char number[16];
        auto n = std::to_chars(number, number + sizeof number - 1, table.recNo()).ptr;
        *n++ = ':';
        tab.PutText(r + 1, 1, std::string_view(number, std::size_t(n - number)));
        for (int f = 1; f <= fields; ++f) {
            const char type = types[std::size_t(f)];
            switch (type) {
            case 'M':  // memo texts live in a file of their own, which is not read
                tab.PutText(r + 1, f + 1, std::string_view());
                break;
            case 'N':
            case 'F': {
                // Blank, NULL and asterisks (a number that did not fit its field) hold no number.
                std::string_view t = rt::Table::fieldNumberText(table.rawField(f));
                if (t.empty())
                    tab.PutText(r + 1, f + 1, t);
                else
                    tab.PutNumberText(r + 1, f + 1, t);
                break;
            }
            case 'C':
                tab.PutText(r + 1, f + 1, table.decodeText(table.rawField(f)));
                break;
            default:
                tab.SetText(r + 1, f + 1, rt::Value(rt::XTOC(table.fieldGet(f))));
                break;
            }
        }
    }
}

// With replace: the sheet is reset, its orientation (series in rows or columns) kept, since
// the chart and the menu keep theirs.
void resetSheet(TTab& tab)
{
    const int orientation = tab.nRowCol;
    tab.PreInit();
    if (orientation != tab.nRowCol)
        tab.SetRowCol(orientation);
    tab.AftInit();
}

}  // namespace


std::size_t nextTextItem(const char* data, std::size_t end, std::size_t pos, std::string& item, int& code)
{
    std::string_view v;
    pos = nextItem(data, end, pos, v, code);
    item.assign(v);
    return pos;
}

void GETFILITEM(rt::File& file, std::string& item, int& code)
{
    long long p = file.seek(0, rt::File::FromCurrent);
    // One byte more than an item can hold, to see the LF behind a CR in the last place.
    char buf[IMPORT_ITEM_MAX + 1];
    long n = file.read(buf, sizeof buf);
    if (n < 0)
        n = 0;
    std::size_t end = std::size_t(n);
    int stopper = -1;
    for (std::size_t i = 0; i < end && i < std::size_t(IMPORT_ITEM_MAX); ++i)
        if (buf[i] == 0 || buf[i] == 26) {
            stopper = buf[i];
            end = i;
            break;
        }
    std::size_t next = nextTextItem(buf, end, 0, item, code);
    if (code == ITEM_END && stopper >= 0) {
        // Ended by the NUL or Ctrl-Z itself: the next item starts behind it.
        next = end + 1;
        if (stopper == 26)
            code = ITEM_EOF;
    }
    file.seek(p + (long long)next, rt::File::FromStart);
}

void GETEXCELFO(const std::string& fileName, long& cols, long& rows)
{
    if (!countFile(fileName, cols, rows))
        cols = rows = -1;
}

bool CHECK_SIZE(long cols, long rows)
{
    if (cols > IMPORT_MAX_COLS) {
        sheetui::Warn("Es dürfen maximal " + std::to_string(IMPORT_MAX_COLS) + " Spalten eingefügt werden. (" +
                          std::to_string(cols) + ")",
                      kTitle);
        return false;
    }
    if (rows > IMPORT_MAX_ROWS) {
        sheetui::Warn("Es dürfen maximal " + std::to_string(IMPORT_MAX_ROWS) + " Zeilen eingefügt werden. (" +
                          std::to_string(rows) + ")",
                      kTitle);
        return false;
    }
    return true;
}

bool IMPORT_TXT(TTab& tab, const std::string& fileName, int startRow, int startCol, bool replace)
{
    long cols = 0, rows = 0;
    std::string bytes;
    if (!countFile(fileName, cols, rows, &bytes))
        return false;
    if (!CHECK_SIZE(cols, rows))
        return false;
    grid::UpdateHold hold(tab.hWnd);  // the grid window is updated once, after the last cell
    if (replace)
        resetSheet(tab);
    sheetui::RunMeter(kMeterMsg, kMeterTitle, [&](sheetui::Meter& m) {
        IMP_TEXT2(m, tab, startRow, startCol, cols, rows, bytes);
    });
    return true;
}

bool IMPORT_DBF(TTab& tab, const std::string& fileName, int startRow, int startCol, bool replace)
{
    (void)startRow;
    (void)startCol;
    if (!rt::fileExists(fileName)) {
        sheetui::Warn("Datei nicht gefunden.", kTitle);
        return false;
    }
    rt::Table table;
    if (!table.open(fileName)) {
        if (table.openError() == rt::Table::kNoTable)
            sheetui::Warn("Die Datei ist keine dBASE-Tabelle.", kTitle);
        else if (table.openError() == rt::Table::kCut)
            sheetui::Warn("Die dBASE-Tabelle ist unvollständig: Die Datei endet vor ihrem letzten Datensatz. "
                          "Sie wurde nicht geladen.",
                          kTitle);
        else
            sheetui::Warn("Datei bereits in Benutzung. Konnte nicht geöffnet werden.", kTitle);
        return false;
    }
    int fields = table.fieldCount();
    int records = table.lastRec();
    if (!CHECK_SIZE(fields + 1, records + 1)) {
        table.close();
        return false;
    }
    grid::UpdateHold hold(tab.hWnd);
    if (replace)
        resetSheet(tab);
    sheetui::RunMeter(kMeterMsg, kMeterTitle,
                      [&](sheetui::Meter& m) { IMP_DBF2(m, tab, table, fields, records); });
    table.close();
    return true;
}

std::string CLPTXT2FIL()
{
    auto block = sheetui::ClipTextBlock();
    if (!block)
        return std::string();
    std::string name = rt::GETTMPF();
    rt::writeFile(name, *block);
    return name;
}
