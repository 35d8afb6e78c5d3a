// What the axis tests share: a chart without a window whose run draws into a memory metafile,
// and the lines and texts read back from the recorded records.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chart/tgraph.h"
#include "platform/win/gdi/gdi.h"
#include "platform/win/gdi/metafile.h"
#include "platform/win/window.h"

namespace axistest {

struct Line {
    int r1, c1, r2, c2;
    bool horizontal() const { return r1 == r2; }
    bool vertical() const { return c1 == c2; }
};

struct Text {
    std::string s;
    int x, y;   // reference point (bottom edge; x by the alignment)
    int align;  // TA_LEFT, TA_CENTER or TA_RIGHT
};

struct Drawing {
    std::vector<Line> lines;
    std::vector<Text> texts;
    std::vector<COLORREF> penColours;  // of every pen created, in order

    // Horizontal lines that run from column c1 to c2, as rows.
    std::vector<int> RowsFromTo(int c1, int c2) const
    {
        std::vector<int> v;
        for (auto& l : lines)
            if (l.horizontal() && l.c1 == c1 && l.c2 == c2)
                v.push_back(l.r1);
        return v;
    }
    // Vertical lines that run from row r1 to r2, as columns.
    std::vector<int> ColsFromTo(int r1, int r2) const
    {
        std::vector<int> v;
        for (auto& l : lines)
            if (l.vertical() && l.r1 == r1 && l.r2 == r2)
                v.push_back(l.c1);
        return v;
    }
    std::vector<std::string> Strings() const
    {
        std::vector<std::string> v;
        for (auto& t : texts)
            v.push_back(t.s);
        return v;
    }
    const Text* Find(const std::string& s) const
    {
        for (auto& t : texts)
            if (t.s == s)
                return &t;
        return nullptr;
    }
};

inline Drawing Decode(const MetaListing& l)
{
    Drawing d;
    int curR = 0, curC = 0;
    int align = TA_LEFT;
    for (auto& r : l.records) {
        switch (r.function) {
        case META_MOVETO:
            curR = r.p(0);
            curC = r.p(1);
            break;
        case META_LINETO:
            d.lines.push_back({curR, curC, r.p(0), r.p(1)});
            curR = r.p(0);
            curC = r.p(1);
            break;
        case META_SETTEXTALIGN:
            align = r.p(0) & (TA_LEFT | TA_CENTER | TA_RIGHT);
            break;
        case META_CREATEPENINDIRECT:
            d.penColours.push_back(COLORREF(r.params.size() >= 5 ? (r.params[3] | (uint32_t(r.params[4]) << 16)) : 0));
            break;
        case META_TEXTOUT: {
            const std::size_t n = r.params.size();
            d.texts.push_back({r.text(), r.p(n - 1), r.p(n - 2), align});
            break;
        }
        default:
            break;
        }
    }
    return d;
}

// A chart without a window; Run() records what fn draws.
class AxisChart : public ::testing::Test {
protected:
    std::shared_ptr<MemorySheet> sheet = std::make_shared<MemorySheet>();
    std::unique_ptr<TGraph> g;

    void SetUp() override
    {
        sheet->Fill({{rt::Value(), "A"}, {"x", 1}});
        g = TGraph::NewOn(0, sheet);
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

}  // namespace axistest
