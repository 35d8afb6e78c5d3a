// TGraph: construction, defaults, chart types and families, fill brushes, hot-spot records.
#include "chart/tgraph.h"

#include <algorithm>

#include "chart/draw.h"
#include "chart/parts.h"
#include "platform/rt/dates.h"
#include "platform/win/gdi/gdi.h"
#include "platform/win/window.h"
#include "platform/rt/toint.h"

// Stores the sheet before Init, because Init leads to SetAllMinMax, which scans the cells through
// it. A null sheet is replaced by a MemorySheet, so Sheet() can dereference without a test.
std::unique_ptr<TGraph> TGraph::NewOn(HWND hwnd, std::shared_ptr<ChartSheet> sheet)
{
    std::unique_ptr<TGraph> g(new TGraph());
    g->sheet_ = sheet ? std::move(sheet) : std::make_shared<MemorySheet>();
    g->Init(hwnd);
    return g;
}

void TGraph::Init(HWND hwnd)
{
    hWnd_ = hwnd;
    TITLE.clear();
    PreInit();
    // Element 0 stands for all ten. PreInit must come first, since it overwrites every element
    // record and would undo this set-up.
    SetGrObject(0, 2, 0);
    if (hWnd_) {
        SetWindowBackground(hWnd_, RGB(255, 255, 255));
        SetWindowText(hWnd_, Caption());
    }
}

TGraph::~TGraph()
{
    // Unhooks the window's callbacks first, so that a late message can't reach a destroyed chart.
    if (detach_)
        detach_();
    if (hMetaFile)
        DeleteMetaFile(hMetaFile);
}

int TGraph::HitKind(int n) const
{
    if (nGraphTyp == 3)
        return 1;
    return n >= 1 && n <= int(aGraph.size()) ? int(aGraph[std::size_t(n - 1)].nHitKind) : 0;
}

std::string TGraph::Caption() const
{
    return TITLE.empty() ? std::string("Diagramm") : "Diagramm - " + TITLE;
}

void TGraph::Invalidate()
{
    if (hWnd_)
        InvalidateRect(hWnd_, nullptr, TRUE);
}

bool TGraph::Quit()
{
    // The chart closes only with the frame, which sets lQuit first.
    return lQuit;
}

// ---- Defaults -------------------------------------------------------------------------------------

void DEFAULT_XA(TGraph& g)
{
    g.X_nShow = 2;
    g.X_nSkalTyp = 1;
    g.X_nLineArt = 1;
    g.X_nLineStyle = 0;
    g.X_nLineCol = 0;
    g.X_nLineWidth = 1;
    g.X_nHTS = 3;
    g.X_nUTS = 3;
    g.X_lNoFont = false;
    g.X_nShowMode = 0;
    g.X_lZeitraum = true;
    g.X_aZeitraum = rt::Value(rt::ValueArray{2, "00:00:00", rt::makeDate(1995, 1, 1), "00:00:00",
                                             rt::makeDate(1995, 1, 31)});
    g.X_cFONT = "Arial";
    g.X_nFSize = -16;
    g.X_nFStyle = 1;
    g.X_nFCol = 1;
    g.X_nFLage = 1;
    g.X_nMin = 0;
    g.X_nMax = 100;
    g.X_nHI = 20;
    g.X_nUI = 5;
    g.X_lAutoSkal = true;
    g.X_nPos = 0;
}

void TGraph::PreInit()
{
    lQuit = false;
    lShowDia = true;
    lShowLeg = true;
    lGeaendert = false;
    lPrint = false;
    lMeta = false;
    nRowCol = 1;
    // Each range starts inverted, so the first value compared, say 12, replaces both the minimum
    // and the maximum.
    aMin = {9999999, 9999999, 9999999};
    aMax = {-9999999, -9999999, -9999999};
    aMinPos = aMin;
    nAnYAchsen = 1;
    for (auto& a : aYAchse)
        a = DEFAULT_YA(*this);
    // Indexes 1 and 2 are value axes 2 and 3. Their kind is cleared after the loop, which would
    // otherwise overwrite it with the default.
    aYAchse[1].nKind = 0;
    aYAchse[2].nKind = 0;
    Y_nXSchnModus = 0;
    Y_nXSchnitt = 0;
    nYSkal = 1;
    YSk_nLineStyle = 0;
    YSk_nLineCol = 0;
    YSk_nLineWidth = 1;
    nXSkal = 1;
    XSk_nLineStyle = 0;
    XSk_nLineCol = 0;
    XSk_nLineWidth = 1;
    DEFAULT_XA(*this);
    for (int n = 1; n <= 10; ++n)
        Graph(n) = DEFAULT_EI(n);
    nMark = 0;
    aBeschrift.clear();
    aLegende = NEU_LEGEND_RECORD();
}

// ---- Chart types ----------------------------------------------------------------------------------

int ChartFamily(int nType)
{
    switch (nType) {
    case 6:
        return 2;
    case 7:
    case 8:
        return 3;
    default:
        return 1;
    }
}

// The highest family among the ten elements wins: types 2, 6 and 2 give families 1, 2 and 1, hence
// nGraphTyp 2; a single pie element makes it 3.
void GETMAINTYP(TGraph& oGraph)
{
    int fam = 1;
    for (auto& e : oGraph.aGraph)
        fam = std::max(fam, ChartFamily(rt::toInt(e.nType)));
    oGraph.nGraphTyp = fam;
}

void TGraph::SetGrObject(int nElement, int nType, int nSubType)
{
    int first = 1, last = 10;
    if (nType == 7) {
        last = 1;  // a 2-D pie is always element 1
    } else if (nElement > 0) {
        first = last = nElement;  // an element beyond the tenth does not exist: none is assigned
    }
    auto& parts = Parts();
    // The memo also serves the SetAllMinMax at the end of this function. EndMemo drops it on every
    // way out, even by an exception, so that later calls scan the cells afresh.
    scanMemo_ = ScanMemo{};  // not emplace(): clang cannot default-construct the nested type there
    struct EndMemo {
        std::optional<ScanMemo>& m;
        ~EndMemo() { m.reset(); }
    } endMemo{scanMemo_};
    for (int n = first; n <= std::min(last, 10); ++n) {
        // Type and subtype are stored before the set-up runs, because it is handed only the chart
        // and the element number. A type outside the table, or one with an empty slot, is stored
        // without any set-up.
        Graph(n).nType = nType;
        Graph(n).nSubType = nSubType;
        if (nType >= 0 && nType < int(parts.setup.size()) && parts.setup[std::size_t(nType)])
            parts.setup[std::size_t(nType)](*this, n);
    }
    GETMAINTYP(*this);
    SetAllMinMax();
}

HBRUSH TGraph::DefBrush(int nStyle, COLORREF nRGB) const { return ::DefBrush(nStyle, nRGB); }

// ---- Hot-spot records -----------------------------------------------------------------------------

HotTag TGraph::MakeTag(const rt::Value& tag)
{
    // at() counts from 1: {4002, 3} gives id 4002 with priority 3, while {4002} and the plain
    // number 4002 get priority 1.
    if (tag.isArray()) {
        HotTag t{tag.at(1).toInt(), 1};
        if (tag.len() >= 2)
            t.prio = tag.at(2).toInt();
        return t;
    }
    return HotTag{tag.toInt(), 1};
}

void TGraph::SetHotSpot(double nTop, double nLeft, double nBottom, double nRight, HotTag tag)
{
    HotSpot s;
    s.nTop = std::min(nTop, nBottom);
    s.nBottom = std::max(nTop, nBottom);
    s.nLeft = std::min(nLeft, nRight);
    s.nRight = std::max(nLeft, nRight);
    s.tag = tag;
    aHotSpot.push_back(s);
}

void TGraph::SetHotSpot(double nCRow, double nCCol, double nRadY, double nRadX, HotTag tag, double nStart,
                        double nEnd, double nDepth)
{
    HotSpot s;
    // With lPie set, nTop and nLeft hold the centre and nBottom and nRight the radii, so they must
    // not be sorted as edges. Code that reads a hot spot has to test lPie first.
    s.lPie = true;
    s.nTop = nCRow;
    s.nLeft = nCCol;
    s.nBottom = nRadY;
    s.nRight = nRadX;
    s.tag = tag;
    s.nStart = nStart;
    s.nEnd = nEnd;
    s.nDepth = nDepth;
    aHotSpot.push_back(s);
}
