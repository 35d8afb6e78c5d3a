// What the legend and the free labels share: the font of their texts, the framed and filled
// box around them, the drag of that box with the mouse, the font choice SCHRIFT, and the frame
// and fill controls of their property dialogs.
#pragma once

#include <string>

#include "chart/canvas.h"
#include "chart/tgraph.h"
#include "platform/win/gdi/gdi.h"

class TDialog;
namespace fw {
class TWindow;
}

// The font of a legend or a label: face, the height made negative (a character height), style
// bits 1 bold (weight 700), 2 italic, 4 underline. Its nominal height is the absolute value of
// the size and its nominal character width 0.44 of that. Deleted with the holder.
class LegendFont {
public:
    LegendFont(const std::string& cFace, double nSize, double nStyle);
    ~LegendFont();
    LegendFont(const LegendFont&) = delete;
    LegendFont& operator=(const LegendFont&) = delete;
    HFONT handle() const { return font_; }
    double height() const { return height_; }
    double charWidth() const { return 0.44 * height_; }

private:
    HFONT font_;
    double height_;
};

// The width of a text in a font, measured on the screen context (the run's context when the
// chart has none).
double LegendTextWidth(TGraph& g, HFONT hFont, const std::string& cText);

// The look of a box: the frame pen (style 0 solid, 1 dashed, 2 dotted; width; colour index) and
// the fill (pattern 0 solid, 1..6 hatched; colour index; the colour index behind a hatch).
struct BoxLook {
    bool lFrame = true;
    double nFrameStyle = 0;
    double nFrameColor = 0;
    double nFrameWidth = 1;
    bool lFill = true;
    double nFillPattern = 0;
    double nFillColor = 15;
    double nFillBack = 15;
};

// Draws the box into the run's context: with a frame, a rectangle in the frame pen, filled when
// there is a fill, else its outline; with a fill alone, the filled rectangle without an outline;
// with neither, nothing. A hatched fill lies on the background colour nFillBack.
void DrawLegendBox(TGraph& g, ChartCanvas& canvas, double nTop, double nLeft, double nBottom, double nRight,
                   const BoxLook& look);

// The drag of a box with the left button held: the box starts as the spot's rectangle, the
// mouse is captured, every move of the cursor shifts the box (and the spot's top and left) and
// shows it inverted in the window, until the button is released or the capture is taken away.
// Answers the moved box {top, left, bottom, right}.
struct DraggedBox {
    double nTop = 0, nLeft = 0, nBottom = 0, nRight = 0;
};
DraggedBox DragLegendBox(TGraph& g, HotSpot& spot);

// The font choice of the legend and of the labels: the font dialog preset from the record's
// face, height, style bits and colour index; a confirmed choice is written into the record at
// once (and marks the chart changed, since the record is the document's); a cancelled dialog
// leaves the record as it was. True when a choice was written.
bool SCHRIFT(TGraph& g, Legende& aRecord);
bool SCHRIFT(TGraph& g, Beschriftung& aRecord);

// The positions that the frame and fill controls of a property dialog hold while it runs.
struct BoxChoice {
    int nFrame = 2;      // radio: 1 none, 2 drawn
    int nStyle = 1;      // 1 .. 3
    int nFrameColor = 1;  // 1 .. 16
    int nWidth = 1;      // 1 .. 3
    int nFill = 2;       // radio: 1 none, 2 filled
    int nPattern = 1;    // 1 .. 7
    int nFillColor = 16;  // 1 .. 16
    int nFillBack = 16;   // 1 .. 16

    static BoxChoice Of(const BoxLook& look);
    // The stored values of the choice.
    BoxLook Look() const;
};

// The control ids of one dialog's frame and fill groups.
struct BoxIds {
    int nFrameNone, nFrameOn, nStyle, nColor, nWidth, nFrameDefault;
    int nFillNone, nFillOn, nPattern, nFillColor, nFillBack, nFillDefault;
};

// Binds the frame and fill controls: any choice of pen style, colour or width selects the
// frame, a width above one point makes the style solid (and a pen wider than one point stays
// solid); any choice of pattern or fill colours selects the fill. The frame defaults button
// chooses the frame, solid, black, one point; the fill defaults button the fill, a solid
// pattern, colour position nDefaultFillColor and a white background.
void BindLegendBox(TDialog& dlg, BoxChoice& c, const BoxIds& ids, int nDefaultFillColor);
