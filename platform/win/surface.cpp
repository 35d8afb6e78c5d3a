// Device contexts on window images, made by the graphics layer.
#include "platform/win/gdi/gdi_qt.h"
#include "platform/win/window_internal.h"

namespace win::detail {

HDC CreateSurfaceDC(QImage* image, std::function<void()> onDraw, std::shared_ptr<const bool> quiet)
{
    return CreateImageDC(image, std::move(onDraw), std::move(quiet));
}

void DeleteSurfaceDC(HDC hdc) { DeleteDC(hdc); }

void ReleaseSurfaceImage(QImage* image) { GdiReleaseImage(image); }

void FlushSurfaceImage(const QImage* image) { GdiFlushImage(image); }

}  // namespace win::detail
