/*
 * Sets up the frame window with its menu, bars, clock and DDE server, runs it until it closes,
 * then writes back the recent files and releases everything. TGrafik::New calls Build, which
 * returns only after the message loop, and then Finish. Menu commands, and the buttons that
 * forward to them, pass through one wrapper that marks the program busy and takes an open cell
 * edit where needed. Sheet changes arrive at TAB_CHANGE, which adjusts the axis ranges and
 * invalidates the chart. The sheet and chart exist only from NEW_SUB on, so code bound earlier
 * tests for them when it runs.
 */
#include "app/tgrafik.h"

#include "app/ddeserver.h"
#include "app/errorsys.h"
#include "app/menufiles.h"
#include "app/start.h"
#include "chart/chooser.h"
#include "chart/evalrun.h"
#include "chart/hotspot.h"
#include "chart/labels.h"
#include "chart/pies.h"
#include "chart/summenh.h"
#include "chart/tgraph.h"
#include "platform/fw/buttonbar.h"
#include "platform/fw/dialog.h"
#include "platform/fw/mdi.h"
#include "platform/fw/menu.h"
#include "platform/fw/msgbar.h"
#include "platform/fw/modal.h"
#include "platform/fw/msgbox.h"
#include "platform/fw/printer.h"
#include "platform/fw/tclipboard.h"
#include "platform/fw/timer.h"
#include "platform/fw/tini.h"
#include "platform/res/resource.h"
#include "platform/rt/dates.h"
#include "platform/rt/files.h"
#include "platform/rt/text.h"
#include "platform/win/gdi/gdi.h"
#include "platform/win/menu.h"
#include "platform/win/window.h"
#include "sheet/ttab.h"

#include <fstream>
#include <optional>
#include <set>

const char* const ZUP_TITLE = "zup - Grafik";

namespace {

const char* const kMsgDefault =
    "zup - Grafik 1.11 vom 27.12.2026  -  Diagramme und Auswertungen von Messreihen  -  "
    "(c) zup-Software, alle Rechte vorbehalten";

// The recent files of the settings file: keys "1" to "9" of "Datei", blank ones skipped.
std::vector<std::string> readLastFiles(TIni& ini)
{
    // Gaps close up: with "1" and "3" filled and "2" blank the list has two names, and Finish
    // later writes them as "1" and "2". The blank test trims, but the name is kept as it was
    // stored.
    std::vector<std::string> files;
    for (int n = 1; n <= 9; ++n) {
        std::string v = ini.Get("Datei", std::to_string(n), "");
        if (!rt::AllTrim(v).empty())
            files.push_back(v);
    }
    return files;
}

// A command of the frame while it runs.
struct BusyScope {
    // A counter rather than a flag, so a command started inside another keeps Busy() true until
    // the outer one ends. The destructor also counts down on an early return or an exception.
    explicit BusyScope(TGrafik& app) : n(app.nBusy) { ++n; }
    ~BusyScope() { --n; }
    int& n;
};

}  // namespace

TGrafik::TGrafik() = default;
TGrafik::~TGrafik() = default;

// Works on a local object that lives as long as the program runs. If Build throws a StartFailure,
// Finish is skipped and app::MAIN shows the message.
void TGrafik::New()
{
    app::ErrLevel lvl("TGRAFIK:NEW");
    TGrafik app;
    app.Build();
    app.Finish();
}

// The order matters: the resource library must be open before the menu is loaded, the menu must
// exist before the recent files and bindings attach to it, and the frame must exist before the
// bars, clock, clipboard and DDE server that take it.
void TGrafik::Build()
{
    // 1. The resource library beside the program; the start cannot go on without it.
    if (std::string why = app::openResourceLibrary(CEXEPATH + "/zupgraf.rcc"); !why.empty())
        throw app::StartFailure(why);

    // 2. The recent files.
    aLastFiles.clear();
    oIni = std::make_unique<TIni>(app::iniFileName());
    aLastFiles = readLastFiles(*oIni);

    // 3., 4. The menu items kept for the pull-down rules, the main menu.
    aMenuItems = {};
    // Cleared before bindMenu fills the slots; a menu item missing from the resource leaves its
    // slot empty, which ON_PULLDOW tolerates.
    oGTyp = {};
    oMenu = fw::TMenu::Resource("haupt_menu");

    // 5. The recent files at the end of the first pop-up.
    oMenuFiles = TMenuFiles::New(oMenu, 0, aLastFiles, 180, 9,
                                 rt::Value::callback([this](rt::Args& a) -> rt::Value {
                                     // These entries are not in the table of bindMenu, so the busy
                                     // mark and the taking of the cell edit are repeated here.
                                     // Without a file name Load gets an empty string.
                                     BusyScope busy(*this);
                                     TakeEdit();
                                     return Load(a.empty() ? std::string() : a[0].text());
                                 }),
                                 "Datenblatt laden");

    // 6. The menu bindings.
    bindMenu();
    nGTyp = kStartChartType;

    // 7. A new document.
    cTitle = "leer";
    cFileName.clear();
    nPrgLink = 0;

    // 8. The frame.
    oWnd = fw::TMdiFrame::New({.cCaption = ZUP_TITLE,
                               .oMenu = oMenu,
                               .cIcon = "titel_icon",
                               .nClrFore = RGB(0, 0, 0),
                               .nClrBack = RGB(128, 128, 128)});

    // 9. Errors from here on pass the frame's wrapper first.
    NEW_ERROR(oWnd.get());

    // 10. The status bar.
    oWnd->oMsgBar = fw::TMsgBar::New(oWnd.get(), kMsgDefault, 25, RGB(192, 192, 192), true);

    // 11. The clock: the time of day at 4 pixels from the top, 60 from the right edge.
    oClock = fw::TTimer::New(17, rt::Value::block([this] {
                                 // The width is read on each tick, so the clock stays at the right
                                 // edge after a resize: a bar 800 pixels wide puts it at 740.
                                 if (oWnd && oWnd->oMsgBar)
                                     oWnd->oMsgBar->Say(4, oWnd->oMsgBar->Width() - 60, rt::TIME(),
                                                        RGB(0, 255, 0), RGB(0, 0, 0));
                             }),
                             oWnd.get());
    oClock->Activate();

    // 12. The button bar.
    buildButtonBar();

    // 13. The clipboard object for text, owned by the frame.
    oClip = std::make_shared<fw::TClipboard>(oWnd->hWnd);

    // 14. The three-dimensional look needs nothing here. 15. The DDE server "zupgrafik" on
    // the frame, with the poke items of the companion program.
    oDdeServer = NewAppDdeServer(*this);

    // 16. Shown maximised; the sheet and the chart come with the initialisation.
    fw::ActivateArgs a;
    a.cShow = "MAXIMIZED";
    a.bInit = rt::Value::block([this] {
        // Runs from within Activate, when the frame exists; until then oTTab and oTGraph are
        // empty.
        NEW_SUB(*this);
        // From here on the error dialog may offer to retry.
        app::MessageLoopStarted();
    });
    a.bValid = rt::Value::block([this]() -> bool {
        // Closing the frame in any way asks the save question first, unless "Programm
        // beenden" has just asked it.
        if (!lCloseAsked && !CHECK_SAVE(*this))
            return false;
        // The flag counts for one close only, so a later attempt asks again.
        lCloseAsked = false;
        // Set only once the save question has let the close go on; a cancelled close leaves sheet
        // and chart untouched.
        if (oTTab)
            oTTab->lQuit = true;
        if (oTGraph)
            oTGraph->lQuit = true;
        return true;
    });
    a.bPullDown = rt::Value::block([this] { ON_PULLDOW(*this); });
    // With the loop requested, Activate returns only when the frame has closed, so all callbacks
    // must be set before the call.
    a.lLoop = true;
    oWnd->Activate(a);
}

// Takes things down in the reverse sense of Build: first what can still call into the program (DDE
// server, clock), then the frame, then the chart and sheet objects, and last the resource library.
void TGrafik::Finish()
{
    // The loop is over, so the error dialog may no longer offer a retry.
    app::MessageLoopStarted(false);
    if (oDdeServer) {
        oDdeServer->End();
        oDdeServer.reset();
    }
    // 17. After the loop: the recent files back into the settings file.
    TIni ini(app::iniFileName());
    // All nine keys are written, blank ones too, so that names dropped from the list do not
    // survive in the file. With three names, "1" to "3" hold them and "4" to "9" become empty.
    for (int n = 1; n <= 9; ++n) {
        std::string v;
        if (oMenuFiles && n <= int(oMenuFiles->aFiles.size()))
            v = oMenuFiles->aFiles[n - 1];
        ini.Set("Datei", std::to_string(n), v);
    }
    if (oClock) {
        oClock->End();
        oClock.reset();
    }
    if (oBar) {
        oBar->End();
        oBar.reset();
    }
    if (oClip) {
        oClip->End();
        oClip.reset();
    }
    // After a normal close the window is already gone; it is destroyed here only if it still
    // lives.
    if (oWnd && oWnd->IsAlive())
        oWnd->Destroy();
    // The chart goes before the sheet because TGraph::New was given a plain pointer to the sheet.
    oTGraph.reset();
    oTTab.reset();
    oWnd.reset();
    res::FreeLibrary();
}

// True while a command runs, a modal dialog is up, a cell is being edited, a menu is open or the
// mouse is dragging or captured. One of these is enough, and each can hold without the others; a
// cell edit, for example, outlasts the command that left it open.
bool TGrafik::Busy() const
{
    const bool lCommand = nBusy > 0;
    const bool lModal = fw::ModalDepth() > 0;
    const bool lEditing = oTTab && oTTab->Editing();
    const bool lMenu = IsMenuOpen();
    const bool lDrag = ChartDragBusy() || GetCapture() != 0;
    return lCommand || lModal || lEditing || lMenu || lDrag;
}

void TGrafik::TakeEdit()
{
    if (oTTab)
        oTTab->TakeEdit();
}

// Gives a new chart the type the frame has selected. Entry 0 first gets the start type with
// subtype 0; the second call follows only when the frame's type or subtype differs from that.
void TGrafik::ChartInFrameType()
{
    if (!oTGraph)
        return;
    oTGraph->SetGrObject(0, kStartChartType, 0);
    if (nGTyp != kStartChartType || nGSubTyp != 0)
        oTGraph->SetGrObject(0, nGTyp, nGSubTyp);
    // Cleared last, after the type calls, so the chart starts without valid sum data whatever type
    // was set.
    oTGraph->lSummData = false;
}

// Builds the caption from the document title, for example "zup - Grafik  [leer]" for a new
// document. Has to be called again after cTitle changes, since nothing here watches it.
void TGrafik::ShowTitle()
{
    if (oWnd)
        oWnd->SetText(std::string(ZUP_TITLE) + "  [" + cTitle + "]");
}

void TGrafik::chartType(int nTyp, const std::function<bool(TGraph&, int, int, int*)>& chooser)
{
    // The chooser works on the current column and row of the sheet; only a confirmed choice
    // changes the frame's chart type and its subtype.
    if (!oTGraph)
        return;
    // Without a sheet the chooser gets column 1 and row 1. The pie and sum choosers bound in
    // bindMenu ignore both.
    int nCol = oTTab ? oTTab->GetCurCol() : 1;
    int nRow = oTTab ? oTTab->GetCurRow() : 1;
    int nSub = 0;
    if (chooser(*oTGraph, nCol, nRow, &nSub)) {
        nGTyp = nTyp;
        nGSubTyp = nSub;
    }
}

// Ties each command number of the menu resource to its status text, action and optional
// accelerator. The buttons and the DDE side can rely on the same numbers because a command is run
// through its menu item.
void TGrafik::bindMenu()
{
    // The trailing fields have defaults, so a row may stop early; key 0 means no accelerator.
    // Slots count from 1 here and are stored at index slot - 1, which is also how ON_PULLDOW looks
    // them up.
    struct Binding {
        int nId;
        const char* cMsg;
        std::function<void()> action;
        BYTE nMod = 0;
        WORD nKey = 0;
        int nKeep = 0;   // slot of aMenuItems (1 to 8), 0: none
        int nGTypSlot = 0;
    };
    // The test for the sheet is made when the command runs, not when it is bound: bindMenu runs
    // before NEW_SUB creates the sheet, so a test at binding time would always fail. The chart
    // helper below works the same way.
    auto sheet = [this](auto f) {
        return [this, f] {
            if (oTTab)
                f(*oTTab);
        };
    };
    auto chart = [this](auto f) {
        return [this, f] {
            if (oTGraph)
                f(*oTGraph);
        };
    };
    auto sheetWindow = [this](bool lMax) {
        if (oTTab && oTTab->oMdiChild) {
            oTTab->oMdiChild->SetFocus();
            if (lMax)
                oTTab->oMdiChild->Maximize();
        }
    };
    // Sheet and chart number the orientation differently: data in rows is 2 for the sheet and 0
    // for the chart, data in columns is 1 for both. The two must be changed together, since
    // TAB_CHANGE picks row or column by the chart's value.
    auto orientation = [this](int nSheet, int nChart) {
        if (!oTTab)
            return;
        oTTab->SetRowCol(nSheet);
        // The chart follows the new orientation before the change is reported, so the ranges
        // computed for it are those of the new orientation.
        if (oTGraph)
            oTGraph->nRowCol = nChart;
        oTTab->Changed(1);
        oTTab->AftInit();
        if (oTGraph)
            oTGraph->Refresh();
    };

    std::vector<Binding> b = {
        {101, "Neues Datenblatt", [this] { Neu(); }},
        {102, "Datenblatt laden", [this] { Load(); }},
        {103, "Tabelle und Diagramm abspeichern", [this] { Save(false); }},
        {104, "Tabelle und Diagramm mit neuem Namen abspeichern", [this] { Save(true); }},
        {105, "Diagramm in Datei exportieren", [this] { Export(); }},
        {110, "Diagramm ausdrucken", chart([](TGraph& g) { g.Druck(); })},
        {111, "Drucker konfigurieren", [this] { PrintSetupDlg(oWnd ? oWnd->hWnd : 0); }},
        {199, "Programm beenden",
         [this] {
             if (!CHECK_SAVE(*this))
                 return;
             // Tells bValid of the frame that the question has been answered, or the user would be
             // asked twice. If End refuses, the flag is taken back, so that the next close asks
             // again.
             lCloseAsked = true;
             if (oWnd && !oWnd->End())
                 lCloseAsked = false;
         },
         FALT, 'X'},
        {202, "Zelldaten in Zwischenablage kopieren und löschen", sheet([](TTab& t) { t.COPY(true); }), FCONTROL, 'X'},
        {203, "Zelldaten in Zwischenablage kopieren", sheet([](TTab& t) { t.COPY(false); }), FCONTROL, 'C'},
        {204, "Zelldaten aus Zwischenablage einfügen", sheet([](TTab& t) { t.INSERT(); }), FCONTROL, 'V', 1},
        {205, "Zelldaten löschen", sheet([](TTab& t) { t.ENTFERNEN(); })},
        {206, "Alle Zelldaten markieren", sheet([](TTab& t) { t.MARK_ALL(); }), FCONTROL, 'A'},
        {207, "aktuelle Zeile/Spalte löschen",
         sheet([](TTab& t) {
             // The answer is 1 for the row and 2 for the column; any other value leaves the sheet
             // unchanged.
             int n = t.CH_ROW_COL("Zeile/Spalte löschen");
             if (n == 1)
                 t.DEL_ZEILE();
             else if (n == 2)
                 t.DEL_SPALTE();
         }),
         FCONTROL, VK_INSERT},
        {208, "aktuelle Zeile/Spalte einfügen",
         sheet([](TTab& t) {
             int n = t.CH_ROW_COL("Zeile/Spalte einfügen");
             if (n == 1)
                 t.INS_ZEILE();
             else if (n == 2)
                 t.INS_SPALTE();
         }),
         FCONTROL, 0x2B},
        {307, "Datenreihe/Spalte eine Y-Achse zuweisen", sheet([](TTab& t) { t.YZUWEISEN(); })},
        {301, "zusammengehörige Daten in Zeilen horizontal", [orientation] { orientation(2, 0); }, 0, 0, 3},
        {302, "zusammengehörige Daten in Spalten vertikal", [orientation] { orientation(1, 1); }, 0, 0, 4},
        {305, "Filterung für einzelne oder markierte Zeilen oder Spalten aufheben", sheet([](TTab& t) { t.FILTAUS(); })},
        {306, "einzelne oder markierte Zeilen oder Spalten ausfiltern", sheet([](TTab& t) { t.FILTEIN(); })},
        {303, "Zahlenformat ändern", sheet([](TTab& t) { t.ZFORMAT(); })},
        {310, "Neue Bezugsspalte/zeile für Kuchendiagramme setzen", chart([](TGraph& g) { SET_BEZUG(g); }), 0, 0, 7},
        {501, "Liniengrafik", [this] { chartType(1, [](TGraph& g, int c, int r, int* s) { return CH_LINIEN(g, c, r, s); }); }, 0, 0, 0, 1},
        {502, "Balkengrafik", [this] { chartType(2, [](TGraph& g, int c, int r, int* s) { return CH_2DBALKE(g, c, r, s); }); }, 0, 0, 0, 2},
        {504, "Flächengrafik", [this] { chartType(4, [](TGraph& g, int c, int r, int* s) { return CH_FLAECHE(g, c, r, s); }); }, 0, 0, 0, 4},
        {506, "2D-Kuchengrafik", [this] { chartType(7, [](TGraph& g, int, int, int* s) { return CH_2DKUCHE(g, s); }); }, 0, 0, 0, 7},
        {507, "3D-Kuchengrafik", [this] { chartType(8, [](TGraph& g, int, int, int* s) { return CH_3DKUCHE(g, s); }); }},
        {520, "Summenhäufigkeit nach Vornek", [this] { chartType(6, [](TGraph& g, int, int, int* s) { return CH_SUMMENH(g, s); }); }, 0, 0, 0, 6},
        {601, "Summenhäufigkeit nach Vornek neu berechnen", chart([](TGraph& g) { CALC_SUMME(g, true); }), 0, 0, 2},
        {602, "Diagramm wahlweise zeichnen oder nicht zeichnen",
         [this] {
             if (!oTGraph)
                 return;
             // While the chart is hidden TAB_CHANGE skips the axis ranges, so they may be out of
             // date when it is shown again. Reporting a change of kind 1 has them recomputed;
             // hiding needs only a repaint.
             oTGraph->lShowDia = !oTGraph->lShowDia;
             if (oTGraph->lShowDia && oTTab)
                 oTTab->Changed(1);
             else
                 oTGraph->Refresh();
         },
         0, 0, 5},
        {605, "Legende wahlweise zeigen oder nicht zeigen",
         chart([](TGraph& g) {
             g.lShowLeg = !g.lShowLeg;
             g.Refresh();
         }),
         0, 0, 8},
        {603, "Beschriftungen in das Diagramm einsetzen", chart([](TGraph& g) { NEU_BESCHR(g); })},
        {604, "Diagramm neu darstellen",
         [this] {
             if (oTTab)
                 oTTab->GetLstRowCol();
             if (oTGraph)
                 oTGraph->Refresh();
         }},
        {610, "Diagramm als Bitmap in die Zwischenablage kopieren", chart([](TGraph& g) { g.CopyBitMap(); })},
        {611, "Diagramm als Metafile in die Zwischenablage kopieren", chart([](TGraph& g) { g.CopyMeta(); })},
        {801, "Tabellen-Fenster aktivieren", [sheetWindow] { sheetWindow(false); }, FALT, '1'},
        {802, "Diagramm-Fenster aktivieren",
         [this] {
             if (oTGraph && oTGraph->oWnd)
                 oTGraph->oWnd->SetFocus();
         },
         FALT, '2'},
        {803, "Fenster auf maximale Größe und horizontal anordnen",
         [this, sheetWindow] {
             // Called with false, this gives the sheet the focus without maximising it, and the
             // tiling then starts with the sheet as the active window.
             sheetWindow(false);
             if (oWnd)
                 oWnd->TileHorizontal();
         }},
        {804, "Fenster auf maximale Größe und vertikal anordnen",
         [this, sheetWindow] {
             sheetWindow(false);
             if (oWnd)
                 oWnd->TileVertical();
         }},
        {810, "Speicherstatus anzeigen", [this] { DEBUG_INFO(*this); }},
        {820, "zup-Haushaltsprogramm aufrufen",
         [this] {
             // A handle whose companion has gone may already name another window: show only
             // the window that registered.
             if (nPrgLink > 0 && oDdeServer && oDdeServer->LinkAlive(hWndCLient))
                 ShowWindow(hWndCLient, SW_SHOWNA);
         },
         FCONTROL, 'E', 6},
        {950, "some infos", [] { SHOWINTRO(); }},
    };

    // Commands that neither read nor change the document leave a cell edit open, and so do the
    // clipboard commands, which work on the editor while it is open; every other command first
    // takes what the user typed.
    static const std::set<int> kLeaveEdit = {111, 202, 203, 204, 801, 802, 803, 804, 810, 820, 950};

    for (auto& e : b) {
        // A command that the menu resource lacks is passed over, so the rest of the menu still
        // works.
        auto item = oMenu ? oMenu->GetMenuItem(e.nId) : nullptr;
        if (!item)
            continue;
        item->SetMsg(e.cMsg);
        // The action is captured by value because the table is local and gone when the command
        // runs. The busy mark is set before the edit is taken, so it covers whatever taking the
        // edit triggers as well as the command itself.
        item->SetAction(rt::Value::block([this, action = e.action, nId = e.nId] {
            app::ErrLevel lvl("TGRAFIK:MENU", {nId});
            BusyScope busy(*this);
            if (!kLeaveEdit.count(nId))
                TakeEdit();
            action();
        }));
        if (e.nKey)
            item->SetAccelerator(e.nMod, e.nKey);
        if (e.nKeep)
            aMenuItems[e.nKeep - 1] = item;
        if (e.nGTypSlot)
            oGTyp[e.nGTypSlot - 1] = item;
    }
}

// Most buttons only forward to a menu command and so get its wrapper, including the taking of the
// cell edit. The two window buttons act directly and leave an open edit and the busy count alone.
void TGrafik::buildButtonBar()
{
    oBar = fw::TBar::New(oWnd.get(), 27, 23, false, RGB(128, 128, 128));
    oWnd->oBar = oBar;
    auto menu = [this](int nId) {
        return rt::Value::block([this, nId] {
            if (oMenu)
                oMenu->Command(nId);
        });
    };
    // Looks up the window at each click, since the button bar is built before the sheet and the
    // chart. With no window yet the click does nothing.
    auto focusMax = [this](bool lSheet) {
        return rt::Value::block([this, lSheet] {
            fw::TMdiChild* w = nullptr;
            if (lSheet && oTTab)
                w = oTTab->oMdiChild.get();
            else if (!lSheet && oTGraph)
                w = oTGraph->oWnd.get();
            if (w) {
                w->SetFocus();
                w->Maximize();
            }
        });
    };
    struct Btn {
        const char* cBmp;
        const char* cMsg;
        rt::Value bAction;
        bool lGroup = false;
    };
    std::vector<Btn> btns = {
        {"btn_neu", "Neue Grafik erstellen", menu(101)},
        {"btn_oeffnen", "Grafikdatei laden", menu(102)},
        {"btn_speichern", "Grafikdatei speichern", menu(104)},
        {"btn_drucker", "Diagramm ausdrucken", menu(110)},
        {"btn_ausschneiden", "Markierte Zellen aus der Tabelle ausschneiden", menu(202), true},
        {"btn_kopieren", "Markierte Zellen aus der Tabelle kopieren", menu(203)},
        {"btn_einfuegen", "Zellen in die Tabelle einfügen", menu(204)},
        {"btn_entfernen", "Markierte Zellen aus der Tabelle löschen", menu(205)},
        {"btn_linien", "Aktuelle Spalte/Zeile als Liniengrafik darstellen", menu(501), true},
        {"btn_2dbalken", "Aktuelle Spalte/Zeile als 2D-Balkengrafik darstellen", menu(502)},
        {"btn_flaechen", "Aktuelle Spalte/Zeile als Flächengrafik darstellen", menu(504)},
        {"btn_2dkuchen", "Aktuelle Spalte/Zeile als 2D-Kuchengrafik darstellen", menu(506)},
        {"btn_3dkuchen", "Aktuelle Spalte/Zeile als 3D-Kuchengrafik darstellen", menu(507)},
        {"btn_summenh", "Spalten/Zeilen als Summenhäufigkeitsgrafik nach Vornek darstellen", menu(520)},
        {"btn_beschriftung", "Beschriftung in das Diagramm einfügen", menu(603)},
        {"btn_tabelle", "Tabellenfenster auf 100% vergrößern", focusMax(true), true},
        {"btn_diagramm", "Diagrammfenster auf 100% vergrößern", focusMax(false)},
        {"btn_horizontal", "Tabellenfenster und Diagrammfenster horizontal anordnen", menu(803)},
        {"btn_vertikal", "Tabellenfenster und Diagrammfenster vertikal anordnen", menu(804)},
        {"btn_extern_disabled", "Externes Programm anspringen", rt::Value::block([this] {
             // A beep stands for "no companion program linked"; otherwise command 820 does its own
             // check that the window is still the registered one.
             if (nPrgLink > 0) {
                 if (oMenu)
                     oMenu->Command(820);
             } else {
                 MessageBeep(0);
             }
         })},
    };
    for (auto& b : btns) {
        auto btn = fw::TBtnBmp::New(oBar, b.cBmp, b.cMsg, b.bAction, b.lGroup);
        // Overwritten on each pass, so after the loop it holds the last button, the one for the
        // external program. That row must stay last in the table.
        oBtn_Extern = btn;
    }
}

// The document shown at the start: a header row, one dated row and 19 more, 21 rows in all. The
// header's first cell is nil, and the first column below the date holds empty strings.
rt::Value SampleTable()
{
    static const int kCsb[] = {32, 37, 38, 36, 33, 39, 31, 30, 30, 34, 37, 30, 39, 33, 39, 38, 36, 38, 37};
    static const int kBsb[] = {15, 3, 2, 7, 12, 13, 9, 1, 7, 5, 4, 7, 8, 4, 9, 8};
    rt::ValueArray rows;
    rows.push_back(rt::Value(rt::ValueArray{rt::Value(), "CSB", "BSB5"}));
    rows.push_back(rt::Value(rt::ValueArray{"01.01.1994", 34, 10}));
    for (int i = 0; i < 19; ++i) {
        // The second series is shorter than the first: i = 15 still takes its last value, 8, while
        // i = 16 to 18 get nil cells. The test also keeps the index inside the 16 entries.
        rt::Value bsb = i < 16 ? rt::Value(kBsb[i]) : rt::Value();
        rows.push_back(rt::Value(rt::ValueArray{"", kCsb[i], bsb}));
    }
    return rt::Value(std::move(rows));
}

// Runs once from the frame's bInit. The sheet comes first because the chart is built on it, and
// the change callback is attached only after both exist, so the first report finds a chart to
// update.
void NEW_SUB(TGrafik& app)
{
    app::ErrLevel lvl("NEW_SUB");
    // The sheet and the chart are made, filled, typed and tiled before anything of them shows:
    // each window paints once, when all of that is done.
    struct RedrawHeld {
        HWND h;
        explicit RedrawHeld(HWND frame) : h(frame) { SendMessage(h, WM_SETREDRAW, FALSE, 0); }
        ~RedrawHeld() { SendMessage(h, WM_SETREDRAW, TRUE, 0); }
    };
    std::optional<RedrawHeld> held;
    if (app.oWnd)
        held.emplace(app.oWnd->hWnd);
    rt::Value sample = SampleTable();
    app.oTTab = std::make_shared<TTab>();
    app.oTTab->Init(app.oWnd.get(), app.oMenu.get(), sample, app.oClip.get());
    app.oTGraph = TGraph::New(app.oWnd.get(), app.oTTab.get());
    app.ChartInFrameType();
    // A plain pointer is enough: the sheet holding the callback is owned by this same object and
    // is released in Finish.
    TGrafik* p = &app;
    app.oTTab->bChanged = rt::Value::callback([p](rt::Args& a) -> rt::Value {
        // Arguments that the sheet leaves out arrive as nil, and TAB_CHANGE tests the types before
        // it uses them.
        auto arg = [&](std::size_t i) { return i < a.size() ? a[i] : rt::Value(); };
        TAB_CHANGE(*p, arg(0), arg(1), arg(2), arg(3));
        return rt::Value();
    });
    // The explicit report brings the axis ranges in line with the sample data, which was loaded
    // before the callback was attached.
    app.oTTab->Changed(1);
    if (app.oTTab->oMdiChild)
        app.oTTab->oMdiChild->SetFocus();
    app.oWnd->TileHorizontal();
    // Painting must be on again before Refresh, or the request would show nothing; the intro
    // dialog then opens over a finished window.
    held.reset();
    app.oWnd->Refresh();
    SHOWINTRO();
}

// Kind 1 recomputes all ranges, kind 2 brings the old value of an edited cell, kind 3 a value to
// be worked into the range of its row or column. A kind that is not a number counts as 1.
void TAB_CHANGE(TGrafik& app, const rt::Value& nKind, const rt::Value& xValue, const rt::Value& nRow,
                const rt::Value& nCol)
{
    app::ErrLevel lvl("TAB_CHANGE", {nKind, xValue, nRow, nCol});
    TGraph* g = app.oTGraph.get();
    if (!g)
        return;
    bool lRecompute = false;
    int kind = nKind.isNumber() ? nKind.toInt() : 1;
    if (kind == 1) {
        lRecompute = true;
    } else if (kind == 2 && xValue.isNumber() && g->oTab) {
        // The old value of an edited cell: on the edge of its axis range the range may shrink.
        int nLine = g->nRowCol == 1 ? nCol.toInt() : nRow.toInt();
        // Finds the Y axis of the edited series; a negative line number is read as 0. Only axes 1
        // to 3 have ranges, stored at index 0 to 2.
        int nAxis = g->oTab->aYAchse.at(std::size_t(std::max(nLine, 0))).toInt();
        if (nAxis >= 1 && nAxis <= 3) {
            double v = xValue.num();
            // A value strictly inside the range did not set either end, so the costly
            // recomputation is spared. With a range of 0 to 50, an old value of 50 triggers it and
            // 30 does not.
            if (v <= g->aMin[nAxis - 1] || v >= g->aMax[nAxis - 1])
                lRecompute = true;
        }
    } else if (kind == 3 && xValue.isNumber()) {
        g->SetMinMax(xValue.num(), nRow.toInt(), nCol.toInt());
    }
    // Skipped while the chart is hidden; command 602 makes up for it by reporting a change of kind
    // 1 when the chart is shown again.
    if (lRecompute && g->lShowDia) {
        if (app.oTTab)
            app.oTTab->GetLstRowCol();
        g->SetAllMinMax();
    }
    // Cleared for every kind of change, even where the axis ranges stay as they are, because the
    // sums depend on the cell values.
    g->lSummData = false;
    // The chart window repaints on its next paint message: changes that come one after the other
    // (pastes, the steps of the start) are drawn once.
    g->Invalidate();
}

// Called as a pull-down opens, so the states are worked out from the current data and no command
// has to update them. Slots left empty by bindMenu are ignored.
void ON_PULLDOW(TGrafik& app)
{
    app::ErrLevel lvl("ON_PULLDOW");
    auto item = [&](int slot) { return app.aMenuItems[slot - 1]; };
    auto enable = [](const std::shared_ptr<fw::TMenuItem>& i, bool on) {
        if (!i)
            return;
        if (on)
            i->Enable();
        else
            i->Disable();
    };
    auto check = [](const std::shared_ptr<fw::TMenuItem>& i, bool on) {
        if (i)
            i->SetCheck(on);
    };
    // 1. The paste item is enabled whatever the clipboard holds.
    if (app.oClip)
        app.oClip->Open();
    enable(item(1), true);
    if (app.oClip)
        app.oClip->Close();
    // Type 6 is the sum chart, set by command 520; recomputing applies to that type alone.
    enable(item(2), app.nGTyp == 6);
    // The two orientation items exclude each other. Without a sheet the column item is the one
    // ticked.
    bool lRows = app.oTTab && app.oTTab->nRowCol == 2;
    check(item(3), lRows);
    check(item(4), !lRows);
    check(item(5), app.oTGraph && app.oTGraph->lShowDia);
    check(item(8), app.oTGraph && app.oTGraph->lShowLeg);
    enable(item(6), false);
    if (app.nPrgLink == 1)
        enable(item(6), true);
    enable(item(7), false);
    // Types 7 and 8 are the 2D and 3D pies, the charts that use a reference column or row.
    if (app.nGTyp == 7 || app.nGTyp == 8)
        enable(item(7), true);
}

void DEBUG_INFO(TGrafik& app)
{
    std::string s = std::to_string(GetFreeSystemResources(0));
    std::string g = std::to_string(GetFreeSystemResources(1));
    std::string u = std::to_string(GetFreeSystemResources(2));
    std::string text = "Free System resources: % " + s + "\r\n" + "     GDI    resources: % " + g + "\r\n" +
                       "     User   resources: % " + u + "\r\n\r\n";
    MessageBox(app.oWnd ? app.oWnd->hWnd : 0, text, "Alert!", MB_OK | MB_ICONEXCLAMATION);

    // The memory statistics of the process.
    std::ifstream status("/proc/self/status");
    std::string line, stats;
    while (std::getline(status, line)) {
        // Keeps the lines that begin with one of these keys, in the order of the file. Where the
        // file cannot be opened the loop never runs and the fallback text is shown instead.
        for (const char* key : {"VmPeak", "VmSize", "VmRSS", "VmData"})
            if (line.rfind(key, 0) == 0)
                stats += line + "\r\n";
    }
    if (stats.empty())
        stats = "Keine Angaben verfügbar.";
    MessageBox(app.oWnd ? app.oWnd->hWnd : 0, stats, "Speicherstatistik", MB_OK | MB_ICONINFORMATION);
}

// Answers whether the caller may go on and discard the current document. "No" and an unchanged
// document give true, Cancel gives false, and "Yes" gives the result of Save, so a save that does
// not succeed also stops the caller.
bool CHECK_SAVE(TGrafik& app)
{
    app::ErrLevel lvl("CHECK_SAVE");
    // What is typed into a cell and not yet entered is a change too.
    app.TakeEdit();
    bool lAnswer = true;
    bool lChanged = (app.oTTab && app.oTTab->lGEAENDERT) || (app.oTGraph && app.oTGraph->lGeaendert);
    if (lChanged) {
        int n = MessageBox(app.oWnd ? app.oWnd->hWnd : 0,
                           "Daten wurden geändert.\r\nSollen die Änderungen gespeichert werden?", "Achtung!",
                           MB_YESNOCANCEL | MB_ICONQUESTION);
        if (n == IDCANCEL)
            lAnswer = false;
        else if (n == IDYES)
            lAnswer = app.Save(false);
    }
    return lAnswer;
}

// Does nothing if the dialog is not in the open resource library, so the start never fails on it.
// Button 101 is the one that closes it.
void SHOWINTRO()
{
    if (!res::FindDialog("info"))
        return;
    TDialog dlg("info");
    dlg.button(101).ends(IDOK);
    dlg.Activate(true);
}

// Marks the active child window by setting its cargo to 1; without a frame or an active child
// nothing happens.
void GET_CARGO(TGrafik& app)
{
    if (!app.oWnd)
        return;
    if (auto child = app.oWnd->GetActive())
        child->cargo(1);
}

std::shared_ptr<fw::TMdiChild> PLAY_IT(fw::TMdiFrame* oParent)
{
    // Rows 2 to 20 and columns 2 to 50 of the character grid (8 x 16 pixels).
    fw::ChildArgs a;
    // In pixels the window runs from 32 to 320 vertically and from 16 to 400 horizontally.
    a.nTop = 2 * 16;
    a.nLeft = 2 * 8;
    a.nBottom = 20 * 16;
    a.nRight = 50 * 8;
    a.oWnd = oParent;
    auto child = fw::TMdiChild::New(a);
    fw::TWindow* w = child.get();
    fw::ActivateArgs act;
    // The block takes a plain pointer: a shared one, kept by the window itself, would hold the
    // window alive for good.
    act.bPainted = rt::Value::block([w] { PLAY2(*w); });
    child->Activate(act);
    return child;
}

void PLAY2(fw::TWindow& oWnd)
{
    HDC hDC = oWnd.GetDC();
    // The name is relative to the working directory, which app::MAIN has set to the program's
    // directory. If the file cannot be opened nothing is drawn, and the device context is still
    // released.
    HMETAFILE hMeta = GetMetaFile("test.wmf");
    if (hMeta) {
        PlayMetaFile(hDC, hMeta);
        DeleteMetaFile(hMeta);
    }
    oWnd.ReleaseDC();
}
