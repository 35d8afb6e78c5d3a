// TGrafik: the one application object of zupgraf.
//
// New builds the whole user interface around the MDI frame (menu, recent files, button bar,
// status bar with its clock, clipboard object), shows the frame maximised, creates the data
// sheet and the chart when the frame exists, runs the message loop until the frame closes and
// then writes the recent files back and releases its resources.
//
// Tests build the object with Build(), drive it with messages (the message loop is off under
// SetMessageLoop(false)) and end it with Finish().
#pragma once

#include "platform/rt/value.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fw {
class TMdiFrame;
class TMdiChild;
class TWindow;
class TMenu;
class TMenuItem;
class TBar;
class TBtnBmp;
class TTimer;
class TClipboard;
}  // namespace fw
class TIni;
class TMenuFiles;
class TGraph;
class TTab;
class TDdeServer;

class TGrafik {
public:
    TGrafik();
    ~TGrafik();
    TGrafik(const TGrafik&) = delete;
    TGrafik& operator=(const TGrafik&) = delete;

    // The program's run: Build, the message loop inside the frame's activation, Finish.
    static void New();

    // Steps 1 to 16 of the construction: everything is built and the frame is activated
    // (with the message loop when the platform runs one).
    void Build();
    // After the loop: the recent files go back to the settings file, resources are released.
    void Finish();

    // ---- Document commands ----
    bool Save(bool lSaveAs = true);
    rt::Value Export();
    rt::Value Load(const std::string& cName = {});
    rt::Value Neu(const rt::Value& x = rt::Value(), bool lAsk = true);

    // ---- Members ----
    std::shared_ptr<fw::TMdiFrame> oWnd;
    std::shared_ptr<fw::TMenu> oMenu;
    std::shared_ptr<fw::TClipboard> oClip;
    std::array<std::shared_ptr<fw::TMenuItem>, 10> aMenuItems{};
    std::array<std::shared_ptr<fw::TMenuItem>, 10> oGTyp{};
    // The chart type of the start (bars); nGTyp is the frame's current one.
    static constexpr int kStartChartType = 2;
    int nGTyp = kStartChartType;
    std::string cTitle = "leer";
    std::string cFileName;
    std::unique_ptr<TIni> oIni;
    std::vector<std::string> aLastFiles;
    std::unique_ptr<TMenuFiles> oMenuFiles;
    std::unique_ptr<TGraph> oTGraph;
    std::shared_ptr<TTab> oTTab;
    std::shared_ptr<TDdeServer> oDdeServer;
    uint16_t hWndCLient = 0;
    int nFileType = 0;
    int nPrgLink = 0;
    std::shared_ptr<fw::TBar> oBar;
    std::shared_ptr<fw::TBtnBmp> oBtn_Extern;
    std::shared_ptr<fw::TTimer> oClock;

    // The subtype that goes with nGTyp: the one the confirmed chooser applied, or that the
    // elements of a loaded document hold. New data are drawn in both.
    int nGSubTyp = 0;

    // The user is in the middle of something that new data from the companion program would
    // spoil: a command of the frame runs (a save, an import, a print, the evaluation run), a
    // modal dialog is open, a cell is being edited, a menu is open, or the mouse is dragging.
    // Pokes that change the document are answered busy meanwhile.
    bool Busy() const;
    int nBusy = 0;

    // Before a command works on the document: a cell edit still open is ended as Enter ends
    // it, so the command sees what the user typed.
    void TakeEdit();

    // True once "Programm beenden" has asked the save question for the close that follows.
    bool lCloseAsked = false;

    // The frame caption for the current document.
    void ShowTitle();
    // Every element of the chart in the frame's chart type nGTyp and its subtype nGSubTyp, on
    // the elements as the start leaves them: after the start and after every new document
    // (typed, loaded by DDE or cleared), so the drawing, nGTyp and the pull-down rules agree.
    void ChartInFrameType();

private:
    void bindMenu();
    void buildButtonBar();
    void chartType(int nTyp, const std::function<bool(TGraph&, int, int, int*)>& chooser);
};

// The frame's initialisation callback: the sheet and the chart with the sample table.
void NEW_SUB(TGrafik& app);
// The sheet's change callback.
void TAB_CHANGE(TGrafik& app, const rt::Value& nKind, const rt::Value& xValue, const rt::Value& nRow,
                const rt::Value& nCol);
// The pull-down rules, before any pop-up of the frame opens.
void ON_PULLDOW(TGrafik& app);
// The information dialog "info".
void SHOWINTRO();
// The resource and memory status.
void DEBUG_INFO(TGrafik& app);
// The save question; true when the command that asked may go on.
bool CHECK_SAVE(TGrafik& app);
// Routines the program carries that no command calls: the active child's cargo callback, and
// a child window that plays the metafile "test.wmf".
void GET_CARGO(TGrafik& app);
std::shared_ptr<fw::TMdiChild> PLAY_IT(fw::TMdiFrame* oParent);
void PLAY2(fw::TWindow& oWnd);
// The sample table of a new run: 21 rows of 3 values.
rt::Value SampleTable();
// The frame caption before any document command: "zup - Grafik".
extern const char* const ZUP_TITLE;
