// Import of tab-separated text and dBASE III tables into the data sheet.
//
// Text format (files, the clipboard, DDE data): items separated by TAB; a line ends with CR LF,
// LF or CR; the data end at the first NUL or Ctrl-Z byte or at the end of the file, and a last
// line without a line end counts as a line. A UTF-8 byte-order mark at the start is no data.
// Item j of line i goes to cell (start row + i, start column + j). An item holds at most 128
// bytes; a longer one is cut to its first 128 bytes (a UTF-8 character cut there is dropped) and
// the rest of it is dropped, so the items after it keep their cells. Each line is UTF-8 or
// single-byte text of its own (see encoding.h). The size check counts the file block by block
// before anything is held in memory.
//
// A dBASE table goes to the sheet from (1, 1) on: the field names in row 1 from column 2, the
// record numbers ("1:", "2:" ...) in column 1 from row 2, field f of record r in (r + 1, f + 1).
// A numeric field that holds no number (blank, NULL, asterisks for a value too wide for it)
// leaves its cell empty. A file that is no dBASE table, or one that ends before its last
// record, is refused with its own message.
//
// Both importers refuse data of more than 32 columns or 512 rows (CHECK_SIZE) before they change
// anything, write every cell through the sheet's typed write and show the progress dialog
// "Daten importieren" while they fill the cells. Its "&Abbruch" button stops the import: the rows
// read so far stay and a message says how many they are. Neither importer sets the modified flag
// or reports a change; the callers do. An import that replaces the data keeps the sheet's
// orientation, as the chart and the menu keep theirs.
#pragma once

#include <string>

#include "platform/rt/files.h"

class TTab;

// Item end codes of GETFILITEM.
enum : int {
    ITEM_END = 0,     // NUL, or the end of the file
    ITEM_TAB = 9,
    ITEM_LINE = 13,   // CR LF, LF or CR
    ITEM_EOF = 26,    // Ctrl-Z
    ITEM_CUT = 256,   // 128 bytes without a delimiter
};
constexpr int IMPORT_MAX_COLS = 32;
constexpr int IMPORT_MAX_ROWS = 512;
constexpr int IMPORT_ITEM_MAX = 128;

// The most rows and columns a sheet may use: a document stores the grid's line numbers in 16
// bits, so a sheet beyond them could be saved but never read again.
constexpr int SHEET_MAX_LINES = 32767;
// The message for a sheet that would use that many rows and columns ("Das Datenblatt darf
// maximal 32767 Zeilen haben. (n)"); "" when it fits.
std::string SheetTooLarge(long nRows, long nCols);

// Answers true when the cells were written (also after a cancel), false when the file could not
// be opened or was too large (the sheet is then unchanged).
bool IMPORT_TXT(TTab& tab, const std::string& fileName, int startRow, int startCol, bool replace = true);
// The start cell is not used: a table always goes to (1, 1). Opens the table for reading only.
bool IMPORT_DBF(TTab& tab, const std::string& fileName, int startRow = 1, int startCol = 1, bool replace = true);

// True when the import fits; otherwise the size message ("Achtung!") and false.
bool CHECK_SIZE(long cols, long rows);

// The count pass: columns (1 + the most TABs in one line) and rows (lines); both -1 when the
// file cannot be opened.
void GETEXCELFO(const std::string& fileName, long& cols, long& rows);

// The next item from an open file whose position stands at the item's first byte; leaves the
// position at the next item. Bytes as they are in the file.
void GETFILITEM(rt::File& file, std::string& item, int& code);

// The clipboard's text in a new temporary file; "" when the clipboard holds no text. The caller
// has opened the clipboard and deletes the file after use.
std::string CLPTXT2FIL();

// The item reader on bytes in memory, from pos: the item, its code and the start of the next
// item. `end` is where the data stop (the first NUL or Ctrl-Z, or the size).
std::size_t nextTextItem(const char* data, std::size_t end, std::size_t pos, std::string& item, int& code);
