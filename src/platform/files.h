#pragma once
// File helpers. Every writer replaces its file through AtomicReplace, so a crash mid-write never
// leaves a half-written file.

#include <functional>
#include <string>

namespace kestrune {

// True for an existing regular file (not a folder).
bool FileExists(const std::string& path);
// True when the file was removed.
bool DeleteFile(const std::string& path);
// Renames `from` to `to`; like the framework's rename it does not replace an existing `to`
// (false then, nothing changed).
bool RenameFile(const std::string& from, const std::string& to);

// Writes `bytes` to a temporary in the folder of `path`, flushes it to disk and renames it over
// `path`. On any failure `path` is untouched, the temporary is removed and false is returned.
// An existing target keeps its permissions. The temporary is a new file that no other name
// shares: a file, folder or link already named `path` + ".tmp" is never opened, followed, reused
// or removed (the temporary then takes that name with a suffix).
bool AtomicReplace(const std::string& path, const std::string& bytes);
// The same without waiting for the disk: the file is whole or absent to any reader, and a later
// SyncFileSystem makes it durable. For writers of many files at once, such as the data builder.
bool AtomicReplaceUnsynced(const std::string& path, const std::string& bytes);
// Flushes everything written to the file system holding `path`; false when that fails.
bool SyncFileSystem(const std::string& path);
// The same with the temporary named after `temporary` (a file format that names its temporary,
// such as "Cities.tmp"), under the same rule: an existing name is left alone.
bool AtomicReplace(const std::string& path, const std::string& bytes, const std::string& temporary);

// Test hook, called after the temporary is complete and synced, just before the rename.
enum class ReplaceStep {
    Proceed, // go on with the rename
    Fail,    // behave as if the rename failed: remove the temporary, return false
    Crash,   // stop as a crash would: leave the temporary, return false
};
using AtomicReplaceHook = std::function<ReplaceStep(const std::string& temporary, const std::string& target)>;
// An empty hook removes it.
void SetAtomicReplaceHook(AtomicReplaceHook hook);

// Installs a hook for one scope.
class ScopedAtomicReplaceHook {
public:
    explicit ScopedAtomicReplaceHook(AtomicReplaceHook hook) { SetAtomicReplaceHook(std::move(hook)); }
    ~ScopedAtomicReplaceHook() { SetAtomicReplaceHook({}); }
    ScopedAtomicReplaceHook(const ScopedAtomicReplaceHook&) = delete;
    ScopedAtomicReplaceHook& operator=(const ScopedAtomicReplaceHook&) = delete;
};

} // namespace kestrune
