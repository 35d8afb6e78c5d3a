// The chart's value and category axes: their entries in the table of chart pieces.
#include "chart/parts.h"
#include "chart/xaxis.h"
#include "chart/yaxis.h"

void InstallAxisParts(ChartParts& parts)
{
    parts.SHOW_1YACH = SHOW_1YACH;
    parts.SHOW_2YACH = SHOW_2YACH;
    parts.SHOW_1XACH = SHOW_1XACH;
    parts.SHOW_2XACH = SHOW_2XACH;
    parts.EDIT_YACHS = EDIT_YACHS;
    parts.EDIT_XACHS = EDIT_XACHS;
}
