// TMenuFiles: the recent-files list, most recent first, shown as numbered entries at the end of
// one pop-up of the main menu. Choosing an entry evaluates bAction with (file name, entry number).
#pragma once

#include "platform/rt/value.h"

#include <memory>
#include <string>
#include <vector>

namespace fw {
class TMenu;
}

class TMenuFiles {
public:
    // Stores its arguments, takes the pop-up and shows the names.
    static std::unique_ptr<TMenuFiles> New(std::shared_ptr<fw::TMenu> oMenu, int nWhichPopUp,
                                           const std::vector<std::string>& aNames, int nFirstID, int nMaxFiles,
                                           rt::Value bAction, const std::string& cMsg = {});

    // Replaces the list and its entries.
    void Set(const std::vector<std::string>& aNew);
    // Puts a name at the top (taken out first where it already stands; the oldest drops out
    // when the list is full). A name with a line break, which the settings file cannot hold,
    // is left out.
    void Insert(const std::string& cName);
    // Removes a name (exact comparison, trailing blanks aside); an unknown name changes nothing.
    void Del(const std::string& cName);

    std::shared_ptr<fw::TMenu> oMenu;
    int nMaxFiles = 9;
    std::shared_ptr<fw::TMenu> oPopup;  // pop-up nWhichPopUp of the main menu
    std::vector<std::string> aFiles;
    int nFirstID = 180;
    int nWhichPopUp = 0;
    rt::Value bAction;
    std::string cMsg;

private:
    bool lSeparator_ = false;
};
