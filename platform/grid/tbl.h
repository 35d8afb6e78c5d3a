// The TBL wrappers: one flat function per library export, by window handle, in the program's
// own types (CellAttr, CellRange, texts, edit records). CKTBL16's one-call methods call them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/grid/cellattr.h"
#include "platform/win/wintypes.h"

void TBLCLEAR(HWND h);
void TBLSETSIZE(HWND h, int rows, int cols);
void TBLSETROWS(HWND h, int rows);
void TBLSETCOLS(HWND h, int cols);
int TBLGETCOLS(HWND h);
int TBLGETROWS(HWND h);
void TBLSETFLAG(HWND h, uint32_t flags);
uint32_t TBLGETFLAG(HWND h);
int TBLCURROW(HWND h);
int TBLCURCOL(HWND h);
void TBLSETFCEL(HWND h, int row, int col);
int TBLGETTROW(HWND h);
int TBLGETLCOL(HWND h);
// The two numbers go on in order; the library takes the column first, then the row.
void TBLSETLTOP(HWND h, int a, int b);
bool TBLINEDIT(HWND h);
void TBLSTARTED(HWND h, int row, int col, const std::string& text);
void TBLSRTEDRE(HWND h, int row, int col, const std::string& text);
void TBLENDEDIT(HWND h, bool accept);
void TBLSHOWCEL(HWND h, int row, int col);
CellAttr TBLGCELLAT(HWND h);
void TBLSCELLAT(HWND h, const CellAttr& a);
CellAttr TBLGLABAT(HWND h);
void TBLSLABAT(HWND h, const CellAttr& a);
void TBLSETDCOW(HWND h, int w);
void TBLSETDROH(HWND h, int ht);
void TBLSETCOW(HWND h, int col, int w);
void TBLSETROH(HWND h, int row, int ht);
void TBLINSROW(HWND h, int after, int count);
void TBLINSCOL(HWND h, int after, int count);
void TBLDELROWS(HWND h, int first, int last);
void TBLDELCOLS(HWND h, int first, int last);
// The cell's whole text.
std::string TBLGETTXT(HWND h, int row, int col);
void TBLSETTXT(HWND h, int row, int col, const std::string& text);
void TBLSETRTXT(HWND h, int top, int left, int bottom, int right, const std::string& text);
void TBLSETATTR(HWND h, const CellAttr& a, int row, int col);
CellAttr TBLGETATTR(HWND h, int row, int col);
void TBLSETRATT(HWND h, int top, int left, int bottom, int right, const CellAttr& a);
void TBLSETSATT(HWND h, const CellAttr& a);
void TBLCLRSEL(HWND h);
void TBLSETSEL(HWND h, int top, int left, int bottom, int right);
int TBLGETSESI(HWND h);
// Block 1 of the selection; all zero when there is none.
CellRange TBLGETSEL(HWND h);

// The edit record {row, column, text} behind the long parameter of an edit notification.
EditRecord TBLEDITARG(LPARAM lParam);
// {last row, last column} of the data cells that hold text, each 0 when there is none.
std::pair<int, int> TBLLSTDATA(HWND h);
