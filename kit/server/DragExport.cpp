#include "DragExport.h"

#include "EntryPaths.h"
#include "UriList.h"

#include <AppDefs.h>

#include <sys/stat.h>
#include <unistd.h>

namespace server {

namespace {

    // Copy-target drags are written in one format, TGA: the drag message announces no type of
    // its own ("application/octet-stream"), and on this desktop a file's type is read from its
    // name, so the name has to say it.
    constexpr const char* kExtension = ".tga";

} // namespace

DragExport::DragExport(ReplyRelay::Post post, std::string folderRoot)
    : fRelay(std::move(post))
    , fFolderRoot(folderRoot)
    , fFolder(folderRoot)
{
}

bool DragExport::IsCopyTargetDrag(const BMessage& message)
{
    int32 action = 0;
    for (int32 i = 0; message.FindInt32("be:actions", i, &action) == B_OK; i++) {
        if (uint32(action) == B_COPY_TARGET)
            return true;
    }
    return false;
}

std::string DragExport::FileNameFor(const std::string& clipName)
{
    return clipName.empty() ? std::string() : clipName + kExtension;
}

void DragExport::BeginDrag(const BMessenger& replyTo, const std::string& clipName)
{
    if (!fSwept) {
        DragFolder::SweepStale(fFolderRoot);
        fSwept = true;
    }
    fDrag++;
    fFolder.Clear();
    fReplyTo = replyTo;
    fName = FileNameFor(clipName);
    fSaved = false;
    fFileState = FileState::NotAsked;
    fFilePath.clear();
    fWaiting.clear();
}

void DragExport::Ask(const std::string& folder, const std::string& name, std::function<void()> done)
{
    BMessage request(B_COPY_TARGET);
    const entry_ref directory = RefForPath(folder);
    request.AddRef("directory", &directory);
    request.AddString("name", name);
    const uint64 drag = fDrag;
    fRelay.Send(fReplyTo, request, [this, drag, done](uint32) {
        if (drag == fDrag)
            done();
    });
}

void DragExport::SaveInto(const std::string& folder, const std::string& name, std::function<void(bool)> done)
{
    const std::string path = folder + (!folder.empty() && folder.back() == '/' ? "" : "/") + name;
    struct stat before
    {
    };
    const bool existed = lstat(path.c_str(), &before) == 0;
    if (fSaved || !IsPlainFileName(name) || (existed && !S_ISREG(before.st_mode))) {
        done(false);
        return;
    }
    fSaved = true;
    Ask(folder, name, [path, existed, before, done] {
        // The program writes a new file and renames it over the name, so what it wrote is a
        // regular file of this user that was not there before the request.
        struct stat after
        {
        };
        done(lstat(path.c_str(), &after) == 0 && S_ISREG(after.st_mode) && after.st_uid == geteuid()
            && (!existed || after.st_dev != before.st_dev || after.st_ino != before.st_ino));
    });
}

void DragExport::ProvideFile(FileAnswer done)
{
    switch (fFileState) {
    case FileState::Ready:
        done(fFilePath);
        return;
    case FileState::Failed:
        done(std::nullopt);
        return;
    case FileState::Writing:
        fWaiting.push_back(std::move(done));
        return;
    case FileState::NotAsked:
        break;
    }
    const std::optional<std::string> folder = fFolder.Make();
    if (!folder || fName.empty()) {
        fFileState = FileState::Failed;
        done(std::nullopt);
        return;
    }
    fFileState = FileState::Writing;
    fFilePath = *folder + "/" + fName;
    fWaiting.push_back(std::move(done));
    Ask(*folder, fName, [this] {
        struct stat info
        {
        };
        const bool written = lstat(fFilePath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
        fFileState = written ? FileState::Ready : FileState::Failed;
        const std::vector<FileAnswer> waiting = std::move(fWaiting);
        fWaiting.clear();
        for (const FileAnswer& answer : waiting)
            answer(written ? std::optional<std::string>(fFilePath) : std::nullopt);
    });
}

bool DragExport::DeleteFile()
{
    if (fFileState != FileState::Ready)
        return false;
    // A later request has the file written again.
    fFileState = FileState::NotAsked;
    return unlink(fFilePath.c_str()) == 0;
}

} // namespace server
