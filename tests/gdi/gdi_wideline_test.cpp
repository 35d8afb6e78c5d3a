// Wide pens: a line of width w is w one-pixel lines side by side across its direction, ends
// included, on the direct pixel path and through the painter alike, and a pen of any width
// draws only what lies on the surface.
#include "platform/win/gdi/gdi.h"
#include "platform/win/gdi/gdi_qt.h"

#include <gtest/gtest.h>

#include <QImage>
#include <climits>
#include <string>

namespace {

struct Line {
    int x0, y0, x1, y1;
};

// The line drawn with a pen of the given width; with clipped, a clip region over the whole image
// sends the drawing through the painter.
QImage Draw(Line l, int width, bool clipped, int w = 40, int h = 30)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    HDC dc = CreateImageDC(&image);
    HRGN all = CreateRectRgn(0, 0, w, h);
    if (clipped)
        SelectClipRgn(dc, all);
    HPEN pen = CreatePen(PS_SOLID, width, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveTo(dc, l.x0, l.y0);
    LineTo(dc, l.x1, l.y1);
    SelectObject(dc, old);
    DeleteObject(pen);
    DeleteObject(all);
    DeleteDC(dc);
    return image;
}

// The same from one-pixel lines moved across the line's direction, each with its end pixel.
QImage SideBySide(Line l, int width)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    HDC dc = CreateImageDC(&image);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(dc, pen);
    const bool flat = std::abs(l.x1 - l.x0) >= std::abs(l.y1 - l.y0);
    for (int k = 0; k < width; ++k) {
        const int dx = flat ? 0 : k - width / 2, dy = flat ? k - width / 2 : 0;
        MoveTo(dc, l.x0 + dx, l.y0 + dy);
        LineTo(dc, l.x1 + dx, l.y1 + dy);
        SetPixel(dc, l.x1 + dx, l.y1 + dy, RGB(0, 0, 0));
    }
    SelectObject(dc, old);
    DeleteObject(pen);
    DeleteDC(dc);
    return image;
}

std::string Rows(const QImage& im)
{
    std::string s;
    for (int y = 0; y < im.height(); ++y) {
        for (int x = 0; x < im.width(); ++x)
            s += im.pixel(x, y) == qRgb(255, 255, 255) ? '.' : '#';
        s += '\n';
    }
    return s;
}

}  // namespace

TEST(GdiWideLine, IsOnePixelLinesSideBySideOnBothPaths)
{
    // (the painter steps slanted lines its own way, so it is compared on straight ones)
    const Line lines[] = {{4, 10, 33, 14}, {30, 20, 6, 3},  {12, 2, 16, 27}, {20, 26, 3, 5},
                          {5, 5, 25, 25},  {-8, 12, 50, 15}, {4, 10, 33, 10}, {12, 27, 12, 2}};
    for (const Line& l : lines)
        for (int width : {2, 3, 6}) {
            const std::string want = Rows(SideBySide(l, width));
            EXPECT_EQ(Rows(Draw(l, width, false)), want) << l.x0 << "," << l.y0 << " width " << width;
            if (l.x0 == l.x1 || l.y0 == l.y1) {
                EXPECT_EQ(Rows(Draw(l, width, true)), want) << l.x0 << "," << l.y0 << " width " << width << ", painter";
            }
        }
}

TEST(GdiWideLine, AnyWidthCoversTheLinesRangeAcrossTheWholeSurface)
{
    // a pen as wide as a document may claim: the flat line fills its columns, the steep line its
    // rows, from edge to edge and nothing beside them
    for (bool clipped : {false, true}) {
        const QImage flat = Draw({5, 10, 30, 12}, INT_MAX, clipped);
        const QImage steep = Draw({7, 4, 9, 20}, INT_MAX, clipped);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                EXPECT_EQ(flat.pixel(x, y) != qRgb(255, 255, 255), x >= 5 && x <= 30) << x << "," << y << " " << clipped;
                EXPECT_EQ(steep.pixel(x, y) != qRgb(255, 255, 255), y >= 4 && y <= 20) << x << "," << y << " " << clipped;
            }
    }
    // and far off the surface across its direction it still reaches it when wide enough
    const QImage below = Draw({0, 100000, 39, 100000}, 300000, false);
    EXPECT_EQ(below.pixel(20, 0), qRgb(0, 0, 0));
    EXPECT_EQ(Draw({0, 100000, 39, 100000}, 1000, false).pixel(20, 29), qRgb(255, 255, 255));
}
