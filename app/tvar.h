// TVar: the typed-value stream, the container of the document file.
//
// The stream writes Values of any kind to a binary file and reads them back in the same order,
// each with a one-byte tag and, where needed, a 16-bit length (least significant byte first):
//
//   header   "01.00" (5 bytes), the user version cut or padded to 10 characters
//   "C"      text: length, the bytes (Windows-1252 where every character fits, else UTF-8)
//   "N"      number: length, decimal text (integral: its digits; else exactly 8 decimals)
//   "U"      nothing
//   "L"      logical: "1" or "0"
//   "A"      array: element count, then each element
//   "D"      date: "yyyymmdd", 8 blanks for the empty date
//   "B"      callback (the callback itself is not stored)
//
// An object is written as nothing ("U"), at the top level and inside arrays, so that every value
// written keeps its place for the reader.
//
// A read stream is bounded by the bytes that remain: no array takes more elements than could still
// follow, so a damaged file of n bytes never makes more than n values. It remembers the first
// damage that no writer makes (nReadError): the file ending inside a value, an unknown tag, an
// array counting more elements than bytes remain, nesting deeper than MAX_DEPTH, or a payload of
// the wrong form (a number that is not decimal text, a logical other than "0" and "1", a date
// that is no date). The value read is still the one the stream rules give (an array counting
// too many elements reads as nothing), so a caller that wants only sound files tests nReadError.
//
// A write stream gathers its bytes and writes them in large blocks (at the latest in Release). It
// remembers its first failure: a failed write (disk full, closed handle) or a value that does not
// fit the format (a text of more than 65535 bytes, an array of more than 65535
// elements, arrays nested deeper than 1000 levels). From then on it writes nothing more, ok() is
// false and Release() answers false, so that the caller can keep the previous file.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/rt/files.h"
#include "platform/rt/value.h"

class TVar {
public:
    enum { WRITE = 1, READ = 2 };
    static constexpr int MAX_ARGS = 9;
    // nWriteError for a value that does not fit its 16-bit length.
    static constexpr int ERR_TOO_LONG = -2;
    // nWriteError for arrays nested deeper than MAX_DEPTH (an array that holds itself).
    static constexpr int ERR_TOO_DEEP = -3;
    static constexpr int MAX_DEPTH = 1000;
    // nReadError: the first damage of a read stream.
    enum { READ_CUT = 1, READ_TAG, READ_COUNT, READ_DEPTH, READ_PAYLOAD };

    TVar() = default;
    TVar(const std::string& fileName, int mode, const rt::Value& userVer = rt::Value()) { New(fileName, mode, userVer); }
    ~TVar();
    TVar(const TVar&) = delete;
    TVar& operator=(const TVar&) = delete;

    // Mode 1 creates the file (replacing it) and writes the header; mode 2 opens it and reads the
    // header. The caller tests nError.
    TVar& New(const std::string& fileName, int mode, const rt::Value& userVer = rt::Value());

    // Writes each value in order (mode 1). More than nine values is a programming fault:
    // the message box "Zuviele Parameter", then a run-time error.
    void Write(std::initializer_list<rt::Value> values);
    template <class... A>
    void Write(const A&... values)
    {
        Write({rt::Value(values)...});
    }

    // The bytes of one value, encoded once to be written many times (the attribute that most
    // cells of a sheet share). A value that does not fit fails the stream as Write would.
    struct Encoded {
        std::string bytes;
    };
    Encoded Encode(const rt::Value& v);
    // Writes an encoded value: the same bytes as Write of the value.
    void Write(const Encoded& e);
    // Writes a text: the same bytes as Write of the text as a value.
    void WriteText(std::string_view text);

    // The value that Read gives for v once Write has stored it, found without a file: a number
    // as its decimal text reads (0.123456789 as 0.12345679, NaN as 0), a text through the file's
    // encoding, an object as nothing. sound is false where v cannot be stored (ok() would turn
    // false) or its bytes would read as damage or take more or fewer bytes than v's own, as a
    // date past the year 9999 does.
    static rt::Value ReadBack(const rt::Value& v, bool& sound);

    // Reads one value (mode 2); nothing in any other mode and at the end of the file.
    rt::Value Read();
    // Reads one value and keeps the bytes it took in raw.
    rt::Value Read(Encoded& raw);
    // When the next value's bytes are those of e, takes them and answers true; otherwise takes
    // nothing. The reader of many values that share a few encodings (the cells' attributes)
    // decodes each encoding once.
    bool ReadSame(const Encoded& e);
    // Reads one value into each argument in order; a callback ("B") read leaves its argument as
    // it was. At most nine arguments.
    template <class... A>
    void Read(rt::Value& first, A&... rest)
    {
        static_assert(sizeof...(A) + 1 <= MAX_ARGS, "TVar::Read takes at most nine arguments");
        readInto(first);
        (readInto(rest), ...);
    }

    // Closes the file and sets nHandle to 0. Answers false when a write or the close failed.
    bool Release();

    // Write mode: no write has failed so far.
    bool ok() const { return nWriteError == 0; }
    // Read mode: no byte is left behind the values read so far.
    bool AtEnd();

    int nHandle = 0;      // non-zero while the file is open
    int nError = 0;       // 0 ok; -1 wrong system version; > 0 errno of the failed create or open
    int nReadWrite = 0;   // 1 write, 2 read
    std::string cSysVer;  // read mode: the 5 characters of the system version
    std::string cUserVer; // read mode: the 10 characters of the user version
    int nWriteError = 0;  // first write failure: errno, ERR_TOO_LONG or ERR_TOO_DEEP
    int nReadError = 0;   // first damage found while reading: READ_CUT ... READ_PAYLOAD

private:
    void WRITE_TYPE(const rt::Value& v, std::string& out);
    void putText(std::string_view text, std::string& out);
    // Ends a write that began at out_[from]: takes it back on failure, writes a full block.
    void commit(std::size_t from);
    rt::Value READ_TYPE();
    void readInto(rt::Value& v);
    std::string readBytes(std::size_t n);  // missing bytes at the end count as blanks
    std::string take(std::size_t n);       // up to n bytes, fewer at the end of the file
    bool ahead(std::size_t n);             // n bytes read ahead into buf_ (false at the end)
    void damaged(int why);
    // Writes the gathered bytes; false when this or an earlier write failed.
    bool flushOut();

    rt::File file_;
    bool atEnd_ = false;
    int depth_ = 0;
    long long left_ = 0;  // read mode: bytes not yet taken
    std::string buf_;     // read mode: bytes read ahead from the file
    std::size_t bufPos_ = 0;
    std::string out_;     // write mode: bytes not yet written, a few large writes in all
    std::string* taken_ = nullptr;  // read mode: where the bytes taken are kept, if anywhere
};
