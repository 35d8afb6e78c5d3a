// The poke items of the DDE server, carried out for the application object.
#include "app/ddeserver.h"
#include "app/errorsys.h"
#include "app/tgrafik.h"
#include "chart/tgraph.h"
#include "platform/fw/buttonbar.h"
#include "platform/fw/mdi.h"
#include "platform/grid/gridlib.h"
#include "platform/rt/files.h"
#include "platform/rt/text.h"
#include "platform/win/window.h"
#include "sheet/import.h"
#include "sheet/ttab.h"

#include <cstdlib>

#include <unistd.h>

const char* const DDE_REGISTER_TEXT = "ZUP-HAUSHALT";

namespace {


// A new, empty file in the current directory that no one else names; "" when none can be made.
std::string workFile()
{
    char name[] = "setdataXXXXXX";
    int fd = ::mkstemp(name);
    if (fd < 0)
        return {};
    ::close(fd);
    return name;
}

void sheetToFront(TGrafik& app, bool lMax)
{
    if (app.oTTab && app.oTTab->oMdiChild) {
        app.oTTab->oMdiChild->SetFocus();
        if (lMax)
            app.oTTab->oMdiChild->Maximize();
    }
}

void redrawBoth(TGrafik& app)
{
    if (app.oTTab && app.oTTab->oMdiChild)
        app.oTTab->oMdiChild->Refresh();
    if (app.oTGraph)
        app.oTGraph->Refresh();
}

// SETDATA: the text replaces the document through a work file and the text import. Data that
// the import would refuse (too many rows or columns) and a file that cannot be made are
// refused before the document is touched.
rt::Value setData(TGrafik& app, const std::string& cData)
{
    if (cData.empty())
        return false;
    if (!app.oTTab || !app.oTGraph)
        return rt::Value();
    // A work file of its own: the evaluation run's "temp.txt" may be in use beside it.
    std::string cWork = workFile();
    if (cWork.empty())
        return rt::Value();
    // A work file cut short (a full disk) would replace the sheet with part of the data, or
    // none: answered negatively while the document is still whole.
    if (rt::STRFILE(cData, cWork) != 0) {
        rt::eraseFile(cWork);
        return rt::Value();
    }
    long nCols = 0, nRows = 0;
    GETEXCELFO(cWork, nCols, nRows);
    if (nCols < 0 || nRows < 0 || nCols > IMPORT_MAX_COLS || nRows > IMPORT_MAX_ROWS) {
        rt::eraseFile(cWork);
        return rt::Value();
    }
    grid::UpdateHold hold(app.oTTab->hWnd);  // the grid window is updated once for all of it
    app.Neu(rt::Value(true), false);
    IMPORT_TXT(*app.oTTab, cWork, 1, 1);
    rt::eraseFile(cWork);
    app.oTTab->AftInit();
    app.oTTab->GetLstRowCol();
    app.oTGraph->SetAllMinMax();
    app.oTGraph->lSummData = false;
    redrawBoth(app);
    return true;
}

}  // namespace

rt::Value DDEPOKE(const std::string& cItem, const std::string& cData, int& nRetCode, TGrafik& oApp)
{
    app::ErrLevel lvl("DDEPOKE", {cItem});
    std::string item = rt::Upper(cItem);
    auto is = [&](const char* name) { return rt::exactEqual(item, name); };
    HWND hSender = oApp.oDdeServer ? oApp.oDdeServer->hClientHandle : 0;

    if (is("REGISTER")) {
        bool lRight = rt::exactEqual(rt::Upper(cData), DDE_REGISTER_TEXT);
        // A companion program started again finds the window of the one before gone: it
        // takes its place.
        if (oApp.nPrgLink != 0 && lRight && hSender && !oApp.oDdeServer->LinkAlive(oApp.hWndCLient))
            oApp.nPrgLink = 0;
        if (oApp.nPrgLink == 0) {
            if (lRight) {
                oApp.nPrgLink = 1;
                nRetCode = 0;
            } else {
                nRetCode = 255;
            }
            if (oApp.nPrgLink != 0) {
                oApp.hWndCLient = oApp.oDdeServer ? oApp.oDdeServer->hClientHandle : 0;
                if (oApp.oDdeServer)
                    oApp.oDdeServer->NoteLink(oApp.hWndCLient);
                if (oApp.oBtn_Extern)
                    oApp.oBtn_Extern->SetBitmap("btn_extern_enabled");
            }
        } else {
            // Already registered: the link stays as it is and is the answer.
            nRetCode = oApp.nPrgLink;
        }
        if (lRight && oApp.oDdeServer && hSender)
            oApp.oDdeServer->Register(hSender);
        return true;
    }

    // Every other item only for a window that has registered.
    if (!oApp.oDdeServer || !hSender || !oApp.oDdeServer->IsRegistered(hSender))
        return rt::Value();

    // The user is in the middle of something that a new document would spoil: try later.
    if ((is("SETDATA") || is("CLRDATA") || is("ZAHLENFORMAT") || is("XACHSE_SHOWMODE")) && oApp.Busy())
        return false;

    if (is("WINDOW_VERTICAL")) {
        sheetToFront(oApp, false);
        if (oApp.oWnd)
            oApp.oWnd->TileHorizontal();
        return true;
    }
    if (is("WINDOW_HORIZONTAL")) {
        sheetToFront(oApp, false);
        if (oApp.oWnd)
            oApp.oWnd->TileVertical();
        return true;
    }
    if (is("TAB_MAXIMIZE")) {
        sheetToFront(oApp, true);
        return true;
    }
    if (is("GRAPH_MAXIMIZE")) {
        if (oApp.oTGraph && oApp.oTGraph->oWnd) {
            oApp.oTGraph->oWnd->SetFocus();
            oApp.oTGraph->oWnd->Maximize();
        }
        return true;
    }
    if (is("ZAHLENFORMAT")) {
        // A picture whose cell texts would not read back as their numbers is refused.
        std::string cPicture = rt::AllTrim(cData);
        if (!oApp.oTTab || !rt::isNumberPicture(cPicture))
            return rt::Value();
        oApp.oTTab->cZahlFormat = cPicture;
        oApp.oTTab->lGEAENDERT = true;
        if (oApp.oWnd)
            oApp.oWnd->Refresh();
        return true;
    }
    if (is("XACHSE_SHOWMODE")) {
        // 0 one label per category, 1 one title from cell (1, 1); nothing else has a meaning.
        if (!oApp.oTGraph || !rt::isNumberText(rt::AllTrim(cData)))
            return rt::Value();
        double nMode = rt::numberOfText(rt::AllTrim(cData));
        if (nMode != 0 && nMode != 1)
            return rt::Value();
        oApp.oTGraph->X_nShowMode = nMode;
        oApp.oTGraph->Refresh();
        return true;
    }
    if (is("SETDATA"))
        return setData(oApp, cData);
    if (is("CLRDATA")) {
        oApp.Neu(rt::Value(true), false);
        return true;
    }
    return false;
}

std::shared_ptr<TDdeServer> NewAppDdeServer(TGrafik& oApp)
{
    TGrafik* app = &oApp;
    rt::Value bPoke = rt::Value::callback([app](rt::Args& a) -> rt::Value {
        int nRetCode = a.size() > 2 ? a[2].toInt() : 0;
        rt::Value r = DDEPOKE(a.size() > 0 ? a[0].text() : std::string(), a.size() > 1 ? a[1].text() : std::string(),
                              nRetCode, *app);
        if (a.size() > 2)
            a[2] = rt::Value(nRetCode);
        return r;
    });
    return TDdeServer::New(oApp.oWnd, "zupgrafik", "zupgrafik", {}, {}, {}, bPoke, {});
}
