#include "app/menufiles.h"

#include "platform/fw/menu.h"
#include "platform/win/menu.h"
#include "platform/rt/text.h"

#include <algorithm>

std::unique_ptr<TMenuFiles> TMenuFiles::New(std::shared_ptr<fw::TMenu> oMenu, int nWhichPopUp,
                                             const std::vector<std::string>& aNames, int nFirstID,
                                             int nMaxFiles, rt::Value bAction, const std::string& cMsg)
{
    auto o = std::make_unique<TMenuFiles>();
    o->oMenu = std::move(oMenu);
    o->nWhichPopUp = nWhichPopUp;
    o->nFirstID = nFirstID;
    o->nMaxFiles = nMaxFiles;
    o->bAction = std::move(bAction);
    o->cMsg = cMsg;
    if (o->oMenu)
        o->oPopup = o->oMenu->GetPopup(nWhichPopUp);
    // Comes last because Set needs the pop-up, the first id and the message to build the entries.
    o->Set(aNames);
    return o;
}

void TMenuFiles::Set(const std::vector<std::string>& aNew)
{
    if (oPopup) {
        if (aFiles.empty() && !aNew.empty() && !lSeparator_) {
            oPopup->AddSeparator();
            lSeparator_ = true;
        }
        // Must run before aFiles is replaced, as the old length gives the ids to delete: three
        // names from 180 are 180 to 182.
        if (!aFiles.empty()) {
            for (int n = 0; n < int(aFiles.size()); ++n)
                oPopup->DelItem(nFirstID + n);
            if (aNew.empty() && lSeparator_) {
                // The separator is the pop-up's last separator once the entries are gone.
                auto& items = oPopup->aItems;
                for (int i = int(items.size()) - 1; i >= 0; --i) {
                    if (items[i]->lSeparator) {
                        // Position i has to mean the same item in the native menu and in aItems,
                        // so both lose it together.
                        DeleteMenu(oPopup->hMenu, UINT(i), MF_BYPOSITION);
                        items.erase(items.begin() + i);
                        break;
                    }
                }
                lSeparator_ = false;
            }
        }
    }
    aFiles = aNew;
    if (!oPopup)
        return;
    for (int n = 1; n <= int(aFiles.size()); ++n) {
        int id = nFirstID + n - 1;
        // The entry loads whatever name stands at its place when it is chosen.
        auto action = rt::Value::block([this, n] {
            // The block holds this object's address, so the object must outlive the entries; a
            // place past the end of the list does nothing.
            if (n <= int(aFiles.size()))
                bAction(aFiles[n - 1], n);
        });
        // An "&" of the name is shown as it is, not taken as a mnemonic.
        std::string cShown;
        for (char c : rt::Upper(aFiles[n - 1]))
            cShown += c == '&' ? std::string("&&") : std::string(1, c);
        // The second name "a&b.txt" becomes "&2 A&&B.TXT", with the digit as mnemonic.
        oPopup->AddItem("&" + std::to_string(n) + " " + cShown, id, action, cMsg);
    }
}

void TMenuFiles::Insert(const std::string& cName)
{
    // The settings file keeps one name a line: a name with a line break could not come back
    // as itself, so it never joins the list.
    if (cName.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
        return;
    std::vector<std::string> a = aFiles;
    auto it = std::find_if(a.begin(), a.end(), [&](const std::string& s) { return rt::exactEqual(s, cName); });
    if (it != a.end())
        a.erase(it);
    a.insert(a.begin(), cName);
    if (int(a.size()) > nMaxFiles)
        a.resize(nMaxFiles);
    Set(a);
}

void TMenuFiles::Del(const std::string& cName)
{
    auto it = std::find_if(aFiles.begin(), aFiles.end(), [&](const std::string& s) { return rt::exactEqual(s, cName); });
    if (it == aFiles.end())
        return;
    std::vector<std::string> a = aFiles;
    // The offset carries the place over, since an iterator of aFiles is not valid for the copy.
    a.erase(a.begin() + (it - aFiles.begin()));
    Set(a);
}
