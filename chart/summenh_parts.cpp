// The chart's cumulative-frequency chart: their entries in the table of chart pieces.
#include "chart/parts.h"

void InstallSummenhParts(ChartParts& parts)
{
    (void)parts;
}
