// Import of tab-separated text and dBASE III tables into the data sheet.
//
// Text (files, the clipboard, DDE data) is read by readTextTable (textreader.h): item j of
// line i goes to cell (start row + i, start column + j). Paste and DDE data are read raw; a
// file that the load command opens is read with its quoted items.
//
// A dBASE table goes to the sheet from (1, 1) on: the field names in row 1 from column 2, the
// record numbers ("1:", "2:" ...) in column 1 from row 2, field f of record r in (r + 1, f + 1).
// A numeric field that holds no number (blank, NULL, asterisks for a value too wide for it, any
// other text) leaves its cell empty; TAB and line breaks in a text become blanks, as a cell
// holds one line. A file that is no dBASE table, one that ends before its last record, a field
// of a kind that cannot be read and texts in a code page that cannot be read are refused with
// their own message (see table.h).
//
// Both importers refuse data of more than 32 columns or 512 rows before they change anything,
// write every cell through the sheet's typed write and show the progress dialog "Daten
// importieren" while they fill the cells. Its "&Abbruch" button stops the import: the rows read
// so far stay and a message says how many they are. Neither importer sets the modified flag or
// reports a change; the callers do. An import that replaces the data keeps the sheet's
// orientation, as the chart and the menu keep theirs.
//
// importText and importDbf answer what happened and show no message; IMPORT_TXT and IMPORT_DBF
// show the message of the answer (importMessage), as the commands that call them need.
#pragma once

#include <string>

#include "platform/rt/files.h"
#include "sheet/textreader.h"

class TTab;

// Item end codes of GETFILITEM.
enum : int {
    ITEM_END = 0,     // NUL, or the end of the file
    ITEM_TAB = 9,
    ITEM_LINE = 13,   // CR LF, LF, CR or CR CR LF
    ITEM_EOF = 26,    // Ctrl-Z
    ITEM_CUT = 256,   // 128 bytes without a delimiter
};
// What an import did.
struct ImportResult {
    enum Status {
        Done,             // the cells were written
        Cancelled,        // the cells of `count` rows were written, then the user stopped
        NotOpened,        // a text file that cannot be opened: no message
        TooManyCols,      // `count` columns asked for
        TooManyRows,      // `count` rows asked for
        NotText,          // "Dateiformat ist ungültig."
        ItemTooLong,
        NotFound,         // dBASE: no such file
        InUse,            // dBASE: it cannot be opened
        NoTable,
        CutTable,
        UnreadableField,  // `detail`: the field's name and kind
        UnreadableText,   // `detail`: the code page the table declares
    };
    Status status = Done;
    long count = 0;
    std::string detail;
    // The cells were written (the sheet changed).
    bool written() const { return status == Done || status == Cancelled; }
};

// The message of a result ("" for Done and NotOpened), shown titled "Achtung!".
std::string importMessage(const ImportResult& result);

// The text import; the sheet is unchanged unless the result is written().
ImportResult importText(TTab& tab, const std::string& fileName, int startRow, int startCol, bool replace,
                        TextRules rules);
// The dBASE import, to (1, 1) on; opens the table for reading only.
ImportResult importDbf(TTab& tab, const std::string& fileName, bool replace = true);

// Answers true when the cells were written (also after a cancel), false when the file could not
// be opened or was refused (the sheet is then unchanged); shows the result's message.
bool IMPORT_TXT(TTab& tab, const std::string& fileName, int startRow, int startCol, bool replace = true,
                TextRules rules = TextRules::Raw);
// The start cell is not used: a table always goes to (1, 1).
bool IMPORT_DBF(TTab& tab, const std::string& fileName, int startRow = 1, int startCol = 1, bool replace = true);

// True when the import fits; otherwise the size message ("Achtung!") and false.
bool CHECK_SIZE(long cols, long rows);

// The count pass of raw text: columns (1 + the most TABs in one line) and rows (lines); both -1
// when the file cannot be opened.
void GETEXCELFO(const std::string& fileName, long& cols, long& rows);

// The next raw item from an open file whose position stands at the item's first byte; leaves
// the position at the next item. Bytes as they are in the file.
void GETFILITEM(rt::File& file, std::string& item, int& code);

// The clipboard's text in a new temporary file; "" when the clipboard holds no text. The caller
// has opened the clipboard and deletes the file after use.
std::string CLPTXT2FIL();

// The item reader on bytes in memory, from pos: the item, its code and the start of the next
// item. `end` is where the data stop (the first NUL or Ctrl-Z, or the size).
std::size_t nextTextItem(const char* data, std::size_t end, std::size_t pos, std::string& item, int& code);
