// Import of tab-separated text and dBASE III tables (see import.h).
#include "sheet/import.h"

#include <algorithm>
#include <cstring>

#include "platform/rt/encoding.h"
#include "platform/rt/table.h"
#include "platform/rt/text.h"
#include "sheet/sheetui.h"
#include "sheet/ttab.h"

namespace {

const char* const kTitle = "Achtung!";
const char* const kMeterMsg = "Bitte warten";
const char* const kMeterTitle = "Daten importieren";

// Where the data end: the first NUL or Ctrl-Z, else the size.
std::size_t dataEnd(const std::string& bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == 0 || bytes[i] == 26)
            return i;
    return bytes.size();
}

std::optional<std::string> readAll(const std::string& fileName)
{
    rt::File f = rt::File::open(fileName, rt::File::Read);
    if (!f)
        return std::nullopt;
    std::string out;
    char buf[65536];
    for (;;) {
        long n = f.read(buf, sizeof buf);
        if (n <= 0)
            break;
        out.append(buf, std::size_t(n));
    }
    return out;
}

// Lines and columns of the data.
void countText(const char* data, std::size_t end, long& cols, long& rows)
{
    long lines = 0, tabs = 0, most = 0;
    bool open = false;  // the current line has bytes and no line end yet
    for (std::size_t i = 0; i < end; ++i) {
        char ch = data[i];
        if (ch == '\t') {
            ++tabs;
            open = true;
        } else if (ch == '\r' || ch == '\n') {
            if (ch == '\r' && i + 1 < end && data[i + 1] == '\n')
                ++i;
            ++lines;
            tabs = 0;
            open = false;
        } else {
            open = true;
        }
        most = std::max(most, tabs);
    }
    if (open)
        ++lines;  // a last line without a line end
    cols = most + 1;
    rows = lines;
}

// An item cut after 128 bytes must not end inside a UTF-8 sequence.
std::string cellText(std::string item, bool utf8, bool cut)
{
    if (!utf8)
        return rt::cp1252ToUtf8(item);
    if (cut) {
        std::size_t n = item.size();
        std::size_t lead = n;
        while (lead > 0 && (static_cast<unsigned char>(item[lead - 1]) & 0xC0) == 0x80)
            --lead;
        if (lead > 0) {
            unsigned char c = static_cast<unsigned char>(item[lead - 1]);
            std::size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            if (n - (lead - 1) < need)
                item.resize(lead - 1);
        }
    }
    return item;
}

void cancelMessage(long rowsRead)
{
    sheetui::Warn("Der Import wurde abgebrochen. Es wurden " + std::to_string(rowsRead) +
                      (rowsRead == 1 ? " Zeile" : " Zeilen") + " übernommen.",
                  kTitle);
}

// The fill pass of the text import.
void IMP_TEXT2(sheetui::Meter& meter, TTab& tab, int startRow, int startCol, long cols, long rows,
               const std::string& bytes)
{
    const char* data = bytes.data();
    std::size_t end = dataEnd(bytes);
    bool utf8 = rt::looksLikeUtf8(std::string_view(data, end));
    long step = std::max(1L, rows / 10);
    meter.SetTotal(rows - step);
    long r = 0, c = 0;
    std::size_t pos = 0;
    std::string item, rest;
    bool cancelled = false;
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
        pos = nextTextItem(data, end, pos, item, code);
        bool cut = code == ITEM_CUT;
        while (code == ITEM_CUT)  // the rest of an overlong item is dropped
            pos = nextTextItem(data, end, pos, rest, code);
        if (c < cols)
            tab.SetText(startRow + int(r), startCol + int(c), rt::Value(cellText(std::move(item), utf8, cut)));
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
        tab.SetText(1, f + 1, rt::Value(rt::AllTrim(fi.name)));
    }
    for (int r = 1; r <= records; ++r) {
        meter.Set(r);
        meter.Pump();
        if (meter.Cancelled()) {
            cancelMessage(r - 1);
            return;
        }
        table.goTo(r);
        tab.SetText(r + 1, 1, rt::Value(std::to_string(table.recNo()) + ":"));
        for (int f = 1; f <= fields; ++f) {
            // Memo texts live in a file of their own, which is not read: the cell stays empty.
            if (types[std::size_t(f)] == 'M') {
                tab.SetText(r + 1, f + 1, rt::Value());
                continue;
            }
            tab.SetText(r + 1, f + 1, rt::Value(rt::XTOC(table.fieldGet(f))));
        }
    }
}

}  // namespace

std::size_t nextTextItem(const char* data, std::size_t end, std::size_t pos, std::string& item, int& code)
{
    std::size_t limit = std::min(end, pos + std::size_t(IMPORT_ITEM_MAX));
    for (std::size_t i = pos; i < limit; ++i) {
        char ch = data[i];
        if (ch == '\t') {
            item.assign(data + pos, i - pos);
            code = ITEM_TAB;
            return i + 1;
        }
        if (ch == '\r' || ch == '\n') {
            item.assign(data + pos, i - pos);
            code = ITEM_LINE;
            return (ch == '\r' && i + 1 < end && data[i + 1] == '\n') ? i + 2 : i + 1;
        }
    }
    item.assign(data + pos, limit - pos);
    if (limit - pos == std::size_t(IMPORT_ITEM_MAX)) {
        code = ITEM_CUT;
        return limit;
    }
    code = ITEM_END;
    return limit;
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
    auto bytes = readAll(fileName);
    if (!bytes) {
        cols = rows = -1;
        return;
    }
    countText(bytes->data(), dataEnd(*bytes), cols, rows);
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
    // One read serves both passes; the count is the same as a pass over the file.
    auto bytes = readAll(fileName);
    if (!bytes)
        return false;
    long cols = 0, rows = 0;
    countText(bytes->data(), dataEnd(*bytes), cols, rows);
    if (!CHECK_SIZE(cols, rows))
        return false;
    if (replace) {
        tab.PreInit();
        tab.AftInit();
    }
    sheetui::RunMeter(kMeterMsg, kMeterTitle, [&](sheetui::Meter& m) {
        IMP_TEXT2(m, tab, startRow, startCol, cols, rows, *bytes);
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
        sheetui::Warn("Datei bereits in Benutzung. Konnte nicht geöffnet werden.", kTitle);
        return false;
    }
    int fields = table.fieldCount();
    int records = table.lastRec();
    if (!CHECK_SIZE(fields + 1, records + 1)) {
        table.close();
        return false;
    }
    if (replace) {
        tab.PreInit();
        tab.AftInit();
    }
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
