// An open file-system node (file, folder or the target of a link). The node stays
// open, by descriptor, until the object is unset or destroyed.
#pragma once

#include <EntryRef.h>
#include <SupportDefs.h>

#include <sys/stat.h>
#include <sys/types.h>

class BDirectory;
class BEntry;

class BNode
{
public:
    BNode();
    BNode(const entry_ref* ref);
    BNode(const BEntry* entry);
    BNode(const char* path);
    BNode(const BDirectory* dir, const char* path);
    virtual ~BNode();
    BNode(const BNode&) = delete;
    BNode& operator=(const BNode&) = delete;

    // B_OK once a node is open; B_NO_INIT before, or the error that kept it closed.
    status_t InitCheck() const { return fStatus; }

    status_t SetTo(const entry_ref* ref);
    status_t SetTo(const BEntry* entry);
    status_t SetTo(const char* path);
    status_t SetTo(const BDirectory* dir, const char* path);
    virtual void Unset();

    status_t GetStat(struct stat* outStat) const;
    status_t GetPermissions(mode_t* outPermissions) const;
    status_t SetPermissions(mode_t permissions);
    // Writes the node's data to the disk before returning.
    status_t Sync();

protected:
    // Opens path (relative to folderFd, or to the working directory with AT_FDCWD) in
    // place of the node held so far; the result also becomes InitCheck's.
    status_t OpenNode(int folderFd, const char* path, int openFlags, mode_t createMode = 0);
    int Descriptor() const { return fFd; }
    status_t SetStatus(status_t status) { return fStatus = status; }

private:
    int fFd;
    status_t fStatus;
};
