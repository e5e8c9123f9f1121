#include "AtomicFile.h"

#include <Directory.h>
#include <Entry.h>
#include <Errors.h>
#include <Path.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <random>

#include "PathNames.h"

namespace {

const int kMaxNameAttempts = 64;
// Leaves room in a 255-byte name for the dot and the suffix.
const size_t kMaxStemLength = 200;

// A new file is named ".<target>.save-<pid>-<random>~", so that the files of saves
// whose process was killed can be told from everything else and removed later.
const char kTemporaryTag[] = ".save-";

std::string TemporaryName(const std::string& target)
{
    static std::atomic<uint32> sCounter {0};
    static thread_local std::mt19937 sRandom {std::random_device {}()};
    char suffix[64];
    snprintf(suffix, sizeof(suffix), "%s%ld-%08x%04x~", kTemporaryTag, long(getpid()), uint32(sRandom()),
        uint32(sCounter++ & 0xffff));
    return "." + target.substr(0, kMaxStemLength) + suffix;
}

// The process that made a file of that name, or 0 when the name is not one of ours.
pid_t TemporaryOwner(const char* name)
{
    size_t length = strlen(name);
    if (name[0] != '.' || length < 2 || name[length - 1] != '~')
        return 0;
    const char* tag = nullptr;
    for (const char* at = strstr(name, kTemporaryTag); at != nullptr; at = strstr(at + 1, kTemporaryTag))
        tag = at;
    if (tag == nullptr)
        return 0;
    char* end = nullptr;
    long pid = strtol(tag + strlen(kTemporaryTag), &end, 10);
    if (pid <= 0 || *end != '-' || strspn(end + 1, "0123456789abcdef") != 12 || strcmp(end + 13, "~") != 0)
        return 0;
    return pid_t(pid);
}

// Removes the new files that saves of processes no longer running left in the folder:
// only regular files of this user whose name says they were a save's.
void RemoveLeftovers(int folderFd)
{
    int fd = dup(folderFd);
    DIR* folder = fd < 0 ? nullptr : fdopendir(fd);
    if (folder == nullptr) {
        if (fd >= 0)
            close(fd);
        return;
    }
    while (struct dirent* entry = readdir(folder)) {
        pid_t owner = TemporaryOwner(entry->d_name);
        if (owner == 0 || owner == getpid() || kill(owner, 0) == 0 || errno != ESRCH)
            continue;
        struct stat info;
        if (fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)
            && info.st_uid == geteuid())
            unlinkat(folderFd, entry->d_name, 0);
    }
    closedir(folder);
}

} // namespace

BAtomicFile::BAtomicFile(const BDirectory* dir, const char* name)
    : fFolderFd(-1)
{
    BPath folder;
    status_t status = dir == nullptr ? B_BAD_VALUE : folder.SetTo(dir, nullptr);
    if (status != B_OK) {
        SetStatus(status);
        return;
    }
    Begin(folder.Path(), name);
}

BAtomicFile::BAtomicFile(const char* path)
    : fFolderFd(-1)
{
    BPath target(path);
    if (target.InitCheck() != B_OK) {
        SetStatus(target.InitCheck());
        return;
    }
    // The leaf of the path as given: "dir/.." must not become a file named "dir".
    std::string given = path;
    std::string leaf = given.substr(given.rfind('/') + 1);
    BPath folder;
    status_t status = target.GetParent(&folder);
    if (status != B_OK || !kit::IsPlainName(leaf.c_str())) {
        SetStatus(status != B_OK ? status : B_BAD_VALUE);
        return;
    }
    Begin(folder.Path(), leaf.c_str());
}

BAtomicFile::~BAtomicFile()
{
    Abort();
    CloseFolder();
}

status_t BAtomicFile::Begin(const char* folderPath, const char* name)
{
    if (!kit::IsPlainName(name))
        return SetStatus(B_BAD_VALUE);
    fFolderFd = open(folderPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fFolderFd < 0)
        return SetStatus(status_from_errno(errno));
    struct stat target;
    if (fstatat(fFolderFd, name, &target, 0) == 0 && S_ISDIR(target.st_mode)) {
        CloseFolder();
        return SetStatus(B_IS_A_DIRECTORY);
    }
    fName = name;
    RemoveLeftovers(fFolderFd);
    status_t status = B_ERROR;
    for (int attempt = 0; attempt < kMaxNameAttempts; attempt++) {
        std::string candidate = TemporaryName(fName);
        status = OpenFile(fFolderFd, candidate.c_str(), B_READ_WRITE | B_FAIL_IF_EXISTS);
        if (status == B_OK) {
            fTempName = candidate;
            return B_OK;
        }
        if (status != B_FILE_EXISTS)
            break;
    }
    CloseFolder();
    return SetStatus(status);
}

status_t BAtomicFile::Commit()
{
    if (InitCheck() != B_OK || fTempName.empty())
        return InitCheck() != B_OK ? InitCheck() : B_NO_INIT;
    status_t status = Sync();
    struct stat replaced;
    if (status == B_OK && fstatat(fFolderFd, fName.c_str(), &replaced, 0) == 0) {
        status = SetPermissions(replaced.st_mode & 07777);
        // Keeping the owner works only for a privileged process or within one's groups;
        // when it fails the new file simply belongs to whoever saved it.
        if (status == B_OK && fchown(Descriptor(), replaced.st_uid, replaced.st_gid) != 0)
            errno = 0;
    }
    if (status == B_OK && renameat(fFolderFd, fTempName.c_str(), fFolderFd, fName.c_str()) != 0)
        status = status_from_errno(errno);
    if (status != B_OK) {
        Abort();
        return status;
    }
    fTempName.clear();
    // The rename itself reaches the disk only with the folder.
    fsync(fFolderFd);
    Unset();
    return B_OK;
}

void BAtomicFile::Abort()
{
    if (!fTempName.empty() && fFolderFd >= 0)
        unlinkat(fFolderFd, fTempName.c_str(), 0);
    fTempName.clear();
    Unset();
}

void BAtomicFile::CloseFolder()
{
    if (fFolderFd >= 0)
        close(fFolderFd);
    fFolderFd = -1;
}
