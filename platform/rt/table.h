// dBASE III tables.
//
// Table reads a table through shapelib, opened for reading only. Records are numbered from 1.
// Deleted records are hidden from goTop() and skip(); goTo() positions on any record, as the
// run time's GOTO does, and deleted() tells whether the current one is marked as deleted.
// Character fields are decoded in the code page the table declares (its language driver byte,
// or a ".cpg" file beside it), else by the reading rule of encoding.h, decided for the whole
// table; they keep their trailing blanks. The fields' widths are read from the header itself
// (Clipper's character fields over 255 characters included). FoxPro's binary numbers,
// currency and date-time fields are read; its system fields are not shown. A table is not
// opened when its file holds fewer records than its header promises, when a field is of a kind
// that cannot be read (or may hold NULL), or when its texts are in a code page that cannot be
// read (declared, and not plain ASCII).
//
// TableWriter creates a table and appends records (texts encoded by the writing rule).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/rt/value.h"

namespace rt {

struct FieldInfo {
    std::string name;
    char type = 'C';  // 'C' text, 'N' number, 'D' date, 'L' logical, 'M' memo, 'F' float;
                      // FoxPro: 'I' integer, 'B' double, 'Y' currency, 'T' date-time
    int width = 10;
    int decimals = 0;
};

// The network-error flag: set when a table could not be opened because it is in use.
bool NETERR();
void setNetErr(bool on);

class Table {
public:
    Table() = default;
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // Opens the table read-only and goes to its first visible record. Clears the network-error
    // flag first; false on failure (openError() then holds the errno, kNoTable when the file is
    // no dBASE table, kCut when it ends before its last record, kUnreadableField and
    // kUnreadableText with unreadable() naming the field or the code page).
    bool open(const std::string& path);
    bool isOpen() const { return h_ != nullptr; }
    int openError() const { return openError_; }
    const std::string& unreadable() const { return unreadable_; }
    static constexpr int kNoTable = -1;
    static constexpr int kCut = -2;
    static constexpr int kUnreadableField = -3;
    static constexpr int kUnreadableText = -4;
    void close();

    int fieldCount() const;
    // Highest record number (LASTREC), deleted records included.
    int lastRec() const;
    // Field i (1-based); an empty FieldInfo outside the range.
    FieldInfo field(int i) const;
    std::string fieldName(int i) const { return field(i).name; }
    // 1-based field position of a name (any case), 0 when there is none.
    int fieldPos(const std::string& name) const;

    // Positions on record rec (1..lastRec()); beyond: the end (eof, recNo lastRec()+1).
    void goTo(int rec);
    void goTop();
    void skip(int n = 1);
    int recNo() const { return rec_; }
    bool eof() const;
    bool bof() const { return bof_; }
    bool deleted() const;

    // The value of field i of the current record by its type: C text, N/F number with the
    // field's width and decimals (nothing when the field is blank, NULL or a number that did not
    // fit and was written as asterisks), D date, L logical (false when blank or "?"), M the
    // empty text (memo files are not read). At the end of the table the field's blank value.
    Value fieldGet(int i) const;
    // The bytes of field i of the current record as the file holds them (empty at the end).
    std::string_view rawField(int i) const;
    // A character field's bytes as text, in the table's code page.
    std::string decodeText(std::string_view bytes) const;
    // The number of a numeric field's bytes; false when they hold none (blank, NULL, asterisks).
    static bool fieldNumber(std::string_view bytes, double& value);
    // The number's text of a numeric field's bytes without blanks; empty when they hold none
    // (blank, NULL, asterisks, any text that is no number).
    static std::string_view fieldNumberText(std::string_view bytes);

private:
    struct Field {
        std::string name;  // the bytes of the header
        FieldInfo info;
        int offset = 0;          // in the record
        unsigned char flags = 0;  // FoxPro: 1 system field, 2 may be NULL, 4 binary
    };
    bool readHeader(const std::string& path, long long fileSize);
    const Field* fieldDef(int i) const;  // 1-based among the fields shown

    void* h_ = nullptr;  // DBFHandle
    std::vector<Field> fields_;  // every field of the header
    std::vector<int> visible_;   // the fields shown
    bool foxPro_ = false;
    unsigned char driver_ = 0;  // the language driver byte
    std::string unreadable_;
    int codePage_ = 0;   // CodePage
    std::string records_;  // the records, read at once when they are few enough
    const char* record(int rec) const;  // 1-based; nullptr when it cannot be read
    bool utf8Likely_ = false;
    int rec_ = 0;
    bool bof_ = false;
    int openError_ = 0;
};

class TableWriter {
public:
    TableWriter() = default;
    ~TableWriter();
    TableWriter(const TableWriter&) = delete;
    TableWriter& operator=(const TableWriter&) = delete;

    // Creates the table with these fields, replacing an existing file.
    bool create(const std::string& path, const std::vector<FieldInfo>& fields);
    // Appends a record; values beyond the fields are ignored, missing ones stay blank.
    // A text for a number field is written as it stands.
    bool append(const std::vector<Value>& values);
    // Marks record rec as deleted (or not).
    bool setDeleted(int rec, bool del = true);
    bool close();

private:
    void* h_ = nullptr;
    std::vector<FieldInfo> fields_;
};

}  // namespace rt
