// The sheet commands: clipboard, delete, lines, filters, value axes, select all.
#include "sheet/ttab.h"
#include "sheet/sheetui.h"

void TTab::ENTFERNEN() {}
void TTab::COPY(bool) {}
void TTab::INSERT() {}
void TTab::DEL_ZEILE() {}
void TTab::DEL_SPALTE() {}
void TTab::INS_ZEILE() {}
void TTab::INS_SPALTE() {}
void TTab::FILTEIN() {}
void TTab::FILTAUS() {}
void TTab::ZFORMAT() {}
void TTab::MARK_ALL() {}
int TTab::CH_ROW_COL(const std::string&) { return 0; }
void TTab::YZUWEISEN() {}
