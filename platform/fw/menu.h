// Menus of the window class library: TMenu over a menu bar or pop-up, TMenuItem per item.
//
//   auto menu = fw::TMenu::Resource("haupt_menu");   // from the resource library
//   auto item = menu->GetMenuItem(199);
//   item->SetMsg("Programm beenden");
//   item->SetAction(rt::Value::block([] { ... }));
//   item->SetAccelerator(FALT, 'X');                 // FCONTROL, FSHIFT, FALT | virtual key
//   item->Enable(); item->Disable(); item->SetCheck(true);
//   menu->GetPopup(0)->AddSeparator(); menu->GetPopup(0)->AddItem("&1 a.zgr", 180, action, msg);
//   menu->DelItem(180);
//
// A chosen item (click or accelerator) evaluates its action with no arguments. The menu of
// a frame is given in FrameArgs::oMenu (or TMdiFrame::SetMenu).
#pragma once

#include "platform/rt/value.h"
#include "platform/win/wintypes.h"

#include <memory>
#include <string>
#include <vector>

namespace res {
struct MenuItem;
struct MenuTemplate;
}  // namespace res

namespace fw {

class TMenu;
class TWindow;

class TMenuItem : public rt::Object {
public:
    int nId = 0;
    std::string cPrompt;  // caption with "&" (and the accelerator text after a tab)
    std::string cMsg;     // status text shown while the item is highlighted
    rt::Value bAction;
    bool lActive = true;   // enabled
    bool lChecked = false;
    bool lSeparator = false;
    BYTE nAccelMod = 0;  // FCONTROL, FSHIFT, FALT (0: no accelerator)
    WORD nAccelKey = 0;  // virtual key
    TMenu* oMenu = nullptr;             // the menu that holds this item
    std::shared_ptr<TMenu> oSubMenu;   // for a pop-up

    void SetMsg(const std::string& cText) { cMsg = cText; }
    void SetAction(rt::Value action) { bAction = std::move(action); }
    void SetAccelerator(BYTE nMod, WORD nKey);
    void Enable();
    void Disable();  // disabled and grey
    void SetCheck(bool lOn);
    void Check() { SetCheck(true); }
    void UnCheck() { SetCheck(false); }
    // Runs the action (as a click does).
    void Run();
};

class TMenu : public rt::Object {
public:
    // lPopup false: a menu bar.
    static std::shared_ptr<TMenu> New(bool lPopup = false);
    // The menu built from the resource library's menu of that name; an empty menu bar when
    // the library has none.
    static std::shared_ptr<TMenu> Resource(const std::string& cName);
    static std::shared_ptr<TMenu> FromTemplate(const res::MenuTemplate& tmpl);
    ~TMenu() override;

    HMENU hMenu = 0;
    bool lPopup = false;
    TWindow* oWnd = nullptr;  // owner window (of the menu bar)
    std::vector<std::shared_ptr<TMenuItem>> aItems;
    TMenuItem* oParentItem = nullptr;

    // The item with this id anywhere in the menu tree, nullptr when there is none.
    std::shared_ptr<TMenuItem> GetMenuItem(int nId) const;
    // The pop-up at 0-based position n of this menu.
    std::shared_ptr<TMenu> GetPopup(int n) const;
    int Count() const { return int(aItems.size()); }

    std::shared_ptr<TMenuItem> AddItem(const std::string& cPrompt, int nId, rt::Value bAction = {},
                                       const std::string& cMsg = {});
    std::shared_ptr<TMenuItem> AddSeparator();
    std::shared_ptr<TMenu> AddPopup(const std::string& cPrompt);
    // Removes the item with this id from this menu or one of its pop-ups.
    bool DelItem(int nId);

    // A chosen command: runs the action of that item (false when none has the id).
    bool Command(int nId);
    // Binds the menu bar to a window: the owner of its commands and accelerators.
    void SetOwner(TWindow* owner);
    // The accelerators of the whole tree go to the owner window (called by SetOwner and by
    // SetAccelerator).
    void InstallAccelerators();

private:
    void addFrom(const res::MenuItem& item);
};

}  // namespace fw
