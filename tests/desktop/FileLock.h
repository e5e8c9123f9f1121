// An exclusive lock on a file (flock), held from construction until the object goes.
// Installing from a build tree (cmake --install, cpack) rewrites the tree's
// install_manifest.txt, so the tests that install lock a file of the build tree around each
// install and the reading of its manifest; the test that installs the package on the machine
// locks a file of the machine's temporary folder.
#pragma once

#include <string>

class FileLock
{
public:
    explicit FileLock(const std::string& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool Held() const { return fFd >= 0; }

private:
    int fFd = -1;
};
