#include "AtomicFile.h"

#include <Directory.h>
#include <Entry.h>
#include <Errors.h>
#include <Path.h>

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <random>

#include "PathNames.h"

namespace {

const int kMaxNameAttempts = 64;
// Leaves room in a 255-byte name for the dot and the suffix.
const size_t kMaxStemLength = 200;

std::string TemporaryName(const std::string& target)
{
    static std::atomic<uint32> sCounter {0};
    static thread_local std::mt19937 sRandom {std::random_device {}()};
    char suffix[32];
    snprintf(suffix, sizeof(suffix), ".%08x%04x~", uint32(sRandom()), uint32(sCounter++ & 0xffff));
    return "." + target.substr(0, kMaxStemLength) + suffix;
}

} // namespace

BAtomicFile::BAtomicFile(const BDirectory* dir, const char* name)
    : fFolderFd(-1)
{
    BPath folder;
    status_t status = dir == NULL ? B_BAD_VALUE : folder.SetTo(dir, NULL);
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
