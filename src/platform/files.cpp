#include "platform/files.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrune {

namespace {

AtomicReplaceHook& Hook()
{
    static AtomicReplaceHook hook;
    return hook;
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

bool FileExists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DeleteFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool RenameFile(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without RENAME_NOREPLACE: check, then rename.
    struct stat st;
    if (::lstat(to.c_str(), &st) == 0)
        return false;
    return ::rename(from.c_str(), to.c_str()) == 0;
}

void SetAtomicReplaceHook(AtomicReplaceHook hook) { Hook() = std::move(hook); }

namespace {

bool Same(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The temporary of one write. It is made so that no existing name is ever opened, followed or
// truncated: where the file system allows it is created without a name (O_TMPFILE) and linked
// under a free one only when complete, so a writer killed mid-write leaves nothing behind;
// otherwise it is created under a free name with O_EXCL | O_NOFOLLOW. The first name tried is
// the file's own temporary name, then that name with a suffix.
class Temporary {
public:
    Temporary(const std::string& path, std::string base) : folder_(FolderOf(path)), base_(std::move(base))
    {
        fd_ = ::open(folder_.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, 0600);
        if (fd_ < 0)
            CreateNamed();
    }
    ~Temporary()
    {
        RemoveIfOurs();
        if (fd_ >= 0)
            ::close(fd_);
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    int fd() const { return fd_; }
    const std::string& name() const { return name_; }

    // Gives an anonymous temporary its name; true when it has one.
    bool Name()
    {
        if (fd_ < 0)
            return false;
        if (!name_.empty())
            return true;
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            const std::string candidate = Candidate(attempt);
            // linkat never follows or replaces the new name.
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                name_ = candidate;
                return Remember();
            }
            if (errno != EEXIST)
                return false;
        }
        return false;
    }
    // Renames the temporary over `path`, if the name still holds the file this write made.
    bool RenameOver(const std::string& path)
    {
        if (!StillOurs() || ::rename(name_.c_str(), path.c_str()) != 0)
            return false;
        name_.clear();
        return true;
    }
    // Stops without removing the temporary, as a crash would.
    void Abandon() { name_.clear(); }

private:
    static constexpr int kAttempts = 100;

    std::string Candidate(int attempt) const
    {
        static std::atomic<unsigned> serial{0};
        if (attempt == 0)
            return base_;
        return base_ + "." + std::to_string(::getpid()) + "-" + std::to_string(serial++);
    }
    void CreateNamed()
    {
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            const std::string candidate = Candidate(attempt);
            fd_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd_ >= 0) {
                name_ = candidate;
                Remember();
                return;
            }
            if (errno != EEXIST)
                return;
        }
    }
    bool Remember() { return ::fstat(fd_, &made_) == 0; }
    bool StillOurs() const
    {
        struct stat st;
        return !name_.empty() && ::lstat(name_.c_str(), &st) == 0 && Same(st, made_);
    }
    // Only the file this write made is removed, never whatever else now holds its name.
    void RemoveIfOurs()
    {
        if (StillOurs())
            ::unlink(name_.c_str());
        name_.clear();
    }

    std::string folder_, base_, name_;
    int fd_ = -1;
    struct stat made_ {};
};

// Writes `bytes` through a fresh temporary, syncs it (when `sync`) and renames it over `path`.
bool Replace(const std::string& path, const std::string& bytes, const std::string& temporaryName, bool sync)
{
    Temporary temporary(path, temporaryName);
    if (temporary.fd() < 0)
        return false;
    mode_t mode;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    bool good = ::fchmod(temporary.fd(), mode) == 0 && WriteAll(temporary.fd(), bytes) &&
                (!sync || ::fsync(temporary.fd()) == 0) && temporary.Name();

    if (good && Hook()) {
        switch (Hook()(temporary.name(), path)) {
        case ReplaceStep::Proceed:
            break;
        case ReplaceStep::Fail:
            good = false;
            break;
        case ReplaceStep::Crash:
            temporary.Abandon();
            return false;
        }
    }
    if (!good || !temporary.RenameOver(path))
        return false;
    if (sync)
        SyncFolder(FolderOf(path));
    return true;
}

} // namespace

bool AtomicReplace(const std::string& path, const std::string& bytes)
{
    if (path.empty())
        return false;
    return Replace(path, bytes, path + ".tmp", true);
}

bool AtomicReplaceUnsynced(const std::string& path, const std::string& bytes)
{
    if (path.empty())
        return false;
    return Replace(path, bytes, path + ".tmp", false);
}

bool SyncFileSystem(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool good = ::syncfs(fd) == 0;
    ::close(fd);
    return good;
}

bool AtomicReplace(const std::string& path, const std::string& bytes, const std::string& temporary)
{
    if (path.empty() || temporary.empty() || temporary == path)
        return false;
    return Replace(path, bytes, temporary, true);
}

} // namespace kestrune
