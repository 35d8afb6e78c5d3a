/*
 * Supplies the combo lists of the chart dialogs and carries line and marker settings between a
 * GraphElement and the controls. LineLook::Of turns stored values into list positions counted from
 * 1, Bind builds the controls on these copies, and Store converts them back, so the element stays
 * unchanged until Store runs. The offsets in Of and Store must remain inverse to each other, and
 * reordering a list would change the meaning of values already stored.
 */
#include "chart/dlglists.h"

#include "chart/draw.h"
#include "platform/fw/dialog.h"

#include <algorithm>
#include <cmath>

const std::vector<std::string>& PenStyleItems()
{
    static const std::vector<std::string> items = {"durchgezogen", "gestrichelt", "gepunktet"};
    return items;
}

const std::vector<std::string>& PenWidthItems()
{
    static const std::vector<std::string> items = {"1-Punkt", "2-Punkt", "3-Punkt"};
    return items;
}

const std::vector<std::string>& MarkShapeItems()
{
    static const std::vector<std::string> items = {"Kreuz",   "Diag.Kreuz",  "Kreis",       "Dreieck",
                                                   "Quadrat", "Linie-Vert.", "Linie-Horiz."};
    return items;
}

const std::vector<std::string>& FillPatternItems()
{
    // The position less 1 is the style number that DefBrush takes: "Horizontal" at position 2 is
    // style 1, the first hatch.
    static const std::vector<std::string> items = {"Glatte Fläche", "Horizontal", "Vertikal", "FDiagonal",
                                                   "BDiagonal",     "Kreuz",      "Diag.Kreuz"};
    return items;
}

const std::vector<std::string>& ColourItems()
{
    static const std::vector<std::string> items = [] {
        const auto& names = ColorNames();
        return std::vector<std::string>(names.begin(), names.end());
    }();
    return items;
}

int ListPosition(double v, int offset, int count)
{
    // NaN would pass through std::clamp unchanged, and converting it to int is undefined.
    if (!std::isfinite(v))
        return 1;
    // The inner clamp keeps huge values within int before the conversion, which cuts off decimals.
    // With offset 1 and count 3, a stored 2 gives position 3, and 9 gives 3 as well.
    return std::clamp(int(std::clamp(v, -1e6, 1e6)) + offset, 1, count);
}

void BindPenRules(const PenControls& c)
{
    // The lambdas copy the four pointers, so c itself may be temporary, but the controls must live
    // as long as the callbacks.
    c.style->onChange([c](int pos) {
        c.on->set(2);
        // GDI's CreatePen draws dashes and dots only at a width of one, so a broken style chosen
        // for a wider pen goes back to solid; the width rule below covers the opposite order.
        if (pos > 1 && c.width->position() > 1)
            c.style->select(1);
    });
    c.colour->onChange([c](int) { c.on->set(2); });
    c.width->onChange([c](int pos) {
        c.on->set(2);
        if (pos > 1)
            c.style->select(1);
    });
}

void PenDefaults(const PenControls& c)
{
    c.on->set(2);
    c.style->select(1);
    c.colour->select(1);
    c.width->select(1);
}

LineLook LineLook::Of(const GraphElement& el)
{
    LineLook l;
    // Radio position 1 is off and 2 is on. The line counts as on only for exactly 1, the markers
    // for anything but 0.
    l.lLine = el.lLine == 1 ? 2 : 1;
    l.nStyle = ListPosition(el.nLineStyle, 1, 3);
    l.nColour = ListPosition(el.nLineColor, 1, 16);
    l.nWidth = ListPosition(el.nLineWidth, 0, 3);
    l.lMarks = el.lMarks != 0 ? 2 : 1;
    l.nShape = ListPosition(el.nMarkStyle, 0, 7);
    l.nMarkColour = ListPosition(el.nMarkColor, 1, 16);
    // Transparent is stored as -1 and heads the list, so -1 becomes position 1, colour 0 position
    // 2 and colour 15 position 17.
    l.nMarkFill = ListPosition(el.nMarkFill, 2, 17);
    l.nMarkWidth = ListPosition(el.nMarkWidth, 0, 3);
    return l;
}

void LineLook::Bind(TDialog& dlg, int n)
{
    // The initialisers run from left to right and must follow the member order of PenControls.
    PenControls pen{&dlg.radio({101, 102}, lLine), &dlg.combo(103, PenStyleItems(), nStyle),
                    &dlg.combo(104, ColourItems(), nColour), &dlg.combo(105, PenWidthItems(), nWidth)};
    BindPenRules(pen);
    dlg.button(106, [pen] { PenDefaults(pen); });

    std::vector<std::string> fills{"Durchsichtig"};
    fills.insert(fills.end(), ColourItems().begin(), ColourItems().end());
    fw::Radio* marks = &dlg.radio({201, 202}, lMarks);
    fw::Combo* shape = &dlg.combo(203, MarkShapeItems(), nShape);
    fw::Combo* markColour = &dlg.combo(204, ColourItems(), nMarkColour);
    fw::Combo* markFill = &dlg.combo(205, fills, nMarkFill);
    fw::Combo* markWidth = &dlg.combo(206, PenWidthItems(), nMarkWidth);
    for (fw::Combo* c : {shape, markColour, markFill, markWidth})
        c->onChange([marks](int) { marks->set(2); });
    dlg.button(207, [=] {
        marks->set(2);
        shape->select(2);  // "Diag.Kreuz"
        // GET_STDMCO gives the element's standard marker colour as an index from 0, hence the 1
        // added for the list position.
        markColour->select(GET_STDMCO(n) + 1);
        markFill->select(1);  // "Durchsichtig"
        markWidth->select(1);
    });
}

void LineLook::Store(GraphElement& el) const
{
    // Undoes the offsets of Of. A value that Of had to clamp comes back clamped: a stored line
    // width of 0 is written as 1.
    el.nLineStyle = nStyle - 1;
    el.nLineColor = nColour - 1;
    el.nLineWidth = nWidth;
    el.lLine = lLine - 1;
    el.nMarkStyle = nShape;
    el.nMarkColor = nMarkColour - 1;
    el.nMarkFill = nMarkFill - 2;
    el.nMarkWidth = nMarkWidth;
    el.lMarks = lMarks - 1;
}
