// The routines that plug into the chart core. Each piece of the chart that is built (an axis,
// the legend, the labels, a chart type) adds its entries here.
#include "chart/parts.h"

ChartParts& Parts()
{
    static ChartParts parts = [] {
        ChartParts p;
        InstallChartParts(p);
        return p;
    }();
    return parts;
}

void InstallChartParts(ChartParts& parts)
{
    // Chart types: parts.setup[1] lines, [2] bars, [4] areas, [6] cumulative frequency,
    // [7] 2-D pie, [8] 3-D pie; each set-up routine installs its element's bDraw. The axes,
    // the legend, the labels and the dialogs of ACTION_HOT likewise.
    InstallAxisParts(parts);
    InstallLegendParts(parts);
    InstallSeriesParts(parts);
    InstallSummenhParts(parts);
}
