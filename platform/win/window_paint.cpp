// Painting: a window's backing image and how it reaches the widget, invalid areas and the paint
// messages sent for them, and device contexts on the image.
#include "platform/win/window.h"

#include "platform/win/window_internal.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

namespace win::detail {
namespace {

// A window's backing image. Its rows are an odd number of cache lines long: with rows of a
// multiple of 16 pixels (most window widths) the pixels of one column fall into a few cache
// sets, and every line or bar drawn down a column would miss the cache row after row.
QImage surfaceImage(QSize size)
{
    const qsizetype line = 64;
    qsizetype stride = (qsizetype(size.width()) * 4 + line - 1) / line * line;
    if ((stride / line) % 2 == 0)
        stride += line;
    // A large image lies on huge pages where the system gives them: a line or a bar down the
    // image steps to a new 4 KiB page every row, and each would cost a TLB miss.
    const std::size_t bytes = std::size_t(stride * size.height());
    constexpr std::size_t kHuge = std::size_t(2) << 20;
    const bool huge = bytes >= kHuge / 2;
    const std::size_t room = huge ? (bytes + kHuge - 1) / kHuge * kHuge : bytes;
    auto* bits = static_cast<uchar*>(std::aligned_alloc(huge ? kHuge : std::size_t(line), room));
    if (!bits)
        return QImage(size, QImage::Format_RGB32);
    if (huge)
        madvise(bits, room, MADV_HUGEPAGE);
    std::memset(bits, 0, bytes);  // the ends of the rows too
    return QImage(bits, size.width(), size.height(), stride, QImage::Format_RGB32, [](void* p) { std::free(p); }, bits);
}

void sendPaint(HWND hwnd)
{
    auto* r = Window(hwnd);
    if (!r || !r->invalid || r->destroying || redrawHeld(*r))
        return;
    SendMessage(hwnd, WM_PAINT, 0, 0);
    if ((r = Window(hwnd)) != nullptr) {
        r->invalid = false;  // a procedure that did not validate must not be asked again and again
        r->erase = false;
        UpdateSurface(hwnd);
    }
}

}  // namespace

void resizeSurface(WindowRec& r, QSize size)
{
    if (!r.surface)
        return;
    size = size.expandedTo(QSize(1, 1));
    if (r.image.size() == size)
        return;
    ReleaseSurfaceImage(&r.image);
    QImage next = surfaceImage(size);
    next.fill(QColor(GetRValue(r.background), GetGValue(r.background), GetBValue(r.background)));
    if (!r.image.isNull()) {
        QPainter p(&next);
        p.drawImage(0, 0, r.image);
    }
    r.image = std::move(next);
}

void paintSurface(WindowRec& r)
{
    *r.repaintAsked = false;  // what is drawn from here on asks again
    QPainter p(r.client);
    QColor bg(GetRValue(r.background), GetGValue(r.background), GetBValue(r.background));
    FlushSurfaceImage(&r.image);
    if (!r.image.isNull())
        p.drawImage(0, 0, r.image);
    QRect rest = r.client->rect();
    if (rest.width() > r.image.width())
        p.fillRect(QRect(r.image.width(), 0, rest.width() - r.image.width(), rest.height()), bg);
    if (rest.height() > r.image.height())
        p.fillRect(QRect(0, r.image.height(), rest.width(), rest.height() - r.image.height()), bg);
}

bool redrawHeld(const WindowRec& r)
{
    for (const WindowRec* w = &r; w; w = w->parent ? Window(w->parent) : nullptr)
        if (w->redrawHeld)
            return true;
    return false;
}

bool anyInvalid()
{
    bool any = false;
    windows().forEach([&](HWND, WindowRec& r) { any = any || (r.invalid && r.surface && !r.destroying && !redrawHeld(r)); });
    return any;
}

void deliverPaints()
{
    std::vector<std::pair<uint64_t, HWND>> invalid;
    windows().forEach([&](HWND h, WindowRec& r) {
        if (r.invalid && r.surface && !r.destroying && !redrawHeld(r))
            invalid.push_back({r.order, h});
    });
    std::sort(invalid.begin(), invalid.end());
    for (auto& [o, h] : invalid)
        guarded([&] { sendPaint(h); });
}

}  // namespace win::detail

using namespace win::detail;

namespace win {

QImage* WindowImage(HWND hwnd)
{
    auto* r = Window(hwnd);
    if (!r || !r->surface)
        return nullptr;
    FlushSurfaceImage(&r->image);
    return &r->image;
}

void UpdateSurface(HWND hwnd)
{
    if (auto* r = Window(hwnd); r && r->client)
        r->client->update();
}

}  // namespace win

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase)
{
    auto* r = Window(hwnd);
    if (!r || r->destroying)
        return FALSE;
    if (!r->surface) {
        if (r->client)
            r->client->update();
        return TRUE;
    }
    QRect area = rect ? QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1))
                      : QRect(QPoint(0, 0), r->image.size());
    r->invalidRect = r->invalid ? r->invalidRect.united(area) : area;
    r->invalid = true;
    r->erase = r->erase || erase;
    schedule();
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT*)
{
    auto* r = Window(hwnd);
    if (!r)
        return FALSE;
    r->invalid = false;
    r->erase = false;
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd)
{
    auto* r = Window(hwnd);
    if (!r)
        return FALSE;
    if (r->invalid)
        sendPaint(hwnd);
    return TRUE;
}

HDC GetDC(HWND hwnd)
{
    if (hwnd == 0) {
        static QImage screen(64, 64, QImage::Format_RGB32);
        return CreateSurfaceDC(&screen, {});
    }
    auto* r = Window(hwnd);
    if (!r || !r->surface)
        return 0;
    // One repaint request per paint of the widget, however many drawings come before it: the
    // context calls nothing while the request is out.
    HDC dc = CreateSurfaceDC(
        &r->image,
        [hwnd, asked = r->repaintAsked] {
            *asked = true;
            win::UpdateSurface(hwnd);
        },
        r->repaintAsked);
    r->dcs.push_back(dc);
    return dc;
}

int ReleaseDC(HWND hwnd, HDC hdc)
{
    if (!hdc)
        return 0;
    if (hwnd == 0) {
        DeleteSurfaceDC(hdc);
        return 1;
    }
    auto* r = Window(hwnd);
    if (!r)
        return 0;
    auto it = std::find(r->dcs.begin(), r->dcs.end(), hdc);
    if (it == r->dcs.end())
        return 0;
    r->dcs.erase(it);
    DeleteSurfaceDC(hdc);
    win::UpdateSurface(hwnd);
    return 1;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps)
{
    auto* r = Window(hwnd);
    if (!r || !r->surface || !ps)
        return 0;
    QRect area = r->invalid ? r->invalidRect.intersected(QRect(QPoint(0, 0), r->image.size()))
                            : QRect(QPoint(0, 0), r->image.size());
    ps->rcPaint = RECT{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
    ps->fErase = r->erase;
    if (r->erase && !area.isEmpty()) {
        ReleaseSurfaceImage(&r->image);
        QPainter p(&r->image);
        p.fillRect(area, QColor(GetRValue(r->background), GetGValue(r->background), GetBValue(r->background)));
    }
    r->invalid = false;
    r->erase = false;
    ps->hdc = GetDC(hwnd);
    return ps->hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps)
{
    if (!ps)
        return FALSE;
    ReleaseDC(hwnd, ps->hdc);
    return TRUE;
}
