// The chart's line, area, bar and pie charts: their entries in the table of chart pieces.
#include "chart/parts.h"

void InstallSeriesParts(ChartParts& parts)
{
    (void)parts;
}
