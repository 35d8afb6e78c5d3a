// Device contexts on window images. Until the graphics layer draws, a context is only a
// numbered token bound to its image, so windows can hand out and take back contexts.
#include "platform/win/window_internal.h"

#include <map>

namespace win::detail {

namespace {
struct StubDC {
    QImage* image = nullptr;
    std::function<void()> onDraw;
};
std::map<HDC, StubDC>& stubs()
{
    static std::map<HDC, StubDC> m;
    return m;
}
HDC nextStub = 0xE000;
}  // namespace

HDC CreateSurfaceDC(QImage* image, std::function<void()> onDraw)
{
    HDC h = nextStub++;
    if (nextStub == 0)
        nextStub = 0xE000;
    stubs()[h] = StubDC{image, std::move(onDraw)};
    return h;
}

void DeleteSurfaceDC(HDC hdc) { stubs().erase(hdc); }

void ReleaseSurfaceImage(QImage*) {}

HDC ScreenDC()
{
    static QImage screen(16, 16, QImage::Format_RGB32);
    static HDC dc = CreateSurfaceDC(&screen, {});
    return dc;
}

}  // namespace win::detail
