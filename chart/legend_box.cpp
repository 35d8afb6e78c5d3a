// The pieces that the legend and the free labels share.
#include "chart/legend_box.h"

#include "chart/dlglists.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "chart/draw.h"
#include "chart/gdiscope.h"
#include "chart/hotspot.h"
#include "platform/fw/dialog.h"
#include "platform/fw/fontdlg.h"
#include "platform/fw/twindow.h"
#include "platform/win/window.h"
#include "platform/rt/toint.h"

// ---- Font ----------------------------------------------------------------------------------------------

LegendFont::LegendFont(const std::string& cFace, double nSize, double nStyle) : height_(std::fabs(nSize))
{
    // Style 5, for example, is 1 + 4: bold and underlined.
    const int bits = rt::toInt(nStyle);
    // height_ already holds the absolute size, so -16 and 16 give the same font. The minus asks
    // GDI for a character height instead of a cell height.
    font_ = CreateFont(-rt::toInt(height_), 0, 0, 0, (bits & 1) ? FW_BOLD : FW_NORMAL, BYTE((bits & 2) != 0),
                       BYTE((bits & 4) != 0), 0, 0, 0, 0, 0, 0, cFace.c_str());
}

// GDI needs the font to be out of every device context before it is deleted, so the holder must
// outlive the drawing that uses its handle.
LegendFont::~LegendFont()
{
    if (font_)
        DeleteObject(font_);
}

double LegendTextWidth(TGraph& g, HFONT hFont, const std::string& cText)
{
    HDC dc = g.hDCSCR ? g.hDCSCR : g.hDC;
    // Without a context nothing can be measured; the box then has room for its margins and samples
    // only.
    if (!dc)
        return 0;
    SelectScope font(dc, hFont);
    // The extent packs the width into the low word and the height into the high word.
    return LOWORD(GetTextExtent(dc, cText.c_str()));
}

// ---- The box -------------------------------------------------------------------------------------------

void DrawLegendBox(TGraph& g, ChartCanvas& canvas, double nTop, double nLeft, double nBottom, double nRight,
                   const BoxLook& look)
{
    fw::TWindow* wnd = canvas.wnd();
    HDC dc = canvas.dc();
    // Set even when there is no frame, so that the DELPEN at the end has its counterpart on each
    // path.
    SETPEN(wnd, rt::toInt(look.nFrameStyle), look.nFrameWidth, COLORTORGB(rt::toInt(look.nFrameColor)));
    {
        const COLORREF fill = COLORTORGB(rt::toInt(look.nFillColor));
        GdiObject<HBRUSH> brush(look.lFill ? g.DefBrush(rt::toInt(look.nFillPattern), fill) : 0);
        // A hatch lies on the chosen background colour instead of whatever the context holds.
        const bool hatched = brush && look.nFillPattern >= 1 && look.nFillPattern <= 6;
        // The mode and colour are put back after the box, since later drawing uses the same
        // context.
        int oldMode = 0;
        COLORREF oldBack = 0;
        if (hatched) {
            oldMode = SetBkMode(dc, OPAQUE);
            oldBack = SetBkColor(dc, COLORTORGB(rt::toInt(look.nFillBack)));
        }
        // Without a fill the brush is null and the rectangle is only an outline; without a frame
        // the area is filled and no pen line is drawn.
        if (look.lFrame)
            DRAWREC(wnd, nTop, nLeft, nBottom, nRight, brush);
        else if (brush)
            FILLREC(wnd, nTop, nLeft, nBottom, nRight, brush);
        if (hatched) {
            SetBkColor(dc, oldBack);
            SetBkMode(dc, oldMode);
        }
    }  // the brush is deleted before the pen, as it was made after it
    DELPEN();
}

// ---- The drag ---------------------------------------------------------------------------------------------

namespace {

// The mouse and the window's context for one drag: on every way out a shown image is inverted
// back, the capture ends and the context is given back.
class DragScope {
public:
    // Keeps a reference to the caller's box, which must outlive this object because the destructor
    // may still invert it.
    DragScope(HWND hwnd, DraggedBox& box) : dc_(hwnd), capture_(hwnd), box_(box) {}
    ~DragScope()
    {
        if (shown_)
            invert();
    }
    DragScope(const DragScope&) = delete;
    DragScope& operator=(const DragScope&) = delete;

    bool shown() const { return shown_; }
    // Inverts the box where it stands now: shows it, or takes a shown image away.
    void toggle()
    {
        // Inverting the same pixels twice restores them. The box must therefore not change while
        // it is shown: hide it, move it, show it again.
        invert();
        shown_ = !shown_;
    }

private:
    void invert()
    {
        RECT r{ToCoord(box_.nLeft), ToCoord(box_.nTop), ToCoord(box_.nRight), ToCoord(box_.nBottom)};
        InvertRect(dc_, &r);
    }
    // Declared before the capture, so it is destroyed after it; both still exist while the
    // destructor's body takes the image away.
    WindowDC dc_;
    CaptureScope capture_;
    DraggedBox& box_;
    bool shown_ = false;
};

}  // namespace

DraggedBox DragLegendBox(TGraph& g, HotSpot& spot)
{
    DraggedBox box{spot.nTop, spot.nLeft, spot.nBottom, spot.nRight};
    const HWND hwnd = g.hWnd();
    // No window to drag in: the box comes back unmoved.
    if (!hwnd)
        return box;
    DragScope drag(hwnd, box);
    // Measured from the press: the cursor may be far from it when the loop starts.
    POINT ref = DragStartPoint(g, hwnd);
    POINT pt{};
    while (DragButtonHeld(g, hwnd, pt)) {
        // The shift since the previous pass, not since the press. A cursor going from 100 to 112
        // and then 109 shifts the box by 12 and then by -3, 9 in all.
        const double dr = pt.y - ref.y, dc = pt.x - ref.x;
        // While the mouse rests the image is left alone, which avoids flicker.
        if ((dr != 0 || dc != 0) && drag.shown())
            drag.toggle();  // the old image back
        box.nTop += dr;
        box.nBottom += dr;
        box.nLeft += dc;
        box.nRight += dc;
        spot.nTop += dr;
        spot.nLeft += dc;
        // Also true on the first pass, so the image appears before the mouse has moved.
        if (!drag.shown())
            drag.toggle();
        ref = pt;
    }
    return box;
}

// ---- The font choice --------------------------------------------------------------------------------------

namespace {

// One body for both record types, which need only share the names of the font fields and
// nFontColor.
template <class R>
bool ChooseInto(TGraph& g, R& r)
{
    const int bits = rt::toInt(r.nFontStyle);
    fw::FontChoice preset;
    preset.face = r.cFont;
    preset.height = rt::toInt(r.nFontSize);
    preset.weight = (bits & 1) ? 700 : 0;
    preset.italic = (bits & 2) != 0;
    preset.underline = (bits & 4) != 0;
    preset.color = COLORTORGB(rt::toInt(r.nFontColor));
    const fw::FontChoice f = fw::ChooseFontOf(preset, g.hWnd());
    // An empty face means that no choice was made; the record has not been touched yet.
    if (f.face.empty())
        return false;
    r.cFont = f.face;
    // Stored with whatever sign the dialog gives, as LegendFont takes the absolute value.
    r.nFontSize = f.height;
    // Builds the bits that LegendFont reads: bold and italic give 1 + 2 = 3. Only a weight of
    // exactly 700 counts as bold.
    r.nFontStyle = (f.weight == 700 ? 1 : 0) + (f.italic ? 2 : 0) + (f.underline ? 4 : 0);
    r.nFontColor = RGBTOCOLOR(f.color);
    g.lGeaendert = true;
    return true;
}


// NaN is caught first because it has no defined conversion to int. Fractions are cut off before
// the limits apply: 2.9 becomes 2, and 7 with the limits 0 and 2 also becomes 2.
int Pos(double n, int lo, int hi) { return std::isnan(n) ? lo : std::clamp(int(n), lo, hi); }

}  // namespace

bool SCHRIFT(TGraph& g, Legende& aRecord) { return ChooseInto(g, aRecord); }
bool SCHRIFT(TGraph& g, Beschriftung& aRecord) { return ChooseInto(g, aRecord); }

// ---- The dialog's frame and fill controls -----------------------------------------------------------------

BoxChoice BoxChoice::Of(const BoxLook& l)
{
    // List positions count from 1 and stored values from 0, hence the + 1; the width is its own
    // position. A dashed style, stored as 1, becomes position 2, and Look turns it back into 1.
    BoxChoice c;
    c.nFrame = l.lFrame ? 2 : 1;
    c.nStyle = Pos(l.nFrameStyle, 0, 2) + 1;
    c.nFrameColor = Pos(l.nFrameColor, 0, 15) + 1;
    c.nWidth = Pos(l.nFrameWidth, 1, 3);
    c.nFill = l.lFill ? 2 : 1;
    c.nPattern = Pos(l.nFillPattern, 0, 6) + 1;
    c.nFillColor = Pos(l.nFillColor, 0, 15) + 1;
    c.nFillBack = Pos(l.nFillBack, 0, 15) + 1;
    return c;
}

BoxLook BoxChoice::Look() const
{
    BoxLook l;
    l.lFrame = nFrame == 2;
    l.nFrameStyle = nStyle - 1;
    l.nFrameColor = nFrameColor - 1;
    l.nFrameWidth = nWidth;
    l.lFill = nFill == 2;
    l.nFillPattern = nPattern - 1;
    l.nFillColor = nFillColor - 1;
    l.nFillBack = nFillBack - 1;
    return l;
}

// The controls work on the fields of c, so c must live until the dialog has ended. The handlers
// run after this function has returned, which is why they capture the control pointers by value.
void BindLegendBox(TDialog& dlg, BoxChoice& c, const BoxIds& ids, int nDefaultFillColor)
{
    fw::Radio* frame = &dlg.radio({ids.nFrameNone, ids.nFrameOn}, c.nFrame);
    fw::Combo* style = &dlg.combo(ids.nStyle, PenStyleItems(), c.nStyle);
    fw::Combo* colour = &dlg.combo(ids.nColor, ColourItems(), c.nFrameColor);
    fw::Combo* width = &dlg.combo(ids.nWidth, PenWidthItems(), c.nWidth);
    style->onChange([=](int pos) {
        frame->set(2);
        // With a width of 2, picking the dashed style at position 2 puts the list back to 1.
        if (pos > 1 && width->position() > 1)
            style->select(1);  // a wide pen is always solid
    });
    colour->onChange([=](int) { frame->set(2); });
    width->onChange([=](int pos) {
        frame->set(2);
        // The same rule from the other side: whichever of the two lists is changed last, a wide
        // pen ends up solid.
        if (pos > 1)
            style->select(1);
    });
    dlg.button(ids.nFrameDefault, [=] {
        frame->set(2);
        style->select(1);
        colour->select(1);
        width->select(1);
    });

    fw::Radio* fill = &dlg.radio({ids.nFillNone, ids.nFillOn}, c.nFill);
    fw::Combo* pattern = &dlg.combo(ids.nPattern, FillPatternItems(), c.nPattern);
    fw::Combo* fillColour = &dlg.combo(ids.nFillColor, ColourItems(), c.nFillColor);
    fw::Combo* fillBack = &dlg.combo(ids.nFillBack, ColourItems(), c.nFillBack);
    // Choosing a pattern or colour while the radio stands on no fill turns the fill on, so the
    // choice has an effect.
    for (fw::Combo* k : {pattern, fillColour, fillBack})
        k->onChange([=](int) { fill->set(2); });
    dlg.button(ids.nFillDefault, [=] {
        fill->set(2);
        pattern->select(1);
        // A list position from 1, not a colour index; EDIT_LEGEN adds the 1 before it passes the
        // value.
        fillColour->select(nDefaultFillColor);
        fillBack->select(16);
    });
}
