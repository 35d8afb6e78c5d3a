// Drawing on an image surface: the Windows pixel rules checked on the pixels.
#include "platform/win/gdi/gdi.h"
#include "platform/win/gdi/gdi_qt.h"

#include <gtest/gtest.h>

#include <QImage>
#include <string>

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A white image with a device context on it; pixel() reads back a COLORREF.
struct Surface {
    QImage image;
    HDC dc = 0;
    explicit Surface(int w = 40, int h = 40) : image(w, h, QImage::Format_RGB32)
    {
        image.fill(Qt::white);
        dc = CreateImageDC(&image);
    }
    ~Surface() { DeleteDC(dc); }
    COLORREF pixel(int x, int y) const
    {
        QRgb v = image.pixel(x, y);
        return RGB(qRed(v), qGreen(v), qBlue(v));
    }
    // The pixels of row y from x0 to x1 inclusive that are not white, as a string of '#' and '.'.
    std::string row(int y, int x0, int x1) const
    {
        std::string s;
        for (int x = x0; x <= x1; ++x)
            s += pixel(x, y) == kWhite ? '.' : '#';
        return s;
    }
    std::string column(int x, int y0, int y1) const
    {
        std::string s;
        for (int y = y0; y <= y1; ++y)
            s += pixel(x, y) == kWhite ? '.' : '#';
        return s;
    }
};

// Selects an object for one scope and selects the previous one back.
struct Select {
    HDC dc;
    HGDIOBJ old;
    Select(HDC d, HGDIOBJ o) : dc(d), old(SelectObject(d, o)) {}
    ~Select() { SelectObject(dc, old); }
};

TEST(GdiLines, LineToLeavesOutItsEndPoint)
{
    Surface s;
    MoveTo(s.dc, 2, 5);
    LineTo(s.dc, 10, 5);
    EXPECT_EQ(s.row(5, 0, 12), "..########...");
    MoveTo(s.dc, 20, 2);
    LineTo(s.dc, 20, 8);
    EXPECT_EQ(s.column(20, 0, 9), "..######..");
}

TEST(GdiLines, NullPenDrawsNothing)
{
    Surface s;
    Select pen(s.dc, GetStockObject(NULL_PEN));
    MoveTo(s.dc, 2, 5);
    LineTo(s.dc, 30, 5);
    Rectangle(s.dc, 5, 10, 20, 20);  // white brush on white: nothing visible either
    EXPECT_EQ(s.row(5, 0, 39), std::string(40, '.'));
    EXPECT_EQ(s.row(10, 0, 39), std::string(40, '.'));
}

}  // namespace
