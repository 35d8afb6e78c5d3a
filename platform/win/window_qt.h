// The Qt side of windows: binding Qt widgets to window handles, and the widgets behind handles.
// Only platform/ and tests include this.
#pragma once

#include "platform/win/window.h"

#include <QImage>

class QWidget;
class QMenu;
class QMenuBar;

namespace win {

struct BindOptions {
    // The widget that stands for the window's outer frame (geometry, showing, closing); the
    // client widget itself when null. An MDI child's frame is its QMdiSubWindow.
    QWidget* frame = nullptr;
    // Give the window a backing image that the client widget shows (GetDC, WM_PAINT).
    bool surface = false;
    // Queue mouse and key input (true) or send it at once and let the widget handle what the
    // procedure passes on to DefWindowProc (false: Qt controls such as the grid or an edit).
    bool queuedInput = false;
    // Translate mouse and key input at all (a frame leaves that to its children).
    bool input = true;
    // The parent window (0: a top-level window).
    HWND parent = 0;
};

// Makes a window of an existing widget. The window takes no ownership of the widget until
// DestroyWindow, which deletes the frame widget (or the client widget when there is none).
// WM_CREATE is sent before it returns.
HWND BindWidget(QWidget* client, WNDPROC proc, const BindOptions& options);
// The handle of a widget that is a window's client or frame, 0 for others.
HWND WindowOfWidget(const QWidget* widget);
QWidget* ClientWidget(HWND hwnd);
QWidget* FrameWidget(HWND hwnd);
// The backing image (nullptr for a window without one).
QImage* WindowImage(HWND hwnd);
// Makes the window's widget show its backing image again.
void UpdateSurface(HWND hwnd);

// The Qt objects behind a menu handle (nullptr for the other kind or no menu).
QMenu* PopupOf(HMENU menu);

// Windows virtual-key code of a Qt key (0 when there is none).
WORD VirtualKeyOfQtKey(int qtKey, bool keypad);

}  // namespace win
