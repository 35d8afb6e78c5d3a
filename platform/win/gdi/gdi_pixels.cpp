// The fast pixel paths: the chart's common drawing (lines, solid fills, with the copy mode and
// no clipping) writes straight into a 32-bit image. The painter draws into the same bytes, so
// what both draw keeps the order of the calls.
#include "platform/win/gdi/gdi_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <immintrin.h>
#include <vector>

namespace gdi {
namespace {

// The pixels of dc when the direct paths may draw there; the fills waiting on them stay waiting.
const Raster* directBits(DCData& dc)
{
    if ((dc.type != DCType::Image && dc.type != DCType::Memory) || !dc.image || dc.st.hasClip ||
        !dc.deviceClip.isEmpty() || dc.st.rop2 != R2_COPYPEN)
        return nullptr;
    Surface* s = dc.surface;
    // the painter already begun, with this context's state: nothing to set up
    if (s && s->painter && s->stateOwner == &dc && s->raster.bits)
        return &s->raster;
    if (!beginPainter(dc) || !s->raster.bits)
        return nullptr;
    return &s->raster;
}

uint32_t pixelOf(COLORREF c) { return 0xFF000000u | (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | uint32_t(GetBValue(c)); }

// Pixels p .. p + n - 1 set to v. The spans of a polygon's rows are mostly short: eight pixels
// at a time with the last eight stored where they end (overlapping the ones before), four and
// four the same way below eight, so a span costs no loop tail and few branches. (Four pixels are
// one 16-byte store; the value is spread into a register directly, not through memory.)
inline __attribute__((always_inline)) void fillPixels(uint32_t* p, int n, uint32_t v)
{
    const __m128i four = _mm_set1_epi32(int(v));
    auto put4 = [four](uint32_t* at) { _mm_storeu_si128(reinterpret_cast<__m128i*>(at), four); };
    if (n >= 8) {
        uint32_t* const tail = p + n - 8;
        for (; p < tail; p += 8) {
            put4(p);
            put4(p + 4);
        }
        put4(tail);
        put4(tail + 4);
    } else if (n >= 4) {
        put4(p);
        put4(p + n - 4);
    } else {
        for (int i = 0; i < n; ++i)
            p[i] = v;
    }
}

int64_t floorDiv(int64_t n, int64_t d) { return n / d - ((n % d != 0) && ((n < 0) != (d < 0)) ? 1 : 0); }
int64_t ceilDiv(int64_t n, int64_t d) { return -floorDiv(-n, d); }

// The on and off runs of the styled pens, in pixels (made before any drawing, not on each line).
const std::vector<int> kDash{18, 6}, kDot{3, 3}, kDashDot{9, 6, 3, 6}, kDashDotDot{9, 3, 3, 3, 3, 3};

const std::vector<int>* dashesOf(UINT style)
{
    switch (style) {
    case PS_DASH: return &kDash;
    case PS_DOT: return &kDot;
    case PS_DASHDOT: return &kDashDot;
    case PS_DASHDOTDOT: return &kDashDotDot;
    default: return nullptr;
    }
}

// Cuts the segment a-b to the box [loX, hiX] x [loY, hiY] (Liang-Barsky); false when it misses it.
bool clipSegment(QPoint& a, QPoint& b, double loX, double hiX, double loY, double hiY)
{
    const double x0 = a.x(), y0 = a.y(), ddx = double(b.x()) - x0, ddy = double(b.y()) - y0;
    double t0 = 0, t1 = 1;
    const double p[4] = {-ddx, ddx, -ddy, ddy};
    const double q[4] = {x0 - loX, hiX - x0, y0 - loY, hiY - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    const QPoint na(int(std::lround(x0 + t0 * ddx)), int(std::lround(y0 + t0 * ddy)));
    const QPoint nb(int(std::lround(x0 + t1 * ddx)), int(std::lround(y0 + t1 * ddy)));
    a = na;
    b = nb;
    return true;
}

// One step of Bresenham's walk from (x, y): across, down or both, as the error says.
template <class T>
void bresenhamStep(T& err, T& x, T& y, const T dx, const T dy, const int sx, const int sy)
{
    const T e2 = 2 * err;
    if (e2 >= dy) {
        err += dy;
        x += sx;
    }
    if (e2 <= dx) {
        err += dx;
        y += sy;
    }
}

// The steps of a solid line that lies inside the image, from pixel at on. A flat line steps
// across at every pixel and a steep one down, so only the other step is chosen at each pixel.
// Culled, the pixels that cover (per column) holds are left out: (x, y) is the first pixel and
// sy the direction down the rows.
template <bool Culled>
inline __attribute__((always_inline)) void solidSteps(uint32_t* __restrict bits, std::ptrdiff_t at, const std::ptrdiff_t stepY, const int sx, const int dx,
                const int dy, int err, const int n, const uint32_t on, int x = 0, int y = 0, const int sy = 0,
                const Cover* cover = nullptr)
{
    auto shows = [&](int col, int row) { return !Culled || row < cover[col].top || row >= cover[col].end; };
    if (dy == 0) {
        // a line along a row (the sides of boxes and markers): one span
        uint32_t* const first = bits + at - (sx < 0 ? n - 1 : 0);
        if (!Culled) {
            fillPixels(first, n, on);
        } else {
            const int left = sx < 0 ? x - n + 1 : x;
            for (int i = 0; i < n; ++i)
                if (shows(left + i, y))
                    first[i] = on;
        }
        return;
    }
    if (dx >= -dy) {
        for (int i = 0; i < n; ++i) {
            if (shows(x, y))
                bits[at] = on;
            const bool down = 2 * err <= dx;
            err += dy + (down ? dx : 0);
            at += sx + (down ? stepY : 0);
            if (Culled) {
                x += sx;
                y += down ? sy : 0;
            }
        }
    } else if (-dy < 4 * dx) {
        for (int i = 0; i < n; ++i) {
            if (shows(x, y))
                bits[at] = on;
            const bool across = 2 * err >= dy;
            err += dx + (across ? dy : 0);
            at += stepY + (across ? sx : 0);
            if (Culled) {
                x += across ? sx : 0;
                y += sy;
            }
        }
    } else {
        // A steep line: a run down each column, as long as the steps until the error calls for
        // a step across (the same steps, without a decision at every pixel).
        for (int left = n; left > 0;) {
            // (the line lies in the image, so these fit in 32 bits, whose division is quicker)
            const int64_t need = int64_t(dy) - 2 * int64_t(err);  // 2 * err must grow by this
            const int64_t down = dx == 0    ? left
                                 : need <= 0 ? 0
                                             : uint32_t(need + 2 * int64_t(dx) - 1) / uint32_t(2 * dx);
            const int run = int(std::min<int64_t>(down + 1, left));
            if (Culled) {
                // the run's pixels k = 0 .. run - 1 lie on the rows y + k sy: those before the
                // covered ones and those after them
                const Cover c = cover[x];
                int hide0 = sy > 0 ? c.top - y : y - c.end + 1, hide1 = sy > 0 ? c.end - y : y - c.top + 1;
                hide0 = std::clamp(hide0, 0, run);
                hide1 = std::clamp(hide1, hide0, run);
                for (int i = 0; i < hide0; ++i)
                    bits[at + i * stepY] = on;
                for (int i = hide1; i < run; ++i)
                    bits[at + i * stepY] = on;
                at += run * stepY;
                y += run * sy;
                x += sx;
            } else {
                for (int i = 0; i < run; ++i, at += stepY)
                    bits[at] = on;
            }
            left -= run;
            err += run * dx + dy;
            at += sx;
        }
    }
}

// Bresenham from a towards b; the pixel at b only with includeEnd. Gaps of a styled line take
// the gap colour when opaqueGaps.
void plotLine(uint32_t* bits, int stride, int w, int h, QPoint a, QPoint b, uint32_t on, const std::vector<int>* dashes,
              bool opaqueGaps, uint32_t gap, bool includeEnd)
{
    // A segment reaching far beyond the image (a point of a degenerate scale) is first cut to
    // the image's neighbourhood, so that it costs no more than a line across the image. The
    // steps inside the image are those of the uncut line up to a rounding of the cut points.
    constexpr int kNear = 4096;
    auto far = [&](QPoint p) { return p.x() < -kNear || p.y() < -kNear || p.x() > w + kNear || p.y() > h + kNear; };
    if (far(a) || far(b)) {
        if (!clipSegment(a, b, -kNear / 2, w + kNear / 2, -kNear / 2, h + kNear / 2))
            return;
    }
    int dx = std::abs(b.x() - a.x()), dy = -std::abs(b.y() - a.y());
    int sx = a.x() < b.x() ? 1 : -1, sy = a.y() < b.y() ? 1 : -1;
    int err = dx + dy;
    int x = a.x(), y = a.y();
    int n = std::max(dx, -dy) + (includeEnd ? 1 : 0);
    if (!dashes && unsigned(a.x()) < unsigned(w) && unsigned(a.y()) < unsigned(h) && unsigned(b.x()) < unsigned(w) &&
        unsigned(b.y()) < unsigned(h)) {
        // a solid line inside the image: the same steps without the checks
        solidSteps<false>(bits, std::ptrdiff_t(y) * stride + x, std::ptrdiff_t(sy) * stride, sx, dx, dy, err, n, on);
        return;
    }
    std::size_t run = 0;
    int left = dashes ? (*dashes)[0] : 0;
    for (int i = 0; i < n; ++i) {
        bool draw = !dashes || run % 2 == 0;
        if (unsigned(x) < unsigned(w) && unsigned(y) < unsigned(h)) {
            if (draw)
                bits[std::size_t(y) * std::size_t(stride) + std::size_t(x)] = on;
            else if (opaqueGaps)
                bits[std::size_t(y) * std::size_t(stride) + std::size_t(x)] = gap;
        }
        if (dashes && --left == 0) {
            run = (run + 1) % dashes->size();
            left = (*dashes)[run];
        }
        bresenhamStep(err, x, y, dx, dy, sx, sy);
    }
}

// A wide line: width one-pixel lines side by side across its direction, ends included (the look
// of the display drivers' wide lines). The lines side by side are the same steps moved, so the
// steps are walked once, each widened to a run across the line, and the runs are cut to the
// image: the cost is that of the pixels drawn, whatever the width.
void plotWideLine(uint32_t* bits, int stride, int w, int h, QPoint a, QPoint b, int width, uint32_t on)
{
    const bool flat = std::llabs(int64_t(b.x()) - a.x()) >= std::llabs(int64_t(b.y()) - a.y());
    // Far ends are cut along the line's direction only: across it the runs reach the image.
    constexpr int kNear = 4096;
    constexpr double kOpen = 1e12;
    auto far = [&](QPoint p) { return flat ? p.x() < -kNear || p.x() > w + kNear : p.y() < -kNear || p.y() > h + kNear; };
    if (far(a) || far(b)) {
        const bool cut = flat ? clipSegment(a, b, -kNear / 2, w + kNear / 2, -kOpen, kOpen)
                              : clipSegment(a, b, -kOpen, kOpen, -kNear / 2, h + kNear / 2);
        if (!cut)
            return;
    }
    const int64_t lo = -(width / 2), hi = lo + width - 1;  // the run's ends beside the step
    const int64_t dx = std::llabs(int64_t(b.x()) - a.x()), dy = -std::llabs(int64_t(b.y()) - a.y());
    const int sx = a.x() < b.x() ? 1 : -1, sy = a.y() < b.y() ? 1 : -1;
    int64_t err = dx + dy;
    int64_t x = a.x(), y = a.y();
    const int64_t n = std::max(dx, -dy) + 1;
    for (int64_t i = 0; i < n; ++i) {
        if (flat) {
            if (x >= 0 && x < w) {
                const int64_t y0 = std::max<int64_t>(y + lo, 0), y1 = std::min<int64_t>(y + hi, h - 1);
                uint32_t* p = bits + std::size_t(x);
                for (int64_t r = y0; r <= y1; ++r)
                    p[std::size_t(r) * std::size_t(stride)] = on;
            }
        } else if (y >= 0 && y < h) {
            const int64_t x0 = std::max<int64_t>(x + lo, 0), x1 = std::min<int64_t>(x + hi, w - 1);
            if (x0 <= x1)
                std::fill_n(bits + std::size_t(y) * std::size_t(stride) + std::size_t(x0), std::size_t(x1 - x0 + 1), on);
        }
        bresenhamStep(err, x, y, dx, dy, sx, sy);
    }
}

// What may wait on a surface at most (the polygons' rows of bits, a line in 20 bytes).
constexpr std::size_t kMostHeldPolygons = 16, kMostHeldBytes = std::size_t(8) << 20;
constexpr std::size_t kMostHeldLines = std::size_t(1) << 16;
constexpr int kLongColumn = 64;  // a line along a column this long waits by itself

}  // namespace

bool directLine(DCData& dc, QPoint a, QPoint b)
{
    const Raster* raster = directBits(dc);
    if (!raster)
        return false;
    Object* o = object(dc.st.pen, Kind::Pen);
    if (!o || o->pen.lopnStyle == PS_NULL)
        return true;
    int width = std::max(1, lenX(dc.st, o->pen.lopnWidth.x));
    uint32_t* bits = raster->bits;
    const int stride = raster->stride, w = raster->width, h = raster->height;
    uint32_t on = pixelOf(o->pen.lopnColor);
    HeldShapes& held = dc.surface->held;
    // (a short line along a column, the side of a marker, waits only where others already do:
    // it costs less drawn at once than waiting)
    const bool column = a.x() == b.x() && dc.surface->pending.empty() &&
                        (!held.lines.empty() || std::abs(b.y() - a.y()) >= kLongColumn);
    if ((held.count != 0 || column) && width <= 1 &&
        o->pen.lopnStyle == PS_SOLID && unsigned(a.x()) < unsigned(w) && unsigned(a.y()) < unsigned(h) &&
        unsigned(b.x()) < unsigned(w) && unsigned(b.y()) < unsigned(h) && held.lines.size() < kMostHeldLines) {
        // a solid line after a held polygon waits with it; one along a column (the grid under
        // a chart's areas) waits for areas to come
        if (a == b)
            return true;
        if (held.count == 0) {
            // waiting by itself (along a column): the box of its pixels, from a to the one
            // before b, for text that may pass them by
            const int lastY = b.y() - (a.y() < b.y() ? 1 : -1);
            if (held.lines.empty()) {
                held.left = held.right = a.x();
                held.top = held.bottom = a.y();
            }
            held.left = std::min(held.left, a.x());
            held.right = std::max(held.right, a.x());
            held.top = std::min({held.top, a.y(), lastY});
            held.bottom = std::max({held.bottom, a.y(), lastY});
        }
        held.lines.push_back(HeldLine{a.x(), a.y(), b.x(), b.y(), on});
        drawn(dc);
        return true;
    }
    flushFills(*dc.surface);
    if (width <= 1) {
        if (a == b)
            return true;
        plotLine(bits, stride, w, h, a, b, on, dashesOf(o->pen.lopnStyle), dc.st.bkMode == OPAQUE, pixelOf(dc.st.bk),
                 false);
    } else {
        plotWideLine(bits, stride, w, h, a, b, width, on);
    }
    drawn(dc);
    return true;
}

namespace {

bool hasMaskedStores()
{
    static const bool masked = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("pclmul");
    return masked;
}

// n pixels (at least 16) of each of rows rows from first on, a cache line at a time: the store
// of a line needs no read of it when the line is written whole.
__attribute__((target("avx512f"))) void fillRowsByLines(uint32_t* first, std::size_t stride, int rows, int n,
                                                        uint32_t v)
{
    const __m512i pixels = _mm512_set1_epi32(int(v));
    for (int y = 0; y < rows; ++y, first += stride) {
        uint32_t* p = first;
        uint32_t* const end = first + n;
        // up to the first cache line, then whole lines, then the rest
        const int head = int((64 - reinterpret_cast<uintptr_t>(p) % 64) % 64 / 4);
        _mm512_mask_storeu_epi32(p, __mmask16((1u << head) - 1), pixels);
        p += head;
        for (; p + 16 <= end; p += 16)
            _mm512_store_si512(p, pixels);
        _mm512_mask_storeu_epi32(p, __mmask16((1u << (end - p)) - 1), pixels);
    }
}

}  // namespace

// Fills columns x0 .. x1 of rows y0 .. y1 (inclusive; nothing where x1 < x0 or y1 < y0) with v,
// clipped to the image.
void fillSpan(uint32_t* bits, int stride, int w, int h, int x0, int y0, int x1, int y1, uint32_t v)
{
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, w - 1);
    y1 = std::min(y1, h - 1);
    if (x1 < x0 || y1 < y0)
        return;
    const int n = x1 - x0 + 1;
    uint32_t* const first = bits + std::size_t(x0);
    auto row = [&](int y) { return first + std::size_t(y) * std::size_t(stride); };
    // columns one and two pixels wide (thin bars, the sides of boxes) without a loop per row
    if (n == 1) {
        for (int y = y0; y <= y1; ++y)
            row(y)[0] = v;
    } else if (n == 2) {
        for (int y = y0; y <= y1; ++y) {
            uint32_t* p = row(y);
            p[0] = v;
            p[1] = v;
        }
    } else if (n < 64) {
        for (int y = y0; y <= y1; ++y)
            fillPixels(row(y), n, v);
    } else if (hasMaskedStores()) {
        fillRowsByLines(row(y0), std::size_t(stride), y1 - y0 + 1, n, v);
    } else {
        for (int y = y0; y <= y1; ++y)
            std::fill_n(row(y), n, v);
    }
}

namespace {

constexpr int kNarrow = 4;          // fills at most this wide wait
constexpr std::size_t kSortFrom = 64;  // fewer waiting fills are written in their order
constexpr std::size_t kMostWaiting = std::size_t(1) << 16;

// A fill of columns x0 .. x1 of rows y0 .. y1 on s: narrow ones wait, the others are written
// after the waiting ones.
void fill(Surface& s, int x0, int y0, int x1, int y1, uint32_t v)
{
    const Raster& r = s.raster;
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, r.width - 1);
    y1 = std::min(y1, r.height - 1);
    if (x1 < x0 || y1 < y0)
        return;
    if (x1 - x0 < kNarrow) {
        if (s.held.holding())
            flushHeld(s);  // (the fills waiting are written after the held shapes)
        if (s.pending.size() >= kMostWaiting)
            flushFills(s);
        s.pending.push_back(PendingFill{x0, y0, x1, y1, v});
        return;
    }
    flushFills(s);
    fillSpan(r.bits, r.stride, r.width, r.height, x0, y0, x1, y1, v);
}

}  // namespace

// The waiting fills, from the last back to the first: a bit per pixel, column by column, marks
// what a later fill has taken, so each pixel is written once, by the last fill that covers it.
// The runs each fill keeps do not overlap, so they are written in any order: column by column
// from the left, where a column's rows are still in the cache from the one before.
void flushPending(Surface& s)
{
    if (s.pending.empty())
        return;
    const Raster& r = s.raster;
    if (s.pending.size() < kSortFrom) {
        for (const PendingFill& f : s.pending)
            fillSpan(r.bits, r.stride, r.width, r.height, f.x0, f.y0, f.x1, f.y1, f.v);
        s.pending.clear();
        return;
    }
    int lo = r.width, hi = -1;
    for (const PendingFill& f : s.pending) {
        lo = std::min(lo, f.x0);
        hi = std::max(hi, f.x1);
    }
    const std::size_t columns = std::size_t(hi - lo + 1);
    const std::size_t wordsPerColumn = std::size_t(r.height + 63) / 64;
    struct Run {
        int x, y, n;
        uint32_t v;
    };
    static std::vector<uint64_t> taken;
    static std::vector<Run> runs, sorted;
    static std::vector<std::size_t> firstOf;
    taken.assign(columns * wordsPerColumn, 0);
    runs.clear();
    for (auto f = s.pending.rbegin(); f != s.pending.rend(); ++f) {
        for (int x = f->x0; x <= f->x1; ++x) {
            uint64_t* column = taken.data() + std::size_t(x - lo) * wordsPerColumn;
            for (int word = f->y0 / 64; word <= f->y1 / 64; ++word) {
                const int base = word * 64;
                const int a = std::max(f->y0, base) - base, b = std::min(f->y1, base + 63) - base;
                const uint64_t rows = (~uint64_t(0) >> (63 - (b - a))) << a;
                uint64_t open = rows & ~column[word];
                column[word] |= rows;
                while (open) {
                    const int first = __builtin_ctzll(open);
                    const uint64_t rest = ~(open >> first);
                    const int n = rest ? __builtin_ctzll(rest) : 64 - first;
                    if (!runs.empty() && runs.back().x == x && runs.back().y + runs.back().n == base + first &&
                        runs.back().v == f->v)
                        runs.back().n += n;  // on from the word before
                    else
                        runs.push_back(Run{x, base + first, n, f->v});
                    open &= n == 64 ? 0 : ~(((uint64_t(1) << n) - 1) << first);
                }
            }
        }
    }
    // by column (a counting sort), then written
    firstOf.assign(columns + 1, 0);
    for (const Run& run : runs)
        ++firstOf[std::size_t(run.x - lo) + 1];
    for (std::size_t c = 1; c <= columns; ++c)
        firstOf[c] += firstOf[c - 1];
    sorted.resize(runs.size());
    for (const Run& run : runs)
        sorted[firstOf[std::size_t(run.x - lo)]++] = run;
    const std::size_t stride = std::size_t(r.stride);
    for (const Run& run : sorted) {
        uint32_t* p = r.bits + std::size_t(run.y) * stride + std::size_t(run.x);
        for (int k = 0; k < run.n; ++k, p += stride)
            *p = run.v;
    }
    s.pending.clear();
}

bool directFill(DCData& dc, const QRect& r, HBRUSH brush)
{
    Object* o = object(brush, Kind::Brush);
    if (!o || o->brush.lbStyle != BS_SOLID)
        return false;
    const Raster* raster = directBits(dc);
    if (!raster)
        return false;
    fill(*dc.surface, r.left(), r.top(), r.right(), r.bottom(), pixelOf(o->brush.lbColor));
    drawn(dc);
    return true;
}

// Rectangle straight into the pixels, for a solid one-pixel pen or none and a solid brush or
// none in MM_TEXT; false leaves it to the painter. The pixels are the painter's: the figure's
// box runs from the first corner's pixel to the one before the second corner (one pixel back
// past the first when the box is empty); a pen draws the box's border and the brush the inside,
// a null pen leaves the brush the box less its last column and row; a box one pixel wide or
// high is all border, an empty one two pixels along its empty side.
bool directRectangle(DCData& dc, int l, int t, int r, int b)
{
    if (dc.st.mapMode != MM_TEXT)
        return false;
    Object* pen = object(dc.st.pen, Kind::Pen);
    Object* brush = object(dc.st.brush, Kind::Brush);
    const bool nullPen = !pen || pen->pen.lopnStyle == PS_NULL;
    const bool nullBrush = !brush || brush->brush.lbStyle == BS_NULL;
    if (!nullPen && (dashesOf(pen->pen.lopnStyle) || pen->pen.lopnWidth.x > 1))
        return false;
    if (!nullBrush && brush->brush.lbStyle != BS_SOLID)
        return false;
    const QRect d = devRect(dc.st, l, t, r, b);
    const Raster* raster = directBits(dc);
    if (!raster)
        return false;
    Surface& s = *dc.surface;
    if (!nullPen && d.isEmpty() && (d.width() == 1 || d.height() == 1)) {
        // an empty box one pixel high or wide: two pixels along the empty side (the painter's
        // look; at the image's edge the painter's own)
        const int x1 = d.left() + (d.width() == 0 ? 1 : 0), y1 = d.top() + (d.height() == 0 ? 1 : 0);
        if (d.left() < 0 || d.top() < 0 || x1 >= raster->width || y1 >= raster->height)
            return false;
        fill(s, d.left(), d.top(), x1, y1, pixelOf(pen->pen.lopnColor));
        drawn(dc);
        return true;
    }
    // the box's corner pixels: from the first corner to one before the second
    const int xa = d.left(), xb = d.left() + d.width() - 1, ya = d.top(), yb = d.top() + d.height() - 1;
    const int x0 = std::min(xa, xb), x1 = std::max(xa, xb), y0 = std::min(ya, yb), y1 = std::max(ya, yb);
    if (nullPen) {
        if (!nullBrush)
            fill(s, x0, y0, x1 - 1, y1 - 1, pixelOf(brush->brush.lbColor));
    } else {
        if (!nullBrush)
            fill(s, x0 + 1, y0 + 1, x1 - 1, y1 - 1, pixelOf(brush->brush.lbColor));
        const uint32_t on = pixelOf(pen->pen.lopnColor);
        if (x1 - x0 <= 1 || y1 - y0 <= 1) {
            fill(s, x0, y0, x1, y1, on);  // all border
        } else {
            fill(s, x0, y0, x1, y0, on);
            fill(s, x0, y1, x1, y1, on);
            fill(s, x0, y0 + 1, x0, y1 - 1, on);
            fill(s, x1, y0 + 1, x1, y1 - 1, on);
        }
    }
    drawn(dc);
    return true;
}

namespace {

// n / d rounded down and up (d > 0), for an n that grows by s at each step: one division at the
// start, then an addition and a comparison per step.
class FloorSteps {
public:
    FloorSteps(int64_t n, int64_t d, int64_t s) : d_(d), sq_(floorDiv(s, d)), sr_(s - sq_ * d), q_(floorDiv(n, d)), r_(n - q_ * d) {}
    // n = dy - ax, d = 2 ax, s = 2 dy for 0 < ax < dy, from the one division dy = q ax + r:
    // s = q d + 2 r, and n = (q - 1) ax + r is (q - 1) / 2 times d and the rest
    static FloorSteps steep(int64_t dy, int64_t ax)
    {
        const int64_t q = dy / ax, r = dy % ax, half = (q - 1) / 2;
        return FloorSteps(2 * ax, q, 2 * r, half, dy - ax - half * 2 * ax);
    }
    void step()
    {
        q_ += sq_;
        r_ += sr_;
        if (r_ >= d_) {
            ++q_;
            r_ -= d_;
        }
    }
    int64_t floor() const { return q_; }
    int64_t ceil() const { return q_ + (r_ != 0 ? 1 : 0); }

private:
    FloorSteps(int64_t d, int64_t sq, int64_t sr, int64_t q, int64_t r) : d_(d), sq_(sq), sr_(sr), q_(q), r_(r) {}
    int64_t d_, sq_, sr_, q_, r_;  // s = sq d + sr and n = q d + r, with 0 <= sr, r < d
};

// A change of the winding count that the edges right of a column's left border add, from a row
// on: the polygon's edges become such steps, one where an edge starts, moves to another column
// or ends.
struct WindingStep {
    int y, x, dw;
};

// The scratch of the polygon fill, kept from one polygon to the next.
struct PolygonScratch {
    std::vector<QPoint> dev;  // the corners in device pixels
    std::vector<WindingStep> steps, sorted;
    std::vector<int> firstOfRow, next;
    std::vector<int> count;      // per column: the winding added by the edges in it, this row
    std::vector<uint64_t> used;  // per column: count is not zero
};

PolygonScratch& polygonScratch()
{
    static PolygonScratch s;
    return s;
}

// The steps of the edge a-b (a above b; winding dw) on the rows 0 .. h - 1 and columns 0 .. w,
// each handed to out.
// On row y the edge's column is X(y), the first pixel whose centre lies right of (or on) the edge
// at y + 0.5: X(y) = ceil(num(y) / den) with num(y) = base + 2 dx (y - y0), den = 2 dy. Columns
// left of the image count as column 0; the columns from w on touch no pixel and are left out.
// A steep edge changes its column on few rows: those rows are found directly, so an edge costs
// the fewer of its rows and its columns.
template <class Sink>
void edgeSteps(const Sink& out, QPoint a, QPoint b, int dw, int w, int h)
{
    const int64_t y0 = a.y(), y1 = b.y(), dy = y1 - y0, dx = int64_t(b.x()) - a.x(), den = 2 * dy;
    const int64_t base = 2 * int64_t(a.x()) * dy + dx - dy;
    const int ya = int(std::max<int64_t>(y0, 0)), yb = int(std::min<int64_t>(y1, h));
    if (ya >= yb)
        return;
    auto column = [&](int64_t y) { return std::clamp<int64_t>(ceilDiv(base + 2 * dx * (y - y0), den), 0, w); };
    auto put = [&](int y, int64_t x, int d) {
        if (x < w)
            out(WindingStep{y, int(x), d});
    };
    // A steep edge within the image's rows and columns starts in its first corner's column and
    // ends in its second's (its offsets from the corners stay under half a pixel there), and
    // the rows where it changes column follow from one division.
    const bool steep = ya == y0 && yb == y1 && a.x() >= 0 && a.x() <= w && b.x() >= 0 && b.x() <= w &&
                       std::llabs(dx) < dy;
    const int64_t first = steep ? a.x() : column(ya), last = steep ? b.x() : column(yb - 1);
    put(ya, first, dw);
    if (std::llabs(last - first) < int64_t(yb - ya)) {
        // at most one column further from row to row: the row of each new column
        if (dx > 0) {
            // for x: ((x - 1) den - base) / 2 dx
            FloorSteps k = steep ? FloorSteps::steep(dy, dx) : FloorSteps(first * den - base, 2 * dx, den);
            for (int64_t x = first + 1; x <= last; ++x, k.step()) {
                const int y = int(std::max<int64_t>(ya, y0 + k.floor() + 1));
                put(y, x - 1, -dw);
                put(y, x, dw);
            }
        } else if (dx < 0) {
            // for x: (base - x den) / -2 dx
            FloorSteps k = steep ? FloorSteps::steep(dy, -dx) : FloorSteps(base - (first - 1) * den, -2 * dx, den);
            for (int64_t x = first - 1; x >= last; --x, k.step()) {
                const int y = int(std::max<int64_t>(ya, y0 + k.ceil()));
                put(y, x + 1, -dw);
                put(y, x, dw);
            }
        }
    } else {
        int64_t prev = first;
        FloorSteps k(base + 2 * dx * (ya + 1 - y0), den, 2 * dx);  // the column's quotient on row y
        for (int y = ya + 1; y < yb; ++y, k.step()) {
            const int64_t x = std::clamp<int64_t>(k.ceil(), 0, w);
            if (x != prev) {
                put(y, prev, -dw);
                put(y, x, dw);
                prev = x;
            }
        }
    }
    if (yb < h)
        put(yb, last, -dw);
}


// Where the rows of a polygon go: the image, the rows the steps touch and the colour.
struct PolygonRows {
    uint32_t* bits;
    int stride, w, h, top, bottom;
    uint32_t v;
};

// WINDING: runs through the rows top .. bottom, applies each row's steps to the per-column
// counts, then fills the spans where the sum of the counts left of a pixel is not zero. Compiled
// also for the wider vector stores where the processor has them.
__attribute__((target_clones("avx2", "default"))) void fillRowsWinding(PolygonScratch& sc, const PolygonRows& r)
{
    const std::size_t words = std::size_t(r.w + 63) / 64;
    int* const count = sc.count.data();
    uint64_t* const used = sc.used.data();
    const WindingStep* const sorted = sc.sorted.data();
    const int* const firstOfRow = sc.firstOfRow.data();
    const uint32_t v = r.v;
    int nUsed = 0;  // columns whose count is not zero
    for (int y = r.top; y < std::min(r.bottom + 1, r.h); ++y) {
        for (int k = firstOfRow[y - r.top], end = firstOfRow[y - r.top + 1]; k < end; ++k) {
            const WindingStep& st = sorted[k];
            int& c = count[st.x];
            const bool was = c != 0;
            c += st.dw;
            const bool is = c != 0;
            if (was != is) {
                used[std::size_t(st.x) / 64] ^= uint64_t(1) << (st.x % 64);
                nUsed += is ? 1 : -1;
            }
        }
        if (nUsed == 0)
            continue;
        uint32_t* const row = r.bits + std::size_t(y) * std::size_t(r.stride);
        int sum = 0, from = 0;
        for (std::size_t word = 0; word < words; ++word) {
            for (uint64_t bits = used[word]; bits; bits &= bits - 1) {
                const int x = int(word * 64) + __builtin_ctzll(bits);
                if (sum != 0)
                    fillPixels(row + from, x - from, v);
                sum += count[x];
                from = x;
            }
        }
        if (sum != 0)
            fillPixels(row + from, r.w - from, v);
    }
}

// The 64 pixels from at on whose bits m holds take the pixel value in pixels: by masked stores,
// 16 at a time, or all at once.
__attribute__((target("avx512f"))) inline __attribute__((always_inline)) void maskedWord(uint32_t* at, uint64_t m,
                                                                                      __m512i pixels)
{
    if (m == ~uint64_t(0)) {
        for (int q = 0; q < 4; ++q)
            _mm512_storeu_si512(at + 16 * q, pixels);
        return;
    }
    for (int q = 0; q < 4; ++q, m >>= 16)
        if (const __mmask16 part = __mmask16(m & 0xFFFF))
            _mm512_mask_storeu_epi32(at + 16 * q, part, pixels);
}

// The pixels inside in a word of 64 from its columns with an odd count: bit i of the prefix
// XOR of odd tells whether pixel i has an odd number of them at or left of it, and carry (all
// ones while inside at the word's start, and so after it) brings in the words before.
__attribute__((target("pclmul"))) inline __attribute__((always_inline)) uint64_t insideBits(uint64_t odd,
                                                                                         uint64_t& carry)
{
    // the prefix XOR is the carry-less product with all ones
    const uint64_t m =
        uint64_t(_mm_cvtsi128_si64(_mm_clmulepi64_si128(_mm_cvtsi64_si128(int64_t(odd)), _mm_set1_epi64x(-1), 0))) ^
        carry;
    carry = uint64_t(0) - (m >> 63);
    return m;
}

// The columns of the last of a row's words that lie in the image.
inline uint64_t lastWordOf(int w) { return (w % 64) != 0 ? (uint64_t(1) << (w % 64)) - 1 : ~uint64_t(0); }

// The pixels inside on a row, 64 at a time, from the columns with an odd count (insideBits).
// Each word's pixels are then written by masked stores, so a row costs its words rather than its
// crossings. (Processors without the masked stores write the spans one by one.)
__attribute__((target("avx512f,pclmul"))) void parityRowMasked(uint32_t* row, const uint64_t* odd, std::size_t words,
                                                               int w, uint32_t v)
{
    const __m512i pixels = _mm512_set1_epi32(int(v));
    uint64_t carry = 0;
    for (std::size_t k = 0; k < words; ++k) {
        if (odd[k] == 0 && carry == 0)
            continue;
        uint64_t m = insideBits(odd[k], carry);
        if (k + 1 == words)
            m &= lastWordOf(w);
        maskedWord(row + k * 64, m, pixels);
    }
}

// The same span by span: from the first odd column to the second, the third to the fourth, ...
inline __attribute__((always_inline)) void parityRowSpans(uint32_t* row, const uint64_t* odd, std::size_t words, int w,
                                                          uint32_t v)
{
    bool inside = false;
    int from = 0;
    for (std::size_t word = 0; word < words; ++word) {
        for (uint64_t bits = odd[word]; bits; bits &= bits - 1) {
            const int x = int(word * 64) + __builtin_ctzll(bits);
            if (inside)
                fillPixels(row + from, x - from, v);
            from = x;
            inside = !inside;
        }
    }
    if (inside)
        fillPixels(row + from, w - from, v);
}

// ALTERNATE needs only the parity of the counts: a column whose count is odd turns inside into
// outside and back, and the others change nothing. So only the columns with an odd count are
// kept (odd), and a row is inside from the first of them to the second, the third to the
// fourth, and so on. A step then only flips a column's parity from its row on: the steps are
// kept as those flips, a row of bits per row, and need no sorting.
template <bool Masked>
inline __attribute__((always_inline)) void fillRowsByParity(const Raster& r, HeldPolygon& p)
{
    const std::size_t words = std::size_t(r.width + 63) / 64;
    uint64_t* const odd = p.odd.data();
    const uint64_t* flips = p.flips.data();
    for (int y = p.top; y < std::min(p.bottom + 1, r.height); ++y, flips += words) {
        uint64_t any = 0;
        for (std::size_t k = 0; k < words; ++k)
            any |= odd[k] ^= flips[k];
        if (any == 0)
            continue;
        uint32_t* const row = r.bits + std::size_t(y) * std::size_t(r.stride);
        if (Masked)
            parityRowMasked(row, odd, words, r.width, p.v);
        else
            parityRowSpans(row, odd, words, r.width, p.v);
    }
}

__attribute__((target_clones("avx2", "default"))) void fillRowsAlternateBySpans(const Raster& r, HeldPolygon& p)
{
    fillRowsByParity<false>(r, p);
}

void fillRowsAlternate(const Raster& r, HeldPolygon& p)
{
    if (hasMaskedStores())
        fillRowsByParity<true>(r, p);
    else
        fillRowsAlternateBySpans(r, p);
}

// Where areas lie over each other, most of a polygon's pixels are taken by later ones, and
// writing them only to write them again is most of the fill's cost. So the waiting polygons are
// first gone through from the last back to the first, keeping a bit per pixel for what the
// later ones fill: each one's rows of flips become the words of the pixels that it fills and no
// later one does (the flips are used up). Written in the order of the calls, each polygon then
// writes only those pixels; the others get their colour from a later polygon, after any line
// drawn between the two.
__attribute__((target("avx512f,pclmul"))) void ownPixels(const Raster& r, HeldShapes& held)
{
    const std::size_t words = std::size_t(r.width + 63) / 64;
    const uint64_t lastWord = lastWordOf(r.width);
    int top = r.height, end = 0;
    for (std::size_t i = 0; i < held.count; ++i) {
        top = std::min(top, held.polygons[i].top);
        end = std::max(end, std::min(held.polygons[i].bottom + 1, r.height));
    }
    if (top >= end)
        return;
    held.taken.assign(std::size_t(end - top) * words, 0);
    for (std::size_t i = held.count; i-- > 0;) {
        HeldPolygon& p = held.polygons[i];
        uint64_t* const odd = p.odd.data();
        uint64_t* row = p.flips.data();
        const int last = std::min(p.bottom + 1, r.height);
        for (int y = p.top; y < last; ++y, row += words) {
            uint64_t* const taken = held.taken.data() + std::size_t(y - top) * words;
            uint64_t carry = 0;
            for (std::size_t k = 0; k < words; ++k) {
                if ((odd[k] ^= row[k]) == 0 && carry == 0) {
                    row[k] = 0;
                    continue;
                }
                uint64_t m = insideBits(odd[k], carry);
                if (k + 1 == words)
                    m &= lastWord;
                row[k] = m & ~taken[k];
                taken[k] |= m;
            }
        }
    }
}

// The pixels that ownPixels left to p.
__attribute__((target("avx512f"))) void fillOwnPixels(const Raster& r, const HeldPolygon& p)
{
    const std::size_t words = std::size_t(r.width + 63) / 64;
    const __m512i pixels = _mm512_set1_epi32(int(p.v));
    const uint64_t* own = p.flips.data();
    for (int y = p.top; y < std::min(p.bottom + 1, r.height); ++y, own += words) {
        uint32_t* const row = r.bits + std::size_t(y) * std::size_t(r.stride);
        for (std::size_t k = 0; k < words; ++k) {
            if (own[k] != 0)
                maskedWord(row + k * 64, own[k], pixels);
        }
    }
}

// Per column, rows that the polygon dev surely covers, where it is an area under (or over) a
// line: its corners run from left to right, and the first and the last lie on one row, the
// base, which closes it. A column's pixel centre then crosses the outline on the line and on
// the base only, so the rows whose centres lie strictly between the two are inside: from the
// lower of the line's two ends over the column to the base. Other polygons cover nothing here.
void areaCover(const std::vector<QPoint>& dev, int w, std::vector<Cover>& cover)
{
    cover.assign(std::size_t(w), Cover{0, 0});
    const std::size_t n = dev.size();
    if (n < 3 || dev.front().y() != dev.back().y())
        return;
    for (std::size_t i = 1; i < n; ++i)
        if (dev[i].x() < dev[i - 1].x())
            return;
    const int base = dev.front().y();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const QPoint a = dev[i], b = dev[i + 1];
        // the columns whose centres lie between a and b
        const int from = std::max(a.x(), 0), to = std::min(b.x(), w);
        if (from >= to)
            continue;
        const int lo = std::max(a.y(), b.y()), hi = std::min(a.y(), b.y());
        const Cover c = lo < base ? Cover{lo + 1, base} : hi > base ? Cover{base + 1, hi} : Cover{0, 0};
        std::fill(cover.begin() + from, cover.begin() + to, c);
    }
}

// A run of rows that a or b covers: both as one where they meet, else the longer.
inline Cover joined(Cover a, Cover b)
{
    if (a.top >= a.end)
        return b;
    if (b.top >= b.end)
        return a;
    if (a.top <= b.end && b.top <= a.end)
        return Cover{std::min(a.top, b.top), std::max(a.end, b.end)};
    return a.end - a.top >= b.end - b.top ? a : b;
}

// A held line, less the pixels that cover holds: none where cover holds every row of it in
// every column of it.
void culledLine(const Raster& r, const HeldLine& l, const Cover* cover)
{
    const int top = std::min(l.ay, l.by), bottom = std::max(l.ay, l.by);
    bool hidden = true;
    for (int x = std::min(l.ax, l.bx), last = std::max(l.ax, l.bx); x <= last && hidden; ++x)
        hidden = cover[x].top <= top && bottom < cover[x].end;
    if (hidden)
        return;
    const int dx = std::abs(l.bx - l.ax), dy = -std::abs(l.by - l.ay);
    const int sx = l.ax < l.bx ? 1 : -1, sy = l.ay < l.by ? 1 : -1;
    solidSteps<true>(r.bits, std::ptrdiff_t(l.ay) * r.stride + l.ax, std::ptrdiff_t(sy) * r.stride, sx, dx, dy,
                     dx + dy, std::max(dx, -dy), l.on, l.ax, l.ay, sy, cover);
}

// The first n held lines, less what cover holds, where they are many lines of one colour along
// columns, those in one column together one run of rows (the category grid under a chart's
// areas, and its ticks): row by row rather than line by line, so that the pixels a row gets
// share its cache lines instead of each taking one of its own. Where a column's run starts and
// stops showing flips the column's bit in a row of bits per row; a row's pixels are its bits so
// far, written 16 at a time by masked stores. (In one colour, the order of the lines does not
// matter.) False, with nothing written, for other lines.
__attribute__((target("avx512f"))) bool columnLinesByRows(const Raster& r, HeldShapes& held, std::size_t n,
                                                          const Cover* cover)
{
    const std::size_t words = std::size_t(r.width + 63) / 64;
    const HeldLine* const lines = held.lines.data();
    // a line's rows: from its start up to its end, which it leaves out
    auto rows = [](const HeldLine& l) { return l.ay < l.by ? Cover{l.ay, l.by} : Cover{l.by + 1, l.ay + 1}; };
    std::vector<Cover>& taken = held.columnRows;  // per column, the rows its lines take
    taken.assign(std::size_t(r.width), Cover{0, 0});
    int top = r.height, end = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const HeldLine& l = lines[k];
        if (l.ax != l.bx || l.on != lines[0].on)
            return false;
        const Cover mine = rows(l);
        Cover& t = taken[std::size_t(l.ax)];
        if (t.top < t.end) {
            if (mine.top > t.end || t.top > mine.end)
                return false;  // apart: two runs
            t = Cover{std::min(t.top, mine.top), std::max(t.end, mine.end)};
        } else {
            t = mine;
        }
        top = std::min(top, mine.top);
        end = std::max(end, mine.end);
    }
    std::vector<uint64_t>& flips = held.rowFlips;
    flips.assign(std::size_t(end - top + 1) * words, 0);
    auto show = [&](int from, int to, int x) {  // rows from .. to - 1 of column x
        if (from >= to)
            return;
        const uint64_t bit = uint64_t(1) << (x % 64);
        flips[std::size_t(from - top) * words + std::size_t(x) / 64] ^= bit;
        flips[std::size_t(to - top) * words + std::size_t(x) / 64] ^= bit;
    };
    for (int x = 0; x < r.width; ++x) {
        const Cover mine = taken[std::size_t(x)], c = cover[x];
        if (c.top >= c.end) {
            show(mine.top, mine.end, x);
        } else {
            show(mine.top, std::min(mine.end, c.top), x);  // above the cover
            show(std::max(mine.top, c.end), mine.end, x);  // and below it
        }
    }
    std::vector<uint64_t>& bits = held.rowBits;
    bits.assign(words, 0);
    const __m512i pixels = _mm512_set1_epi32(int(lines[0].on));
    const uint64_t* row = flips.data();
    for (int y = top; y < end; ++y, row += words) {
        uint32_t* const at = r.bits + std::size_t(y) * std::size_t(r.stride);
        for (std::size_t k = 0; k < words; ++k) {
            if (const uint64_t m = bits[k] ^= row[k])
                maskedWord(at + k * 64, m, pixels);
        }
    }
    return true;
}

bool columnsByRows(const Raster& r, HeldShapes& held, std::size_t n, const Cover* cover)
{
    constexpr std::size_t kMany = 64;  // fewer lines are as quick one by one
    return n >= kMany && hasMaskedStores() && columnLinesByRows(r, held, n, cover);
}

}  // namespace

// The held shapes, in the order of the calls, leaving out the pixels of a line that a later
// polygon covers: that one writes them, and what is drawn after it, so each pixel ends as the
// calls leave it. What later polygons cover is kept per column as one run of rows (each one's
// own, joined where they meet): less than all they cover at times, never more. Where the areas
// of a chart lie over each other, most of the outlines of the ones behind are not written.
void flushHeld(Surface& s)
{
    HeldShapes& held = s.held;
    const Raster& r = s.raster;
    const std::size_t count = held.count, w = std::size_t(r.width);
    if (count == 0) {
        // lines alone: as they came (nothing covers them)
        held.cover.assign(w, Cover{0, 0});
        if (!columnsByRows(r, held, held.lines.size(), held.cover.data()))
            for (const HeldLine& l : held.lines)
                plotLine(r.bits, r.stride, r.width, r.height, QPoint(l.ax, l.ay), QPoint(l.bx, l.by), l.on, nullptr,
                         false, 0, false);
        held.lines.clear();
        return;
    }
    // cover i: what polygons i .. count - 1 cover (count: nothing)
    held.cover.resize((count + 1) * w);
    Cover* const cover = held.cover.data();
    std::fill_n(cover + count * w, w, Cover{0, 0});
    for (std::size_t i = count; i-- > 0;) {
        Cover* const mine = cover + i * w;
        const Cover* const own = held.polygons[i].cover.data();
        const Cover* const after = mine + w;
        for (std::size_t x = 0; x < w; ++x)
            mine[x] = joined(own[x], after[x]);
    }
    const bool owned = count > 1 && hasMaskedStores();
    if (owned)
        ownPixels(r, held);
    if (!columnsByRows(r, held, held.polygons[0].firstLine, cover))
        for (std::size_t k = 0; k < held.polygons[0].firstLine; ++k)
            culledLine(r, held.lines[k], cover);
    for (std::size_t i = 0; i < count; ++i) {
        HeldPolygon& p = held.polygons[i];
        if (owned)
            fillOwnPixels(r, p);
        else
            fillRowsAlternate(r, p);
        const std::size_t end = i + 1 < count ? held.polygons[i + 1].firstLine : held.lines.size();
        for (std::size_t k = p.firstLine; k < end; ++k)
            culledLine(r, held.lines[k], cover + (i + 1) * w);
    }
    held.count = 0;
    held.bytes = 0;
    held.lines.clear();
}

// A polygon with a null pen and a solid brush, filled by the poly-fill mode: a pixel is inside
// when its centre is; a centre on an edge belongs to the pixels right of it (the left edge is
// filled, the right one not), and rows are sampled the same way, so the right and bottom edges
// stay out, as Windows does.
//
// On a row, the winding number at a pixel is the sum over the edges crossing the row's centre
// line of those whose column (the first pixel right of the edge) is at or left of the pixel; the
// pixel is inside when that sum is not zero (WINDING) or odd (ALTERNATE). The edges become steps
// of a per-column count (where an edge starts, changes its column, ends). For WINDING they are
// sorted by row, and each row runs through the columns whose count is not zero, which are only
// those where the outline crosses; for ALTERNATE a step only flips its column's parity, and each
// row takes the flips of its own row of bits. The cost is that of the edges' column changes, the
// rows and the spans filled, not of the edges times the rows.
bool directPolygon(DCData& dc, const POINT* pts, int n)
{
    Object* pen = object(dc.st.pen, Kind::Pen);
    Object* brush = object(dc.st.brush, Kind::Brush);
    if (pen && pen->pen.lopnStyle != PS_NULL)
        return false;
    if (!brush || brush->brush.lbStyle != BS_SOLID)
        return false;
    constexpr int kFar = 1 << 24;  // keeps the products below in 64 bits
    PolygonScratch& sc = polygonScratch();
    std::vector<QPoint>& dev = sc.dev;
    dev.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        dev[std::size_t(i)] = mapPt(dc.st, pts[i].x, pts[i].y);
        if (std::abs(dev[std::size_t(i)].x()) > kFar || std::abs(dev[std::size_t(i)].y()) > kFar)
            return false;
    }
    const Raster* raster = directBits(dc);
    if (!raster)
        return false;
    Surface& s = *dc.surface;
    const int w = raster->width, h = raster->height;
    const uint32_t v = pixelOf(brush->brush.lbColor);
    if (dc.st.polyFill != WINDING) {
        // The rows wait, as a row of parity flips each, with the lines drawn after them.
        if (!s.pending.empty())
            flushPending(s);
        HeldShapes& held = s.held;
        int top = h, bottom = 0;  // the rows the corners span, in the image
        for (const QPoint& c : dev) {
            top = std::min(top, std::clamp(c.y(), 0, h));
            bottom = std::max(bottom, std::clamp(c.y(), 0, h));
        }
        const std::size_t words = std::size_t(w + 63) / 64, bytes = std::size_t(bottom - top + 1) * words * 8;
        if (held.count == kMostHeldPolygons || (held.count != 0 && held.bytes + bytes > kMostHeldBytes))
            flushHeld(s);
        if (held.polygons.size() == held.count)
            held.polygons.emplace_back();
        HeldPolygon& p = held.polygons[held.count];
        held.bytes += bytes;
        p.flips.assign(std::size_t(bottom - top + 1) * words, 0);
        p.odd.assign(words, 0);
        p.top = top;
        p.bottom = bottom;
        p.v = v;
        p.firstLine = held.lines.size();
        uint64_t* const flips = p.flips.data();
        auto flip = [flips, top, words](const WindingStep& st) {
            flips[std::size_t(st.y - top) * words + std::size_t(st.x) / 64] ^= uint64_t(1) << (st.x % 64);
        };
        for (int i = 0; i < n; ++i) {
            const QPoint a = dev[std::size_t(i)], b = dev[std::size_t((i + 1) % n)];
            if (a.y() < b.y())
                edgeSteps(flip, a, b, 1, w, h);
            else if (a.y() > b.y())
                edgeSteps(flip, b, a, -1, w, h);
        }
        areaCover(dev, w, p.cover);
        ++held.count;
        drawn(dc);
        return true;
    }
    flushFills(s);
    sc.steps.clear();
    auto keep = [&sc](const WindingStep& st) { sc.steps.push_back(st); };
    int top = h, bottom = 0;  // the rows that steps touch
    for (int i = 0; i < n; ++i) {
        const QPoint a = dev[std::size_t(i)], b = dev[std::size_t((i + 1) % n)];
        if (a.y() == b.y())
            continue;
        const std::size_t before = sc.steps.size();
        if (a.y() < b.y())
            edgeSteps(keep, a, b, 1, w, h);
        else
            edgeSteps(keep, b, a, -1, w, h);
        if (sc.steps.size() > before) {
            top = std::min(top, std::max(0, std::min(a.y(), b.y())));
            bottom = std::max(bottom, std::min(h, std::max(a.y(), b.y())));
        }
    }
    if (sc.steps.empty()) {
        drawn(dc);
        return true;
    }
    // by row (a counting sort)
    const int rows = bottom - top + 1;
    sc.firstOfRow.assign(std::size_t(rows) + 1, 0);
    for (const WindingStep& st : sc.steps)
        ++sc.firstOfRow[std::size_t(st.y - top) + 1];
    for (int r = 1; r <= rows; ++r)
        sc.firstOfRow[std::size_t(r)] += sc.firstOfRow[std::size_t(r - 1)];
    sc.sorted.resize(sc.steps.size());
    sc.next.assign(sc.firstOfRow.begin(), sc.firstOfRow.end() - 1);
    for (const WindingStep& st : sc.steps)
        sc.sorted[std::size_t(sc.next[std::size_t(st.y - top)]++)] = st;
    sc.count.assign(std::size_t(w), 0);
    sc.used.assign(std::size_t(w + 63) / 64, 0);
    fillRowsWinding(sc, PolygonRows{raster->bits, raster->stride, w, h, top, bottom, v});
    drawn(dc);
    return true;
}

}  // namespace gdi
