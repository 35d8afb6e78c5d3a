// Windows metafiles: the recording context, the player and the record reader.
//
// A metafile context keeps its own object table: the first time a pen, brush or font is
// selected into it, a create record puts the object into the lowest free slot and the select
// record names that slot; deleting the object records the slot's deletion in every open
// metafile that holds it. The bytes are written out in full when the metafile is closed.
#include "platform/rt/encoding.h"
#include "platform/win/gdi/gdi_internal.h"
#include "platform/win/gdi/gdi_qt.h"
#include "platform/win/gdi/metafile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

using namespace gdi;

namespace {

// The handles of the recording contexts still open. CreateMetaFile adds to the list, CloseMetaFile
// takes out, and recordDeleteEverywhere walks it to reach each metafile that may hold an object.
std::vector<HDC>& openMetaDCs()
{
    static std::vector<HDC> v;
    return v;
}

// Low byte first, whatever the machine's own order: 0x0300 goes out as 00 03.
void put16(std::vector<uint8_t>& b, uint16_t w)
{
    b.push_back(uint8_t(w & 0xFF));
    b.push_back(uint8_t(w >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t d)
{
    put16(b, uint16_t(d & 0xFFFF));
    put16(b, uint16_t(d >> 16));
}
// Neither getter checks the range, so the caller must know that at + 1 (at + 3 for get32) lies
// inside b.
uint16_t get16(const std::vector<uint8_t>& b, std::size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); }
uint32_t get32(const std::vector<uint8_t>& b, std::size_t at) { return uint32_t(get16(b, at)) | (uint32_t(get16(b, at + 2)) << 16); }

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;

// Packs two bytes to a word, the first in the low half, and fills an odd last word with zero:
// "abc" becomes 0x6261, 0x0063. The byte count is lost here, so records of text carry it
// separately.
std::vector<uint16_t> bytesToWords(const std::string& s)
{
    std::vector<uint16_t> w((s.size() + 1) / 2, 0);
    for (std::size_t i = 0; i < s.size(); ++i)
        w[i / 2] |= uint16_t(uint8_t(s[i])) << ((i % 2) * 8);
    return w;
}

// Answers the parameter words and sets function to the record's number, or to 0 for a kind that
// has no create record. The player takes the words apart in the same order, so a change here needs
// one there.
std::vector<uint16_t> createRecordFor(const Object& o, uint16_t& function)
{
    std::vector<uint16_t> w;
    switch (o.kind) {
    case Kind::Pen:
        function = META_CREATEPENINDIRECT;
        // The width is a point of which only x counts; its y is written as 0 but must keep its
        // word, since the colour is read from words 3 and 4.
        w = {uint16_t(o.pen.lopnStyle), uint16_t(int16_t(o.pen.lopnWidth.x)), 0, uint16_t(o.pen.lopnColor & 0xFFFF),
             uint16_t(o.pen.lopnColor >> 16)};
        break;
    case Kind::Brush:
        function = META_CREATEBRUSHINDIRECT;
        w = {uint16_t(o.brush.lbStyle), uint16_t(o.brush.lbColor & 0xFFFF), uint16_t(o.brush.lbColor >> 16),
             uint16_t(o.brush.lbHatch)};
        break;
    case Kind::Font: {
        function = META_CREATEFONTINDIRECT;
        const LOGFONT& f = o.font;
        // Five whole words, then the byte-sized fields two to a word, the first in the low half:
        // italic and underlined together give 0x0101.
        w = {uint16_t(int16_t(f.lfHeight)), uint16_t(int16_t(f.lfWidth)), uint16_t(int16_t(f.lfEscapement)),
             uint16_t(int16_t(f.lfOrientation)), uint16_t(int16_t(f.lfWeight)),
             uint16_t(f.lfItalic | (f.lfUnderline << 8)), uint16_t(f.lfStrikeOut | (f.lfCharSet << 8)),
             uint16_t(f.lfOutPrecision | (f.lfClipPrecision << 8)), uint16_t(f.lfQuality | (f.lfPitchAndFamily << 8))};
        // The name is cut to leave room for a final zero, then padded, so the face takes
        // LF_FACESIZE bytes however short the name is.
        std::string face(f.lfFaceName, strnlen(f.lfFaceName, LF_FACESIZE - 1));
        face.resize(LF_FACESIZE, '\0');
        auto fw = bytesToWords(face);
        w.insert(w.end(), fw.begin(), fw.end());
        break;
    }
    default: function = 0; break;
    }
    return w;
}

struct Reader {
    const std::vector<uint8_t>& b;
    MetaListing out;
    std::size_t start = 0;
};

}  // namespace

namespace gdi {

// Appends one record. The size counts its own two words and the function word: a select with one
// parameter is the four words 4, 0, 0x012D, slot.
void Recorder::record(uint16_t function, const std::vector<uint16_t>& params)
{
    uint32_t size = uint32_t(3 + params.size());
    words.push_back(uint16_t(size & 0xFFFF));
    words.push_back(uint16_t(size >> 16));
    words.push_back(function);
    words.insert(words.end(), params.begin(), params.end());
    // The header states the largest record, so every record has to go through here and not
    // straight into words.
    maxRecord = std::max(maxRecord, size);
}

// Compares handles only, and a freed slot holds 0, so h must be the handle of a live object.
// Answers -1 when this metafile has not created the object yet.
int Recorder::slotOf(HGDIOBJ h) const
{
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (objects[i] == h)
            return int(i);
    return -1;
}

// Create records carry no slot number: the player finds the slot by the same lowest-free rule, and
// a different choice here would make later selects name the wrong object. With A and B in slots 0
// and 1, deleting A and adding C puts C into slot 0.
int Recorder::addSlot(HGDIOBJ h)
{
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (!objects[i]) {
            objects[i] = h;
            return int(i);
        }
    // The table grows but never shrinks, so its size at the end is the largest number of slots in
    // use at once, which finish writes into the header.
    objects.push_back(h);
    return int(objects.size() - 1);
}

std::vector<uint8_t> Recorder::finish(bool disk)
{
    // The end record goes in first so that the sizes below count it. It is appended to words, so
    // finish is to be called once for a recording.
    record(META_EOF, {});
    std::vector<uint8_t> b;
    b.reserve(18 + words.size() * 2);
    put16(b, disk ? 2 : 1);
    put16(b, 9);
    put16(b, 0x0300);
    // In words, header included: an empty recording has 9 + 3 = 12 words, or 24 bytes.
    put32(b, uint32_t(9 + words.size()));
    put16(b, uint16_t(objects.size()));
    put32(b, maxRecord);
    put16(b, 0);
    for (uint16_t w : words)
        put16(b, w);
    return b;
}

// Writes the create record only if this metafile has no slot for the object, then the select. An
// unknown handle, or a kind that cannot be created by record, leaves the recording unchanged.
void recordSelect(DCData& dc, HGDIOBJ h)
{
    Object* o = object(h);
    if (!o)
        return;
    int slot = dc.rec->slotOf(h);
    if (slot < 0) {
        uint16_t fn = 0;
        auto params = createRecordFor(*o, fn);
        // Function 0 is also META_EOF; recording it would end the metafile at this point for every
        // reader.
        if (!fn)
            return;
        dc.rec->record(fn, params);
        slot = dc.rec->addSlot(h);
    }
    dc.rec->record(META_SELECTOBJECT, {uint16_t(slot)});
}

// Has to run while h still names the object being deleted. Slots are found by handle alone, so a
// new object given the same number would be taken for the old one and get no create record.
void recordDeleteEverywhere(HGDIOBJ h)
{
    for (HDC m : openMetaDCs()) {
        DCData* dc = dcOf(m);
        if (!dc || !dc->rec)
            continue;
        int slot = dc->rec->slotOf(h);
        if (slot >= 0) {
            dc->rec->record(META_DELETEOBJECT, {uint16_t(slot)});
            // Frees the slot for addSlot, just as the player empties it on reading the delete
            // record.
            dc->rec->objects[std::size_t(slot)] = 0;
        }
    }
}

// The counts written are those of the converted bytes, not of the UTF-8 text, because the reader
// uses them to find where the text ends.
void recordText(DCData& dc, int x, int y, UINT options, const RECT* rc, const std::string& utf8, const int* dx)
{
    std::string bytes = rt::fromUtf8ForFile(utf8);
    auto text = bytesToWords(bytes);
    auto s16 = [](int v) { return uint16_t(int16_t(v)); };
    // The short form has the text in the middle: "abc" gives 3, 0x6261, 0x0063, y, x. Anything
    // with options, a rectangle or advances needs the long form below.
    if (options == 0 && !rc && !dx) {
        std::vector<uint16_t> w{uint16_t(bytes.size())};
        w.insert(w.end(), text.begin(), text.end());
        w.push_back(s16(y));
        w.push_back(s16(x));
        dc.rec->record(META_TEXTOUT, w);
        return;
    }
    std::vector<uint16_t> w{s16(y), s16(x), uint16_t(bytes.size()), uint16_t(options)};
    // The rectangle is written only under these two options, because a reader has nothing but the
    // options word to tell whether the text starts at word 8 or at word 4.
    if (rc && (options & (ETO_CLIPPED | ETO_OPAQUE))) {
        w.push_back(s16(rc->left));
        w.push_back(s16(rc->top));
        w.push_back(s16(rc->right));
        w.push_back(s16(rc->bottom));
    }
    w.insert(w.end(), text.begin(), text.end());
    // There is one advance for each byte of the UTF-8 text. If the conversion changed the length
    // they no longer pair up with the recorded bytes, so they are left out.
    if (dx && bytes.size() == utf8.size())
        for (std::size_t i = 0; i < bytes.size(); ++i)
            w.push_back(s16(dx[i]));
    dc.rec->record(META_EXTTEXTOUT, w);
}

}  // namespace gdi

// ---- the recording context ----

HDC CreateMetaFile(const char* name)
{
    auto o = std::make_unique<Object>(Kind::DC);
    o->dc = std::make_unique<DCData>();
    DCData& dc = *o->dc;
    dc.type = DCType::Meta;
    dc.rec = std::make_unique<Recorder>();
    // Without a name diskName stays empty, and that is how CloseMetaFile tells a memory metafile
    // from one to be written to disk.
    if (name)
        dc.rec->diskName = name;
    // The defaults a player's context starts with; selecting them back records them.
    dc.st.pen = HPEN(GetStockObject(BLACK_PEN));
    dc.st.brush = HBRUSH(GetStockObject(WHITE_BRUSH));
    dc.st.font = HFONT(GetStockObject(SYSTEM_FONT));
    // Counts the defaults as selected, to balance the decrements that CloseMetaFile makes for the
    // objects selected at the end.
    for (HGDIOBJ h : {HGDIOBJ(dc.st.pen), HGDIOBJ(dc.st.brush), HGDIOBJ(dc.st.font)})
        object(h)->selected++;
    HDC h = addObject(std::move(o));
    if (h)
        openMetaDCs().push_back(h);
    return h;
}

// Ends the recording and turns the context into a metafile handle. The context is gone afterwards
// even if writing the file fails; the answer is then 0. Any other kind of context is left alone.
HMETAFILE CloseMetaFile(HDC hdc)
{
    DCData* dc = dcOf(hdc);
    if (!dc || dc->type != DCType::Meta)
        return 0;
    bool disk = !dc->rec->diskName.empty();
    auto meta = std::make_unique<MetaData>();
    // The recorder belongs to the context, so its bytes and name are taken before removeObject
    // below.
    meta->bytes = dc->rec->finish(disk);
    meta->diskName = dc->rec->diskName;
    for (HGDIOBJ h : {HGDIOBJ(dc->st.pen), HGDIOBJ(dc->st.brush), HGDIOBJ(dc->st.font)})
        if (Object* o = object(h))
            o->selected--;
    // States saved and never restored hold their objects selected too; without this those objects
    // would stay counted as in use.
    for (auto& s : dc->saved)
        for (HGDIOBJ h : {HGDIOBJ(s.pen), HGDIOBJ(s.brush), HGDIOBJ(s.font)})
            if (Object* o = object(h))
                o->selected--;
    auto& open = openMetaDCs();
    // Off the list before the handle is given up, so that recordDeleteEverywhere does not meet a
    // handle that is no longer this context.
    open.erase(std::remove(open.begin(), open.end(), hdc), open.end());
    removeObject(hdc);
    if (disk) {
        std::ofstream f(meta->diskName, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(meta->bytes.data()), std::streamsize(meta->bytes.size()));
        if (!f)
            return 0;
    }
    auto mo = std::make_unique<Object>(Kind::Metafile);
    mo->meta = std::move(meta);
    return addObject(std::move(mo));
}

BOOL DeleteMetaFile(HMETAFILE h)
{
    if (!object(h, Kind::Metafile))
        return FALSE;
    removeObject(h);
    return TRUE;
}

std::vector<uint8_t> GetMetaFileBytes(HMETAFILE h)
{
    Object* o = object(h, Kind::Metafile);
    return o ? o->meta->bytes : std::vector<uint8_t>{};
}

// Moves the bytes out instead of copying them, then removes the metafile: h is no longer valid
// after a successful call.
std::vector<uint8_t> TakeMetaFileBytes(HMETAFILE h)
{
    Object* o = object(h, Kind::Metafile);
    if (!o)
        return {};
    std::vector<uint8_t> b = std::move(o->meta->bytes);
    removeObject(h);
    return b;
}

// Accepts only bytes that read through to META_EOF. A placeable header in front is dropped, so the
// stored bytes start at the metafile's own header.
HMETAFILE SetMetaFileBytes(const std::vector<uint8_t>& bytes)
{
    MetaListing l = ReadMetaRecords(bytes);
    if (!l.ok)
        return 0;
    auto mo = std::make_unique<Object>(Kind::Metafile);
    mo->meta = std::make_unique<MetaData>();
    std::size_t skip = l.placeable ? 22 : 0;
    mo->meta->bytes.assign(bytes.begin() + std::ptrdiff_t(skip), bytes.end());
    // A listing that is ok has at least a header and an end record, so these two bytes exist. They
    // are the type word, low byte first.
    mo->meta->bytes[0] = 1;  // a memory metafile now
    mo->meta->bytes[1] = 0;
    return addObject(std::move(mo));
}

HMETAFILE GetMetaFile(const char* name)
{
    if (!name)
        return 0;
    std::ifstream f(name, std::ios::binary);
    if (!f)
        return 0;
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // Bytes that do not parse give 0 here, and the name is then not stored.
    HMETAFILE h = SetMetaFileBytes(b);
    if (Object* o = object(h, Kind::Metafile))
        o->meta->diskName = name;
    return h;
}

// ---- the reader ----

std::string MetaRecord::text() const
{
    // count is in bytes, at is the index of the word where the text starts.
    std::size_t count = 0, at = 0;
    if (function == META_TEXTOUT) {
        count = params.empty() ? 0 : params[0];
        at = 1;
    } else if (function == META_EXTTEXTOUT) {
        if (params.size() < 4)
            return {};
        count = params[2];
        // With a rectangle, its four words stand between the options and the text.
        at = (params[3] & (ETO_CLIPPED | ETO_OPAQUE)) ? 8 : 4;
    } else {
        return {};
    }
    std::string s;
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t w = at + i / 2;
        // A count larger than the record can hold gives the shorter text that is there, not a read
        // past the end.
        if (w >= params.size())
            break;
        s.push_back(char((params[w] >> ((i % 2) * 8)) & 0xFF));
    }
    return s;
}

// Only reaching META_EOF sets ok. On an early return the listing still has the header and records
// read so far, so callers must test ok before relying on it.
MetaListing ReadMetaRecords(const std::vector<uint8_t>& b)
{
    MetaListing out;
    std::size_t at = 0;
    if (b.size() >= 22 && get32(b, 0) == kPlaceableKey) {
        out.placeable = true;
        at = 22;
    }
    if (b.size() < at + 18)
        return out;
    MetaHeader& h = out.header;
    h.type = get16(b, at);
    h.headerSize = get16(b, at + 2);
    h.version = get16(b, at + 4);
    h.sizeWords = get32(b, at + 6);
    h.objects = get16(b, at + 10);
    h.maxRecordWords = get32(b, at + 12);
    h.parameters = get16(b, at + 16);
    // Type and header size are what identify a metafile here. Version, total size and largest
    // record are passed on as read, without comparing them with the bytes.
    if ((h.type != 1 && h.type != 2) || h.headerSize != 9)
        return out;
    at += 18;
    while (at + 6 <= b.size()) {
        uint32_t size = get32(b, at);
        // A record is at least its own three words; a size of 0 would also keep the loop at the
        // same place for ever. The second test keeps the parameter reads inside b.
        if (size < 3 || at + std::size_t(size) * 2 > b.size())
            return out;
        MetaRecord r;
        r.function = get16(b, at + 4);
        // Parameters start at word 3 of the record, so a size of 4 gives one parameter and a size
        // of 3 none.
        for (uint32_t i = 3; i < size; ++i)
            r.params.push_back(get16(b, at + i * 2));
        at += std::size_t(size) * 2;
        bool eof = r.function == META_EOF;
        out.records.push_back(std::move(r));
        if (eof) {
            // Bytes after the end record are ignored.
            out.ok = true;
            return out;
        }
    }
    return out;
}

// A handle that is no metafile yields no bytes, and so a listing that is not ok.
MetaListing ReadMetaRecords(HMETAFILE h) { return ReadMetaRecords(GetMetaFileBytes(h)); }

std::string MetaFunctionName(uint16_t fn)
{
    switch (fn) {
// Makes the case and its text from the same name. A function missing from the list below comes out
// as its number, 0x00F7 for instance.
#define N(x) \
    case x: return #x;
        N(META_EOF) N(META_SAVEDC) N(META_SETBKMODE) N(META_SETMAPMODE) N(META_SETROP2) N(META_SETPOLYFILLMODE)
        N(META_RESTOREDC) N(META_INVERTREGION) N(META_PAINTREGION) N(META_SELECTCLIPREGION) N(META_SELECTOBJECT)
        N(META_SETTEXTALIGN) N(META_DELETEOBJECT) N(META_SETBKCOLOR) N(META_SETTEXTCOLOR) N(META_SETWINDOWORG)
        N(META_SETWINDOWEXT) N(META_SETVIEWPORTORG) N(META_SETVIEWPORTEXT) N(META_OFFSETWINDOWORG)
        N(META_OFFSETVIEWPORTORG) N(META_LINETO) N(META_MOVETO) N(META_FILLREGION) N(META_CREATEPENINDIRECT)
        N(META_CREATEFONTINDIRECT) N(META_CREATEBRUSHINDIRECT) N(META_POLYGON) N(META_POLYLINE)
        N(META_INTERSECTCLIPRECT) N(META_ELLIPSE) N(META_RECTANGLE) N(META_SETPIXEL) N(META_TEXTOUT)
        N(META_ROUNDRECT) N(META_PATBLT) N(META_CREATEREGION) N(META_ARC) N(META_PIE) N(META_CHORD)
        N(META_EXTTEXTOUT)
#undef N
    default: {
        char buf[16];
        std::snprintf(buf, sizeof buf, "0x%04X", fn);
        return buf;
    }
    }
}

// ---- the player ----

BOOL PlayMetaFile(HDC hdc, HMETAFILE h)
{
    // The whole metafile is read before anything is drawn, so a damaged one leaves the context
    // untouched.
    MetaListing l = ReadMetaRecords(h);
    if (!l.ok || !dcOf(hdc))
        return FALSE;
    std::vector<HGDIOBJ> objects(l.header.objects, 0);
    // Must choose slots exactly as Recorder::addSlot does, since select and delete records refer
    // to objects by slot alone. The table grows if the header announced too few.
    auto addSlot = [&](HGDIOBJ o) {
        for (auto& s : objects)
            if (!s) {
                s = o;
                return;
            }
        objects.push_back(o);
    };
    std::vector<HGDIOBJ> pending;  // deleted while still selected
    const int saved = SaveDC(hdc);
    int depth = 0;  // the metafile's own saves on top of it
    // Points are stored as a count and then x, y pairs, not reversed. Missing words read as 0, and
    // a negative count gives no points.
    auto pts = [](const MetaRecord& r) {
        std::vector<POINT> v;
        int n = r.p(0);
        for (int i = 0; i < n; ++i)
            v.push_back(POINT{r.p(1 + 2 * i), r.p(2 + 2 * i)});
        return v;
    };
    // Low word first. The casts to uint16_t stop a sign from spreading: 0x8000, 0x00FF gives
    // 0x00FF8000, where a negative low word would set all the upper bits.
    auto color = [](const MetaRecord& r, std::size_t at) {
        return COLORREF(uint16_t(r.p(at))) | (COLORREF(uint16_t(r.p(at + 1))) << 16);
    };
    for (const MetaRecord& r : l.records) {
        switch (r.function) {
        case META_SETBKMODE: SetBkMode(hdc, r.p(0)); break;
        case META_SETMAPMODE: SetMapMode(hdc, r.p(0)); break;
        case META_SETROP2: SetROP2(hdc, r.p(0)); break;
        case META_SETPOLYFILLMODE: SetPolyFillMode(hdc, r.p(0)); break;
        case META_SETTEXTALIGN: SetTextAlign(hdc, UINT(uint16_t(r.p(0)))); break;
        case META_SETBKCOLOR: SetBkColor(hdc, color(r, 0)); break;
        case META_SETTEXTCOLOR: SetTextColor(hdc, color(r, 0)); break;
        case META_SETWINDOWORG: SetWindowOrg(hdc, r.p(1), r.p(0)); break;
        case META_SETWINDOWEXT: SetWindowExt(hdc, r.p(1), r.p(0)); break;
        case META_SETVIEWPORTORG: SetViewportOrg(hdc, r.p(1), r.p(0)); break;
        case META_SETVIEWPORTEXT: SetViewportExt(hdc, r.p(1), r.p(0)); break;
        case META_OFFSETWINDOWORG: OffsetWindowOrg(hdc, r.p(1), r.p(0)); break;
        case META_OFFSETVIEWPORTORG: OffsetViewportOrg(hdc, r.p(1), r.p(0)); break;
        case META_SAVEDC:
            if (SaveDC(hdc))
                ++depth;
            break;
        case META_RESTOREDC: {
            // Only the metafile's own saves: restoring the player's (or the caller's) state
            // would keep the metafile's objects selected past the end, where they cannot be freed.
            const int n = saved + depth, p = r.p(0);
            // A negative number counts back from the newest save. With saved = 3 and depth = 2, n
            // is 5: -1 gives level 5, -2 gives level 4, and -3 gives 3, the player's own save,
            // which is refused.
            const int target = p < 0 ? n + p + 1 : p;
            // Restoring a level also drops those above it: going back to level 4 with saved = 3
            // leaves depth 0.
            if (target > saved && target <= n && RestoreDC(hdc, target))
                depth = target - 1 - saved;
            break;
        }
        case META_MOVETO: MoveTo(hdc, r.p(1), r.p(0)); break;
        case META_LINETO: LineTo(hdc, r.p(1), r.p(0)); break;
        case META_RECTANGLE: Rectangle(hdc, r.p(3), r.p(2), r.p(1), r.p(0)); break;
        case META_ELLIPSE: Ellipse(hdc, r.p(3), r.p(2), r.p(1), r.p(0)); break;
        case META_ROUNDRECT: RoundRect(hdc, r.p(5), r.p(4), r.p(3), r.p(2), r.p(1), r.p(0)); break;
        case META_INTERSECTCLIPRECT: IntersectClipRect(hdc, r.p(3), r.p(2), r.p(1), r.p(0)); break;
        case META_ARC: Arc(hdc, r.p(7), r.p(6), r.p(5), r.p(4), r.p(3), r.p(2), r.p(1), r.p(0)); break;
        case META_PIE: Pie(hdc, r.p(7), r.p(6), r.p(5), r.p(4), r.p(3), r.p(2), r.p(1), r.p(0)); break;
        case META_CHORD: Chord(hdc, r.p(7), r.p(6), r.p(5), r.p(4), r.p(3), r.p(2), r.p(1), r.p(0)); break;
        case META_POLYGON: {
            auto v = pts(r);
            Polygon(hdc, v.data(), int(v.size()));
            break;
        }
        case META_POLYLINE: {
            auto v = pts(r);
            Polyline(hdc, v.data(), int(v.size()));
            break;
        }
        // The raster operation is a 32-bit value split into words 0 and 1 like a colour, so the
        // same helper joins it.
        case META_PATBLT: PatBlt(hdc, r.p(5), r.p(4), r.p(3), r.p(2), color(r, 0)); break;
        case META_SETPIXEL: SetPixel(hdc, r.p(3), r.p(2), color(r, 0)); break;
        case META_TEXTOUT: {
            int n = r.p(0);
            std::string s = rt::toUtf8FromFile(r.text());
            // The position follows the text, whose length in words comes from the recorded count
            // and not from the converted string: 3 bytes take 2 words, so y is word 3 and x word
            // 4.
            std::size_t at = 1 + std::size_t(n + 1) / 2;
            TextOut(hdc, r.p(at + 1), r.p(at), s.c_str(), int(s.size()));
            break;
        }
        case META_EXTTEXTOUT: {
            UINT opt = UINT(uint16_t(r.p(3)));
            RECT rc{};
            bool hasRect = (opt & (ETO_CLIPPED | ETO_OPAQUE)) != 0;
            // Recorded as left, top, right, bottom, not in reverse like the arguments of
            // Rectangle.
            if (hasRect)
                rc = RECT{r.p(4), r.p(5), r.p(6), r.p(7)};
            std::string s = rt::toUtf8FromFile(r.text());
            ExtTextOut(hdc, r.p(1), r.p(0), opt, hasRect ? &rc : nullptr, s.c_str(), int(s.size()));
            break;
        }
        case META_CREATEPENINDIRECT: {
            LOGPEN lp{UINT(uint16_t(r.p(0))), POINT{r.p(1), 0}, color(r, 3)};
            addSlot(CreatePenIndirect(&lp));
            break;
        }
        case META_CREATEBRUSHINDIRECT: {
            LOGBRUSH lb{UINT(uint16_t(r.p(0))), color(r, 1), r.p(3)};
            // Styles beyond hatched depend on a pattern that this record does not carry. A solid
            // grey brush is made instead, so that the slot is filled all the same.
            if (lb.lbStyle > BS_HATCHED)
                lb = LOGBRUSH{BS_SOLID, 0x808080, 0};
            addSlot(CreateBrushIndirect(&lb));
            break;
        }
        case META_CREATEFONTINDIRECT: {
            LOGFONT lf;
            lf.lfHeight = r.p(0);
            lf.lfWidth = r.p(1);
            lf.lfEscapement = r.p(2);
            lf.lfOrientation = r.p(3);
            lf.lfWeight = r.p(4);
            // lo and hi undo the packing of two byte fields into one word.
            auto lo = [&](std::size_t i) { return BYTE(uint16_t(r.p(i)) & 0xFF); };
            auto hi = [&](std::size_t i) { return BYTE(uint16_t(r.p(i)) >> 8); };
            lf.lfItalic = lo(5);
            lf.lfUnderline = hi(5);
            lf.lfStrikeOut = lo(6);
            lf.lfCharSet = hi(6);
            lf.lfOutPrecision = lo(7);
            lf.lfClipPrecision = hi(7);
            lf.lfQuality = lo(8);
            lf.lfPitchAndFamily = hi(8);
            // Stops at the end of the record as well, since a face name may be stored with fewer
            // words than LF_FACESIZE needs.
            for (std::size_t i = 0; i + 1 < LF_FACESIZE && 9 + i / 2 < r.params.size(); ++i)
                lf.lfFaceName[i] = char((r.params[9 + i / 2] >> ((i % 2) * 8)) & 0xFF);
            lf.lfFaceName[LF_FACESIZE - 1] = 0;
            addSlot(CreateFontIndirect(&lf));
            break;
        }
        // These objects are not built from their records, but each must still take a slot;
        // otherwise the objects created after it would land one slot too low and the selects would
        // pick the wrong ones.
        case META_CREATEREGION:
        case 0x00F7:  // palette
        case 0x01F9:  // pattern brush
        case 0x0142:  // DIB pattern brush
            addSlot(r.function == META_CREATEREGION ? HGDIOBJ(CreateRectRgn(0, 0, 0, 0))
                                                    : HGDIOBJ(CreateSolidBrush(0x808080)));
            break;
        case META_SELECTOBJECT: {
            std::size_t i = std::size_t(uint16_t(r.p(0)));
            // Selecting a region would change the clipping, and the regions made above are empty,
            // so they only hold their slots.
            if (i < objects.size() && objects[i] && GetObjectType(objects[i]) != OBJ_REGION)
                SelectObject(hdc, objects[i]);
            break;
        }
        case META_DELETEOBJECT: {
            std::size_t i = std::size_t(uint16_t(r.p(0)));
            if (i < objects.size() && objects[i]) {
                // an object still selected goes when the state is restored at the end
                if (!DeleteObject(objects[i]))
                    pending.push_back(objects[i]);
                // The slot is freed even if the object could not be deleted yet, because the
                // recorder freed it at this point and gave it to the next object.
                objects[i] = 0;
            }
            break;
        }
        // Functions without a case are passed over and the rest still plays; META_EOF ends up here
        // too.
        default: break;
        }
    }
    // Must come before the deletions: it selects the caller's objects back, which releases those
    // of the metafile, and drops any saves the metafile left open.
    RestoreDC(hdc, saved);
    // What is still in the table was never deleted by the metafile itself.
    for (HGDIOBJ o : objects)
        if (o)
            DeleteObject(o);
    for (HGDIOBJ o : pending)
        DeleteObject(o);
    return TRUE;
}

// ---- placeable files ----

std::vector<uint8_t> PlaceableHeader(int left, int top, int right, int bottom, int unitsPerInch)
{
    std::vector<uint8_t> b;
    put32(b, kPlaceableKey);
    put16(b, 0);
    put16(b, uint16_t(int16_t(left)));
    put16(b, uint16_t(int16_t(top)));
    put16(b, uint16_t(int16_t(right)));
    put16(b, uint16_t(int16_t(bottom)));
    put16(b, uint16_t(unitsPerInch));
    put32(b, 0);
    // Comes last because it covers the 20 bytes before it. For the box 0, 0, 100, 50 at 96 units
    // per inch the key's words give 0x5711, and with 0x64, 0x32 and 0x60 the sum is 0x5727.
    uint16_t sum = 0;
    for (std::size_t i = 0; i < 20; i += 2)
        sum ^= get16(b, i);
    put16(b, sum);
    return b;
}

// Changes type 2 to 1 in place and leaves anything else as it is. header must point at the
// metafile's own header, not at a placeable one.
void MarkAsMemoryMetaFile(void* header, std::size_t n)
{
    auto* b = static_cast<uint8_t*>(header);
    if (n >= 2 && b[0] == 2 && b[1] == 0)
        b[0] = 1;
}

// wmf goes in unchanged behind the new header, so it should start with its own 18-byte header and
// not with another placeable one.
std::vector<uint8_t> MakePlaceable(const std::vector<uint8_t>& wmf, int left, int top, int right, int bottom,
                                   int unitsPerInch)
{
    std::vector<uint8_t> b = PlaceableHeader(left, top, right, bottom, unitsPerInch);
    b.insert(b.end(), wmf.begin(), wmf.end());
    // 22 is the length of the placeable header. For an empty wmf the remaining size is 0 and
    // nothing is touched.
    MarkAsMemoryMetaFile(b.data() + 22, b.size() - 22);
    return b;
}

bool WritePlaceableMetaFile(const std::string& path, const std::vector<uint8_t>& wmf, int left, int top, int right,
                            int bottom, int unitsPerInch)
{
    std::vector<uint8_t> b = MakePlaceable(wmf, left, top, right, bottom, unitsPerInch);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    return bool(f);
}

// Answers an image in every case: at least 1 by 1 pixel, and plain white when the metafile cannot
// be read.
QImage RenderMetaFile(HMETAFILE h, int width, int height)
{
    QImage image(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    image.fill(Qt::white);
    MetaListing l = ReadMetaRecords(h);
    if (!l.ok)
        return image;
    HDC dc = CreateImageDC(&image);
    // The extents count only in a mode that lets them be set, so the mode comes first. One unit is
    // one pixel until the metafile sets its own window: with a window 1000 wide and an image 200
    // wide, x = 500 lands on pixel 100.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExt(dc, width, height);
    SetViewportExt(dc, width, height);
    PlayMetaFile(dc, h);
    // The context draws into image through a pointer, so it is deleted before the image is handed
    // out.
    DeleteDC(dc);
    return image;
}
