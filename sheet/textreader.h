// The reader of tab-separated text: a file's bytes -> the rows and items that go to the sheet.
//
// One reader serves the load command, paste and DDE; it shows nothing and changes nothing, so
// the callers decide what a refusal tells the user (sheet/import.h).
//
// - Items are separated by TAB; a line ends with CR LF, LF, CR or CR CR LF (rt::lineEndLength).
//   The data end at the first NUL or Ctrl-Z byte or at the end of the file; a last line without
//   a line end counts as a line. A UTF-8 byte-order mark at the start is no data.
// - Raw (paste, DDE): every byte between the delimiters is the item, quotes included.
// - Quoted (the load command): an item that starts with a double quote and is closed by one
//   right before a delimiter is a quoted text: it may hold TAB and line breaks (each of them
//   becomes a blank, as a cell holds one line), a doubled quote or a backslashed one (as R
//   writes it) stands for one quote, and "" is the empty item. An item that starts with a
//   quote but is not closed so is read raw. A file that starts with a UTF-16 byte-order mark is
//   read as UTF-16; a file whose first line holds a NUL byte with data behind it (UTF-16
//   without a mark, UTF-32, a binary file) is no text.
// - An item holds at most IMPORT_ITEM_MAX bytes of its source: the rest of a longer one is
//   dropped, so the items after it keep their cells (a UTF-8 character cut there is dropped
//   with it). An item longer than the whole sheet can hold (IMPORT_MAX_ROWS x IMPORT_MAX_COLS x
//   IMPORT_ITEM_MAX bytes) refuses the file as soon as it is seen.
// - Each line is UTF-8 (valid UTF-8 with a multi-byte sequence) or single-byte text of its own;
//   the single-byte lines share one code page, Windows-1252 unless DOS 850 reads clearly better.
//
// The file is read in blocks; the items are held only while the count fits the sheet, so the
// memory is bounded by the sheet's own size whatever the file's size.
#pragma once

#include <string>
#include <string_view>
#include <vector>

constexpr int IMPORT_MAX_COLS = 32;
constexpr int IMPORT_MAX_ROWS = 512;
constexpr int IMPORT_ITEM_MAX = 128;

enum class TextRules {
    Raw,     // paste and DDE data
    Quoted,  // a file that the load command opens
};

struct TextTable {
    enum Status {
        Ok,
        NotOpened,    // the file cannot be opened
        NotText,      // binary data or broken UTF-16
        ItemTooLong,  // an item longer than the sheet can hold
    };
    Status status = Ok;
    long cols = 0;  // 1 + the most delimiters in one line
    long rows = 0;
    // The items as UTF-8 text, line by line, when the count fits maxCols x maxRows.
    bool kept = false;
    std::size_t lines() const { return lineEnd.size(); }
    std::size_t items(std::size_t line) const { return lineEnd[line] - (line ? lineEnd[line - 1] : 0); }
    std::string_view item(std::size_t line, std::size_t k) const
    {
        const std::size_t i = (line ? lineEnd[line - 1] : 0) + k;
        const std::size_t from = i ? itemEnd[i - 1] : 0;
        return std::string_view(text).substr(from, itemEnd[i] - from);
    }
    std::vector<std::vector<std::string>> cells() const;

    std::string text;                    // the items one after the other
    std::vector<std::size_t> itemEnd;    // where each item ends in text
    std::vector<std::size_t> lineEnd;    // the count of items up to each line's end
};

// Reads the file by the rules; keeps its items when they fit maxCols x maxRows (0: count only).
TextTable readTextTable(const std::string& fileName, TextRules rules, long maxCols = 0, long maxRows = 0);
