// The routines that plug into the chart core. Each Part of the chart that is built adds its
// entries here: the set-up routine of its chart type, its drawer, its property dialog.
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
    // [7] 2-D pie, [8] 3-D pie. Axes, legend, labels and the dialogs of ACTION_HOT likewise.
    (void)parts;
}
