// Lines whose ends lie far outside the image (a point of a degenerate scale): they are drawn
// where they cross the image, as the same line between near ends would be.
#include "platform/win/gdi/gdi.h"
#include "platform/win/gdi/gdi_qt.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

QImage line(int x0, int y0, int x1, int y1)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    HDC dc = CreateImageDC(&image);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveTo(dc, x0, y0);
    LineTo(dc, x1, y1);
    SelectObject(dc, old);
    DeleteObject(pen);
    DeleteDC(dc);
    return image;
}

}  // namespace

TEST(GdiFarLine, FarEndsDrawWhatTheNearLineDraws)
{
    struct {
        const char* name;
        int far[4];
        int near[4];
    } cases[] = {
        {"down", {5, 5, 5, 16000000}, {5, 5, 5, 100}},
        {"across", {-16000000, 10, 16000000, 10}, {-100, 10, 100, 10}},
        {"both far, diagonal", {-16000000, -16000000, 16000000, 16000000}, {-100, -100, 100, 100}},
        {"outside", {-16000000, -5, 16000000, -5}, {-100, -5, 100, -5}},
    };
    for (auto& c : cases) {
        QImage f = line(c.far[0], c.far[1], c.far[2], c.far[3]);
        QImage n = line(c.near[0], c.near[1], c.near[2], c.near[3]);
        EXPECT_TRUE(f == n) << c.name;
    }
}
