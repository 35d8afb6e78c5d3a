// The Qt side of the graphics interface: device contexts on Qt paint devices, and the images
// behind bitmaps and fonts. Only platform/ (the window layer, the clipboard, the printer) and
// tests include this; the system's own code reaches the same contexts through gdi.h.
#pragma once

#include "platform/win/gdi/gdi.h"

#include <QFont>
#include <QImage>
#include <QRegion>
#include <functional>
#include <memory>

class QPrinter;

// A device context that draws into *image (a window's backing image or any other image).
// The image is not owned: it must outlive the context, or its painter must be given up with
// GdiReleaseImage first. The context starts in MM_TEXT with the stock objects; onDraw, when
// given, is called after each drawing operation (a window asks for its repaint there, once
// until its widget paints; it must be cheap: a chart calls it some ten thousand times per
// drawing). While *quiet holds true, onDraw is not called (a window that has asked for its
// repaint already).
// DeleteDC ends the context. Several contexts may draw into one image at the same time.
HDC CreateImageDC(QImage* image, std::function<void()> onDraw = {}, std::shared_ptr<const bool> quiet = {});
// Gives up the painter that contexts on *image hold, so that the image may be resized or
// replaced; contexts on it take a new painter on their next drawing.
void GdiReleaseImage(QImage* image);
// Writes out what contexts on *image have drawn but not yet written, before the image is read
// while they may still draw (a window's paint).
void GdiFlushImage(const QImage* image);
// Limits drawing of an image or printer context to a device region (a paint's update area);
// an empty region lifts the limit.
void SetDCDeviceClip(HDC hdc, const QRegion& region);

// A printer device context over *printer. With owns true the context deletes the printer
// with DeleteDC. The page size (GetDeviceCaps HORZRES/VERTRES) is the printer's page in
// device pixels; the job starts with StartDoc.
HDC CreatePrinterDC(QPrinter* printer, bool owns);
QPrinter* PrinterOfDC(HDC hdc);

// The image of a bitmap (0 when the handle is no bitmap). The bitmap keeps owning it.
const QImage* BitmapImage(HBITMAP bitmap);
// A new bitmap holding a copy of image.
HBITMAP CreateBitmapFromImage(const QImage& image);

// The Qt font of a font handle at the given pixel height (0: its own), 0 handle: the system font.
QFont FontOfHFONT(HFONT font);

// A metafile's picture drawn into an image of width x height pixels, the metafile's window
// extent scaled to fill it, on a white ground.
QImage RenderMetaFile(HMETAFILE metafile, int width, int height);
