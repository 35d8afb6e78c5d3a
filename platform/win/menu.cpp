// Menus over QMenuBar and QMenu: items are QActions that carry their command id.
#include "platform/win/menu.h"

#include "platform/win/window.h"
#include "platform/win/window_internal.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace {

// One entry of a menu. A separator sets only its flag, a pop-up only sub and a plain item only id,
// so id stays 0 for the first two. flags holds the grey, disabled and checked bits as the
// Windows-level calls see them, and applyState copies them to the action.
struct ItemRec {
    UINT id = 0;
    HMENU sub = 0;
    bool separator = false;
    UINT flags = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED
    // A QPointer turns null when Qt deletes the action, so users test it before touching it.
    QPointer<QAction> action;
};

// A menu bar or a pop-up. bar decides which of qbar and qmenu is set, and with it whether owner or
// parent gives the way up. Handles link the records in both directions: an item's sub points down
// and the pop-up's parent points back up, so whoever changes one side must change the other.
struct MenuRec {
    bool bar = false;
    QPointer<QMenuBar> qbar;
    QPointer<QMenu> qmenu;
    HWND owner = 0;     // menu bars: the window they belong to
    HMENU parent = 0;   // pop-ups: the menu they were appended to
    std::vector<ItemRec> items;

    // The record owns its Qt widget, so removing the handle from the table deletes the bar or
    // pop-up along with the actions parented to it.
    ~MenuRec()
    {
        if (!QCoreApplication::instance())
            return;  // after the application: Qt has let go of its widgets already
        delete qbar.data();
        delete qmenu.data();
    }
};

win::HandleTable<MenuRec>& menus()
{
    // Never destroyed (menus still alive at exit hold Qt widgets).
    static auto* t = new win::HandleTable<MenuRec>(0x0800);
    return *t;
}

MenuRec* Menu(HMENU h) { return menus().get(h); }

// Climbs the parent links until it meets a menu bar and answers that bar's window. The result is 0
// for a pop-up that hangs under no bar or a bar attached to no window. The limit of 64 steps ends
// the walk should the links form a ring.
HWND ownerOf(HMENU h)
{
    for (int guard = 0; h && guard < 64; ++guard) {
        auto* m = Menu(h);
        if (!m)
            return 0;
        if (m->bar)
            return m->owner;
        h = m->parent;
    }
    return 0;
}

// Searches the parent's items for this pop-up. A pop-up without a parent also answers 0, the same
// as one in first place.
int positionInParent(HMENU h)
{
    auto* m = Menu(h);
    if (!m)
        return 0;
    auto* p = Menu(m->parent);
    if (!p)
        return 0;
    for (std::size_t i = 0; i < p->items.size(); ++i)
        if (p->items[i].sub == h)
            return int(i);
    return 0;
}

// Finds an item by command (searching pop-ups) or by position.
struct Found {
    MenuRec* menu = nullptr;
    HMENU hmenu = 0;
    std::size_t index = 0;
};

// By position only the given menu is looked at. By command the plain items of this menu come
// first, then its pop-ups in order, each searched to its full depth, so with a duplicate id the
// item nearest the top of a branch wins. Separators and pop-ups have no command id and are never
// matched that way. The result points into the record and holds only until its items change.
Found findItem(HMENU h, UINT item, UINT flags, int depth = 0)
{
    auto* m = Menu(h);
    if (!m || depth > 32)
        return {};
    if (flags & MF_BYPOSITION) {
        if (item < m->items.size())
            return {m, h, item};
        return {};
    }
    for (std::size_t i = 0; i < m->items.size(); ++i)
        if (!m->items[i].separator && !m->items[i].sub && m->items[i].id == item)
            return {m, h, i};
    for (auto& it : m->items)
        if (it.sub)
            if (auto f = findItem(it.sub, item, flags, depth + 1); f.menu)
                return f;
    return {};
}

// Carries the flags over to the action. Grey and disabled look alike here, since Qt has only one
// disabled state.
void applyState(ItemRec& it)
{
    if (!it.action)
        return;
    it.action->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
    // The action is made checkable only once it needs a mark. Unchecking leaves it checkable and
    // just clears the mark.
    if (it.flags & MF_CHECKED) {
        it.action->setCheckable(true);
        it.action->setChecked(true);
    } else if (it.action->isCheckable()) {
        it.action->setChecked(false);
    }
}

QString qtText(const std::string& text) { return QString::fromStdString(text); }

// Tells the window at the top of the menu chain what is under the mouse. Without an owner nothing
// is sent.
void sendMenuSelect(HMENU h, WORD idOrPopup, WORD flags)
{
    HWND owner = ownerOf(h);
    if (owner)
        SendMessage(owner, WM_MENUSELECT, idOrPopup, MAKELONG(flags, h));
}

// After a pop-up closes: when no other pop-up is open, the menu has been left.
void menuClosedLater(HMENU h)
{
    HWND owner = ownerOf(h);
    // While aboutToHide runs the pop-up is still closing, and a neighbouring one may be about to
    // open, so the test waits for the next turn of the event loop. The owner is looked up
    // beforehand because the menu may be gone by then, and IsWindow checks that the window is
    // still there.
    QTimer::singleShot(0, [owner] {
        if (!QApplication::activePopupWidget() && IsWindow(owner))
            SendMessage(owner, WM_MENUSELECT, 0, MAKELONG(0xFFFF, 0));
    });
}

// The handlers capture the handle and look up the owner when they run, so a pop-up may be filled
// and attached to a window long after this call.
void wirePopup(HMENU h, QMenu* q)
{
    // Sent rather than posted, so the procedure can grey or check items before the pop-up appears.
    QObject::connect(q, &QMenu::aboutToShow, [h] {
        HWND owner = ownerOf(h);
        if (owner)
            SendMessage(owner, WM_INITMENUPOPUP, h, MAKELONG(WORD(positionInParent(h)), 0));
    });
    QObject::connect(q, &QMenu::aboutToHide, [h] { menuClosedLater(h); });
}

// Makes the Qt action for an item that is not yet in the menu's list. insertItem places it in the
// widget and applies its state afterwards.
QAction* makeAction(HMENU h, const ItemRec& it, const std::string& text)
{
    auto* m = Menu(h);
    QWidget* parent = m->bar ? static_cast<QWidget*>(m->qbar.data()) : m->qmenu.data();
    if (it.separator) {
        auto* a = new QAction(parent);
        a->setSeparator(true);
        return a;
    }
    // A pop-up brings its own menuAction, which belongs to the QMenu. It must go away with that
    // QMenu and never be deleted by itself.
    if (it.sub) {
        auto* sub = Menu(it.sub);
        sub->qmenu->setTitle(qtText(text));
        return sub->qmenu->menuAction();
    }
    auto* a = new QAction(qtText(text), parent);
    UINT id = it.id;
    // The command is posted, so it runs when the queue is drained and not inside Qt's menu
    // handling.
    QObject::connect(a, &QAction::triggered, [h, id] {
        if (HWND owner = ownerOf(h))
            PostMessage(owner, WM_COMMAND, WPARAM(id), 0);
    });
    // The state is read from the action at the time of hovering, because the item's flags may have
    // changed since the action was made.
    QObject::connect(a, &QAction::hovered, [h, id, a] {
        WORD f = 0;
        if (!a->isEnabled())
            f |= MF_GRAYED;
        if (a->isChecked())
            f |= MF_CHECKED;
        sendMenuSelect(h, WORD(id), f);
    });
    return a;
}

QWidget* widgetOf(MenuRec* m) { return m->bar ? static_cast<QWidget*>(m->qbar.data()) : m->qmenu.data(); }

// The common path of AppendMenu and InsertMenu. A pop-up is refused when its handle is unknown,
// names a menu bar or is the menu itself, and this is tested before anything is changed.
BOOL insertItem(HMENU h, std::size_t pos, UINT flags, UINT id, const std::string& text)
{
    auto* m = Menu(h);
    if (!m || !widgetOf(m))
        return FALSE;
    ItemRec it;
    it.separator = flags & MF_SEPARATOR;
    if (flags & MF_POPUP) {
        auto* sub = Menu(HMENU(id));
        if (!sub || sub->bar || HMENU(id) == h)
            return FALSE;
        // The back link lets ownerOf find the window from inside the pop-up.
        sub->parent = h;
        it.sub = HMENU(id);
    } else if (!it.separator) {
        it.id = id;
    }
    it.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    it.action = makeAction(h, it, text);
    // A position past the end means append: with 3 items, position 10 becomes 3, before is null,
    // and Qt's insertAction then adds the action last. List and widget thus keep the same order.
    pos = std::min(pos, m->items.size());
    QAction* before = pos < m->items.size() ? m->items[pos].action.data() : nullptr;
    widgetOf(m)->insertAction(before, it.action);
    applyState(it);
    m->items.insert(m->items.begin() + std::ptrdiff_t(pos), it);
    return TRUE;
}

}  // namespace

HMENU CreateMenu()
{
    auto m = std::make_unique<MenuRec>();
    m->bar = true;
    m->qbar = new QMenuBar;
    // Keeps the bar inside the window instead of handing it to a desktop's global menu.
    m->qbar->setNativeMenuBar(false);
    QMenuBar* q = m->qbar;
    HMENU h = menus().add(std::move(m));
    // Reports only the titles of pop-ups. Plain items send their own WM_MENUSELECT from the
    // handler set in makeAction.
    QObject::connect(q, &QMenuBar::hovered, [h](QAction* a) {
        auto* m = Menu(h);
        if (!m)
            return;
        for (auto& it : m->items)
            if (it.action == a && it.sub)
                sendMenuSelect(h, WORD(it.sub), MF_POPUP);
    });
    return h;
}

HMENU CreatePopupMenu()
{
    auto m = std::make_unique<MenuRec>();
    m->qmenu = new QMenu;
    QMenu* q = m->qmenu;
    HMENU h = menus().add(std::move(m));
    wirePopup(h, q);
    return h;
}

// Works from the outside in: detach from the window, unlink from the parent menu, free this
// record, then destroy the pop-ups below it.
BOOL DestroyMenu(HMENU h)
{
    auto* m = Menu(h);
    if (!m)
        return FALSE;
    if (m->bar && m->owner)
        SetMenu(m->owner, 0);
    // The handles are copied first because removing the record frees its item list. By the time a
    // pop-up is destroyed its parent handle finds nothing, so it skips the unlinking step.
    std::vector<HMENU> subs;
    for (auto& it : m->items)
        if (it.sub)
            subs.push_back(it.sub);
    if (auto* p = Menu(m->parent)) {  // a pop-up that is still an item of another menu
        for (auto it = p->items.begin(); it != p->items.end(); ++it)
            if (it->sub == h) {
                p->items.erase(it);
                break;
            }
    }
    menus().remove(h);
    for (HMENU s : subs)
        DestroyMenu(s);
    return TRUE;
}

BOOL IsMenu(HMENU h) { return Menu(h) != nullptr; }

BOOL AppendMenu(HMENU h, UINT flags, UINT id, const std::string& text)
{
    auto* m = Menu(h);
    return m ? insertItem(h, m->items.size(), flags, id, text) : FALSE;
}

// Without MF_BYPOSITION, position is a command id, and the new item goes into whichever pop-up
// holds that command. When the id is not found, the item is appended to h itself.
BOOL InsertMenu(HMENU h, UINT position, UINT flags, UINT id, const std::string& text)
{
    auto* m = Menu(h);
    if (!m)
        return FALSE;
    if (flags & MF_BYPOSITION)
        return insertItem(h, position, flags & ~UINT(MF_BYPOSITION), id, text);
    Found f = findItem(h, position, MF_BYCOMMAND);
    if (!f.menu)
        return AppendMenu(h, flags, id, text);
    return insertItem(f.hmenu, f.index, flags, id, text);
}

// A pop-up can be removed by position only, since the search by command passes over it.
BOOL DeleteMenu(HMENU h, UINT item, UINT flags)
{
    Found f = findItem(h, item, flags);
    if (!f.menu)
        return FALSE;
    // A copy, because the erase below invalidates references into the list.
    ItemRec it = f.menu->items[f.index];
    f.menu->items.erase(f.menu->items.begin() + std::ptrdiff_t(f.index));
    if (it.sub) {
        if (auto* sub = Menu(it.sub)) {
            if (QWidget* w = widgetOf(f.menu); w && it.action)
                w->removeAction(it.action);
            // The item is already out of the list, so the link is cut and DestroyMenu has no
            // parent to search.
            sub->parent = 0;
        }
        DestroyMenu(it.sub);
    } else if (it.action) {
        // Deleting a QAction also takes it out of the widgets that show it.
        delete it.action.data();
    }
    return TRUE;
}

// Replaces only the grey and disabled bits. A grey, checked item given MF_ENABLED answers
// MF_GRAYED and keeps its check mark.
int EnableMenuItem(HMENU h, UINT item, UINT flags)
{
    Found f = findItem(h, item, flags);
    if (!f.menu)
        return -1;
    auto& it = f.menu->items[f.index];
    int old = int(it.flags & (MF_GRAYED | MF_DISABLED));
    it.flags = (it.flags & ~UINT(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    applyState(it);
    return old;
}

// The counterpart of EnableMenuItem for the check bit, which leaves grey and disabled alone.
int CheckMenuItem(HMENU h, UINT item, UINT flags)
{
    Found f = findItem(h, item, flags);
    if (!f.menu)
        return -1;
    auto& it = f.menu->items[f.index];
    int old = int(it.flags & MF_CHECKED);
    it.flags = (it.flags & ~UINT(MF_CHECKED)) | (flags & MF_CHECKED);
    if (it.action && (flags & MF_CHECKED))
        it.action->setCheckable(true);
    applyState(it);
    return old;
}

// Answers from the stored flags, not from the Qt action. A plain enabled, unchecked item gives 0,
// which differs from the -1 for no item.
int GetMenuState(HMENU h, UINT item, UINT flags)
{
    Found f = findItem(h, item, flags);
    if (!f.menu)
        return -1;
    auto& it = f.menu->items[f.index];
    int s = int(it.flags);
    if (it.sub)
        s |= MF_POPUP;
    if (it.separator)
        s |= MF_SEPARATOR;
    return s;
}

// The text lives only in the Qt action. A missing item gives an empty string, as a separator does.
std::string GetMenuString(HMENU h, UINT item, UINT flags)
{
    Found f = findItem(h, item, flags);
    if (!f.menu || !f.menu->items[f.index].action)
        return {};
    return f.menu->items[f.index].action->text().toStdString();
}

HMENU GetSubMenu(HMENU h, int position)
{
    auto* m = Menu(h);
    if (!m || position < 0 || std::size_t(position) >= m->items.size())
        return 0;
    return m->items[std::size_t(position)].sub;
}

int GetMenuItemCount(HMENU h)
{
    auto* m = Menu(h);
    return m ? int(m->items.size()) : -1;
}

// A position out of range answers 0xFFFF too, so this value alone does not prove that a pop-up is
// there.
UINT GetMenuItemID(HMENU h, int position)
{
    auto* m = Menu(h);
    if (!m || position < 0 || std::size_t(position) >= m->items.size())
        return 0xFFFF;
    auto& it = m->items[std::size_t(position)];
    return it.sub ? 0xFFFF : it.separator ? 0 : it.id;
}

// Links window and menu bar in both directions, a bar having one window at a time. A pop-up handle
// is refused before the present menu is touched.
BOOL SetMenu(HWND hwnd, HMENU h)
{
    auto* w = win::detail::Window(hwnd);
    if (!w)
        return FALSE;
    if (h && (!Menu(h) || !Menu(h)->bar))
        return FALSE;
    // The old bar is taken out first because QMainWindow deletes the bar that setMenuBar replaces,
    // while here its menu record still owns it.
    win::detail::DetachMenuOf(hwnd);
    if (!h)
        return TRUE;
    auto* m = Menu(h);
    // A bar that is shown in another window leaves that window first.
    if (m->owner && m->owner != hwnd)
        win::detail::DetachMenuOf(m->owner);
    m->owner = hwnd;
    w->menu = h;
    QWidget* frame = win::FrameWidget(hwnd);
    if (auto* mw = qobject_cast<QMainWindow*>(frame)) {
        mw->setMenuBar(m->qbar);
    } else if (frame) {
        m->qbar->setParent(frame);
        m->qbar->show();
    }
    return TRUE;
}

HMENU GetMenu(HWND hwnd)
{
    auto* w = win::detail::Window(hwnd);
    return w && Menu(w->menu) ? w->menu : 0;
}

BOOL AddAccelerator(HWND owner, BYTE fVirt, WORD key, WORD cmd)
{
    auto* w = win::detail::Window(owner);
    if (!w)
        return FALSE;
    // Entries are compared by key and modifiers only. FCONTROL and FCONTROL with FVIRTKEY name the
    // same accelerator, and a new entry is stored with FVIRTKEY set.
    BYTE mods = BYTE(fVirt & (FSHIFT | FCONTROL | FALT));
    for (auto& a : w->accelerators)
        if (a.key == key && BYTE(a.fVirt & (FSHIFT | FCONTROL | FALT)) == mods) {
            a.cmd = cmd;
            return TRUE;
        }
    w->accelerators.push_back({BYTE(mods | FVIRTKEY), key, cmd});
    return TRUE;
}

BOOL RemoveAccelerator(HWND owner, BYTE fVirt, WORD key)
{
    auto* w = win::detail::Window(owner);
    if (!w)
        return FALSE;
    BYTE mods = BYTE(fVirt & (FSHIFT | FCONTROL | FALT));
    auto& v = w->accelerators;
    auto n = v.size();
    v.erase(std::remove_if(v.begin(), v.end(),
                           [&](auto& a) { return a.key == key && BYTE(a.fVirt & (FSHIFT | FCONTROL | FALT)) == mods; }),
            v.end());
    return v.size() != n;
}

BOOL IsMenuOpen()
{
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!popup)
        return FALSE;
    bool ours = false;
    menus().forEach([&](HMENU, MenuRec& m) { ours = ours || (!m.bar && m.qmenu == popup); });
    return ours ? TRUE : FALSE;
}

namespace win {

QMenu* PopupOf(HMENU h)
{
    auto* m = Menu(h);
    return m && !m->bar ? m->qmenu.data() : nullptr;
}

}  // namespace win

namespace win::detail {

// The answer is -1 both for a window without a menu and for a command its menu does not have.
int MenuCommandState(HWND hwnd, UINT cmd)
{
    HMENU m = GetMenu(hwnd);
    return m ? GetMenuState(m, cmd, MF_BYCOMMAND) : -1;
}

// Clears both ends of the link, the menu's owner and the window's menu, but keeps the menu alive
// for SetMenu to attach again.
void DetachMenuOf(HWND hwnd)
{
    auto* w = Window(hwnd);
    if (!w || !w->menu)
        return;
    if (auto* m = Menu(w->menu)) {
        m->owner = 0;
        if (m->qbar && QCoreApplication::instance()) {
            m->qbar->hide();
            m->qbar->setParent(nullptr);  // the window's layout lets go of it; the menu keeps it
        }
    }
    w->menu = 0;
}

}  // namespace win::detail
