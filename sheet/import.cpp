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

// The raw item at pos of bytes in memory, by the text reader's rule (textreader.h), without its
// cut: at most IMPORT_ITEM_MAX bytes.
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
        if (const std::size_t n = rt::lineEndLength(data + i, end - i)) {
            item = std::string_view(data + pos, i - pos);
            code = ITEM_LINE;
            return i + n;
        }
    }
    item = std::string_view(data + pos, limit - pos);
    code = limit - pos == std::size_t(IMPORT_ITEM_MAX) ? ITEM_CUT : ITEM_END;
    return limit;
}

// The fill pass of the text import: line r of the table to row startRow + r. Answers the rows
// written when the user stopped it, -1 when it ran to its end.
long IMP_TEXT2(sheetui::Meter& meter, TTab& tab, int startRow, int startCol, const TextTable& table)
{
    const long rows = long(table.lines());
    long step = std::max(1L, rows / 10);
    meter.SetTotal(rows - step);
    for (long r = 0; r < rows; ++r) {
        if (r % step == 0) {
            meter.Set(r);
            meter.Pump();
        }
        if (meter.Cancelled())
            return r;
        for (std::size_t c = 0; c < table.items(std::size_t(r)); ++c)
            tab.PutText(startRow + int(r), startCol + int(c), table.item(std::size_t(r), c));
    }
    return -1;
}

// A text as a cell holds it: TAB and line breaks (CR LF and the like as one) become blanks.
std::string oneLine(std::string text)
{
    std::size_t w = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (const std::size_t n = rt::lineEndLength(text.data() + i, text.size() - i)) {
            text[w++] = ' ';
            i += n - 1;
        } else {
            text[w++] = text[i] == '\t' ? ' ' : text[i];
        }
    }
    text.resize(w);
    return text;
}

// The fill pass of the dBASE import. Answers the records written when the user stopped it, -1
// when it ran to its end.
long IMP_DBF2(sheetui::Meter& meter, TTab& tab, rt::Table& table, int fields, int records)
{
    meter.SetTotal(records);
    std::vector<char> types(std::size_t(fields) + 1, 'C');
    for (int f = 1; f <= fields; ++f) {
        rt::FieldInfo fi = table.field(f);
        types[std::size_t(f)] = fi.type;
        tab.PutText(1, f + 1, oneLine(rt::AllTrim(fi.name)));
    }
    // The meter moves in tenths, as in the text pass: a shown meter repaints at every step.
    const int step = std::max(1, records / 10);
    for (int r = 1; r <= records; ++r) {
        if (r % step == 0 || r == 1 || r == records) {
            meter.Set(r);
            meter.Pump();
        }
        if (meter.Cancelled())
            return r - 1;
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
                tab.PutText(r + 1, f + 1, oneLine(table.decodeText(table.rawField(f))));
                break;
            case 'I':
            case 'B':
            case 'Y': {
                // FoxPro's binary numbers, whole: their display width would round them.
                const rt::Value v = table.fieldGet(f);
                if (v.isNumber())
                    tab.PutNumber(r + 1, f + 1, v.num());
                else
                    tab.PutText(r + 1, f + 1, std::string_view());
                break;
            }
            default:
                tab.SetText(r + 1, f + 1, rt::Value(rt::XTOC(table.fieldGet(f))));
                break;
            }
        }
    }
    return -1;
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
    // Two bytes more than an item can hold, to see the line end behind a CR in the last place.
    char buf[IMPORT_ITEM_MAX + 2];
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
    const TextTable t = readTextTable(fileName, TextRules::Raw);
    cols = t.cols;
    rows = t.rows;
}

std::string SheetTooLarge(long nRows, long nCols)
{
    auto say = [](const char* lines, long n) {
        return "Das Datenblatt darf maximal " + std::to_string(SHEET_MAX_LINES) + " " + lines + " haben. (" +
               std::to_string(n) + ")";
    };
    if (nRows > SHEET_MAX_LINES)
        return say("Zeilen", nRows);
    if (nCols > SHEET_MAX_LINES)
        return say("Spalten", nCols);
    return {};
}

std::string importMessage(const ImportResult& r)
{
    switch (r.status) {
    case ImportResult::Done:
    case ImportResult::NotOpened:
        return std::string();
    case ImportResult::Cancelled:
        return "Der Import wurde abgebrochen. Es wurden " + std::to_string(r.count) +
               (r.count == 1 ? " Zeile" : " Zeilen") + " übernommen.";
    case ImportResult::TooManyCols:
        return "Es dürfen maximal " + std::to_string(IMPORT_MAX_COLS) + " Spalten eingefügt werden. (" +
               std::to_string(r.count) + ")";
    case ImportResult::TooManyRows:
        return "Es dürfen maximal " + std::to_string(IMPORT_MAX_ROWS) + " Zeilen eingefügt werden. (" +
               std::to_string(r.count) + ")";
    case ImportResult::BeyondSheet:
        return r.detail;
    case ImportResult::NotText:
        return "Dateiformat ist ungültig.";
    case ImportResult::ItemTooLong:
        return "Dateiformat ist ungültig. Die Datei enthält ein Feld, das länger ist, als das Datenblatt "
               "aufnehmen kann.";
    case ImportResult::NotFound:
        return "Datei nicht gefunden.";
    case ImportResult::InUse:
        return "Datei bereits in Benutzung. Konnte nicht geöffnet werden.";
    case ImportResult::NoTable:
        return "Die Datei ist keine dBASE-Tabelle.";
    case ImportResult::CutTable:
        return "Die dBASE-Tabelle ist unvollständig: Die Datei endet vor ihrem letzten Datensatz. "
               "Sie wurde nicht geladen.";
    case ImportResult::UnreadableField:
        return "Die dBASE-Tabelle enthält das Feld " + r.detail +
               ", dessen Art nicht gelesen werden kann. Sie wurde nicht geladen.";
    case ImportResult::UnreadableText:
        return "Die Texte der dBASE-Tabelle sind in einer Codepage geschrieben, die nicht gelesen werden kann (" +
               r.detail + "). Sie wurde nicht geladen.";
    }
    return std::string();
}

namespace {

// The size check without its message.
ImportResult sizeCheck(long cols, long rows)
{
    ImportResult r;
    if (cols > IMPORT_MAX_COLS) {
        r.status = ImportResult::TooManyCols;
        r.count = cols;
    } else if (rows > IMPORT_MAX_ROWS) {
        r.status = ImportResult::TooManyRows;
        r.count = rows;
    }
    return r;
}

bool report(const ImportResult& r)
{
    const std::string msg = importMessage(r);
    if (!msg.empty())
        sheetui::Warn(msg, kTitle);
    return r.written();
}

}  // namespace

bool CHECK_SIZE(long cols, long rows) { return report(sizeCheck(cols, rows)); }

ImportResult importText(TTab& tab, const std::string& fileName, int startRow, int startCol, bool replace,
                        TextRules rules)
{
    ImportResult r;
    const TextTable table = readTextTable(fileName, rules, IMPORT_MAX_COLS, IMPORT_MAX_ROWS);
    switch (table.status) {
    case TextTable::Ok: break;
    case TextTable::NotOpened: r.status = ImportResult::NotOpened; return r;
    case TextTable::NotText: r.status = ImportResult::NotText; return r;
    case TextTable::ItemTooLong: r.status = ImportResult::ItemTooLong; return r;
    }
    r = sizeCheck(table.cols, table.rows);
    if (r.status != ImportResult::Done)
        return r;
    // A paste near the sheet's end must not take it beyond what a document can hold.
    r.detail = SheetTooLarge(long(startRow) + table.rows - 1, long(startCol) + table.cols - 1);
    if (!r.detail.empty()) {
        r.status = ImportResult::BeyondSheet;
        return r;
    }
    grid::UpdateHold hold(tab.hWnd);  // the grid window is updated once, after the last cell
    if (replace)
        resetSheet(tab);
    long stopped = -1;
    sheetui::RunMeter(kMeterMsg, kMeterTitle,
                      [&](sheetui::Meter& m) { stopped = IMP_TEXT2(m, tab, startRow, startCol, table); });
    if (stopped >= 0) {
        r.status = ImportResult::Cancelled;
        r.count = stopped;
    }
    return r;
}

ImportResult importDbf(TTab& tab, const std::string& fileName, bool replace)
{
    ImportResult r;
    if (!rt::fileExists(fileName)) {
        r.status = ImportResult::NotFound;
        return r;
    }
    rt::Table table;
    if (!table.open(fileName)) {
        switch (table.openError()) {
        case rt::Table::kNoTable: r.status = ImportResult::NoTable; break;
        case rt::Table::kCut: r.status = ImportResult::CutTable; break;
        case rt::Table::kUnreadableField: r.status = ImportResult::UnreadableField; break;
        case rt::Table::kUnreadableText: r.status = ImportResult::UnreadableText; break;
        default: r.status = ImportResult::InUse; break;
        }
        r.detail = table.unreadable();
        return r;
    }
    int fields = table.fieldCount();
    int records = table.lastRec();
    r = sizeCheck(fields + 1, records + 1);
    if (r.status != ImportResult::Done) {
        table.close();
        return r;
    }
    grid::UpdateHold hold(tab.hWnd);
    if (replace)
        resetSheet(tab);
    long stopped = -1;
    sheetui::RunMeter(kMeterMsg, kMeterTitle,
                      [&](sheetui::Meter& m) { stopped = IMP_DBF2(m, tab, table, fields, records); });
    table.close();
    if (stopped >= 0) {
        r.status = ImportResult::Cancelled;
        r.count = stopped;
    }
    return r;
}

bool IMPORT_TXT(TTab& tab, const std::string& fileName, int startRow, int startCol, bool replace, TextRules rules)
{
    return report(importText(tab, fileName, startRow, startCol, replace, rules));
}

bool IMPORT_DBF(TTab& tab, const std::string& fileName, int startRow, int startCol, bool replace)
{
    (void)startRow;
    (void)startCol;
    return report(importDbf(tab, fileName, replace));
}

std::string CLPTXT2FIL()
{
    auto block = sheetui::ClipTextBlock();
    if (!block)
        return std::string();
    std::string name = rt::GETTMPF();
    // A text cut short by a full disk would be pasted as if it were all.
    if (name.empty() || rt::writeFile(name, *block) != 0) {
        if (!name.empty())
            rt::eraseFile(name);
        return std::string();
    }
    return name;
}
