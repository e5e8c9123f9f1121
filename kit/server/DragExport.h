// DragExport: the files a copy-target drag (B_COPY_TARGET in "be:actions", a picture dragged
// out of the program) makes for other programs. The program writes them itself, as it writes
// into any folder a target names: the drag's reply messenger gets B_COPY_TARGET with
// "directory" and "name", and its answer, or B_NO_REPLY once the handler lets the message go,
// says that it is done. What was done is then read from the file itself, never from watching
// the folder. Two roads use it, both backends alike:
//  - direct save: the target names a folder (and a name); SaveInto has the file written
//    there, at most once per drag;
//  - a file named in a list (text/uri-list), which the target copies itself: ProvideFile has
//    it written once per drag, on the first request, into the private DragFolder, and gives
//    its path to that request and every later one.
// Every call on the server thread; the answers come on it too, through `post`.
#pragma once

#include "DragFolder.h"
#include "ReplyRelay.h"

#include <Messenger.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace server {

class DragExport
{
public:
    using FileAnswer = std::function<void(const std::optional<std::string>& path)>;

    // The folders that processes no longer running left in `folderRoot` are swept as the first
    // drag begins, not as the program starts, which has a window to show first.
    DragExport(ReplyRelay::Post post, std::string folderRoot = DragFolder::DefaultRoot());

    // Whether a drag's message offers B_COPY_TARGET in "be:actions".
    static bool IsCopyTargetDrag(const BMessage& message);
    // The name of the file a drag with the clip name `clipName` makes: the clip name with
    // the extension of the format copy-target drags are written in ("" for an empty one).
    static std::string FileNameFor(const std::string& clipName);

    // A copy-target drag begins: the file of the last one is removed, and answers still due
    // for it are dropped.
    void BeginDrag(const BMessenger& replyTo, const std::string& clipName);
    // The name proposed to targets, FileNameFor the drag's clip name.
    const std::string& FileName() const { return fName; }

    // Direct save of `name` in `folder`. `done(true)` once the program has written a file
    // there for this request; `done(false)`, without asking the program, when this drag
    // saved before (one drop writes one file), when `name` is no plain file name or names
    // anything but a regular file (nothing is replaced), and after the program's answer when
    // it wrote nothing (it refused the name, or the write failed).
    void SaveInto(const std::string& folder, const std::string& name, std::function<void(bool written)> done);
    // The drag's file for a list: its path, or nullopt when it could not be written.
    void ProvideFile(FileAnswer done);
    // A target that moved the file away asks for it to be removed; false when there is none.
    bool DeleteFile();

private:
    enum class FileState { NotAsked, Writing, Ready, Failed };

    // Has the program write `name` into `folder`; `done` runs once it has finished.
    void Ask(const std::string& folder, const std::string& name, std::function<void()> done);

    ReplyRelay fRelay;
    std::string fFolderRoot;
    bool fSwept = false;
    DragFolder fFolder;
    BMessenger fReplyTo;
    std::string fName;
    uint64 fDrag = 0; // counts drags, so that an answer that comes after its drag is dropped
    bool fSaved = false;
    FileState fFileState = FileState::NotAsked;
    std::string fFilePath;
    std::vector<FileAnswer> fWaiting;
};

} // namespace server
