// The chart's line, area, bar and pie charts: their entries in the table of chart pieces.
#include "chart/bars.h"
#include "chart/lines.h"
#include "chart/parts.h"
#include "chart/pies.h"

void InstallSeriesParts(ChartParts& parts)
{
    parts.setup[1] = LINIEN_INI;
    parts.setup[2] = BALK2D_INI;
    parts.setup[4] = FLAECHEN_I;
    parts.setup[7] = KUCH2D_INI;
    parts.setup[8] = KUCH3D_INI;
    parts.RESET_2DBA = RESET_2DBA;
    parts.EDIT_LINIE = EDIT_LINIE;
    parts.EDIT_FLAEC = EDIT_FLAEC;
}
