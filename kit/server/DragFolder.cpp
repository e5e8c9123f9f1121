/*
 * Creates and removes the folder for dragged files, whose name carries the pid and a counter so
 * that a later process can tell whether its owner still runs. Make records the path of a new
 * folder in a process-wide set, and Clear deletes the folder and takes the path out again. An exit
 * handler removes what the set still holds, while SweepStale reads the pid back from the names in
 * a root. NameFor and ProcessOf must therefore agree on the format.
 */
#include "DragFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>

namespace server {

namespace {

    constexpr const char* kPrefix = "gyrelle-drag-";

    // The folders still there, removed at exit: the display server of a program is never
    // destroyed, so its folder would otherwise outlive the process.
    std::mutex sLiveLock;
    // Never freed, so a DragFolder destroyed after the exit handler has run still finds a valid
    // set to erase from.
    std::set<std::string>* sLive = nullptr;

    // Removes a folder and the entries directly in it, following no link.
    void RemoveFolder(const std::string& path)
    {
        // When a link stands at the path, this open fails and so does the rmdir below, which
        // leaves the link and its target alone.
        const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            if (DIR* dir = fdopendir(fd)) {
                while (dirent* entry = readdir(dir)) {
                    const std::string name = entry->d_name;
                    // The first call fails on a directory; the second removes it only if it is
                    // empty. A deeper tree stays, and then the final rmdir fails too.
                    if (name != "." && name != ".." && unlinkat(dirfd(dir), name.c_str(), 0) != 0)
                        unlinkat(dirfd(dir), name.c_str(), AT_REMOVEDIR);
                }
                closedir(dir);
            } else {
                close(fd);
            }
        }
        rmdir(path.c_str());
    }

    void RemoveLiveFolders()
    {
        std::lock_guard guard(sLiveLock);
        if (sLive == nullptr)
            return;
        for (const std::string& path : *sLive)
            RemoveFolder(path);
        sLive->clear();
    }

    void NoteLive(const std::string& path, bool live)
    {
        std::lock_guard guard(sLiveLock);
        if (sLive == nullptr) {
            sLive = new std::set<std::string>;
            std::atexit(RemoveLiveFolders);
        }
        if (live)
            sLive->insert(path);
        else
            sLive->erase(path);
    }

    bool IsRunning(pid_t process)
    {
        // Signal 0 delivers nothing and only tests for the process; EPERM means it exists under
        // another user.
        return kill(process, 0) == 0 || errno == EPERM;
    }

    // The process a folder name belongs to: "gyrelle-drag-<pid>-<n>"; 0 for other names.
    pid_t ProcessOf(const std::string& name)
    {
        const size_t prefix = std::strlen(kPrefix);
        if (name.compare(0, prefix, kPrefix) != 0)
            return 0;
        const char* end = name.data() + name.size();
        pid_t process = 0;
        // "gyrelle-drag-412-3" gives 412; "gyrelle-drag-412" has no dash after the pid and
        // "gyrelle-drag-412-3x" has text left over, so both give 0.
        const auto [dash, badPid] = std::from_chars(name.data() + prefix, end, process);
        if (badPid != std::errc() || dash == end || *dash != '-')
            return 0;
        unsigned count = 0;
        const auto [last, badCount] = std::from_chars(dash + 1, end, count);
        return badCount == std::errc() && last == end ? process : 0;
    }

} // namespace

std::string DragFolder::DefaultRoot()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    if (runtime != nullptr && runtime[0] == '/' && std::filesystem::is_directory(runtime, error))
        return runtime;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    return error ? std::string("/tmp") : temporary.string();
}

std::string DragFolder::NameFor(pid_t process)
{
    static std::atomic<int> sCount {0};
    return kPrefix + std::to_string(process) + "-" + std::to_string(sCount++);
}

void DragFolder::SweepStale(const std::string& root)
{
    DIR* dir = opendir(root.c_str());
    if (dir == nullptr)
        return;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        const pid_t process = ProcessOf(name);
        struct stat info
        {
        };
        // The parser accepts a minus sign, and kill treats 0 and negative numbers as process
        // groups, so these are ruled out before IsRunning.
        if (process <= 0 || process == getpid() || IsRunning(process)
            || fstatat(dirfd(dir), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode)
            || info.st_uid != geteuid()) {
            continue;
        }
        RemoveFolder(root + "/" + name);
    }
    closedir(dir);
}

DragFolder::DragFolder(std::string root)
    : fPath(std::move(root) + "/" + NameFor(getpid()))
{
}

DragFolder::~DragFolder()
{
    Clear();
}

std::optional<std::string> DragFolder::Make()
{
    if (mkdir(fPath.c_str(), 0700) == 0) {
        NoteLive(fPath, true);
        return fPath;
    }
    // Ours from earlier in this drag only when it is still a private folder of this user.
    struct stat info
    {
    };
    // errno still comes from mkdir here and has to be tested before lstat can overwrite it.
    if (errno == EEXIST && lstat(fPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode)
        && info.st_uid == geteuid() && (info.st_mode & 0777) == 0700) {
        return fPath;
    }
    return std::nullopt;
}

void DragFolder::Clear()
{
    RemoveFolder(fPath);
    NoteLive(fPath, false);
}

} // namespace server
