// Free labels: the new-label command, drawing, drag and property dialog.
#include "chart/labels.h"

#include <cmath>
#include <string>

#include "chart/draw.h"
#include "chart/legend_box.h"
#include "chart/paint.h"
#include "platform/fw/dialog.h"
#include "platform/fw/msgbox.h"
#include "platform/rt/numeric.h"
#include "platform/rt/text.h"
#include "platform/rt/toint.h"

namespace {

// Free labels live in aBeschrift, each placed by an anchor held as a percentage of chart area 5,
// so they keep their relative place when that area changes size. Drawing turns the percentages
// into coordinates, measures the text, stores its width and height in the record and registers a
// hot spot whose id carries the label's index. A drag decodes that id and uses the stored
// measurements to turn the moved box back into percentages, so a label has to be drawn before it
// is dragged. The property dialog edits local copies and writes them to the record after OK.
constexpr int kFirstId = 1000;
const char* const kAskDelete = "Wollen Sie die Beschriftung wirklich löschen?";

// 1 the text starts at the anchor, 3 it ends there; any other value centres it.
int AlignOf(const Beschriftung& b) { return (b.nAlign == 1 || b.nAlign == 3) ? rt::toInt(b.nAlign) : 2; }

// The record keeps its frame and fill switches as numbers; only exactly 1 counts as on.
BoxLook LookOf(const Beschriftung& b)
{
    BoxLook l;
    l.lFrame = b.lFrame == 1;
    l.nFrameStyle = b.nFrameStyle;
    l.nFrameColor = b.nFrameColor;
    l.nFrameWidth = b.nFrameWidth;
    l.lFill = b.lFill == 1;
    l.nFillPattern = b.nFillPattern;
    l.nFillColor = b.nFillColor;
    l.nFillBack = b.nFillBack;
    return l;
}

}  // namespace

// Appending leaves the indexes, and so the hot spot ids, of existing labels unchanged.
void NEU_BESCHR(TGraph& g)
{
    g.aBeschrift.push_back(NEU_BESCHR_RECORD());
    g.lGeaendert = true;  // the new label is part of the document
    g.Refresh();
}

// Here y is the top of the text and x its left edge, middle or right edge, by alignment. The
// margins are percentages of the text size: 15 above and below, 10 at the sides, plus the label's
// own padding. With x = 200, y = 50, w = 100, h = 20, alignment 1 and no padding, the box runs
// from 190 to 310 across and from 47 to 73 down.
LabelBox LabelBoxOf(const Beschriftung& b, double y, double x, double w, double h)
{
    LabelBox r;
    switch (AlignOf(b)) {
    case 1:
        r.nLeft = x;
        r.nRight = x + w;
        break;
    case 3:
        r.nLeft = x - w;
        r.nRight = x;
        break;
    default:
        r.nLeft = x - w / 2;
        r.nRight = x + w / 2;
        break;
    }
    r.nTop = y - h * (15 + b.nPadTop) / 100;
    r.nBottom = y + h + h * (15 + b.nPadBottom) / 100;
    r.nLeft -= w * (10 + b.nPadLeft) / 100;
    r.nRight += w * (10 + b.nPadRight) / 100;
    return r;
}

void SHOW_BESCH(TGraph& g)
{
    if (g.aBeschrift.empty())
        return;
    const WndArea& P = g.Area(5);
    const double pw = P.nRight - P.nLeft, ph = P.nBottom - P.nTop;
    ChartCanvas canvas(g);
    for (std::size_t i = 0; i < g.aBeschrift.size(); ++i) {
        Beschriftung& b = g.aBeschrift[i];
        LegendFont font(b.cFont, b.nFontSize, b.nFontStyle);
        // With an area starting at 100 and 400 wide, nPosX = 25 puts the anchor at 200.
        const double x = P.nLeft + pw * b.nPosX / 100;
        const double y = P.nTop + ph * b.nPosY / 100;
        const double w = LegendTextWidth(g, font.handle(), b.cText);
        const double h = font.height();
        // MOVE_BESCH needs these sizes to find the anchor again without measuring the text.
        b.nTextWidth = w;
        b.nTextHeight = h;
        const LabelBox box = LabelBoxOf(b, y, x, w, h);
        g.SetHotSpot(box.nTop, box.nLeft, box.nBottom, box.nRight, HotTag{kFirstId + int(i), 1});
        // The box goes first, since its fill would otherwise cover the text.
        DrawLegendBox(g, canvas, box.nTop, box.nLeft, box.nBottom, box.nRight, LookOf(b));
        const COLORREF rgb = COLORTORGB(rt::toInt(b.nFontColor));
        switch (AlignOf(b)) {
        case 1: WDRAWTEXT2(g, y, x, b.cText, rgb, w, font.handle(), 0); break;
        case 3: WDRAWTEXT2(g, y, x - w, b.cText, rgb, w, font.handle(), 2); break;
        default: WDRAWTEXT2(g, y, x - w / 2, b.cText, rgb, w, font.handle(), 1); break;
        }
    }
}

void MOVE_BESCH(TGraph& g, int, int, HotSpot& spot)
{
    // Id 1002, for instance, is label 3, stored at index 2; the check below rejects ids outside
    // the current list.
    const int nLabel = spot.id() - kFirstId + 1;
    if (nLabel < 1 || std::size_t(nLabel) > g.aBeschrift.size())
        return;
    const DraggedBox box = DragLegendBox(g, spot);
    Beschriftung& b = g.aBeschrift[std::size_t(nLabel - 1)];
    const double w = NumArg(b.nTextWidth);
    const double h = NumArg(b.nTextHeight);
    double x = box.nLeft;
    if (AlignOf(b) == 2)
        x = std::trunc(box.nLeft + w / 2 + 0.5);
    else if (AlignOf(b) == 3)
        x = std::trunc(box.nLeft + w + 0.5);
    // Undoes the left margin of LabelBoxOf, which must change together with this. For a box at 190
    // with w = 100 and no padding, the anchor is 200 when left-aligned, 250 when centred and 300
    // when right-aligned.
    x += w * (10 + b.nPadLeft) / 100;
    const double y = box.nTop + h * (15 + b.nPadTop) / 100;
    const WndArea& P = g.Area(5);
    b.nPosX = rt::div0(x - P.nLeft, double(P.nRight - P.nLeft) / 100);
    b.nPosY = rt::div0(y - P.nTop, double(P.nBottom - P.nTop) / 100);
    g.lGeaendert = true;  // the place is part of the document
    g.Refresh();
}

void EDIT_BESCH(TGraph& g, int nLabel)
{
    if (nLabel < 1 || std::size_t(nLabel) > g.aBeschrift.size())
        return;
    const std::size_t at = std::size_t(nLabel - 1);
    std::string cText = rt::PadR(g.aBeschrift[at].cText, 50);
    BoxChoice box = BoxChoice::Of(LookOf(g.aBeschrift[at]));
    double nPadTop = g.aBeschrift[at].nPadTop, nPadBottom = g.aBeschrift[at].nPadBottom;
    double nPadLeft = g.aBeschrift[at].nPadLeft, nPadRight = g.aBeschrift[at].nPadRight;
    bool lDelete = false;

    TDialog dlg("edit_beschrift");
    dlg.edit(101, cText).limit(50).selectAll();
    BindLegendBox(dlg, box, BoxIds{111, 112, 113, 114, 115, 116, 201, 202, 203, 204, 205, 206}, 15);
    // An entry that is not a number passes too; only negative numbers are refused.
    auto notNegative = [](const rt::Value& v) { return !v.isNumber() || v.num() >= 0; };
    dlg.edit(301, nPadTop, "999.9").valid(notNegative);
    dlg.edit(302, nPadBottom, "999.9").valid(notNegative);
    dlg.edit(303, nPadLeft, "999.9").valid(notNegative);
    dlg.edit(304, nPadRight, "999.9").valid(notNegative);
    dlg.button(140, [&g, at] { SCHRIFT(g, g.aBeschrift[at]); });
    dlg.button(150).ends(IDOK);
    // Ending with IDOK sends a confirmed deletion through the same path as an accepted edit;
    // answering no keeps the dialog open.
    dlg.button(170, [&dlg, &lDelete] {
        if (MsgYesNo(kAskDelete, "Achtung")) {
            lDelete = true;
            dlg.End(IDOK);
        }
    });
    dlg.button(160).ends(IDCANCEL).cancel();
    if (dlg.Activate() != IDOK)
        return;

    g.lGeaendert = true;
    const std::string text = rt::AllTrim(cText);
    // A text of blanks alone also removes the label, without the question. Later labels move down
    // one index, so the selection is cleared.
    if (lDelete || text.empty()) {
        g.aBeschrift.erase(g.aBeschrift.begin() + std::ptrdiff_t(at));
        g.nMark = 0;
        return;
    }
    Beschriftung& b = g.aBeschrift[at];
    const BoxLook chosen = box.Look();
    b.cText = text;
    b.nFrameStyle = chosen.nFrameStyle;
    b.nFrameColor = chosen.nFrameColor;
    b.nFrameWidth = chosen.nFrameWidth;
    b.lFrame = chosen.lFrame ? 1 : 0;
    b.nFillPattern = chosen.nFillPattern;
    b.nFillColor = chosen.nFillColor;
    b.nFillBack = chosen.nFillBack;
    b.lFill = chosen.lFill ? 1 : 0;
    b.nPadTop = nPadTop;
    b.nPadBottom = nPadBottom;
    b.nPadLeft = nPadLeft;
    b.nPadRight = nPadRight;
}
