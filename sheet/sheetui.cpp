// The sheet's ties to the window class library (see sheetui.h).
#include "sheet/sheetui.h"

namespace sheetui {

std::shared_ptr<TMdiChild> CreateSheetWindow(TMdiFrame*, TTab*, int& w, int& h)
{
    w = 60;
    h = 60;
    return nullptr;
}
TWindow* SheetWindowAsParent(TMdiChild*) { return nullptr; }
void ShowSheetWindow(TMdiChild*) {}

int DialogLoeschen() { return 0; }
int DialogRowCol(const std::string&, int&) { return 0; }
int DialogYAchse(int&) { return 0; }
int DialogZFormat(int&, int&, int&) { return 0; }
void Warn(const std::string&, const std::string&) {}

void ClipOpen(TClipboard*) {}
void ClipClose(TClipboard*) {}
void ClipSetText(TClipboard*, const std::string&) {}
std::optional<std::string> ClipTextBlock() { return std::nullopt; }

namespace {
struct NullMeter : Meter {
    void SetTotal(long) override {}
    void Set(long) override {}
    void Pump() override {}
    bool Cancelled() const override { return false; }
};
}  // namespace

void RunMeter(const std::string&, const std::string&, const std::function<void(Meter&)>& action)
{
    NullMeter m;
    action(m);
}

}  // namespace sheetui
