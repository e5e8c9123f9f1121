/*
 * Appends each engine call to a list or counter and answers saves and file requests from inside
 * the call, so `engine` must be set before one arrives unless its answers are switched off.
 */
#include "RecordingCallbacks.h"

#include <fstream>

bool RecordingCallbacks::DropAllowedAt(Window window, int x, int y)
{
    asked.push_back(Point {window, x, y});
    return allowDrops;
}

bool RecordingCallbacks::FilesDropped(Window window, int x, int y, const std::vector<std::string>& paths)
{
    drops.push_back(Drop {window, x, y, paths});
    return true;
}

void RecordingCallbacks::DirectSaveRequested(const std::string& folder, const std::string& name)
{
    saves.push_back(Save {folder, name});
    if (!answerSaves)
        return;
    bool written = false;
    if (writeFile) {
        std::ofstream out(folder + "/" + name, std::ios::binary);
        out << fileContents;
        // A file that could not be opened leaves the stream failed, making this false.
        written = bool(out);
    }
    engine->AnswerDirectSave(written);
}

void RecordingCallbacks::FileRequested()
{
    fileRequests++;
    if (answerFiles)
        engine->AnswerFile(filePath);
}

void RecordingCallbacks::FileDeleteRequested()
{
    deletes++;
}

void RecordingCallbacks::DragEnded(server::DragResult result)
{
    results.push_back(result);
}
