/*
 * Takes the lock, waiting while another holds it; on failure fFd stays -1 and Held is false.
 */
#include "FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

FileLock::FileLock(const std::string& path)
{
    fFd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fFd >= 0 && flock(fFd, LOCK_EX) != 0) {
        close(fFd);
        fFd = -1;
    }
}

FileLock::~FileLock()
{
    if (fFd >= 0)
        close(fFd);
}
