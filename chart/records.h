// The chart's records: graph element, percentile mark, Y-axis record, legend, free label and
// hot spot.
//
// The document stores the first five whole, as positional arrays; each struct here has named
// fields in the stored order and one conversion to and from that array (toValue / fromValue).
// A field that may hold nothing keeps an rt::Value. Callback fields (an element's drawing
// routine, an axis's value-to-row mapping) are typed C++ functions; the stored array carries
// only a callback marker for them, and loading installs them again.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/rt/value.h"

class TGraph;

// The ten values that the series loop hands to a series drawer and to the legend: the point
// and series counts, the sheet indices of the first point and series, the running point and
// series indices (a drawer starts at nCurPoint and may advance it), the cell reader
// (point index, series index), the filters of points and series (true: left out) and the
// number reader (true and the number for a number cell; none: the drawers read the cell).
struct SeriesArgs {
    int nPoints = 0;
    int nSeries = 0;
    int nFirstPoint = 0;
    int nFirstSeries = 0;
    int nCurPoint = 0;
    int nCurSeries = 0;
    std::function<rt::Value(int point, int series)> value;
    std::function<bool(int point)> pointFilter;
    std::function<bool(int series)> seriesFilter;
    std::function<bool(int point, int series, double& x)> number;
};

// An element's drawing routine. Series charts get the ten values; pie and cumulative-frequency
// drawers are called with the chart alone (args is nullptr).
using DrawRoutine = std::function<void(TGraph& chart, SeriesArgs* args)>;

// A percentile mark of a cumulative-frequency series (9 fields).
struct Percentile {
    double nPercent = 0;
    double nLineStyle = 0;
    double nLineColor = 0;
    double nLineWidth = 1;
    double nShowLabel = 1;  // 1: the label is shown, any other value: not
    std::string cFont = "Arial";
    double nFontSize = -16;
    double nFontStyle = 1;  // 1 bold, 2 italic, 4 underline
    double nFontColor = 0;

    rt::Value toValue() const;
    static Percentile fromValue(const rt::Value& v);
};

// One drawn series or chart part (20 fields).
struct GraphElement {
    double nLineStyle = 0;
    double nLineColor = 0;
    double nLineWidth = 1;
    double nFillPattern = 0;
    double nFillColor = 0;
    double nFillBack = 15;
    double lLine = 1;
    double lFill = 1;
    double nMarkStyle = 5;
    double nMarkColor = 0;
    double nMarkFill = -1;
    double lMarks = 1;
    double nMarkWidth = 1;
    double nMaxMarks = 30;
    double nPosVariant = 1;  // 1 Tukey, 2 i/n
    std::array<Percentile, 2> aPercentile{};
    double nType = 0;
    double nSubType = 0;
    DrawRoutine bDraw;      // nothing until a chart type's set-up installs one
    double nHitKind = 0;    // 1 fill dialog, 3 cumulative frequency, 4 line dialog

    rt::Value toValue() const;
    // The drawing routine is not restored: SetGrObject installs it again.
    static GraphElement fromValue(const rt::Value& v);
};

// One value axis (24 fields).
struct YAchse {
    double nKind = 2;  // 0 hidden, 1 value axis, 2 probability axis, 6 pie (no axis)
    double nAxLineStyle = 0;
    double nAxLineColor = 0;
    double nAxLineWidth = 1;
    double nMajorTick = 3;
    double nMinorTick = 3;
    std::string cFont = "Arial";
    double nFontSize = -16;
    double nFontStyle = 1;
    double nFontColor = 1;
    double nSpare11 = 1;
    double nMin = 0;
    double nMax = 0;
    double nMajorInt = 20;
    double nMinorInt = 5;
    rt::Value nSpare16;
    bool lAutoScale = true;
    rt::Value aGeometry;                   // {bottom row, height, pixels per major interval}
    std::function<double(double)> bToY;    // value to pixel row, built while the axis is drawn
    double nAxisLine = 1;
    bool lNoLabels = false;
    rt::Value nSpare22;
    double nScale = 1;  // 1 linear, 2 logarithmic
    rt::Value nSpare24;

    rt::Value toValue() const;
    static YAchse fromValue(const rt::Value& v);
};

// The legend (20 slots).
struct Legende {
    std::string cText = "beliebige Beschriftung";
    std::string cFont = "Arial";
    double nFontSize = -16;
    double nFontStyle = 1;
    double nFontColor = 0;
    double nPosX = 90;  // centre, percent of the plot width
    double nPosY = 10;  // centre, percent of the plot height
    double nOrient = 1;
    double lFill = 1;
    double nFillPattern = 0;
    double nFillColor = 15;
    double nFillBack = 15;
    double lFrame = 1;
    double nFrameStyle = 0;
    double nFrameColor = 0;
    double nFrameWidth = 1;
    std::array<rt::Value, 4> aSpare{};  // slots 17 to 20

    rt::Value toValue() const;
    static Legende fromValue(const rt::Value& v);
};

// A free label (25 slots).
struct Beschriftung {
    std::string cText = "beliebige Beschriftung";
    std::string cFont = "Arial";
    double nFontSize = -16;
    double nFontStyle = 1;
    double nFontColor = 1;
    double nPosX = 50;
    double nPosY = 50;
    double nAlign = 2;
    rt::Value nTextWidth;
    double nFrameStyle = 0;
    double nFrameColor = 0;
    double nFrameWidth = 1;
    double nFillPattern = 0;
    double nFillColor = 15;
    double nFillBack = 15;
    double lFrame = 1;
    double lFill = 1;
    double nPadTop = 0;
    double nPadBottom = 0;
    double nPadLeft = 0;
    double nPadRight = 0;
    rt::Value nTextHeight;
    std::array<rt::Value, 3> aSpare{};  // slots 23 to 25

    rt::Value toValue() const;
    static Beschriftung fromValue(const rt::Value& v);
};

// The tag of a hot spot: its id and priority (smaller priorities lie on top).
struct HotTag {
    int id = 0;
    int prio = 1;
};

// A clickable area of the last drawing: a rectangle (top, left, bottom, right) or a pie slice
// (centre row, centre column, vertical and horizontal radius, start and end angle in radians
// counted anticlockwise from the direction of growing columns, depth of a 3-D side).
struct HotSpot {
    bool lPie = false;
    double nTop = 0;     // pie: centre row
    double nLeft = 0;    // pie: centre column
    double nBottom = 0;  // pie: vertical radius
    double nRight = 0;   // pie: horizontal radius
    HotTag tag;
    double nStart = 0;
    double nEnd = 0;
    double nDepth = 0;

    int id() const { return tag.id; }
    int prio() const { return tag.prio; }
    // The positional form: 5 fields for a rectangle, 8 for a slice; the tag is {id, priority}.
    rt::Value toValue() const;
};

// Defaults.
int GET_STDMCO(int n);                 // standard colour index of element n
GraphElement DEFAULT_EI(int n);        // a new element n (1 to 10)
YAchse DEFAULT_YA(const TGraph& chart);  // takes minimum and maximum from aMin[1], aMax[1]
Legende NEU_LEGEND_RECORD();
Beschriftung NEU_BESCHR_RECORD();

// Records that a document holds as a list: the positional form of the chart's lists.
rt::Value GraphListToValue(const std::array<GraphElement, 10>& a);
void GraphListFromValue(const rt::Value& v, std::array<GraphElement, 10>& a);
rt::Value YAchsenToValue(const std::array<YAchse, 3>& a);
void YAchsenFromValue(const rt::Value& v, std::array<YAchse, 3>& a);
