// Numbers far beyond the integers in the sheet and the settings: every chart type paints them
// without a float-to-integer conversion out of range (the sanitizer build checks each one).
#include <gtest/gtest.h>

#include "chart_fixture.h"

namespace {

class ExtremeValues : public ChartOnWindow {};

TEST_F(ExtremeValues, EveryChartTypePaintsHugeValuesAndSettings)
{
    sheet->Fill({{rt::Value(), "A", "B", "C"},
                 {"01.01.1994", 1e20, -1e20, 3},
                 {"", 1e300, 5, -1e300},
                 {"", 2, 1e-300, 4}});
    struct {
        int nType, nSubType;
    } types[] = {{1, 0}, {2, 0}, {2, 2}, {2, 4}, {4, 0}, {6, 0}, {7, 0}, {8, 1}};
    for (auto t : types) {
        SCOPED_TRACE(t.nType * 10 + t.nSubType);
        MakeChart();
        g->SetGrObject(0, t.nType, t.nSubType);
        g->Y_nXSchnitt = 1e20;
        g->aLegende.nPosX = 1e20;
        g->aLegende.nPosY = -1e20;
        Beschriftung b = NEU_BESCHR_RECORD();
        b.nPosX = -1e20;
        b.nPadLeft = 1e300;
        g->aBeschrift = {b};
        g->Refresh();
        EXPECT_GT(g->nRuns, 0);
        g.reset();
        DestroyWindow(hwnd);
        hwnd = 0;
    }
}

}  // namespace
