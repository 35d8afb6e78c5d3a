// The chart's value and category axes: their entries in the table of chart pieces.
#include "chart/parts.h"

void InstallAxisParts(ChartParts& parts)
{
    (void)parts;
}
