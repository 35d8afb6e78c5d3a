// The chart on the largest sheet, in every chart type: shared by the refresh benchmarks and the
// test that keeps what an exported chart records.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "chart/sheetsource.h"
#include "chart/summenh.h"
#include "chart/tgraph.h"
#include "platform/win/window.h"

namespace largechart {

// A sheet of rows x cols cells held as the grid holds them: each cell's value with its number
// beside it, read by index.
class GridSheet : public ChartSheet {
public:
    GridSheet(int rows, int cols)
        : rows_(rows), cols_(cols), values_(std::size_t(rows * cols)), numbers_(std::size_t(rows * cols)),
          isNumber_(std::size_t(rows * cols))
    {
    }
    void Set(int nRow, int nCol, rt::Value v)
    {
        const std::size_t i = index(nRow, nCol);
        isNumber_[i] = v.isNumber();
        numbers_[i] = v.isNumber() ? v.num() : 0;
        values_[i] = std::move(v);
    }
    int LastRow() const override { return rows_; }
    int LastCol() const override { return cols_; }
    rt::Value Value(int nRow, int nCol) const override { return inside(nRow, nCol) ? values_[index(nRow, nCol)] : rt::Value(); }
    bool Number(int nRow, int nCol, double& x) const override
    {
        if (!inside(nRow, nCol) || !isNumber_[index(nRow, nCol)])
            return false;
        x = numbers_[index(nRow, nCol)];
        return true;
    }
    bool RowFiltered(int) const override { return false; }
    bool ColFiltered(int) const override { return false; }
    int AxisOf(int) const override { return 1; }
    int AxisCount() const override { return 0; }

private:
    bool inside(int r, int c) const { return r >= 1 && r <= rows_ && c >= 1 && c <= cols_; }
    std::size_t index(int r, int c) const { return std::size_t((r - 1) * cols_ + (c - 1)); }
    int rows_, cols_;
    std::vector<rt::Value> values_;
    std::vector<double> numbers_;
    std::vector<bool> isNumber_;
};

// 10 series "Reihe 1" .. "Reihe 10" of nPoints values each, one point per row from row 2.
inline std::shared_ptr<GridSheet> Sheet(int nPoints)
{
    auto s = std::make_shared<GridSheet>(nPoints + 1, 11);
    for (int c = 2; c <= 11; ++c)
        s->Set(1, c, "Reihe " + std::to_string(c - 1));
    for (int r = 2; r <= nPoints + 1; ++r) {
        s->Set(r, 1, "P" + std::to_string(r));
        for (int c = 2; c <= 11; ++c)
            s->Set(r, c, double((r * 37 + c * 11) % 500) / 5);
    }
    return s;
}

struct ChartType {
    const char* name;
    int nType;
    int nSubType;
};

// Bars in each of their five arrangements, lines with their markers, areas, both pies and the
// cumulative frequency with its fitted probit lines.
inline const std::vector<ChartType>& ChartTypes()
{
    static const std::vector<ChartType> types{
        {"bar_apart", 2, 0}, {"bar_touching", 2, 1},   {"bar_overlapping", 2, 2}, {"bar_spaced", 2, 3},
        {"bar_log", 2, 4},   {"line_markers", 1, 0},   {"area", 4, 0},            {"pie_2d", 7, 0},
        {"pie_3d", 8, 0},    {"cumulative", 6, 0},
    };
    return types;
}

// The results an evaluation run leaves for the cumulative-frequency chart: each series' values
// sorted with their plotting positions (i - 0.5) / n as probits, and a fitted line.
inline void PutCumulativeResults(TGraph& g, ChartSheet& sheet)
{
    const int rows = sheet.LastRow(), cols = sheet.LastCol();
    auto matrix = [&] {
        rt::Value m = rt::Value::array(std::size_t(rows));
        for (auto& r : m.arr())
            r = rt::Value::array(std::size_t(cols));
        return m;
    };
    rt::Value data = matrix(), probit = matrix(), lines = rt::Value::array(10);
    for (int s = 2; s <= std::min(cols, 11); ++s) {
        std::vector<double> v;
        for (int r = 2; r <= rows; ++r)
            v.push_back(sheet.Value(r, s).num());
        std::sort(v.begin(), v.end());
        const double n = double(v.size());
        double sum = 0, sq = 0;
        for (std::size_t i = 0; i < v.size(); ++i) {
            data[i + 2][std::size_t(s)] = v[i];
            probit[i + 2][std::size_t(s)] = CALC_PROBI(100 * (double(i) + 0.5) / n);
            sum += v[i];
            sq += v[i] * v[i];
        }
        const double mean = sum / n, sd = std::sqrt(std::max(sq / n - mean * mean, 1e-9));
        lines[std::size_t(s - 1)] = rt::Value(rt::ValueArray{5 - mean / sd, 1 / sd});
    }
    g.aSummData = data;
    g.aSummProbit = probit;
    g.aSummAusgl = lines;
    g.lSummData = true;
}

// A chart window of width x height over Sheet(nPoints), in one chart type.
struct Chart {
    std::unique_ptr<TGraph> g;
    HWND hwnd = 0;
    Chart(int nPoints, const ChartType& type, int width = 1280, int height = 800)
    {
        SetMessageLoop(false);
        hwnd = CreateWindow("Diagramm", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, width, height, 0,
                            [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                                if (g && g->HandleEvent(m, w, l))
                                    return 0;
                                return DefWindowProc(h, m, w, l);
                            });
        auto sheet = Sheet(nPoints);
        g = TGraph::NewOn(hwnd, sheet);
        g->SetGrObject(0, type.nType, type.nSubType);
        if (type.nType == 6)
            PutCumulativeResults(*g, *sheet);
    }
    ~Chart()
    {
        g.reset();
        DestroyWindow(hwnd);
    }
    Chart(const Chart&) = delete;
    Chart& operator=(const Chart&) = delete;
};

}  // namespace largechart
