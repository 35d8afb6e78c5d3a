// A chart over an in-memory sheet whose series are drawn into a recorded metafile, with the
// records replayed into drawing operations that know the pen and brush they were drawn with.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "chart/draw.h"
#include "chart/hotspot.h"
#include "chart/paint.h"
#include "chart/parts.h"
#include "chart/tgraph.h"
#include "platform/win/gdi/gdi.h"
#include "platform/res/resource.h"
#include "platform/win/gdi/metafile.h"

namespace seriestest {

struct RecPen {
    int style = 0, width = 1;
    COLORREF colour = 0;
};
struct RecBrush {
    int style = 0;  // BS_SOLID 0, BS_HATCHED 2
    COLORREF colour = 0;
    int hatch = 0;
};

// One drawing record with the pen and brush selected at that moment; params as recorded
// (Windows order: the call's arguments reversed).
struct Op {
    uint16_t fn = 0;
    std::vector<int> p;
    RecPen pen;
    RecBrush brush;
};

// The resource library that the dialogs are built from.
inline void LoadResources()
{
    if (!res::IsLoaded()) {
        ASSERT_TRUE(res::LoadLibrary(std::string(ZUP_BIN_DIR) + "/zupgraf.rcc")) << res::LastError();
    }
}

inline COLORREF Colour(int lo, int hi) { return COLORREF(uint16_t(lo)) | (COLORREF(uint16_t(hi)) << 16); }

// Replays the object records (create, select, delete) and keeps every drawing record.
inline std::vector<Op> Replay(const std::vector<MetaRecord>& records)
{
    struct Slot {
        bool pen = false;
        RecPen p;
        RecBrush b;
    };
    std::vector<std::optional<Slot>> objects;
    auto add = [&](Slot s) {
        for (auto& x : objects)
            if (!x) {
                x = s;
                return;
            }
        objects.push_back(s);
    };
    RecPen pen;
    RecBrush brush;
    std::vector<Op> ops;
    for (const MetaRecord& r : records) {
        switch (r.function) {
        case META_CREATEPENINDIRECT: {
            Slot s;
            s.pen = true;
            s.p = {r.p(0), r.p(1), Colour(r.p(3), r.p(4))};
            add(s);
            break;
        }
        case META_CREATEBRUSHINDIRECT: {
            Slot s;
            s.b = {r.p(0), Colour(r.p(1), r.p(2)), r.p(3)};
            add(s);
            break;
        }
        case META_CREATEFONTINDIRECT:
            add(Slot{});
            break;
        case META_DELETEOBJECT:
            if (std::size_t(r.p(0)) < objects.size())
                objects[std::size_t(r.p(0))].reset();
            break;
        case META_SELECTOBJECT:
            if (std::size_t(r.p(0)) < objects.size() && objects[std::size_t(r.p(0))]) {
                const Slot& s = *objects[std::size_t(r.p(0))];
                if (s.pen)
                    pen = s.p;
                else
                    brush = s.b;
            }
            break;
        default: {
            Op op;
            op.fn = r.function;
            for (std::size_t i = 0; i < r.params.size(); ++i)
                op.p.push_back(r.p(i));
            op.pen = pen;
            op.brush = brush;
            ops.push_back(op);
        }
        }
    }
    return ops;
}

inline std::vector<Op> Only(const std::vector<Op>& ops, uint16_t fn)
{
    std::vector<Op> v;
    for (auto& o : ops)
        if (o.fn == fn)
            v.push_back(o);
    return v;
}

// A line drawn: from the position before it to its end, as {x1, y1, x2, y2}, with its pen.
struct Seg {
    int x1, y1, x2, y2;
    RecPen pen;
};
inline std::vector<Seg> Lines(const std::vector<Op>& ops)
{
    std::vector<Seg> v;
    int x = 0, y = 0;
    for (auto& o : ops) {
        if (o.fn == META_MOVETO) {
            y = o.p[0];
            x = o.p[1];
        } else if (o.fn == META_LINETO) {
            v.push_back({x, y, o.p[1], o.p[0], o.pen});
            y = o.p[0];
            x = o.p[1];
        }
    }
    return v;
}

inline std::vector<Seg> LinesIn(const std::vector<Op>& ops, COLORREF colour)
{
    std::vector<Seg> v;
    for (auto& s : Lines(ops))
        if (s.pen.colour == colour && s.pen.style != PS_NULL)
            v.push_back(s);
    return v;
}

// The chart's plot area for these tests: rows 50 .. 450, columns 100 .. 500; every value axis
// runs from 0 (row 450) to 100 (row 50).
class SeriesChart : public ::testing::Test {
protected:
    std::shared_ptr<MemorySheet> sheet = std::make_shared<MemorySheet>();
    std::unique_ptr<TGraph> g;
    ChartParts savedParts;

    void SetUp() override { savedParts = Parts(); }
    void TearDown() override
    {
        g.reset();
        Parts() = savedParts;
    }

    // A chart over these sheet rows (row 1 the names, column 1 the categories) with the type on
    // every element.
    void Make(const std::vector<std::vector<rt::Value>>& rows, int nType, int nSubType = 0)
    {
        sheet->Fill(rows);
        g = TGraph::NewOn(0, sheet);
        g->SetGrObject(0, nType, nSubType);
        Layout();
    }

    // What a drawing run would have set before the series: the counts, the plot area, the
    // objects of the category axis and the mapping of the value axes.
    void Layout(WndArea plot = {50, 100, 450, 500}, int nSlots = -1)
    {
        ChartSheet& s = *sheet;
        g->nAnY = g->nAnX = 0;
        for (int r = 2; r <= s.LastRow(); ++r)
            if (!s.RowFiltered(r) && g->nAnY++ == 0)
                g->nStartY = r;
        for (int c = 2; c <= s.LastCol(); ++c)
            if (!s.ColFiltered(c) && g->nAnX++ == 0)
                g->nStartX = c;
        g->Area(5) = plot;
        const int points = g->nRowCol == 0 ? g->nAnX : g->nAnY;
        g->X_aEint = {double(plot.nLeft), double(plot.nRight - plot.nLeft), double(nSlots < 0 ? points : nSlots)};
        for (int i = 1; i <= 3; ++i)
            Axis(i, 0, 100);
        g->lShowLeg = false;
    }

    // Value axis i from lo (bottom of the plot) to hi (top).
    void Axis(int i, double lo, double hi)
    {
        YAchse& a = g->YAxis(i);
        a.lAutoScale = false;
        a.nMin = lo;
        a.nMax = hi;
        const WndArea p = g->Area(5);
        a.bToY = [p, lo, hi](double v) { return p.nBottom - (v - lo) / (hi - lo) * (p.nBottom - p.nTop); };
    }

    // The series (or the pie) drawn by the pipeline's series loop into a metafile.
    std::vector<Op> Draw()
    {
        g->hDC = CreateMetaFile(nullptr);
        g->aHotSpot.clear();
        SHOW_GRAFI(*g);
        HMETAFILE mf = CloseMetaFile(g->hDC);
        g->hDC = 0;
        MetaListing l = ReadMetaRecords(mf);
        DeleteMetaFile(mf);
        EXPECT_TRUE(l.ok);
        return Replay(l.records);
    }

    std::vector<HotSpot> SpotsOf(int id) const
    {
        std::vector<HotSpot> v;
        for (auto& s : g->aHotSpot)
            if (s.id() == id)
                v.push_back(s);
        return v;
    }
};

}  // namespace seriestest
