// The chart's heaviest drawing: 10 series of 511 line segments, with a marker on each of the
// 512 points, into a 1280 x 800 window surface (an image context) and into a metafile.
// Goal: under 5 ms per drawing on the surface.
#include "platform/win/gdi/gdi.h"
#include "platform/win/gdi/gdi_qt.h"

#include <benchmark/benchmark.h>

#include "bench/qt_main.h"

#include <QGuiApplication>
#include <QImage>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kSeries = 10;
constexpr int kPoints = 512;

// The points of series s: a wave across the plot area.
POINT wave(int s, int i)
{
    double x = 40 + i * (1200.0 / (kPoints - 1));
    double y = 400 + 300 * std::sin(i * 0.05 + s * 0.6) * (0.4 + 0.06 * s);
    return POINT{int(std::lround(x)), int(std::lround(y))};
}

struct Points {
    POINT p[kSeries][kPoints];
    Points()
    {
        for (int s = 0; s < kSeries; ++s)
            for (int i = 0; i < kPoints; ++i)
                p[s][i] = wave(s, i);
    }
};
const Points& points()
{
    static const Points pts;
    return pts;
}
POINT at(int s, int i) { return points().p[s][i]; }

// A series drawn as the line drawer does: one MoveTo/LineTo per segment with the series pen,
// then a filled square marker with its outline (plus) on every point.
void drawChart(HDC dc)
{
    for (int s = 0; s < kSeries; ++s) {
        COLORREF colour = RGB((s * 53) % 256, (s * 97) % 256, (s * 151) % 256);
        HPEN pen = CreatePen(s % 3 == 0 ? PS_SOLID : s % 3 == 1 ? PS_DASH : PS_DOT, s % 2 + 1, colour);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        for (int i = 0; i + 1 < kPoints; ++i) {
            POINT a = at(s, i), b = at(s, i + 1);
            MoveTo(dc, a.x, a.y);
            LineTo(dc, b.x, b.y);
        }
        HPEN markPen = CreatePen(PS_SOLID, 1, 0);
        HBRUSH fill = CreateSolidBrush(colour);
        SelectObject(dc, markPen);
        for (int i = 0; i < kPoints; ++i) {
            POINT p = at(s, i);
            RECT rc{p.x - 5, p.y - 5, p.x + 5, p.y + 5};
            FillRect(dc, &rc, fill);
            MoveTo(dc, p.x - 5, p.y);
            LineTo(dc, p.x + 5, p.y);
            MoveTo(dc, p.x, p.y - 5);
            LineTo(dc, p.x, p.y + 5);
        }
        SelectObject(dc, oldPen);
        DeleteObject(fill);
        DeleteObject(markPen);
        DeleteObject(pen);
    }
}

void BM_WindowSurface(benchmark::State& state)
{
    QImage image(1280, 800, QImage::Format_RGB32);
    image.fill(Qt::white);
    HDC dc = CreateImageDC(&image);
    points();
    for (auto _ : state) {
        drawChart(dc);
        benchmark::DoNotOptimize(image.constBits());
    }
    DeleteDC(dc);
}
BENCHMARK(BM_WindowSurface)->Unit(benchmark::kMillisecond);

void BM_Metafile(benchmark::State& state)
{
    for (auto _ : state) {
        HDC dc = CreateMetaFile(nullptr);
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowExt(dc, 1280, 800);
        drawChart(dc);
        HMETAFILE mf = CloseMetaFile(dc);
        benchmark::DoNotOptimize(mf);
        DeleteMetaFile(mf);
    }
}
BENCHMARK(BM_Metafile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunQtBenchmarks<QGuiApplication>(argc, argv); }
