// The chart's outputs: placeable metafile files, clipboard copies, printing.
#include "chart/outputs.h"

#include "chart/gdiscope.h"

#include <cstdint>

#include "platform/rt/files.h"

// Packs ten 16-bit words and their checksum by hand, low byte first, so the 22 bytes do not depend
// on the host's byte order or on struct padding.
std::string WmfPlaceableHeader()
{
    const uint16_t words[10] = {0xCDD7, 0x9AC6, 0, 0, 0, 640, 480, 110, 0, 0};
    uint16_t sum = 0;
    // The checksum is the XOR of the ten words: 0xCDD7 ^ 0x9AC6 is 0x5711, and with 640, 480 and
    // 110 it ends at 0x541F, stored as 1F 54.
    for (uint16_t w : words)
        sum ^= w;
    std::string h;
    for (uint16_t w : words) {
        h.push_back(char(w & 0xFF));
        h.push_back(char(w >> 8));
    }
    h.push_back(char(sum & 0xFF));
    h.push_back(char(sum >> 8));
    return h;
}

WmfResult MAKEWMF(const std::string& cSource, const std::string& cTarget, int* nErrno)
{
    auto fail = [nErrno](WmfResult r, int err) {
        if (nErrno)
            *nErrno = err;
        return r;
    };
    // The source is opened before the target is created, so an unreadable source leaves an
    // existing target untouched.
    rt::File src = rt::File::open(cSource, rt::File::Read);
    if (!src)
        return fail(WmfResult::SourceUnreadable, src.error());
    rt::File dst = rt::File::create(cTarget);
    if (!dst)
        return fail(WmfResult::TargetUnwritable, dst.error());
    if (!dst.write(WmfPlaceableHeader()))
        return fail(WmfResult::TargetUnwritable, dst.error());
    char buf[256];
    for (bool first = true;; first = false) {
        long n = src.read(buf, sizeof buf);
        if (n < 0)
            return fail(WmfResult::SourceUnreadable, src.error());
        // Only the first block holds the metafile's header.
        if (first && n > 0)
            MarkAsMemoryMetaFile(buf, std::size_t(n));
        if (n > 0 && !dst.write(buf, std::size_t(n)))
            return fail(WmfResult::TargetUnwritable, dst.error());
        // A short block ends the copy; a source of exactly 512 bytes takes a third read that
        // returns 0.
        if (n < long(sizeof buf))
            break;
    }
    src.close();
    if (!dst.close())
        return fail(WmfResult::TargetUnwritable, dst.error());
    if (nErrno)
        *nErrno = 0;
    return WmfResult::Ok;
}

void MetaBackground(HDC dc)
{
    // The pen is white too, so the rectangle shows no frame.
    GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, RGB(255, 255, 255)));
    GdiObject<HBRUSH> brush(CreateSolidBrush(RGB(255, 255, 255)));
    SelectScope withPen(dc, pen);
    SelectScope withBrush(dc, brush);
    Rectangle(dc, 0, 0, 640, 480);
}
