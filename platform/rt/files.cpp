/*
 * Owns POSIX descriptors through a move-only class and builds the whole-file, temporary-file and
 * directory helpers on it. An object holds an open descriptor or -1, and its I/O calls record
 * their errno in error_. The free functions hand back an errno, an empty result or nothing instead
 * of throwing on a failed system call. The directory helpers take an environment variable first
 * and fall back to a fixed rule when it is unset or empty.
 */
#include "platform/rt/files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/rt/encoding.h"

namespace rt {

File::~File()
{
    if (fd_ >= 0)
        ::close(fd_);
}

// The source is set to -1 so that its destructor does not close the descriptor the new object now
// owns.
File::File(File&& o) noexcept : fd_(o.fd_), error_(o.error_) { o.fd_ = -1; }

File& File::operator=(File&& o) noexcept
{
    // Without this test a self-move would close the descriptor and lose it.
    if (this != &o) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = o.fd_;
        error_ = o.error_;
        o.fd_ = -1;
    }
    return *this;
}

File File::create(const std::string& path)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    return File(fd, fd < 0 ? errno : 0);
}

File File::open(const std::string& path, Mode mode)
{
    int flags = mode == Read ? O_RDONLY : mode == Write ? O_WRONLY : O_RDWR;
    int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    return File(fd, fd < 0 ? errno : 0);
}

// Loops because one ::read may deliver less than asked, for example from a pipe; a signal (EINTR)
// just repeats the call.
long File::read(void* buf, std::size_t n)
{
    if (fd_ < 0) {
        error_ = EBADF;
        return -1;
    }
    std::size_t got = 0;
    while (got < n) {
        ssize_t r = ::read(fd_, static_cast<char*>(buf) + got, n - got);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            error_ = errno;
            // Bytes already read are still answered, with error_ set, so a short count alone does
            // not prove the end of the file.
            return got ? long(got) : -1;
        }
        if (r == 0)
            break;
        got += std::size_t(r);
    }
    error_ = 0;
    return long(got);
}

// Both the end of the file and an error give "" here; error() tells them apart.
std::string File::read(std::size_t n)
{
    std::string s(n, '\0');
    long r = read(s.data(), n);
    s.resize(r < 0 ? 0 : std::size_t(r));
    return s;
}

bool File::write(const void* buf, std::size_t n)
{
    if (fd_ < 0) {
        error_ = EBADF;
        return false;
    }
    std::size_t done = 0;
    while (done < n) {
        ssize_t r = ::write(fd_, static_cast<const char*>(buf) + done, n - done);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            error_ = errno;
            return false;
        }
        // A write that takes nothing without an error would keep the loop running forever, so it
        // counts as a full disk.
        if (r == 0) {
            error_ = ENOSPC;
            return false;
        }
        done += std::size_t(r);
    }
    error_ = 0;
    return true;
}

long long File::seek(long long offset, Origin origin)
{
    if (fd_ < 0) {
        error_ = EBADF;
        return -1;
    }
    int wh = origin == FromStart ? SEEK_SET : origin == FromCurrent ? SEEK_CUR : SEEK_END;
    off_t r = ::lseek(fd_, off_t(offset), wh);
    error_ = r < 0 ? errno : 0;
    return r;
}

long long File::size()
{
    struct stat st;
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) {
        error_ = fd_ < 0 ? EBADF : errno;
        return -1;
    }
    return st.st_size;
}

bool File::close()
{
    if (fd_ < 0) {
        error_ = EBADF;
        return false;
    }
    int r = ::close(fd_);
    // Cleared even when ::close failed: Linux has released the number by then, and a second close
    // could hit a file opened since.
    fd_ = -1;
    error_ = r != 0 ? errno : 0;
    return r == 0;
}

bool fileExists(const std::string& path)
{
    struct stat st;
    // stat follows symbolic links, so a link to a regular file counts and a directory does not.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int eraseFile(const std::string& path) { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

int renameFile(const std::string& from, const std::string& to)
{
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

std::optional<std::string> readFile(const std::string& path)
{
    File f = File::open(path);
    if (!f)
        return std::nullopt;
    std::string out;
    char buf[65536];
    for (;;) {
        long r = f.read(buf, sizeof buf);
        if (r < 0)
            return std::nullopt;
        if (r == 0)
            break;
        out.append(buf, std::size_t(r));
    }
    return out;
}

int writeFile(const std::string& path, std::string_view bytes)
{
    File f = File::create(path);
    if (!f)
        return f.error();
    if (!f.write(bytes))
        return f.error();
    // The close is checked too, because some file systems report a failed write only there.
    return f.close() ? 0 : f.error();
}

void STRFILE(std::string_view text, const std::string& fileName)
{
    std::string bytes = fromUtf8ForFile(text);
    bytes += '\x1A';
    writeFile(fileName, bytes);
}

std::string tempDir()
{
    const char* t = std::getenv("TMPDIR");
    std::string d = t && *t ? t : "/tmp";
    // The size test keeps a bare "/" from becoming empty.
    while (d.size() > 1 && d.back() == '/')
        d.pop_back();
    return d;
}

std::string GETTMPF()
{
    std::string tmpl = tempDir() + "/tmpXXXXXX.tmp";
    std::string buf = tmpl;
    // mkstemps replaces the six X in buf and creates the file in one step, so two callers cannot
    // get the same name. The 4 is the length of ".tmp".
    int fd = ::mkstemps(buf.data(), 4);
    if (fd < 0)
        return "";
    ::close(fd);
    return buf;
}

std::string cutExtension(std::string_view name)
{
    auto p = name.rfind('.');
    return std::string(p == std::string_view::npos ? name : name.substr(0, p));
}

// The file made by GETTMPF keeps its ".tmp" name; the name answered here, such as
// "/tmp/tmpAb12Cd", has no file yet.
std::string GETTMPFILE() { return cutExtension(GETTMPF()); }

std::string programFile()
{
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

std::string programDir()
{
    const char* h = std::getenv("ZUPGRAF_HOME");
    // When the executable's path cannot be read, dirName("") makes this ".".
    std::string d = h && *h ? h : dirName(programFile());
    while (d.size() > 1 && d.back() == '/')
        d.pop_back();
    return d;
}

std::string windowsDir()
{
    std::string d;
    if (const char* w = std::getenv("ZUPGRAF_WINDIR"); w && *w)
        d = w;
    else if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
        d = x;
    else if (const char* h = std::getenv("HOME"); h && *h)
        d = std::string(h) + "/.config";
    else
        d = ".";
    while (d.size() > 1 && d.back() == '/')
        d.pop_back();
    std::error_code ec;
    // A failure is ignored; the path is answered even if the directory could not be made.
    std::filesystem::create_directories(d, ec);
    return d;
}

std::string baseName(std::string_view path)
{
    auto p = path.rfind('/');
    return std::string(p == std::string_view::npos ? path : path.substr(p + 1));
}

// "a/b" gives "a", "/b" gives "/" and a bare "b" gives ".", so the result is a usable directory.
std::string dirName(std::string_view path)
{
    auto p = path.rfind('/');
    if (p == std::string_view::npos)
        return ".";
    if (p == 0)
        return "/";
    return std::string(path.substr(0, p));
}

}  // namespace rt
