// TGraph: the chart object.
//
// One chart object lives per run. The application object creates it right after the data
// sheet (TGraph::New(frame window, sheet)) and keeps it to the end. It owns the chart window
// (an MDI child of the frame), every chart setting, the ten graph elements, the three value
// axes, the category-axis settings, the free labels, the legend and the hot spots of the last
// drawing; it reads every value through the sheet.
//
// Index conventions: the members that the chart's routines address by number keep the
// numbering of the chart's routines through the 1-based accessors Graph(n), YAxis(i), Area(i)
// and Spot(i); the arrays themselves are 0-based C++ arrays (aGraph[0] is element 1,
// aMin[0] the minimum of value axis 1).
//
// The application object's change callback of the sheet uses: SetAllMinMax, SetMinMax,
// aMin, aMax, lShowDia, lSummData, nRowCol, oTab and Refresh (or Invalidate, which repaints
// through the window's paint message).
//
// Drawers (axes, chart types, legend, labels; see chart/parts.h) draw during a run through
// the drawing helpers on Window(), whose current context is the run's (hDC: the window, the
// printer or the metafile), and measure text on hDCSCR.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chart/records.h"
#include "chart/sheetsource.h"
#include "platform/rt/value.h"
#include "platform/win/wintypes.h"

class TTab;
namespace fw {
class TMdiFrame;
class TMdiChild;
class TWindow;
}  // namespace fw

// A layout rectangle {top, left, bottom, right} of a drawing run, in logical units.
struct WndArea {
    int nTop = 0;
    int nLeft = 0;
    int nBottom = 0;
    int nRight = 0;
    friend bool operator==(const WndArea&, const WndArea&) = default;
};

class TGraph {
public:
    // ---- Construction ----------------------------------------------------------------------
    // The chart window as an MDI child of oFrame, over the lower half of the frame's client
    // area above a 32-pixel strip; then the defaults and a bar chart on all ten elements.
    static std::unique_ptr<TGraph> New(fw::TMdiFrame* oFrame, TTab* oSheet);
    // A chart in a plain top-level window object of that client size (no frame): the same
    // callbacks as the MDI child's. The sheet is read through `sheet`.
    static std::unique_ptr<TGraph> NewWindow(int nWidth, int nHeight, std::shared_ptr<ChartSheet> sheet);
    // A chart on a window that the caller made: hwnd's procedure must pass every message to
    // HandleEvent; there is no window object (Window() is null). hwnd 0: no window at all.
    static std::unique_ptr<TGraph> NewOn(HWND hwnd, std::shared_ptr<ChartSheet> sheet);
    ~TGraph();
    TGraph(const TGraph&) = delete;
    TGraph& operator=(const TGraph&) = delete;

    // ---- Methods, in the order of the class -----------------------------------------------
    void PreInit();
    bool Quit();  // the close gate: true lets the window close
    void Refresh();
    void Cnt_YAchse();
    void SetAllMinMax();
    void SetGrObject(int nElement, int nType, int nSubType);
    bool SetMinMax(double nValue, int nRow, int nCol);
    HBRUSH DefBrush(int nStyle, COLORREF nRGB) const;  // 0 solid, 1..6 hatched (DefBrush of draw.h)
    // Rectangle form: top, left, bottom, right (exchanged when given the wrong way round).
    void SetHotSpot(double nTop, double nLeft, double nBottom, double nRight, HotTag tag);
    // Pie form: centre row, centre column, vertical radius, horizontal radius, tag, start and
    // end angle, depth, stored unchanged.
    void SetHotSpot(double nCRow, double nCCol, double nRadY, double nRadX, HotTag tag, double nStart,
                    double nEnd, double nDepth);
    // The tag as the drawers give it: a number (the id, priority 1), {id} or {id, priority}.
    static HotTag MakeTag(const rt::Value& tag);
    bool CopyBitMap();
    bool CopyMeta();
    void Druck();

    // ---- Window ----------------------------------------------------------------------------
    HWND hWnd() const { return hWnd_; }
    // The window object the drawing helpers draw through (its hDC is the run's context while
    // a run draws): the MDI child, or the plain window of NewWindow; null for NewOn.
    fw::TWindow* Window() const;
    // Every message of the chart window: the event hook first, then the callbacks (paint,
    // left and right button, mouse move, close request). Answers true when handled.
    bool HandleEvent(UINT nMsg, WPARAM wParam, LPARAM lParam);
    // Repaints the window through its paint message (asynchronously).
    void Invalidate();
    // The caption: "Diagramm", and " - " TITLE when the title is not empty.
    std::string Caption() const;
    // What a part of element n is as the double click and the legend take it: in a pie every
    // slice is a filled shape (1, the fill dialog), whatever kind its element kept from the chart
    // type before; otherwise the element's nHitKind.
    int HitKind(int n) const;

    // ---- 1-based access --------------------------------------------------------------------
    GraphElement& Graph(int n) { return aGraph[std::size_t(n - 1)]; }
    YAchse& YAxis(int i) { return aYAchse[std::size_t(i - 1)]; }
    WndArea& Area(int i) { return aWndAreas[std::size_t(i - 1)]; }
    HotSpot& Spot(int i) { return aHotSpot[std::size_t(i - 1)]; }
    // The sheet as the chart reads it (never null once constructed).
    ChartSheet& Sheet() { return *sheet_; }

    // ---- Data members, in declaration order ----------------------------------------------
    std::shared_ptr<fw::TMdiChild> oWnd;  // the chart window object (null on a caller-made window)
    HDC hDCSCR = 0;             // the window's context of the current run; text is measured on it
    fw::TMdiFrame* oWndClient = nullptr;
    TTab* oTab = nullptr;
    bool lQuit = false;
    bool lShowDia = true;
    bool lShowLeg = true;
    std::string TITLE;
    bool lGeaendert = false;
    bool lPrint = false;
    bool lLandscape = false;
    int nPrintMode = 1;       // 1 whole page, 2 upper half, 3 lower half
    HDC oPrint = 0;           // the printer context of the current job
    bool lMeta = false;
    HMETAFILE hMetaFile = 0;
    std::string cMetaTMP;
    std::array<WndArea, 8> aWndAreas{};
    int nRowCol = 1;  // 1: series in columns, 0: series in rows
    int nAnY = 0;
    int nAnX = 0;
    int nStartY = 2;
    int nStartX = 2;
    bool lSummData = false;
    rt::Value aSummData;
    rt::Value aSummProbit;
    rt::Value aSummAusgl;
    double aSummLinLog = 0;
    double nKuchX = 0;
    double nKuchY = 0;
    std::vector<double> aKuchenOff;  // empty until the first pie set-up makes the ten offsets
    double nKuchXPOS = 0;
    double nKuchYPOS = 0;
    int nAnYAchsen = 1;
    double nYSkal = 1;
    rt::Value YSk_nLineStyle = 0;  // may hold nothing in a document: counts as 0
    rt::Value YSk_nLineCol = 0;
    double YSk_nLineWidth = 1;
    double Y_nXSchnModus = 0;
    double Y_nXSchnitt = 0;
    double nYSchnitt = 0;
    std::array<YAchse, 3> aYAchse{};
    double X_nShow = 2;
    double X_nSkalTyp = 1;
    double nXSkal = 1;
    rt::Value XSk_nLineStyle = 0;
    rt::Value XSk_nLineCol = 0;
    double XSk_nLineWidth = 1;
    double X_nLineArt = 1;
    double X_nLineStyle = 0;
    double X_nLineCol = 0;
    double X_nLineWidth = 1;
    double X_nHTS = 3;
    double X_nUTS = 3;
    bool X_lNoFont = false;
    double X_nShowMode = 0;
    bool X_lZeitraum = true;
    rt::Value X_aZeitraum;
    std::string X_cFONT = "Arial";
    double X_nFSize = -16;
    double X_nFStyle = 1;
    double X_nFCol = 1;
    double X_nFLage = 1;
    double X_nMin = 0;
    double X_nMax = 100;
    double X_nHI = 20;
    double X_nUI = 5;
    bool X_lAutoSkal = true;
    double X_nPos = 0;
    double X_Ueberlapp = 0;
    double X_Abstand = 15;
    std::array<double, 3> X_aEint{};
    std::function<double(double)> X_bPixel;
    std::vector<HotSpot> aHotSpot;
    int nMark = 0;  // 1-based index into aHotSpot, 0 none
    std::array<GraphElement, 10> aGraph{};
    int nGraphTyp = 1;  // 1 series charts, 2 cumulative frequency, 3 pies
    std::array<double, 3> aMax{-9999999, -9999999, -9999999};
    std::array<double, 3> aMin{9999999, 9999999, 9999999};
    // The smallest value above 0 per axis (9999999 for none): the bottom of a logarithmic scale.
    std::array<double, 3> aMinPos{9999999, 9999999, 9999999};
    bool lLButtonDown = false;
    // Where the left button went down in the window (client coordinates), while it is down:
    // the reference of a drag, however far the cursor has gone when the drag's loop starts.
    bool lPressed = false;
    POINT aPressPoint{};
    std::vector<Beschriftung> aBeschrift;
    Legende aLegende;

    // The drawing context that the drawers draw into during a run: the window's own context,
    // or the printer's or the metafile's in their runs.
    HDC hDC = 0;
    // Told of every change of the run's context (the chart window object's current context
    // follows it, so the drawing helpers that draw through the window object draw there too).
    std::function<void(HDC)> onSwapDC;
    // Drawing runs so far (diagnostics).
    int nRuns = 0;

private:
    // While SetGrObject sets up its elements, each set-up's SetAllMinMax would scan the same
    // cells again: the first scan's ranges serve them all.
    struct ScanMemo {
        bool valid = false;
        std::array<double, 3> mins{};
        std::array<double, 3> maxs{};
        std::array<double, 3> minPos{};
    };
    std::optional<ScanMemo> scanMemo_;
    TGraph() = default;
    void Init(HWND hwnd);
    HWND hWnd_ = 0;
    std::shared_ptr<ChartSheet> sheet_;
    std::function<void()> detach_;  // unhooks the window's callbacks from this object
    std::shared_ptr<fw::TWindow> oWin_;  // the window object (the MDI child or a plain window)
    void Hook(const std::shared_ptr<fw::TWindow>& w);
};

// The chart family of the elements' types: nGraphTyp.
void GETMAINTYP(TGraph& oGraph);
// The family of one chart type: {0, 1, 2, 4, 5} and unknown types 1, {6} 2, {7, 8} 3.
int ChartFamily(int nType);
// The category-axis defaults (X_ members).
void DEFAULT_XA(TGraph& g);
