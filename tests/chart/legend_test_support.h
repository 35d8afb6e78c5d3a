// What the legend and label tests share: a chart whose plot and whole area are set by hand,
// a run that records what a drawer draws into a memory metafile, and the shapes, lines and
// texts read back from the records with the pen, brush, font and background each was drawn with.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "chart/legend_box.h"
#include "chart/tgraph.h"
#include "platform/win/gdi/gdi.h"
#include "platform/win/gdi/metafile.h"
#include "platform/win/window.h"

namespace legendtest {

struct Pen {
    int style = PS_SOLID;
    int width = 1;
    COLORREF colour = 0;
};
struct Brush {
    int style = BS_SOLID;
    COLORREF colour = 0;
    int hatch = 0;
};
struct Font {
    int height = 0;
    int weight = 0;
    bool italic = false, underline = false;
    std::string face;
};

// A rectangle (META_RECTANGLE) or a brush fill without outline (META_PATBLT).
struct Shape {
    bool outlined = true;  // false: a fill
    int top = 0, left = 0, bottom = 0, right = 0;
    Pen pen;
    Brush brush;
    int bkMode = OPAQUE;
    COLORREF bkColour = RGB(255, 255, 255);
};
struct Line {
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    Pen pen;
};
struct Text {
    std::string s;
    int x = 0, y = 0;
    int align = TA_LEFT;  // TA_LEFT, TA_CENTER or TA_RIGHT
    COLORREF colour = 0;
    Font font;
    int bkMode = OPAQUE;
};

struct Drawing {
    std::vector<Shape> shapes;
    std::vector<Line> lines;
    std::vector<Text> texts;

    const Text* Find(const std::string& s) const
    {
        for (auto& t : texts)
            if (t.s == s)
                return &t;
        return nullptr;
    }
    std::vector<std::string> Strings() const
    {
        std::vector<std::string> v;
        for (auto& t : texts)
            v.push_back(t.s);
        return v;
    }
};

inline COLORREF ColourAt(const MetaRecord& r, std::size_t i)
{
    return COLORREF(uint32_t(uint16_t(r.p(i))) | (uint32_t(uint16_t(r.p(i + 1))) << 16));
}

// Follows the object table of the records: each created object takes the first free slot,
// select and delete name slots.
inline Drawing Decode(const MetaListing& l)
{
    struct Obj {
        int kind = 0;  // 1 pen, 2 brush, 3 font
        Pen pen;
        Brush brush;
        Font font;
    };
    std::vector<std::optional<Obj>> slots;
    auto add = [&](Obj o) {
        for (auto& s : slots)
            if (!s) {
                s = o;
                return;
            }
        slots.push_back(o);
    };
    Drawing d;
    Pen pen;
    Brush brush;
    Font font;
    int bkMode = OPAQUE, align = TA_LEFT;
    COLORREF bk = RGB(255, 255, 255), text = 0;
    int curR = 0, curC = 0;
    for (const MetaRecord& r : l.records) {
        switch (r.function) {
        case META_CREATEPENINDIRECT: {
            Obj o;
            o.kind = 1;
            o.pen = Pen{r.p(0), r.p(1), ColourAt(r, 3)};
            add(o);
            break;
        }
        case META_CREATEBRUSHINDIRECT: {
            Obj o;
            o.kind = 2;
            o.brush = Brush{r.p(0), ColourAt(r, 1), r.p(3)};
            add(o);
            break;
        }
        case META_CREATEFONTINDIRECT: {
            Obj o;
            o.kind = 3;
            o.font.height = r.p(0);
            o.font.weight = r.p(4);
            o.font.italic = (uint16_t(r.p(5)) & 0xFF) != 0;
            o.font.underline = (uint16_t(r.p(5)) >> 8) != 0;
            for (std::size_t i = 9; i < r.params.size(); ++i) {
                char lo = char(r.params[i] & 0xFF), hi = char(r.params[i] >> 8);
                if (!lo)
                    break;
                o.font.face += lo;
                if (!hi)
                    break;
                o.font.face += hi;
            }
            add(o);
            break;
        }
        case META_SELECTOBJECT: {
            const std::size_t i = std::size_t(r.p(0));
            if (i < slots.size() && slots[i]) {
                if (slots[i]->kind == 1)
                    pen = slots[i]->pen;
                else if (slots[i]->kind == 2)
                    brush = slots[i]->brush;
                else
                    font = slots[i]->font;
            }
            break;
        }
        case META_DELETEOBJECT: {
            const std::size_t i = std::size_t(r.p(0));
            if (i < slots.size())
                slots[i].reset();
            break;
        }
        case META_SETBKMODE: bkMode = r.p(0); break;
        case META_SETBKCOLOR: bk = ColourAt(r, 0); break;
        case META_SETTEXTCOLOR: text = ColourAt(r, 0); break;
        case META_SETTEXTALIGN: align = r.p(0) & (TA_LEFT | TA_CENTER | TA_RIGHT); break;
        case META_MOVETO:
            curR = r.p(0);
            curC = r.p(1);
            break;
        case META_LINETO:
            d.lines.push_back({curR, curC, r.p(0), r.p(1), pen});
            curR = r.p(0);
            curC = r.p(1);
            break;
        case META_RECTANGLE:
            d.shapes.push_back({true, r.p(2), r.p(3), r.p(0), r.p(1), pen, brush, bkMode, bk});
            break;
        case META_PATBLT:
            // rop (2 words), height, width, y, x
            d.shapes.push_back({false, r.p(4), r.p(5), r.p(4) + r.p(2), r.p(5) + r.p(3), pen, brush, bkMode, bk});
            break;
        case META_TEXTOUT: {
            const std::size_t n = r.params.size();
            d.texts.push_back({r.text(), r.p(n - 1), r.p(n - 2), align, text, font, bkMode});
            break;
        }
        default: break;
        }
    }
    return d;
}

// A chart without a window: the plot at rows 40 .. 400, columns 60 .. 620 of a 480 x 640 area.
class LegendChart : public ::testing::Test {
protected:
    std::shared_ptr<MemorySheet> sheet = std::make_shared<MemorySheet>();
    std::unique_ptr<TGraph> g;

    void SetUp() override
    {
        g = TGraph::NewOn(0, sheet);
        SetAreas();
    }
    void SetAreas()
    {
        g->Area(1) = {0, 0, 480, 640};
        g->Area(5) = {40, 60, 400, 620};
    }
    // The width of a text in a font as the drawers measure it.
    double Width(const std::string& s, const std::string& face = "Arial", double size = -16, double style = 1)
    {
        HDC scr = GetDC(0);
        LegendFont f(face, size, style);
        HGDIOBJ old = SelectObject(scr, f.handle());
        const double w = LOWORD(GetTextExtent(scr, s.c_str()));
        SelectObject(scr, old);
        ReleaseDC(0, scr);
        return w;
    }
    template <class F>
    Drawing Run(F&& fn)
    {
        g->hDCSCR = GetDC(0);
        g->hDC = CreateMetaFile(nullptr);
        fn();
        HMETAFILE mf = CloseMetaFile(g->hDC);
        g->hDC = 0;
        ReleaseDC(0, g->hDCSCR);
        g->hDCSCR = 0;
        MetaListing l = ReadMetaRecords(mf);
        DeleteMetaFile(mf);
        EXPECT_TRUE(l.ok);
        return Decode(l);
    }
};

}  // namespace legendtest
