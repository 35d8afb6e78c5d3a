// The chart's cumulative-frequency chart: their entries in the table of chart pieces.
#include "chart/parts.h"
#include "chart/summenh.h"

void InstallSummenhParts(ChartParts& parts)
{
    parts.setup[6] = SUMMENH_IN;
    parts.EDIT_SUMME = EDIT_SUMME;
    parts.EDIT_PERCE = EDIT_PERCE;
}
