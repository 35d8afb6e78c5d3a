// Real file-system conditions for tests: a small tmpfs that fills up, a disk made full, and a
// piece of work done as a user that is not root (root ignores file permissions).
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace testfs {

// The uid and gid of "nobody".
constexpr uid_t kNobody = 65534;

// A tmpfs of a few kilobytes mounted on a new folder for the life of the object. mounted()
// is false (and why() says why) where the test may not mount; the test then skips.
class SmallTmpfs {
public:
    explicit SmallTmpfs(const std::filesystem::path& where, const char* size = "64k") : dir_(where)
    {
        std::filesystem::create_directories(dir_);
        std::string opts = std::string("size=") + size + ",mode=0777";
        if (::mount("tmpfs", dir_.c_str(), "tmpfs", 0, opts.c_str()) == 0)
            mounted_ = true;
        else
            why_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
    }
    ~SmallTmpfs()
    {
        if (mounted_)
            ::umount2(dir_.c_str(), MNT_DETACH);
        std::error_code ec;
        std::filesystem::remove(dir_, ec);
    }
    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    const std::filesystem::path& dir() const { return dir_; }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // Fills the file system: a filler file takes every block that is left.
    void fill() const
    {
        int fd = ::open(path(".filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        char block[4096] = {};
        while (fd >= 0 && ::write(fd, block, sizeof block) > 0) {
        }
        while (fd >= 0 && ::write(fd, block, 1) > 0) {
        }
        if (fd >= 0)
            ::close(fd);
    }
    // Gives the space back.
    void unfill() const { ::unlink(path(".filler").c_str()); }

private:
    std::filesystem::path dir_;
    bool mounted_ = false;
    std::string why_;
};

// Runs work as the user "nobody" in a child process and answers its result (0..255), or -1
// when the child could not become that user. Runs it in this process when that is not root.
inline int AsNobody(const std::function<int()>& work)
{
    if (::geteuid() != 0)
        return work();
    pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setegid(kNobody) != 0 || ::seteuid(kNobody) != 0)
            ::_exit(255);
        ::_exit(work() & 0xFF);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The file, the folder or the tree belongs to nobody from now on.
inline void GiveToNobody(const std::filesystem::path& p)
{
    if (::geteuid() == 0)
        (void)!::lchown(p.c_str(), kNobody, kNobody);
}

}  // namespace testfs
