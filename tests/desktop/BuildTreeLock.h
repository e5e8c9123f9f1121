// Installing from a build tree (cmake --install, cpack) rewrites the tree's
// install_manifest.txt, so tests that install take this lock around each install and the
// reading of its manifest. A lock on a file (flock), released when the object goes.
#pragma once

#include <string>

class BuildTreeLock {
public:
    explicit BuildTreeLock(const std::string& path);
    ~BuildTreeLock();
    BuildTreeLock(const BuildTreeLock&) = delete;
    BuildTreeLock& operator=(const BuildTreeLock&) = delete;

    bool Held() const { return fFd >= 0; }

private:
    int fFd = -1;
};
