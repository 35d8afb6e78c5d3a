// Inside the graphics layer: the handle table, device-context state and the metafile recorder.
#pragma once

#include "platform/rt/files.h"
#include "platform/win/gdi/gdi.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRegion>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPrinter;

namespace gdi {

enum class Kind : uint8_t { Pen, Brush, Font, Bitmap, Region, DC, Metafile };

struct DCData;
struct Recorder;

// The pixels of a 32-bit image while its painter is active (bits 0 otherwise): the direct
// drawing writes there without asking the image each time.
struct Raster {
    uint32_t* bits = nullptr;
    int stride = 0;  // pixels from one row to the next
    int width = 0, height = 0;
};

// A solid fill of the pixels x0 .. x1, y0 .. y1 (inclusive, inside the image) not yet written.
struct PendingFill {
    int x0, y0, x1, y1;
    uint32_t v;
};

// A solid one-pixel line inside the image, from a to b (b left out), waiting to be written.
struct HeldLine {
    int ax, ay, bx, by;
    uint32_t on;
};

// Per column, rows that shapes drawn later cover for sure: those from top to end - 1.
struct Cover {
    int top, end;
};

// An ALTERNATE polygon's rows waiting to be written: per row from top to bottom, the columns
// whose parity the row flips (a row of bits each), and the columns odd so far.
struct HeldPolygon {
    std::vector<uint64_t> flips, odd;
    std::vector<Cover> cover;  // per column, rows it surely covers
    int top = 0, bottom = -1;
    uint32_t v = 0;
    std::size_t firstLine = 0;  // the lines drawn after it start here
};

// Polygons and the lines drawn after them (and lines along a column before them), waiting
// together: written out, a line leaves out what a later polygon covers.
struct HeldShapes {
    std::vector<HeldPolygon> polygons;  // the first count wait; the others keep their memory
    std::size_t count = 0;
    std::size_t bytes = 0;  // of the waiting polygons' rows of bits
    std::vector<HeldLine> lines;
    int left = 0, top = 0, right = -1, bottom = -1;  // while no polygon waits: the lines' box
    std::vector<Cover> cover;  // the flush's: per polygon and column, rows it or a later one covers
    std::vector<uint64_t> taken;  // the flush's: a bit per pixel, filled by a later polygon
    std::vector<Cover> columnRows;             // the flush's: lines along columns, row by row
    std::vector<uint64_t> rowBits, rowFlips;
    bool holding() const { return count != 0 || !lines.empty(); }
};

struct Surface {  // the painter that every context on one image shares
    QImage* image = nullptr;
    std::unique_ptr<QPainter> painter;
    Raster raster;
    int refs = 0;
    const DCData* stateOwner = nullptr;
    // Narrow solid fills (the columns of bars) wait here and are written together, so that
    // pixels that later fills cover are not written first (flushFills). Whatever else draws
    // into or reads the pixels writes them out first.
    std::vector<PendingFill> pending;
    HeldShapes held;  // waits the same way (only while no fill waits)
    bool waiting() const { return !pending.empty() || held.holding(); }
};

struct DCState {
    HPEN pen = 0;
    HBRUSH brush = 0;
    HFONT font = 0;
    HBITMAP bitmap = 0;
    COLORREF text = 0x000000;
    COLORREF bk = 0xFFFFFF;
    int bkMode = OPAQUE;
    UINT align = TA_LEFT | TA_TOP;
    int rop2 = R2_COPYPEN;
    int polyFill = ALTERNATE;
    int mapMode = MM_TEXT;
    POINT wOrg{}, vOrg{};
    SIZE wExt{1, 1}, vExt{1, 1};
    POINT pos{};
    bool hasClip = false;
    QRegion clip;  // device units
};

enum class DCType : uint8_t { Image, Memory, Printer, Info, Meta };

struct DCData {
    DCType type = DCType::Info;
    DCState st;
    std::vector<DCState> saved;
    QImage* image = nullptr;  // Image: the window's; Memory: the selected bitmap's
    Surface* surface = nullptr;
    std::function<void()> onDraw;
    std::shared_ptr<const bool> quiet;  // onDraw has nothing to do while it holds true
    QRegion deviceClip;
    HBITMAP defaultBitmap = 0;  // memory contexts: the 1 x 1 bitmap they start with
    QPrinter* printer = nullptr;
    bool ownsPrinter = false;
    std::unique_ptr<QPainter> printPainter;
    bool docStarted = false, pageStarted = false, pageDone = false;
    // A job printed to a PDF file writes a work file, which replaces the file only once the
    // job has ended complete; the printer's output name is the work file meanwhile.
    std::unique_ptr<rt::SafeReplace> pdfOut;
    std::unique_ptr<Recorder> rec;
};

struct MetaData {
    std::vector<uint8_t> bytes;
    std::string diskName;
};

struct Object {
    explicit Object(Kind k) : kind(k) {}
    Kind kind;
    bool stock = false;
    int selected = 0;  // number of contexts that hold it
    LOGPEN pen{};
    LOGBRUSH brush{};
    LOGFONT font{};
    std::unique_ptr<QImage> image;
    QRegion region;
    std::unique_ptr<DCData> dc;
    std::unique_ptr<MetaData> meta;
    // The Qt objects are made on first use: most pens and brushes of a chart draw straight
    // into the pixels and never need them.
    // Pens: the Qt pen made for one device width
    int qpenWidth = -1;
    std::optional<QPen> qpen;
    std::optional<QPen> qpenThin;  // wide pens: the one-pixel pen their lines are laid from
    bool qpenStyled = false;
    // Brushes: the Qt brush
    bool qbrushMade = false;
    std::optional<QBrush> qbrush;
    // Fonts: the Qt font made for one pixel size
    int qfontPixels = -1;
    std::optional<QFont> qfont;
};

// The handle table (gdi_objects.cpp): the object of each handle, null where the handle is free;
// the stock objects are in it from the start. Handle 0 is never used.
extern std::unique_ptr<Object> gHandles[65536];
inline Object* object(HANDLE h) { return gHandles[h].get(); }
inline Object* object(HANDLE h, Kind kind)
{
    Object* o = gHandles[h].get();
    return o && o->kind == kind ? o : nullptr;
}
inline DCData* dcOf(HDC h)
{
    Object* o = object(h, Kind::DC);
    return o ? o->dc.get() : nullptr;
}
HANDLE addObject(std::unique_ptr<Object> obj);
// A new object of the kind, made afresh or from one given up.
std::unique_ptr<Object> newObject(Kind kind);
void removeObject(HANDLE h);

// Recording side of metafile contexts (metafile.cpp)
struct Recorder {
    std::string diskName;
    std::vector<uint16_t> words;  // records after the header
    uint32_t maxRecord = 3;
    std::vector<HGDIOBJ> objects;  // object table: slot -> handle (0 free)
    void record(uint16_t function, const std::vector<uint16_t>& params);
    int slotOf(HGDIOBJ h) const;
    int addSlot(HGDIOBJ h);
    std::vector<uint8_t> finish(bool disk);
};
void recordSelect(DCData& dc, HGDIOBJ h);
void recordDeleteEverywhere(HGDIOBJ h);
void recordText(DCData& dc, int x, int y, UINT options, const RECT* rect, const std::string& text, const int* dx);

QFont qtFont(Object& font, int pixelHeight);
int fontPixelHeight(const LOGFONT& lf, double scaleY);

}  // namespace gdi
