// Files and directories of the run time.
//
// File is a thin owner of an operating-system file descriptor; every failure keeps the errno of
// the call in error(), so callers can report the platform's error code. Paths are used as they
// stand (relative names are relative to the current directory, which the start makes the
// program directory).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

class File {
public:
    enum Mode { Read = 0, Write = 1, ReadWrite = 2 };
    enum Origin { FromStart = 0, FromCurrent = 1, FromEnd = 2 };

    File() = default;
    ~File();
    File(File&& o) noexcept;
    File& operator=(File&& o) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Creates the file, replacing an existing one (normal attributes: rw for the user, as umask allows).
    static File create(const std::string& path);
    // Opens an existing file.
    static File open(const std::string& path, Mode mode = Read);

    bool isOpen() const { return fd_ >= 0; }
    explicit operator bool() const { return isOpen(); }
    int fd() const { return fd_; }
    // errno of the last failed call, 0 when it succeeded.
    int error() const { return error_; }

    // Reads up to n bytes; answers the count read (0 at the end, -1 on error).
    long read(void* buf, std::size_t n);
    // Reads up to n bytes as a string (shorter at the end of the file).
    std::string read(std::size_t n);
    // Writes all bytes; false (and error()) when not all of them could be written.
    bool write(const void* buf, std::size_t n);
    bool write(std::string_view bytes) { return write(bytes.data(), bytes.size()); }
    // Answers the new position, -1 on error.
    long long seek(long long offset, Origin origin = FromStart);
    long long size();
    // Closes the file; false when the close reported an error (data not written).
    bool close();

private:
    explicit File(int fd, int err) : fd_(fd), error_(err) {}
    int fd_ = -1;
    int error_ = 0;
};

bool fileExists(const std::string& path);
// Erases a file; answers 0 or the errno.
int eraseFile(const std::string& path);
// Renames (replacing the target); answers 0 or the errno.
int renameFile(const std::string& from, const std::string& to);
// The whole file as bytes; nothing when it cannot be read.
std::optional<std::string> readFile(const std::string& path);
// Writes the bytes, creating or replacing the file; answers 0 or the errno.
int writeFile(const std::string& path, std::string_view bytes);

// STRFILE: the text (encoded for files, see encoding.h) and one byte 0x1A, creating or
// replacing the file. Answers 0 or the errno of the failed step; callers that hand the file on
// (a work file for another program, an import) check it, the others may ignore it.
int STRFILE(std::string_view text, const std::string& fileName);

// ---- A user's file written with care ---------------------------------------------------------
//
// SafeReplace writes new contents into a file that the user named (a document, an export, a
// printed PDF, the settings file), so that a failure leaves the old contents whole and the file
// stays the file it was:
//   - a symbolic link is followed: the file it names gets the contents, the link stays a link;
//   - only a regular file (or a name that does not exist yet) is written: a folder, a FIFO or a
//     device is refused, and so is a file that the user may not write;
//   - the new contents go to a work file first (work()); commit() flushes it to the disk and
//     renames it over the target, whose permissions it has taken. The work name is short
//     enough for any name of the target (NAME_MAX);
//   - where the folder refuses a new file, or the file has other hard links that a rename would
//     break, the work file lies in the temporary directory and commit() writes its contents
//     into the target itself, after keeping a copy of the old contents that it puts back when
//     that write fails.
//
//   rt::SafeReplace out(path);
//   bool ok = out.begin() && writeTheContents(out.work()) && out.commit();
//   // !ok: out.error() says why; the target is as it was, and no work file is left.
class SafeReplace {
public:
    enum class Fault {
        None,
        NotRegular,   // the name is a folder, a FIFO, a device ...
        NotWritable,  // the user may not write the file
        Create,       // the work file or the new file cannot be made
        Write,        // the contents did not reach the disk
    };

    explicit SafeReplace(std::string target);
    ~SafeReplace();  // an uncommitted work file is erased
    SafeReplace(const SafeReplace&) = delete;
    SafeReplace& operator=(const SafeReplace&) = delete;

    // Checks the target and makes the (empty) work file. False when the file cannot be written.
    bool begin();
    // The work file that takes the new contents (after begin()).
    const std::string& work() const { return work_; }
    // The file that gets the contents: the target with its links followed.
    const std::string& resolved() const { return resolved_; }
    // The work file's contents become the target's. False when they could not: the target then
    // holds its old contents.
    bool commit();
    // Drops the work file; the target stays as it was.
    void abandon();

    Fault fault() const { return fault_; }
    int error() const { return error_; }  // the errno of the failed step

private:
    bool fail(Fault f, int err);
    bool commitInPlace();

    std::string target_, resolved_, work_;
    bool exists_ = false;
    unsigned mode_ = 0;
    unsigned uid_ = 0, gid_ = 0;
    bool inPlace_ = false;
    bool done_ = false;
    Fault fault_ = Fault::None;
    int error_ = 0;
};

// The bytes through SafeReplace: answers 0 or the errno of the failed step.
int replaceFile(const std::string& path, std::string_view bytes);

// The file a path names once its symbolic links are followed (also when the last one names a
// file that does not exist yet); the path itself when it is no link. "" with an errno in *err
// for a loop of links.
std::string followLinks(const std::string& path, int* err = nullptr);

// The temporary directory: $TMPDIR when set, else /tmp.
std::string tempDir();
// GETTMPF: a unique temporary file name with the prefix "tmp" in the temporary directory;
// the empty file is created and stays. Answers the full path ("" when none could be made).
std::string GETTMPF();
// GETTMPFILE: GETTMPF's name cut before its last "." (unchanged when it has none).
std::string GETTMPFILE();
// The cut that GETTMPFILE applies.
std::string cutExtension(std::string_view name);

// The program directory: $ZUPGRAF_HOME when set, else the folder of the running executable.
// No trailing "/".
std::string programDir();
// The program file's path (from /proc/self/exe).
std::string programFile();
// The "Windows directory", home of zupgraf.ini: $ZUPGRAF_WINDIR when set, else $XDG_CONFIG_HOME,
// else ~/.config; created when missing. No trailing "/".
std::string windowsDir();

// Path helpers: the part after the last "/", the part before it.
std::string baseName(std::string_view path);
std::string dirName(std::string_view path);

}  // namespace rt
