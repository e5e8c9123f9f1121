// DragFolder: the program's private folder for the files its drags offer to other programs
// (a picture dragged onto a file manager that copies a file named in a list). It is made only
// when a drag first needs a file, readable by the user alone (mode 0700), under
// $XDG_RUNTIME_DIR (the temporary folder when that is unset). The file must outlive the drop,
// since some targets copy it after they have finished the drag, so the folder goes when the
// next drag of a picture begins (Clear), when the object goes, and at the exit of the process.
// Folders left by processes that no longer run (a crash, a kill) are swept by SweepStale.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace server {

class DragFolder
{
public:
    // $XDG_RUNTIME_DIR when it names a folder, otherwise the temporary folder.
    static std::string DefaultRoot();
    // The name of a process's folder inside the root.
    static std::string NameFor(pid_t process);
    // Removes the folders of processes that no longer run, and only those: folders of this
    // user named as NameFor names them.
    static void SweepStale(const std::string& root);

    explicit DragFolder(std::string root);
    ~DragFolder();
    DragFolder(const DragFolder&) = delete;
    DragFolder& operator=(const DragFolder&) = delete;

    // The folder, made now when it is not there; nullopt when it cannot be made, or when
    // something else stands under its name (it is never taken over).
    std::optional<std::string> Make();
    // Removes the folder with the files in it.
    void Clear();
    // Its path, whether it exists or not.
    const std::string& Path() const { return fPath; }

private:
    std::string fPath;
};

} // namespace server
