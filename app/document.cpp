// The document commands of the application object: save, load with its dispatch by extension,
// the document reader, the imports, export of the chart as a metafile and the new document.
//
// A document is one typed-value stream tagged "zup-gr1.11": the sheet (last row and column,
// label colours, every cell's text and attribute, title, filters, orientation, number format,
// axis assignment), then the chart (graph elements, title, orientation, axis and grid settings,
// pie offsets, labels, category-axis display and time range, legend), last the chart type.
#include "app/document.h"
#include "app/documentrules.h"
#include "app/errorsys.h"

#include "app/menufiles.h"
#include "app/tgrafik.h"
#include "app/tvar.h"
#include "chart/draw.h"
#include "chart/outputs.h"
#include "chart/records.h"
#include "chart/tgraph.h"
#include "platform/fw/filedlg.h"
#include "platform/fw/mdi.h"
#include "platform/fw/msgbox.h"
#include "platform/grid/cellattr.h"
#include "platform/grid/gridlib.h"
#include "platform/rt/files.h"
#include "platform/rt/text.h"
#include "platform/win/window.h"
#include "platform/win/gdi/gdi.h"
#include "sheet/import.h"
#include "sheet/ttab.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string_view>
#include <unordered_map>

#include <sys/stat.h>

namespace {

const char* const kTag = "zup-gr1.11";
const char* const kFilterLoad = "zup-Grafik   (*.zgr) |*.zgr|Text   (*.txt) |*.txt|Ascii   (*.asc) |*.asc|DBase III   (*.dbf) |*.dbf|";
const char* const kFilterSave = "zup-Grafik   (*.zgr) |*.zgr|";
const char* const kFilterExport = "Windows Metafile   (*.wmf) |*.wmf|";

std::string chooseFile(const char* filter, const char* title)
{
    FileDialogSpec spec;
    spec.filter = filter;
    spec.filterIndex = 1;
    spec.title = title;
    spec.flags = OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    return GetOpenFileName(spec);
}

HWND frameOf(const TGrafik& app)
{
    return app.oWnd ? app.oWnd->hWnd : 0;
}

bool askOverwrite(const TGrafik& app)
{
    return MessageBox(frameOf(app), "Die Datei ist schon vorhanden.\r\nÜberschreiben?", "Achtung!",
                      MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// The name after the last directory separator.
std::string titleOf(const std::string& name)
{
    auto cut = name.find_last_of("/\\");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

std::string extensionOf(const std::string& name)
{
    std::string base = titleOf(name);
    auto dot = base.find_last_of('.');
    return dot == std::string::npos ? std::string() : rt::Upper(base.substr(dot + 1));
}

rt::Value arrayOf(const std::vector<double>& v)
{
    rt::ValueArray a;
    for (double d : v)
        a.push_back(rt::Value(d));
    return rt::Value(std::move(a));
}

void repaintAll(TGrafik& app)
{
    if (app.oTTab && app.oTTab->oMdiChild)
        app.oTTab->oMdiChild->Refresh();
    if (app.oTGraph)
        app.oTGraph->Refresh();
}

}  // namespace

// ---- Writing -----------------------------------------------------------------------------------

namespace {

// Blocks 5 to 15 in the order of the file, as the reader takes them apart.
void restOf(const TGrafik& app, rt::Value (&v)[docrules::kRestCount])
{
    const TTab& t = *app.oTTab;
    const TGraph& g = *app.oTGraph;
    rt::ValueArray labels;
    for (auto& b : g.aBeschrift)
        labels.push_back(b.toValue());
    const rt::Value rest[] = {
        t.TITLE, t.aRowFilter, t.aColFilter,                                                        // 5
        t.nRowCol, t.cZahlFormat, t.aListFormat, t.aYAchse,                                          // 6
        GraphListToValue(g.aGraph),                                                                  // 7
        g.TITLE, g.nRowCol,                                                                          // 8
        g.nAnYAchsen, g.nYSkal, g.YSk_nLineStyle, g.YSk_nLineCol,                                    // 9
        g.YSk_nLineWidth, g.Y_nXSchnModus, g.Y_nXSchnitt, g.nYSchnitt, YAchsenToValue(g.aYAchse),
        g.X_nShow, g.X_nSkalTyp,                                                                     // 10
        g.nXSkal, g.XSk_nLineStyle, g.XSk_nLineCol, g.XSk_nLineWidth, g.X_nLineArt, g.X_nLineStyle,
        g.X_nLineCol,                                                                                // 11
        g.X_nLineWidth, g.X_nHTS, g.X_nUTS, g.X_lNoFont, g.X_cFONT, g.X_nFSize, g.X_nFStyle,
        g.X_nFCol,                                                                                   // 12
        g.X_nFLage, g.X_nMin, g.X_nMax, g.X_nHI, g.X_nUI, g.X_lAutoSkal, g.X_nPos, g.X_Ueberlapp,
        g.X_Abstand,                                                                                 // 13
        arrayOf({g.X_aEint.begin(), g.X_aEint.end()}), g.aKuchenOff.empty() ? rt::Value() : arrayOf(g.aKuchenOff),
        rt::Value(std::move(labels)), g.X_nShowMode, g.X_lZeitraum, g.X_aZeitraum, g.aLegende.toValue(),  // 14
        app.nGTyp,                                                                                   // 15
    };
    static_assert(std::size(rest) == docrules::kRestCount);
    std::copy(std::begin(rest), std::end(rest), v);
}

// Blocks 2 and 3: the background colour of the label of row i (i <= R), else of column i - R.
uint32_t labelColour(const TTab& t, int i, int R)
{
    const int row = i <= R ? i : 0, col = i <= R ? 0 : i - R;
    if (const grid::GridControl* g = t.control())
        return g->model.attr(row, col).nBackColor;
    return t.GetAttr(row, col).nBackColor;
}

// What is made of each cell attribute (its check, its bytes), made once per attribute object:
// the grid keeps one object for a run of cells, so the last few objects stand for all cells of
// a sheet. An object equal to the last one takes what was made of that.
template <class T>
class PerAttr {
public:
    template <class Make>
    const T& of(const CellAttr& a, Make&& make)
    {
        if (last_ < kSize && seen_[last_].at == &a)
            return seen_[last_].made;
        for (std::size_t i = 0; i < kSize; ++i)
            if (seen_[i].at == &a) {
                last_ = i;
                return seen_[i].made;
            }
        const std::size_t i = next_++ % kSize;
        if (last_ < kSize && *seen_[last_].at == a)
            seen_[i].made = seen_[last_].made;
        else
            seen_[i].made = make(a);
        seen_[i].at = &a;
        last_ = i;
        return seen_[i].made;
    }

private:
    static constexpr std::size_t kSize = 16;
    struct Seen {
        const CellAttr* at = nullptr;
        T made{};
    };
    std::array<Seen, kSize> seen_{};
    std::size_t last_ = kSize, next_ = 0;
};

// The reader's rules, judged on the open document before a byte is written: a document that
// the reader would refuse is never written. Counts, label colours and cell attributes are whole
// numbers, texts and logicals, which the file stores as they are; each value of blocks 5 to 15
// is judged as it will come back from the file (a number rounded to its decimals, a date past
// the stream's eight digits unsound). The cells' texts are texts whatever they hold, and the
// stream itself refuses one too long for it.
bool readerTakes(const TTab& t, int R, int C, const rt::Value (&rest)[docrules::kRestCount])
{
    if (!docrules::isLineCount(rt::Value(R)) || !docrules::isLineCount(rt::Value(C)))
        return false;
    for (int i = 1; i <= R + C; ++i)
        if (!docrules::isLabelColour(rt::Value(double(labelColour(t, i, R)))))
            return false;
    if (const grid::GridControl* g = t.control()) {
        PerAttr<bool> fits;
        auto judge = [](const CellAttr& a) { return docrules::isCellAttr(a.toValue()); };
        if (!g->model.forEachCell(R, C, [&](const std::string&, const CellAttr& a) { return fits.of(a, judge); }))
            return false;
    } else {
        for (int r = 1; r <= R; ++r)
            for (int c = 1; c <= C; ++c)
                if (!docrules::isCellAttr(t.GetAttr(r, c).toValue()))
                    return false;
    }
    for (int i = 0; i < docrules::kRestCount; ++i) {
        bool sound = false;
        rt::Value stored = TVar::ReadBack(rest[i], sound);
        if (!sound || !docrules::restFits(i, stored))
            return false;
    }
    return true;
}

// Block 4: each cell's text and attribute, row by row. The cells of a sheet share a few
// attributes, so each is encoded once.
void writeCells(TVar& o, const TTab& t, int R, int C)
{
    const grid::GridControl* g = t.control();
    if (!g) {
        for (int r = 1; r <= R; ++r)
            for (int c = 1; c <= C; ++c) {
                o.Write(t.GetText(r, c));
                o.Write(t.GetAttr(r, c).toValue());
            }
        return;
    }
    PerAttr<TVar::Encoded> bytes;
    auto encode = [&o](const CellAttr& a) { return o.Encode(a.toValue()); };
    g->model.forEachCell(R, C, [&](const std::string& text, const CellAttr& a) {
        o.WriteText(text);
        o.Write(bytes.of(a, encode));
        return true;
    });
}

}  // namespace

bool WriteDocument(TGrafik& app, const std::string& cName)
{
    TTab& t = *app.oTTab;
    t.GetLstRowCol();
    const int R = t.nLastARow, C = t.nLastACol;
    rt::Value v[docrules::kRestCount];
    restOf(app, v);
    if (!readerTakes(t, R, C, v))
        return false;

    TVar o(cName, TVar::WRITE, kTag);
    if (o.nError != 0)
        return false;
    o.Write(R, C);                                                        // 1
    for (int i = 1; i <= R + C; ++i)                                      // 2, 3
        o.Write(rt::Value(double(labelColour(t, i, R))));
    writeCells(o, t, R, C);                                               // 4
    o.Write({v[0], v[1], v[2]});                                          // 5
    o.Write({v[3], v[4], v[5], v[6]});                                    // 6
    o.Write({v[7]});                                                      // 7
    o.Write({v[8], v[9]});                                                // 8
    o.Write({v[10], v[11], v[12], v[13]});                                // 9
    o.Write({v[14], v[15], v[16], v[17], v[18], v[19], v[20]});           // 10
    o.Write({v[21], v[22], v[23], v[24], v[25], v[26], v[27]});           // 11
    o.Write({v[28], v[29], v[30], v[31], v[32], v[33], v[34], v[35]});    // 12
    o.Write({v[36], v[37], v[38], v[39], v[40], v[41], v[42], v[43], v[44]});  // 13
    o.Write({v[45], v[46], v[47], v[48], v[49], v[50], v[51]});           // 14
    o.Write({v[52]});                                                     // 15
    bool ok = o.ok();
    if (!o.Release() || !ok)
        return false;
    // The reader's bound of the cells by the file's size, on the file as written (a stored
    // cell takes more than 40 bytes, so a sheet with cells in it always passes).
    std::error_code ec;
    auto bytes = std::filesystem::file_size(cName, ec);
    return !ec && docrules::sheetFits(R, C, (long long)bytes);
}

// ---- Reading -----------------------------------------------------------------------------------

namespace {

// Everything a document holds, read and checked before the open document is touched, kept as
// the apply needs it: the cells' texts one after the other, and each cell's attribute as an index
// into the few distinct attributes that a sheet holds.
struct Document {
    int R = 0, C = 0;
    std::vector<double> rowColours, colColours;
    std::string texts;                  // the cells' texts, row-major, R x C
    std::vector<std::size_t> textEnds;  // where the text of each cell ends in texts
    std::vector<CellAttr> attrs;        // the distinct attributes
    std::vector<uint32_t> attrOf;       // each cell's attribute in attrs
    rt::Value v[docrules::kRestCount];

    std::string_view text(std::size_t i) const
    {
        const std::size_t from = i == 0 ? 0 : textEnds[i - 1];
        return std::string_view(texts).substr(from, textEnds[i] - from);
    }
};

// Reads the body of the document and answers false unless every value is what the program
// writes: the right kind, count and range, the file neither cut short nor longer.
bool readBody(TVar& o, Document& d, long long fileBytes)
{
    rt::Value r = o.Read(), c = o.Read();
    if (!docrules::isLineCount(r) || !docrules::isLineCount(c) || !docrules::sheetFits(r.num(), c.num(), fileBytes))
        return false;
    d.R = r.toInt();
    d.C = c.toInt();
    for (int i = 0; i < d.R + d.C && o.nReadError == 0; ++i) {
        rt::Value x = o.Read();
        if (!docrules::isLabelColour(x))
            return false;
        (i < d.R ? d.rowColours : d.colColours).push_back(x.num());
    }
    // An attribute is decoded and checked once: the cells after it that store the same bytes
    // take it as it is.
    // A stored cell takes at least 17 bytes (an empty text and an attribute of 11 values): room
    // for more than the file can hold is not taken.
    const long long nCells = (long long)d.R * d.C;
    const std::size_t room = std::size_t(std::min(nCells, fileBytes / 17 + 1));
    d.textEnds.reserve(room);
    d.attrOf.reserve(room);
    std::unordered_map<std::string, uint32_t> known;
    TVar::Encoded raw, lastRaw;
    uint32_t last = 0;
    for (long long i = 0; i < nCells && o.nReadError == 0; ++i) {
        rt::Value text = o.Read();
        if (!text.isText())
            return false;
        d.texts += text.text();
        d.textEnds.push_back(d.texts.size());
        if (!o.ReadSame(lastRaw)) {
            rt::Value attr = o.Read(raw);
            if (!docrules::isCellAttr(attr))
                return false;
            auto [at, fresh] = known.try_emplace(raw.bytes, uint32_t(d.attrs.size()));
            if (fresh)
                d.attrs.push_back(CellAttr::fromValue(attr));
            last = at->second;
            std::swap(lastRaw, raw);
        }
        d.attrOf.push_back(last);
    }
    for (int i = 0; i < docrules::kRestCount; ++i) {
        d.v[i] = o.Read();
        if (!docrules::restFits(i, d.v[i]))
            return false;
    }
    return o.nReadError == 0 && o.AtEnd();
}

}  // namespace

ReadResult ReadDocument(TGrafik& app, const std::string& cName)
{
    TVar o(cName, TVar::READ);
    if (o.nError == -1) {
        o.Release();
        return ReadResult::BadFormat;
    }
    if (o.nError > 0)
        return ReadResult::CannotOpen;
    if (o.cUserVer != kTag) {
        o.Release();
        return ReadResult::BadFormat;
    }

    // The values go into a buffer first: a damaged or foreign file leaves the open document as
    // it was.
    Document d;
    std::error_code ec;
    auto bytes = std::filesystem::file_size(cName, ec);
    bool ok = readBody(o, d, ec ? 0 : (long long)bytes);
    o.Release();
    if (!ok)
        return ReadResult::BadFormat;
    const rt::Value* v = d.v;

    // ---- Apply ----
    TTab& t = *app.oTTab;
    TGraph& g = *app.oTGraph;
    grid::UpdateHold hold(t.hWnd);  // the grid window is updated once, after the last cell
    t.PreInit();
    g.PreInit();
    t.GetLstRowCol();
    t.nLastARow = d.R;
    t.nLastACol = d.C;
    for (int i = 1; i <= d.R; ++i) {
        CellAttr a = t.GetAttr(i, 0);
        a.nBackColor = uint32_t(d.rowColours[i - 1]);
        t.SetAttr(a, i, 0);
    }
    for (int i = 1; i <= d.C; ++i) {
        CellAttr a = t.GetAttr(0, i);
        a.nBackColor = uint32_t(d.colColours[i - 1]);
        t.SetAttr(a, 0, i);
    }
    std::string text;
    for (std::size_t i = 0; i < d.textEnds.size(); ++i) {
        text.assign(d.text(i));
        t.LoadCell(int(i / std::size_t(d.C)) + 1, int(i % std::size_t(d.C)) + 1, text, d.attrs[d.attrOf[i]]);
    }
    // The buffer goes before the rest is applied.
    d.texts = std::string();
    d.textEnds = {};
    d.attrOf = {};
    t.TITLE = v[0].text();
    t.aRowFilter = v[1];
    t.aColFilter = v[2];
    t.nRowCol = v[3].toInt();
    t.cZahlFormat = v[4].text();
    t.aListFormat = v[5];
    t.aYAchse = v[6];
    t.FixLineArrays();

    GraphListFromValue(v[7], g.aGraph);
    for (int i = 1; i <= 10; ++i)
        g.SetGrObject(i, int(g.aGraph[i - 1].nType), int(g.aGraph[i - 1].nSubType));
    g.TITLE = v[8].text();
    g.nRowCol = v[9].toInt();
    g.nAnYAchsen = v[10].toInt();
    g.nYSkal = v[11].num();
    g.YSk_nLineStyle = v[12];
    g.YSk_nLineCol = v[13];
    g.YSk_nLineWidth = v[14].num();
    g.Y_nXSchnModus = v[15].num();
    g.Y_nXSchnitt = v[16].num();
    g.nYSchnitt = v[17].num();
    YAchsenFromValue(v[18], g.aYAchse);
    g.X_nShow = v[19].num();
    g.X_nSkalTyp = v[20].num();
    g.nXSkal = v[21].num();
    g.XSk_nLineStyle = v[22];
    g.XSk_nLineCol = v[23];
    g.XSk_nLineWidth = v[24].num();
    g.X_nLineArt = v[25].num();
    g.X_nLineStyle = v[26].num();
    g.X_nLineCol = v[27].num();
    g.X_nLineWidth = v[28].num();
    g.X_nHTS = v[29].num();
    g.X_nUTS = v[30].num();
    g.X_lNoFont = v[31].logical();
    g.X_cFONT = v[32].text();
    g.X_nFSize = v[33].num();
    g.X_nFStyle = v[34].num();
    g.X_nFCol = v[35].num();
    g.X_nFLage = v[36].num();
    g.X_nMin = v[37].num();
    g.X_nMax = v[38].num();
    g.X_nHI = v[39].num();
    g.X_nUI = v[40].num();
    g.X_lAutoSkal = v[41].logical();
    g.X_nPos = v[42].num();
    g.X_Ueberlapp = v[43].num();
    g.X_Abstand = v[44].num();
    for (std::size_t i = 0; i < 3; ++i)
        g.X_aEint[i] = v[45].at(i + 1).num();
    g.aKuchenOff.clear();
    for (auto& x : v[46].arr())
        g.aKuchenOff.push_back(x.num());
    g.aBeschrift.clear();
    for (auto& x : v[47].arr())
        g.aBeschrift.push_back(Beschriftung::fromValue(x));
    g.X_nShowMode = v[48].num();
    g.X_lZeitraum = v[49].logical();
    g.X_aZeitraum = v[50];
    g.aLegende = Legende::fromValue(v[51]);
    app.nGTyp = v[52].toInt();
    // The frame's subtype is the one its chart type has in the document's elements.
    app.nGSubTyp = 0;
    for (const GraphElement& e : g.aGraph)
        if (int(e.nType) == app.nGTyp) {
            app.nGSubTyp = int(e.nSubType);
            break;
        }
    return ReadResult::Ok;
}

// The sheet refuses what would pass the reader's count of lines.
static_assert(docrules::kMaxLines == SHEET_MAX_LINES);

// ---- The commands -------------------------------------------------------------------------------

bool TGrafik::Save(bool lSaveAs)
{
    app::ErrLevel lvl("TGRAFIK:SAVE", {lSaveAs});
    if (!oTTab || !oTGraph)
        return false;
    std::string cName;
    if (cFileName.empty() && !lSaveAs)
        lSaveAs = true;
    if (!lSaveAs) {
        cName = cFileName;
    } else {
        cName = chooseFile(kFilterSave, "Datenblatt speichern");
        if (cName.empty())
            return false;
        if (rt::fileExists(cName) && !askOverwrite(*this))
            return false;
    }
    CursorHourScope hour(frameOf(*this));

    // A sheet that the reader would refuse is not written: no file of ours may fail to open.
    oTTab->GetLstRowCol();
    if (std::string why = SheetTooLarge(oTTab->nLastARow, oTTab->nLastACol); !why.empty()) {
        MessageBox(frameOf(*this), why, "Achtung!", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Through a work file that replaces the document only when it is complete and on the disk;
    // the writer refuses a document that the reader would not take. A failure (a full disk, a
    // refused value) keeps the previous document intact. Links, the file's permissions and the
    // folder's are respected (rt::SafeReplace).
    rt::SafeReplace out(cName);
    bool ok = out.begin() && WriteDocument(*this, out.work()) && out.commit();
    if (!ok) {
        out.abandon();
        MessageBox(frameOf(*this), "Datei kann nicht gespeichert werden.", "Attention", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Only a document that is on disk takes the name.
    cFileName = cName;
    cTitle = titleOf(cName);
    ShowTitle();
    if (oMenuFiles)
        oMenuFiles->Insert(cName);
    oTTab->lGEAENDERT = false;
    oTGraph->lGeaendert = false;
    repaintAll(*this);
    return true;
}

rt::Value TGrafik::Load(const std::string& cGiven)
{
    app::ErrLevel lvl("TGRAFIK:LOAD", {cGiven});
    if (!CHECK_SAVE(*this))
        return false;
    std::string cName = cGiven.empty() ? chooseFile(kFilterLoad, "Datenblatt laden") : cGiven;
    if (cName.empty())
        return false;
    if (!rt::fileExists(cName)) {
        // A FIFO, a device or a folder is there but is no document: never opened, since
        // reading a FIFO would wait for a writer.
        struct stat st{};
        bool lThere = ::stat(cName.c_str(), &st) == 0;
        if (oMenuFiles)
            oMenuFiles->Del(cName);
        MessageBox(frameOf(*this),
                   cName + (lThere ? " ist keine gewöhnliche Datei und kann nicht geladen werden."
                                   : " ist nicht vorhanden!"),
                   "Achtung!", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    {
        CursorHourScope hour(frameOf(*this));
        std::string ext = extensionOf(cName);
        if (ext == "TXT" || ext == "ASC") {
            LOAD_TXT(*this, cName);
            nFileType = 2;
        } else if (ext == "DBF") {
            LOAD_DBF(*this, cName);
            nFileType = 3;
        } else {
            LOAD_ZGR(*this, cName);
            nFileType = 1;
        }
    }
    ShowTitle();
    if (oWnd)
        oWnd->Refresh();
    return rt::Value();
}

void LOAD_ZGR(TGrafik& app, const std::string& cName, bool lSetName)
{
    app::ErrLevel lvl("LOAD_ZGR", {cName, lSetName});
    if (!app.oTTab || !app.oTGraph)
        return;
    grid::UpdateHold hold(app.oTTab->hWnd);
    ReadResult r = ReadDocument(app, cName);
    if (r != ReadResult::Ok) {
        if (app.oMenuFiles)
            app.oMenuFiles->Del(cName);
        MessageBox(frameOf(app),
                   r == ReadResult::CannotOpen ? "Datei kann nicht geöffnet werden." : "Dateiformat ist ungültig.",
                   "Achtung!", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (lSetName) {
        if (app.oMenuFiles)
            app.oMenuFiles->Insert(cName);
        app.cFileName = cName;
        app.cTitle = titleOf(cName);
    }
    app.oTTab->AftInit();
    app.oTTab->GetLstRowCol();
    app.oTGraph->SetAllMinMax();
    app.oTGraph->lSummData = false;
    repaintAll(app);
}

namespace {

void afterImport(TGrafik& app, const std::string& cName, bool lImported)
{
    // A refused import leaves the sheet as it was and its file out of the recent files.
    if (!lImported) {
        if (app.oMenuFiles)
            app.oMenuFiles->Del(cName);
        return;
    }
    if (app.oMenuFiles)
        app.oMenuFiles->Insert(cName);
    app.oTTab->AftInit();
    app.oTTab->GetLstRowCol();
    app.oTGraph->SetAllMinMax();
    app.oTGraph->lSummData = false;
    repaintAll(app);
}

}  // namespace

void LOAD_TXT(TGrafik& app, const std::string& cName)
{
    app::ErrLevel lvl("LOAD_TXT", {cName});
    if (!app.oTTab || !app.oTGraph)
        return;
    grid::UpdateHold hold(app.oTTab->hWnd);
    // A file of another program: its quoted texts are read as such.
    afterImport(app, cName, IMPORT_TXT(*app.oTTab, cName, 1, 1, true, TextRules::Quoted));
}

void LOAD_DBF(TGrafik& app, const std::string& cName)
{
    app::ErrLevel lvl("LOAD_DBF", {cName});
    if (!app.oTTab || !app.oTGraph)
        return;
    grid::UpdateHold hold(app.oTTab->hWnd);
    afterImport(app, cName, IMPORT_DBF(*app.oTTab, cName, 1, 1));
}

rt::Value TGrafik::Export()
{
    app::ErrLevel lvl("TGRAFIK:EXPORT");
    if (!oTGraph)
        return false;
    std::string cName = chooseFile(kFilterExport, "Diagramm exportieren");
    if (cName.empty())
        return false;
    if (rt::fileExists(cName) && !askOverwrite(*this))
        return false;
    CursorHourScope hour(frameOf(*this));
    oTGraph->lMeta = true;
    oTGraph->Refresh();
    SysRefresh();
    // No metafile handle: the recording could not be written to its disk file.
    const bool lRecorded = oTGraph->hMetaFile != 0;
    if (oTGraph->hMetaFile) {
        DeleteMetaFile(oTGraph->hMetaFile);
        oTGraph->hMetaFile = 0;
    }
    int nErr = 0;
    WmfResult r = lRecorded ? MAKEWMF(oTGraph->cMetaTMP, cName, &nErr) : WmfResult::SourceUnreadable;
    rt::eraseFile(oTGraph->cMetaTMP);
    if (r != WmfResult::Ok) {
        std::string why = r == WmfResult::SourceUnreadable ? "Das Diagramm konnte nicht aufgezeichnet werden."
                                                           : "Die Datei kann nicht geschrieben werden.";
        MessageBox(frameOf(*this), why + "\r\n" + cName, "Achtung!", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return rt::Value();
}

rt::Value TGrafik::Neu(const rt::Value& x, bool lAsk)
{
    app::ErrLevel lvl("TGRAFIK:NEU", {x});
    if (lAsk && x.isNil() && !CHECK_SAVE(*this))
        return false;
    cTitle = "leer";
    cFileName.clear();
    ShowTitle();
    if (oWnd)
        oWnd->Refresh();
    if (oTTab) {
        oTTab->PreInit();
        oTTab->AftInit();
    }
    if (oTGraph) {
        // The new data are drawn in the frame's chart type, not in the element defaults.
        oTGraph->PreInit();
        ChartInFrameType();
    }
    repaintAll(*this);
    return rt::Value();
}
