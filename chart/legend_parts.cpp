// The chart's legend and free labels: their entries in the table of chart pieces.
#include "chart/labels.h"
#include "chart/legend.h"
#include "chart/parts.h"

void InstallLegendParts(ChartParts& parts)
{
    parts.SHOW_LEGEN = SHOW_LEGEN;
    parts.MOVE_LEGEN = MOVE_LEGEN;
    parts.EDIT_LEGEN = EDIT_LEGEN;
    parts.SHOW_BESCH = SHOW_BESCH;
    parts.MOVE_BESCH = MOVE_BESCH;
    parts.EDIT_BESCH = EDIT_BESCH;
}
