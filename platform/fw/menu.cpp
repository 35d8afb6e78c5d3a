/*
 * Keeps a tree of menu and item objects in step with the platform's menu handles, so that an id
 * from a click or accelerator leads to an action. A template is turned into this tree by addFrom,
 * which recurses into pop-ups. Items point back to their menu and pop-ups to their parent item;
 * accelerator work climbs these links to the root, whose window receives the keys. Keys set before
 * a window is bound are therefore installed by SetOwner.
 */
#include "platform/fw/menu.h"

#include "platform/fw/twindow.h"
#include "platform/res/resource.h"
#include "platform/win/menu.h"
#include "platform/win/window.h"

namespace fw {

namespace {

TMenu* rootOf(TMenu* m)
{
    // Stops at a menu without a parent item, or whose parent item was detached from its menu. Null
    // in gives null out.
    while (m && m->oParentItem && m->oParentItem->oMenu)
        m = m->oParentItem->oMenu;
    return m;
}

}  // namespace

// ---- TMenuItem --------------------------------------------------------------------------

void TMenuItem::SetAccelerator(BYTE nMod, WORD nKey)
{
    nAccelMod = BYTE(nMod & (FSHIFT | FCONTROL | FALT));
    nAccelKey = nKey;
    if (TMenu* root = rootOf(oMenu))
        root->InstallAccelerators();
}

void TMenuItem::Enable()
{
    lActive = true;
    if (oMenu)
        EnableMenuItem(oMenu->hMenu, UINT(nId), MF_BYCOMMAND | MF_ENABLED);
}

void TMenuItem::Disable()
{
    lActive = false;
    if (oMenu)
        EnableMenuItem(oMenu->hMenu, UINT(nId), MF_BYCOMMAND | MF_GRAYED | MF_DISABLED);
}

void TMenuItem::SetCheck(bool lOn)
{
    lChecked = lOn;
    if (oMenu)
        CheckMenuItem(oMenu->hMenu, UINT(nId), MF_BYCOMMAND | (lOn ? MF_CHECKED : MF_UNCHECKED));
}

void TMenuItem::Run()
{
    // Calls through a local value, so the action may replace this item's bAction while it runs.
    rt::Value action = bAction;
    action();
}

// ---- TMenu ----------------------------------------------------------------------------------

std::shared_ptr<TMenu> TMenu::New(bool lPopup)
{
    auto m = std::make_shared<TMenu>();
    m->lPopup = lPopup;
    m->hMenu = lPopup ? CreatePopupMenu() : CreateMenu();
    return m;
}

std::shared_ptr<TMenu> TMenu::Resource(const std::string& cName)
{
    if (const res::MenuTemplate* t = res::FindMenu(cName))
        return FromTemplate(*t);
    return New(false);
}

std::shared_ptr<TMenu> TMenu::FromTemplate(const res::MenuTemplate& tmpl)
{
    auto m = New(false);
    for (auto& item : tmpl.items)
        m->addFrom(item);
    return m;
}

void TMenu::addFrom(const res::MenuItem& item)
{
    if (item.separator) {
        AddSeparator();
        return;
    }
    // Returns before the grayed and checked tests, which therefore apply to plain items alone.
    if (item.popup) {
        auto sub = AddPopup(item.caption);
        for (auto& child : item.items)
            sub->addFrom(child);
        return;
    }
    auto it = AddItem(item.caption, item.id);
    if (item.grayed)
        it->Disable();
    if (item.checked)
        it->SetCheck(true);
}

TMenu::~TMenu()
{
    // Pop-ups belong to their parent's menu handle; only a root frees the tree.
    if (!oParentItem && hMenu && IsMenu(hMenu))
        DestroyMenu(hMenu);
}

std::shared_ptr<TMenuItem> TMenu::GetMenuItem(int nId) const
{
    // A match at this level wins over one inside a pop-up. Separators and pop-up entries are
    // passed over, since their nId stays 0 and would answer a search for 0.
    for (auto& it : aItems)
        if (!it->lSeparator && !it->oSubMenu && it->nId == nId)
            return it;
    for (auto& it : aItems)
        if (it->oSubMenu)
            if (auto found = it->oSubMenu->GetMenuItem(nId))
                return found;
    return nullptr;
}

std::shared_ptr<TMenu> TMenu::GetPopup(int n) const
{
    if (n < 0 || std::size_t(n) >= aItems.size())
        return nullptr;
    return aItems[std::size_t(n)]->oSubMenu;
}

std::shared_ptr<TMenuItem> TMenu::AddItem(const std::string& cPrompt, int nId, rt::Value bAction,
                                          const std::string& cMsg)
{
    auto it = std::make_shared<TMenuItem>();
    it->nId = nId;
    it->cPrompt = cPrompt;
    it->cMsg = cMsg;
    it->bAction = std::move(bAction);
    it->oMenu = this;
    // Appending to the handle and to aItems in the same call keeps an item's index equal to its
    // menu position, which DelItem relies on.
    AppendMenu(hMenu, MF_STRING, UINT(nId), cPrompt);
    aItems.push_back(it);
    return it;
}

std::shared_ptr<TMenuItem> TMenu::AddSeparator()
{
    auto it = std::make_shared<TMenuItem>();
    it->lSeparator = true;
    it->oMenu = this;
    AppendMenu(hMenu, MF_SEPARATOR, 0, {});
    aItems.push_back(it);
    return it;
}

std::shared_ptr<TMenu> TMenu::AddPopup(const std::string& cPrompt)
{
    auto sub = New(true);
    auto it = std::make_shared<TMenuItem>();
    it->cPrompt = cPrompt;
    it->oMenu = this;
    it->oSubMenu = sub;
    // This link lets rootOf climb out of the pop-up and keeps the pop-up's destructor from
    // destroying a handle its parent owns.
    sub->oParentItem = it.get();
    AppendMenu(hMenu, MF_POPUP, sub->hMenu, cPrompt);
    aItems.push_back(it);
    return sub;
}

bool TMenu::DelItem(int nId)
{
    for (std::size_t i = 0; i < aItems.size(); ++i) {
        auto& it = aItems[i];
        if (!it->lSeparator && !it->oSubMenu && it->nId == nId) {
            DeleteMenu(hMenu, UINT(i), MF_BYPOSITION);
            TMenu* root = rootOf(this);
            if (it->nAccelKey && root && root->oWnd && root->oWnd->hWnd)
                RemoveAccelerator(root->oWnd->hWnd, it->nAccelMod, it->nAccelKey);
            // A caller may still hold the item, so its back pointer is cleared before the list
            // lets go of it.
            it->oMenu = nullptr;
            aItems.erase(aItems.begin() + std::ptrdiff_t(i));
            return true;
        }
    }
    for (auto& it : aItems)
        if (it->oSubMenu && it->oSubMenu->DelItem(nId))
            return true;
    return false;
}

bool TMenu::Command(int nId)
{
    // The local shared pointer keeps the item alive even if its action deletes it from the menu. A
    // disabled item still gives true: the id was found, but nothing ran.
    auto it = GetMenuItem(nId);
    if (!it)
        return false;
    if (it->lActive)
        it->Run();
    return true;
}

void TMenu::SetOwner(TWindow* owner)
{
    oWnd = owner;
    InstallAccelerators();
}

void TMenu::InstallAccelerators()
{
    TMenu* root = rootOf(this);
    if (root != this) {
        root->InstallAccelerators();
        return;
    }
    if (!oWnd || !oWnd->hWnd)
        return;
    // SetAccelerator(FALT, 'X') on item 199 is installed as FVIRTKEY | FALT, 'X', 199. Entries
    // with key 0, separators among them, are skipped.
    struct Walk {
        static void run(const TMenu& m, HWND owner)
        {
            for (auto& it : m.aItems) {
                if (it->oSubMenu)
                    run(*it->oSubMenu, owner);
                else if (it->nAccelKey)
                    AddAccelerator(owner, BYTE(FVIRTKEY | it->nAccelMod), it->nAccelKey, WORD(it->nId));
            }
        }
    };
    Walk::run(*this, oWnd->hWnd);
}

}  // namespace fw
