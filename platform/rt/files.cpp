/*
 * Reads and writes files through POSIX descriptors, replaces files without losing the old contents
 * on a failure, and works out the folders and names the program uses. File wraps one descriptor
 * and keeps the errno of its last operation. SafeReplace is used in a fixed order: begin makes an
 * empty work file, the caller fills it, and commit either renames it over the target or copies it
 * into the target. Until commit succeeds, abandon or the destructor removes the work file.
 * replaceFile shows the whole sequence.
 */
#include "platform/rt/files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <system_error>

#include "platform/rt/encoding.h"

namespace rt {

File::~File()
{
    if (fd_ >= 0)
        ::close(fd_);
}

// The source gives up its descriptor; without that both destructors would close the same number,
// which may by then belong to another file.
File::File(File&& o) noexcept : fd_(o.fd_), error_(o.error_) { o.fd_ = -1; }

File& File::operator=(File&& o) noexcept
{
    // Moving an object onto itself must not close the descriptor it is about to keep.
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
    // An existing file loses its contents at this moment, before anything is written. Use
    // SafeReplace where the old contents matter.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    return File(fd, fd < 0 ? errno : 0);
}

File File::open(const std::string& path, Mode mode)
{
    // No mode creates a file: a missing one fails with ENOENT, also when opened for writing.
    int flags = mode == Read ? O_RDONLY : mode == Write ? O_WRONLY : O_RDWR;
    int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    return File(fd, fd < 0 ? errno : 0);
}

// Keeps reading until n bytes are there or the file ends, so a short count is not just a slow
// source. An error after some bytes still returns those bytes and leaves its errno in error_.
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
            // A signal came before any data; nothing is lost by asking again.
            if (errno == EINTR)
                continue;
            error_ = errno;
            return got ? long(got) : -1;
        }
        if (r == 0)
            break;
        got += std::size_t(r);
    }
    error_ = 0;
    return long(got);
}

std::string File::read(std::size_t n)
{
    std::string s(n, '\0');
    long r = read(s.data(), n);
    // Shrinks the buffer to what was read. A failure and the end of the file both give an empty
    // string; error_ tells them apart.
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
        // A write that makes no progress would keep this loop running forever, so it is reported
        // as a full disk.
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

// Worth calling before the destructor does it, because some file systems report a failed write
// only on close and the destructor drops that result.
bool File::close()
{
    if (fd_ < 0) {
        error_ = EBADF;
        return false;
    }
    int r = ::close(fd_);
    // Forgotten even when close fails: on Linux the number is already free then, and a second
    // close could hit another file.
    fd_ = -1;
    error_ = r != 0 ? errno : 0;
    return r == 0;
}

bool fileExists(const std::string& path)
{
    struct stat st;
    // stat follows symbolic links, so a link to a regular file counts, while a folder or a
    // dangling link does not.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int eraseFile(const std::string& path) { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

int renameFile(const std::string& from, const std::string& to)
{
    // An existing target is replaced. A rename between two file systems fails with EXDEV; nothing
    // is copied instead.
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

std::optional<std::string> readFile(const std::string& path)
{
    File f = File::open(path);
    // Nothing means that opening or reading failed; an empty file gives an empty string.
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
    // Success is reported only once close has agreed.
    return f.close() ? 0 : f.error();
}

int STRFILE(std::string_view text, const std::string& fileName)
{
    std::string bytes = fromUtf8ForFile(text);
    // Appended after the conversion, so it is one byte whichever encoding the text ended up in.
    bytes += '\x1A';
    return writeFile(fileName, bytes);
}

// ---- SafeReplace ------------------------------------------------------------------------------

namespace {

// At most this many bytes of the target's name go into a work name, cut where a character
// begins, so that the work name stays well within NAME_MAX whatever the target is called.
constexpr std::size_t kWorkStem = 40;

std::string workStem(const std::string& base)
{
    if (base.size() <= kWorkStem)
        return base;
    std::size_t n = kWorkStem;
    // base[n] is the first byte left out. When it is a continuation byte the cut would split a
    // character, so n moves back to that character's lead: a two-byte character at 39 and 40 is
    // left out whole and n becomes 39.
    while (n > 0 && (static_cast<unsigned char>(base[n]) & 0xC0) == 0x80)
        --n;
    return base.substr(0, n);
}

// A new, empty file "DIR/.STEM.XXXXXX~" that no one else names; -1 with errno when none can
// be made. The permissions are the ones the user gives new files (0666 less the umask).
int makeWork(const std::string& dir, const std::string& base, std::string& name)
{
    static std::atomic<unsigned> counter{0};
    static const unsigned seed = std::random_device{}();
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The process id keeps a forked child, which inherits the same seed, from making its
        // parent's names, and the counter changes the tag on each attempt and in each thread.
        std::mt19937 gen(seed ^ (unsigned(::getpid()) * 2654435761u) ^ (counter++ * 40503u));
        std::string tag;
        for (int i = 0; i < 6; ++i)
            tag += digits[gen() % 36];
        name = dir + "/." + workStem(base) + "." + tag + "~";
        // O_EXCL makes the test and the creation one step: the call fails if the name exists, even
        // as a link.
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        // Only a taken name is worth another try; any other error would come back each time.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Writes from offset 0 whatever the descriptor's position is, so commitInPlace can write the new
// contents and then the old ones over the same descriptor without seeking.
bool writeAllAt(int fd, const char* p, std::size_t n)
{
    std::size_t done = 0;
    while (done < n) {
        ssize_t r = ::pwrite(fd, p + done, n - done, off_t(done));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0) {
            if (r == 0)
                errno = ENOSPC;
            return false;
        }
        done += std::size_t(r);
    }
    return true;
}

bool readAllAt(int fd, std::string& out)
{
    out.clear();
    char buf[65536];
    for (off_t at = 0;;) {
        ssize_t r = ::pread(fd, buf, sizeof buf, at);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return false;
        if (r == 0)
            return true;
        out.append(buf, std::size_t(r));
        at += r;
    }
}

// A rename is on the disk once its folder is.
void syncDir(const std::string& dir)
{
    // Done as far as possible: by now the rename has happened, so a failure here is not reported.
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

// Follows links in the last part of the path only. A name that does not exist is returned as it
// is, so a dangling link leads to the file it names, which can then be created. An empty result
// means failure.
std::string followLinks(const std::string& path, int* err)
{
    std::string p = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st;
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return p;
        // Some links, such as those under /proc, report a size of 0; they get a buffer for 255
        // characters.
        std::string link(std::size_t(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        ssize_t n = ::readlink(p.c_str(), link.data(), link.size());
        if (n < 0) {
            if (err)
                *err = errno;
            return {};
        }
        link.resize(std::size_t(n));
        // A relative link counts from the folder that holds it: "a/b" pointing to "c" becomes
        // "a/c".
        if (link.empty() || link[0] == '/' || p.find('/') == std::string::npos)
            p = link;
        else
            p = dirName(p) + "/" + link;
    }
    if (err)
        *err = ELOOP;
    return {};
}

SafeReplace::SafeReplace(std::string target) : target_(std::move(target)) {}

SafeReplace::~SafeReplace()
{
    // An early return in the caller therefore leaves no work file behind.
    if (!done_)
        abandon();
}

bool SafeReplace::fail(Fault f, int err)
{
    fault_ = f;
    // error_ is never 0 after a failure, so a caller may test it alone.
    error_ = err ? err : EIO;
    return false;
}

bool SafeReplace::begin()
{
    int err = 0;
    // The file behind a link is replaced; renaming over the link itself would turn it into a plain
    // file.
    resolved_ = followLinks(target_, &err);
    if (resolved_.empty())
        return fail(Fault::Create, err);
    struct stat st;
    if (::stat(resolved_.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return fail(Fault::NotRegular, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
        // A rename needs write permission on the folder only, so without this test a read-only
        // file would be replaced. AT_EACCESS asks for the effective user, as opening the file
        // would.
        if (::faccessat(AT_FDCWD, resolved_.c_str(), W_OK, AT_EACCESS) != 0)
            return fail(Fault::NotWritable, errno);
        exists_ = true;
        mode_ = st.st_mode & 07777;
        uid_ = st.st_uid;
        gid_ = st.st_gid;
        // A rename would break the other links, and would give another user's file to us.
        inPlace_ = st.st_nlink > 1 || (st.st_uid != ::geteuid() && ::geteuid() != 0);
    } else if (errno != ENOENT) {
        return fail(Fault::Create, errno);
    }
    if (!inPlace_) {
        // The work file lies in the target's own folder because a rename works only within one
        // file system.
        int fd = makeWork(dirName(resolved_), baseName(resolved_), work_);
        if (fd < 0) {
            int e = errno;
            // The name may be that of someone else's file that was in the way; kept here, abandon
            // would delete it.
            work_.clear();
            // A folder that takes no new file still lets the user write the file itself.
            if (!exists_ || (e != EACCES && e != EPERM))
                return fail(Fault::Create, e);
            inPlace_ = true;
        } else {
            ::close(fd);
        }
    }
    // Also reached when the folder refused the work file above. The contents are copied later, so
    // the temporary folder may be on another file system.
    if (inPlace_) {
        int fd = makeWork(tempDir(), baseName(resolved_), work_);
        if (fd < 0) {
            work_.clear();
            return fail(Fault::Create, errno);
        }
        ::close(fd);
    }
    return true;
}

bool SafeReplace::commit()
{
    // An empty work_ means that begin has not succeeded or that the work file was already given
    // up.
    if (work_.empty() || done_)
        return fail(Fault::Create, EBADF);
    if (inPlace_)
        return commitInPlace();
    // The contents are on the disk before their name replaces the old one.
    int fd = ::open(work_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Saved first, because the calls in abandon may change errno. The same holds for the other
        // failures below.
        int e = errno;
        abandon();
        return fail(Fault::Write, e);
    }
    // Owner before permissions: a change of owner can clear the set-user and set-group bits, which
    // fchmod then puts back.
    if (exists_) {
        // The replaced file's permissions and, where we may give them, its owner and group.
        (void)!::fchown(fd, uid_, gid_);
        ::fchmod(fd, mode_);
    }
    if (::fsync(fd) != 0) {
        int e = errno;
        ::close(fd);
        abandon();
        return fail(Fault::Write, e);
    }
    ::close(fd);
    if (::rename(work_.c_str(), resolved_.c_str()) != 0) {
        int e = errno;
        abandon();
        return fail(Fault::Write, e);
    }
    // The work name no longer exists, and done_ keeps the destructor from cleaning up.
    work_.clear();
    done_ = true;
    syncDir(dirName(resolved_));
    return true;
}

// Keeps the file itself, with its links and its owner, and changes just its contents. Old and new
// contents are both held in memory, the old ones for putting back when a write fails.
bool SafeReplace::commitInPlace()
{
    auto fresh = readFile(work_);
    if (!fresh) {
        int e = errno;
        abandon();
        return fail(Fault::Write, e);
    }
    // Opened for reading too, since the old contents are needed. O_NOFOLLOW and O_NONBLOCK cover a
    // name that has become a link or a pipe since begin: the first fails, and the second does not
    // wait for a peer.
    int fd = ::open(resolved_.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        int e = errno;
        abandon();
        return fail(e == EACCES || e == EPERM ? Fault::NotWritable : Fault::Write, e);
    }
    struct stat st;
    std::string old;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        abandon();
        return fail(Fault::NotRegular, EINVAL);
    }
    if (!readAllAt(fd, old)) {
        int e = errno;
        ::close(fd);
        abandon();
        return fail(Fault::Write, e);
    }
    // Written over the old contents and cut to length only at the end: the old file's blocks
    // stay allocated, so putting the old contents back after a failure needs no new space.
    if (!writeAllAt(fd, fresh->data(), fresh->size()) || ::ftruncate(fd, off_t(fresh->size())) != 0 ||
        ::fsync(fd) != 0) {
        int e = errno;
        // The length is reset only when all old bytes are back; cutting first could lose what is
        // still there.
        if (writeAllAt(fd, old.data(), old.size()))
            (void)!::ftruncate(fd, off_t(old.size()));
        ::fsync(fd);
        ::close(fd);
        abandon();
        return fail(Fault::Write, e);
    }
    ::close(fd);
    // On success this just deletes the temporary copy.
    abandon();
    done_ = true;
    return true;
}

void SafeReplace::abandon()
{
    if (!work_.empty())
        ::unlink(work_.c_str());
    // An empty name makes a second call harmless and a later commit fail.
    work_.clear();
}

int replaceFile(const std::string& path, std::string_view bytes)
{
    SafeReplace out(path);
    if (!out.begin())
        return out.error();
    // The work file exists already, so this only fills it. commit runs after writeFile has closed
    // it.
    if (int e = writeFile(out.work(), bytes)) {
        out.abandon();
        return e;
    }
    return out.commit() ? 0 : out.error();
}

std::string tempDir()
{
    const char* t = std::getenv("TMPDIR");
    std::string d = t && *t ? t : "/tmp";
    // Trailing slashes go, so that callers can add "/" and a name; a lone "/" stays.
    while (d.size() > 1 && d.back() == '/')
        d.pop_back();
    return d;
}

std::string GETTMPF()
{
    std::string tmpl = tempDir() + "/tmpXXXXXX.tmp";
    std::string buf = tmpl;
    // The 4 is the length of ".tmp"; the six X before it are replaced in buf. The file is created
    // empty and stays, which reserves the name.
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

// Returns the name without ".tmp", while the empty file with that ending remains on the disk. A
// failure gives an empty string.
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
    // A set and non-empty variable wins over the place of the executable. When that cannot be read
    // either, dirName of an empty path gives ".".
    std::string d = h && *h ? h : dirName(programFile());
    while (d.size() > 1 && d.back() == '/')
        d.pop_back();
    return d;
}

std::string windowsDir()
{
    // The first variable that is set and not empty decides, and the current folder is the last
    // resort.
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
    // Asking for the folder also creates it, parents included. An error is ignored here and shows
    // when a file in it is opened.
    std::filesystem::create_directories(d, ec);
    return d;
}

// A path that ends in "/" gives an empty name.
std::string baseName(std::string_view path)
{
    auto p = path.rfind('/');
    return std::string(p == std::string_view::npos ? path : path.substr(p + 1));
}

// The result can always take "/" and a name: "x" gives ".", "/x" gives "/", "a/x" gives "a".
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
