#include "platform/files.h"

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

// Writes, syncs (when `sync`) and renames the open temporary `fd` over `path`.
bool FinishReplace(int fd, const std::string& temporary, const std::string& path, const std::string& bytes,
                   bool sync = true)
{
    mode_t mode;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    bool good = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && (!sync || ::fsync(fd) == 0);
    good = (::close(fd) == 0) && good;

    if (good && Hook()) {
        switch (Hook()(temporary, path)) {
        case ReplaceStep::Proceed:
            break;
        case ReplaceStep::Fail:
            good = false;
            break;
        case ReplaceStep::Crash:
            return false;
        }
    }
    if (good)
        good = ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!good) {
        ::unlink(temporary.c_str());
        return false;
    }
    if (sync)
        SyncFolder(FolderOf(path));
    return true;
}

} // namespace

bool AtomicReplace(const std::string& path, const std::string& bytes)
{
    if (path.empty())
        return false;
    // One temporary name per target: a writer killed mid-write leaves at most one behind, and
    // the next write takes it over.
    return AtomicReplace(path, bytes, path + ".tmp");
}

bool AtomicReplaceUnsynced(const std::string& path, const std::string& bytes)
{
    if (path.empty())
        return false;
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    return FinishReplace(fd, temporary, path, bytes, false);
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
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    return FinishReplace(fd, temporary, path, bytes);
}

} // namespace kestrune
