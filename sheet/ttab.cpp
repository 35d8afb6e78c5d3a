// The data sheet: cell typing, the per-line arrays, editing and the change report.
#include "sheet/ttab.h"

#include <cmath>
#include <cstdio>

#include "platform/grid/gridlib.h"
#include "platform/grid/tbl.h"
#include "platform/rt/dates.h"
#include "platform/rt/numeric.h"
#include "platform/rt/text.h"
#include "sheet/sheetui.h"

namespace {

// The decimal text of a number for the typing rule: no exponent, no trailing zeros.
std::string decimalText(double d)
{
    if (!std::isfinite(d))
        return "0";
    // The longest finite double has 309 digits before the point; with a sign, the point and ten
    // decimals it still fits into 400 bytes.
    char buf[400];
    if (d == std::trunc(d) && std::fabs(d) < 1e18)
        std::snprintf(buf, sizeof buf, "%.0f", d);
    else {
        // The fixed ten decimals are trimmed from the right: 2.5 prints as 2.5000000000, loses
        // nine zeros and stays 2.5. A whole number of 1e18 or more also comes here, loses all its
        // decimals and then the bare point.
        std::snprintf(buf, sizeof buf, "%.10f", d);
        std::string s(buf);
        while (!s.empty() && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.')
            s.pop_back();
        return s;
    }
    return buf;
}

// The text of a value as SetText hands it to the typing rule. Kinds without a case give an empty
// text, which PutText takes as an order to empty the cell.
std::string displayText(const rt::Value& v)
{
    switch (v.kind()) {
    case rt::Kind::Text:
        return v.text();
    case rt::Kind::Number:
        return decimalText(v.num());
    case rt::Kind::Date:
        return rt::DTOC(v.date());
    case rt::Kind::Logical:
        return v.logical() ? ".T." : ".F.";
    default:
        return std::string();
    }
}

// Brings an array to n entries: new entries take `def`, surplus ones are cut.
void bringTo(rt::Value& a, int n, const rt::Value& def)
{
    if (!a.isArray())
        a = rt::Value::array();
    auto& v = a.arr();
    if (n < 0)
        n = 0;
    if (int(v.size()) > n)
        v.resize(std::size_t(n));
    while (int(v.size()) < n)
        v.push_back(def);
}

// Extends an array to at least n entries with `def`.
void extendTo(rt::Value& a, int n, const rt::Value& def)
{
    if (!a.isArray())
        a = rt::Value::array();
    auto& v = a.arr();
    while (int(v.size()) < n)
        v.push_back(def);
}

// Puts count new entries behind entry `after` (1-based): with after 3 and count 2, the old entry 4
// becomes entry 6. The array is extended first because the insert position must exist. count must
// not be negative, as it is converted to an unsigned size; the callers test for that.
void insertAfter(rt::Value& a, int after, int count, const rt::Value& def)
{
    extendTo(a, after, def);
    auto& v = a.arr();
    v.insert(v.begin() + after, std::size_t(count), def);
}

// Takes out `times` entries from pos on and refills the end, so the array keeps its length as long
// as pos lies inside it: entries a, b, c, d with pos 2 and times 2 become a, d, def, def.
void removeAt(rt::Value& a, int pos, int times, const rt::Value& def)
{
    if (!a.isArray())
        a = rt::Value::array();
    auto& v = a.arr();
    for (int i = 0; i < times; ++i) {
        // The position stays the same in every pass, because the erase moves the next entry into
        // it.
        if (pos >= 1 && pos <= int(v.size()))
            v.erase(v.begin() + (pos - 1));
        v.push_back(def);
    }
}

}  // namespace

// ---- free functions ---------------------------------------------------------------------------

std::string ZFORMAT2(int dez, int nachk, int taus)
{
    static const char* base[] = {"99999999", "99.999.999", "99,999,999", "99 999 999"};
    std::string s = base[(taus >= 1 && taus <= 4) ? taus - 1 : 0];
    // nachk is the number of decimals plus one, so 1 adds nothing. For example dez 2, nachk 3,
    // taus 2 gives 99.999.999,99.
    if (nachk > 1)
        s += (dez == 2 ? "," : ".") + std::string(std::size_t(nachk - 1), '9');
    return s;
}

// Only the decimals enter this picture; the chosen decimal sign and thousands separator do not. It
// therefore has digit places and at most one point, which analysePicture classes as plain.
// nZFormatNachk 3 gives 13 nines, a point and two nines.
std::string CALCZFORMA(const TTab& tab)
{
    std::string s(13, '9');
    if (tab.nZFormatNachk > 1)
        s += "." + std::string(std::size_t(tab.nZFormatNachk - 1), '9');
    return s;
}

using rt::isNumberText;
using rt::numberOfText;

rt::Value CHECK_TYPE(const std::string& text, int mode)
{
    if (mode == 2)
        return rt::Val(text);
    if (mode == 3)
        return rt::Value(rt::Trim(text));
    if (isNumberText(text)) {
        std::string t = text;
        auto comma = t.find(',');
        // A number text has at most one decimal sign, so replacing the first comma is enough: 3,5
        // is read as 3.5. Mode 2 above does no such replacement.
        if (comma != std::string::npos)
            t[comma] = '.';
        return rt::Val(t);
    }
    return rt::Value(rt::Trim(text));
}

// ---- construction -----------------------------------------------------------------------------

TTab::TTab()
{
    aYAchse = rt::Value::array();
    aRowFilter = rt::Value::array();
    aColFilter = rt::Value::array();
    cZahlFormat = CALCZFORMA(*this);
}

TTab::~TTab()
{
    // The sheet window may outlive the object: its callbacks must not reach it any more.
    sheetui::ForgetSheetWindow(oMdiChild.get());
}

TTab& TTab::Init(TMdiFrame* frame, const void* menu, const rt::Value& sample, TClipboard* clip)
{
    (void)menu;
    // A callback that does nothing stands in until the application sets its own, so Changed has
    // something to evaluate. One that was set before Init is kept.
    if (bChanged.isNil())
        bChanged = rt::Value::callback([](rt::Args&) { return rt::Value(); });
    int w = 60, h = 60;
    oMdiChild = sheetui::CreateSheetWindow(frame, this, w, h);
    New(0, 0, w, h, sheetui::SheetWindowAsParent(oMdiChild.get()));
    oCLIP = clip;
    PreInit();
    // The sample has to come after PreInit, whose Clear would wipe it, and before AftInit, which
    // spreads the attribute that cell (1, 1) has by then.
    if (sample.isArray() && sample.len() >= 1)
        SetArr2Grid(sample);
    AftInit();
    sheetui::ShowSheetWindow(oMdiChild.get(), this);
    return *this;
}

void TTab::PreInit()
{
    if (InEdit())
        EndEdit(false);
    lQuit = false;
    lGEAENDERT = false;
    // The orientation is set before the sizes, because SetRows and SetCols look at it to decide
    // which of them adjusts aYAchse.
    nRowCol = 1;
    nZFormatDez = 1;
    nZFormatNachk = 3;
    nZFormatTaus = 1;
    cZahlFormat = CALCZFORMA(*this);
    aYAchse = rt::Value::array();
    TITLE.clear();
    aRowFilter = rt::Value::array();
    aColFilter = rt::Value::array();
    nLastARow = 0;
    nLastACol = 0;
    SetRows(512);
    SetCols(32);
    // Clear builds the line arrays from the grid's line counts, so it follows the two size calls.
    Clear();
    SetRowCol(1);
}

void TTab::AftInit()
{
    SetFocusCell(1, 1);
    CellAttr a = GetAttr(1, 1);
    a.lBold = true;
    int cols = GetCols(), rows = GetRows();
    for (int c = 1; c <= cols; ++c)
        CKTBL16::SetAttr(a, 1, c);
    for (int r = 1; r <= rows; ++r)
        CKTBL16::SetAttr(a, r, 1);
}

// ---- events -----------------------------------------------------------------------------------

void TTab::TakeEdit()
{
    if (InEdit())
        EndEdit(true);
}

rt::Value TTab::HandleEvent(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // While the editor is open, the Delete key goes on to the base class instead of emptying the
    // cell or block.
    if (msg == WM_KEYDOWN && wParam == VK_DELETE && !lEdit) {
        ENTFERNEN();
        return rt::Value(0);
    }
    if (msg == CKTBLN_EDITSTART)
        lEdit = true;
    else if (msg == CKTBLN_EDITEND || msg == CKTBLN_EDITCANCEL)
        lEdit = false;
    return CKTBL16::HandleEvent(msg, wParam, lParam);
}

// The old value must be taken here, since EditEnd overwrites the cell before it reports. An empty
// cell leaves nothing in uEditOld.
rt::Value TTab::EditStart(const EditRecord& rec)
{
    uEditOld = uGetVal(rec.nRow, rec.nCol);
    return rt::Value();
}

rt::Value TTab::EditEnd(const EditRecord& rec)
{
    int row = rec.nRow, col = rec.nCol;
    SetText(row, col, rt::Value(rec.cText));
    // The value is read back from the cell, so the callback gets what the sheet now holds: with
    // two decimals, a typed 3.14159 is reported as 3.14.
    rt::Value now = uGetVal(row, col);
    // Empty values are not reported: filling an empty cell sends only CHANGE_NEWVAL, emptying a
    // filled one only CHANGE_OLDVAL, and replacing 5 by 7 sends both, the old value first.
    if (!uEditOld.isNil())
        Changed(CHANGE_OLDVAL, uEditOld, row, col);
    if (!now.isNil())
        Changed(CHANGE_NEWVAL, now, row, col);
    SetFocusCell(row + 1, col);
    lGEAENDERT = true;
    return rt::Value(0);
}

// ---- cells ------------------------------------------------------------------------------------

void TTab::SetArr2Grid(const rt::Value& rows)
{
    // The unsigned index counts down to 1 and stops at 0, so an empty array is passed over without
    // wrapping.
    for (std::size_t i = rows.len(); i >= 1; --i) {
        rt::Value row = rows.at(i);
        for (std::size_t j = row.len(); j >= 1; --j)
            SetText(int(i), int(j), row.at(j));
    }
}

// nLastARow and nLastACol are a snapshot: the cell writes and line operations here do not update
// them, so count again after a change before relying on them.
std::pair<int, int> TTab::GetLstRowCol()
{
    auto rc = TBLLSTDATA(hWnd);
    nLastARow = rc.first;
    nLastACol = rc.second;
    return rc;
}

void TTab::SetText(int row, int col, const rt::Value& value)
{
    if (value.isText()) {
        PutText(row, col, value.text());
        return;
    }
    // Values that are not text are typed again from their text, so a number becomes a number cell,
    // while a logical such as .T. becomes a text cell.
    std::string text = value.isNil() ? std::string() : displayText(value);
    PutText(row, col, text);
}

void TTab::PutText(int row, int col, std::string_view text)
{
    bool blank = true;
    for (char ch : text)
        if (ch != ' ' && ch != '\t' && ch != '\r' && ch != '\n') {
            blank = false;
            break;
        }
    if (blank) {
        // An alignment of -1 leaves the attribute alone, so an emptied number cell keeps its
        // number alignment.
        putCell(row, col, std::string(), -1);
        return;
    }
    analysePicture();
    // This call is test and write in one. If it refuses the text, or the picture is not plain, the
    // general number test below decides.
    if (picture_.plain && putNumberText(row, col, text))
        return;
    if (isNumberText(text)) {
        PutNumber(row, col, numberOfText(text));
    } else {
        // A character other than a blank is certain at this point, so the search finds a position.
        // Leading blanks stay in the cell.
        auto e = text.find_last_not_of(' ');
        putCell(row, col, std::string(text.substr(0, e + 1)), CKTBL_ALIGN_LEFT);
    }
}

// For callers that already know the text is a number: there is no blank or text test, and the
// result is a number cell on either path.
void TTab::PutNumberText(int row, int col, std::string_view text)
{
    analysePicture();
    if (!picture_.plain || !putNumberText(row, col, text))
        PutNumber(row, col, numberOfText(text));
}

bool TTab::putNumberText(int row, int col, std::string_view text)
{
    // A plain picture rounds the decimal text itself: the digits as typed or read, no detour
    // through the binary number (the same digits as that detour gives).
    std::string cell;
    double value = 0;
    // A refusal leaves the cell untouched, so the caller can still try another way. picture_ must
    // be current, which is why both callers run analysePicture first.
    if (!rt::RoundDecimalText(text, picture_.decimals, cell, &value))
        return false;
    putCell(row, col, std::move(cell), CKTBL_ALIGN_RIGHT, &value);
    return true;
}

void TTab::analysePicture()
{
    // cZahlFormat is a public field that can be assigned directly, so each use compares it with
    // the text analysed last and scans again only when it differs.
    if (picture_.text != cZahlFormat) {
        // Plain pictures (digit places and one point) are formatted here; others by Transform.
        picture_.text = cZahlFormat;
        picture_.plain = true;
        picture_.places = 0;
        picture_.decimals = 0;
        bool point = false;
        for (char ch : cZahlFormat) {
            if (ch == '9' || ch == '#') {
                ++picture_.places;
                // The flag adds 1 for each digit place behind the point: with 9999999999999.99 the
                // result is 15 places, 2 decimals and a width of 16.
                picture_.decimals += point;
            } else if (ch == '.' && !point)
                point = true;
            else
                picture_.plain = false;
        }
        picture_.width = picture_.places + (point ? 1 : 0);
    }
}

void TTab::PutNumber(int row, int col, double value)
{
    analysePicture();
    std::string cell;
    if (picture_.plain) {
        cell = rt::RoundedText(value, picture_.decimals);
        if (cell.empty())
            cell = "0";  // not finite: no number the sheet can show
    } else {
        cell = rt::LTrim(rt::Transform(rt::Value(value), cZahlFormat));
        // A number too wide for the picture keeps its value: its digits in full, not asterisks.
        if (cell.find('*') != std::string::npos)
            cell = rt::RoundedText(value, picture_.decimals);
    }
    putCell(row, col, std::move(cell), CKTBL_ALIGN_RIGHT);
}

void TTab::putCell(int row, int col, std::string text, int align, const double* value)
{
    grid::GridControl* g = control();
    // Without a grid control, or with a negative position, the write is dropped silently.
    if (!g || row < 0 || col < 0)
        return;
    grid::GridModel& m = g->model;
    // This has to be worked out before the text goes in, because the write itself may enlarge the
    // model.
    bool grows = row > m.rows() || col > m.cols();
    if (value)
        m.setText(row, col, std::move(text), *value, picture_.decimals);
    else
        m.setText(row, col, std::move(text));
    if (align >= 0)
        m.setAlign(row, col, uint32_t(align));
    g->changed();
    // The line arrays follow only after the grid has grown, as growArrays reads its new line
    // counts.
    if (grows)
        growArrays();
}

rt::Value TTab::uGetVal(int row, int col) const
{
    const grid::GridControl* g = control();
    if (!g || g->model.blank(row, col))
        return rt::Value();
    const grid::GridModel& m = g->model;
    // The alignment decides the type, not the text: digits in a cell with alignment 0 come back as
    // text.
    if (m.attr(row, col).align() == 0)
        return rt::Value(m.text(row, col));
    return rt::Value::numberDec(m.number(row, col), m.numberDecimals(row, col));
}

bool TTab::NumberAt(int row, int col, double& value) const
{
    const grid::GridControl* g = control();
    if (!g || g->model.blank(row, col) || g->model.attr(row, col).align() == 0)
        return false;
    // value is written only on success; the caller's variable is unchanged when the answer is
    // false.
    value = g->model.number(row, col);
    return true;
}

CellRange TTab::GetSel()
{
    CellRange r = CKTBL16::GetSel();
    if (r.nTopRow == 0)
        r.nTopRow = 1;
    if (r.nLeftCol == 0)
        r.nLeftCol = 1;
    return r;
}

void TTab::LoadCell(int row, int col, const std::string& text, const CellAttr& attr)
{
    CellAttr a = attr;
    a.hFont = 0;
    // The base class write is named explicitly, since TTab::SetText would apply the typing rule
    // and format the number again.
    CKTBL16::SetText(row, col, text);
    CKTBL16::SetAttr(a, row, col);
    growArrays();
}

void TTab::FixLineArrays() { growArrays(); }

int TTab::seriesLines() const { return nRowCol == 2 ? GetRows() : GetCols(); }

// Only adds missing entries and cuts none, so filters and axes already set survive. Cutting is
// left to SetRows and SetCols.
void TTab::growArrays()
{
    extendTo(aRowFilter, GetRows(), false);
    extendTo(aColFilter, GetCols(), false);
    extendTo(aYAchse, seriesLines(), 1);
}

// ---- lines ------------------------------------------------------------------------------------

void TTab::Clear()
{
    // The arrays are replaced before they are filled, because bringTo alone would keep the old
    // entries.
    aYAchse = rt::Value::array();
    bringTo(aYAchse, seriesLines(), 1);
    aRowFilter = rt::Value::array();
    bringTo(aRowFilter, GetRows(), false);
    aColFilter = rt::Value::array();
    bringTo(aColFilter, GetCols(), false);
    CKTBL16::Clear();
}

void TTab::SetSize(int rows, int cols)
{
    SetRows(rows);
    SetCols(cols);
}

void TTab::SetRows(int rows)
{
    // The axes belong to rows only when the series lie in rows. Shrinking cuts the entries of the
    // lost lines, and growing again brings defaults, not the old settings.
    if (nRowCol == 2)
        bringTo(aYAchse, rows, 1);
    bringTo(aRowFilter, rows, false);
    CKTBL16::SetRows(rows);
}

void TTab::SetCols(int cols)
{
    if (nRowCol == 1)
        bringTo(aYAchse, cols, 1);
    bringTo(aColFilter, cols, false);
    CKTBL16::SetCols(cols);
}

void TTab::InsertRows(int after, int count)
{
    // Nothing can be inserted above row 3: neither the row of names nor the first row of values is
    // moved.
    if (after < 2)
        return;
    if (count > 0) {
        if (nRowCol == 2)
            insertAfter(aYAchse, after, count, 1);
        insertAfter(aRowFilter, after, count, false);
    }
    CKTBL16::InsertRows(after, count);
}

void TTab::InsertCols(int after, int count)
{
    if (after < 2)
        return;
    if (count > 0) {
        if (nRowCol == 1)
            insertAfter(aYAchse, after, count, 1);
        insertAfter(aColFilter, after, count, false);
    }
    CKTBL16::InsertCols(after, count);
}

void TTab::RemoveRows(int first, int last)
{
    if (first < 2)
        return;
    // Both ends are included, so rows 4 to 6 are three. A reversed range leaves the arrays as they
    // are.
    int n = last - first + 1;
    if (n > 0) {
        if (nRowCol == 2)
            removeAt(aYAchse, first, n, 1);
        removeAt(aRowFilter, first, n, false);
    }
    CKTBL16::RemoveRows(first, last);
}

void TTab::RemoveCols(int first, int last)
{
    if (first < 2)
        return;
    int n = last - first + 1;
    if (n > 0) {
        if (nRowCol == 1)
            removeAt(aYAchse, first, n, 1);
        removeAt(aColFilter, first, n, false);
    }
    CKTBL16::RemoveCols(first, last);
}

void TTab::SetRowCol(int orientation)
{
    nRowCol = orientation;
    // Setting the unchanged size again fits aYAchse to the new series lines. On a 512 x 32 sheet,
    // going from 1 to 2 keeps the 32 entries and adds 480 with axis 1; going back cuts them to 32.
    SetSize(GetRows(), GetCols());
}

// ---- per-line arrays --------------------------------------------------------------------------

int TTab::YAchse(int line) const
{
    // A line below 1 is mapped to 0, because a negative number would turn into a huge unsigned
    // index.
    rt::Value v = aYAchse.at(std::size_t(line < 1 ? 0 : line));
    return v.isNumber() ? v.toInt() : 1;
}

bool TTab::RowFilter(int row) const { return aRowFilter.at(std::size_t(row < 1 ? 0 : row)).logical(); }
bool TTab::ColFilter(int col) const { return aColFilter.at(std::size_t(col < 1 ? 0 : col)).logical(); }

void TTab::SetYAchse(int line, int axis)
{
    if (line < 1)
        return;
    // The entry must exist before it is assigned; lines skipped on the way get axis 1. The axis is
    // stored as given, so keeping it within 1 to 3 is up to the caller.
    extendTo(aYAchse, line, 1);
    aYAchse[std::size_t(line)] = axis;
}

// ---- window and change report -----------------------------------------------------------------

void TTab::Resize() { Adjust(); }

void TTab::Changed(const rt::Value& kind, const rt::Value& value, const rt::Value& row, const rt::Value& col,
                   const rt::Value& fifth)
{
    // The five positions are always filled, so a callback can index its arguments even when
    // Changed is called without any.
    rt::Args args{kind.isNil() ? rt::Value(int(CHANGE_GENERAL)) : kind, value, row, col, fifth};
    bChanged.eval(args);
}
