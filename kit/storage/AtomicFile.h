// A file that replaces its target only once it is complete, so that a save can never
// destroy the file it replaces. Everything written goes to a new hidden file in the
// target's folder; Commit() flushes it to the disk and renames it over the target in
// one step (keeping the replaced file's permission bits), so the folder holds either
// the old file whole or the new one whole. Abort(), or destroying the object without
// a successful Commit(), removes the new file and leaves the target untouched. The new
// file's name carries the saving process's id: a process killed while it saves leaves
// its file behind, and the next save into that folder removes the files of processes
// that no longer run.
//
// The target is a plain name in an existing folder: a name with "/", an empty name,
// "." and ".." are refused with B_BAD_VALUE, an existing folder of that name with
// B_IS_A_DIRECTORY. A symbolic link of the target's name is itself replaced; the file
// it pointed at is left alone.
#pragma once

#include <File.h>

#include <string>

class BDirectory;

class BAtomicFile : public BFile
{
public:
    BAtomicFile(const BDirectory* dir, const char* name);
    // path names the target: its folder and its name.
    BAtomicFile(const char* path);
    ~BAtomicFile() override;
    BAtomicFile(const BAtomicFile&) = delete;
    BAtomicFile& operator=(const BAtomicFile&) = delete;

    // Makes the written data the target's. On failure the target is untouched and the
    // new file removed. Either way the object is closed afterwards.
    status_t Commit();
    // Removes the new file; the target stays as it was.
    void Abort();

private:
    status_t Begin(const char* folderPath, const char* name);
    void CloseFolder();

    int fFolderFd;
    std::string fName;
    std::string fTempName;
};
