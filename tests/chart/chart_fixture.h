// A chart on a real window over an in-memory sheet, for the chart's tests.
#pragma once

#include <gtest/gtest.h>

#include <QTimer>
#include <functional>
#include <memory>

#include "chart/hotspot.h"
#include "chart/parts.h"
#include "chart/tgraph.h"
#include "platform/win/window.h"

// The sheet's sample: two series "CSB" and "BSB5" over 20 rows.
inline std::shared_ptr<MemorySheet> SampleSheet()
{
    auto s = std::make_shared<MemorySheet>();
    s->Fill({{rt::Value(), "CSB", "BSB5"}, {"01.01.1994", 34, 10}, {"", 32, 15}, {"", 37, 3}, {"", 38, 2}});
    return s;
}

// A chart window of the given client size; its procedure passes every message to the chart.
class ChartOnWindow : public ::testing::Test {
protected:
    std::shared_ptr<MemorySheet> sheet = SampleSheet();
    std::unique_ptr<TGraph> g;
    HWND hwnd = 0;
    ChartParts savedParts;

    void MakeChart(int width = 640, int height = 480)
    {
        hwnd = CreateWindow("Diagramm", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, width, height, 0,
                            [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                                if (g && g->HandleEvent(m, w, l))
                                    return 0;
                                return DefWindowProc(h, m, w, l);
                            });
        ASSERT_NE(hwnd, 0);
        g = TGraph::NewOn(hwnd, sheet);
    }
    void SetUp() override
    {
        SetMessageLoop(false);
        savedParts = Parts();
        ResetChartMouseState();
    }
    void TearDown() override
    {
        g.reset();
        if (hwnd)
            DestroyWindow(hwnd);
        Parts() = savedParts;
        SetChartClock(nullptr);
        ResetChartMouseState();
    }
    // Posts a mouse message at (row, column) and lets the queue run.
    void Mouse(UINT msg, int row, int col, WPARAM flags)
    {
        PostMessage(hwnd, msg, flags, MAKELONG(WORD(col), WORD(row)));
        SysRefresh();
    }
};

// Steps one drag by what its loop has done, never by the clock, so a loaded machine changes
// nothing: once the loop holds the mouse, move(); once moved() tells that a pass of the loop
// has followed, release(). Should no pass follow (a fault), it lets go after many looks at the
// queue and the test's checks tell. Lives as long as the drag.
class DragScript {
public:
    DragScript(HWND hwnd, std::function<void()> move, std::function<bool()> moved, std::function<void()> release)
    {
        tick_.setInterval(0);
        QObject::connect(&tick_, &QTimer::timeout, [=, this] {
            if (step_ == 0 && ChartDragBusy() && GetCapture() == hwnd) {
                move();
                step_ = 1;
            } else if (step_ == 1 && (moved() || ++looks_ > 100000)) {
                release();
                step_ = 2;
                tick_.stop();
            }
        });
        tick_.start();
    }

private:
    QTimer tick_;
    int step_ = 0;
    long looks_ = 0;
};
