// The chart's legend and free labels: their entries in the table of chart pieces.
#include "chart/parts.h"

void InstallLegendParts(ChartParts& parts)
{
    (void)parts;
}
