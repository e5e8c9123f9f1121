// RecordingCallbacks: the backend's side of the engine in the tests. It records every call
// and, for a direct save, writes the file it is asked for (or says it could not); for the
// list of a direct-save drag it names the file `filePath` (or says there is none).
#pragma once

#include <XdndCallbacks.h>
#include <XdndEngine.h>

#include <optional>
#include <string>
#include <vector>

class RecordingCallbacks : public server::XdndCallbacks
{
public:
    bool DropAllowedAt(Window window, int x, int y) override;
    bool FilesDropped(Window window, int x, int y, const std::vector<std::string>& paths) override;
    void DirectSaveRequested(const std::string& folder, const std::string& name) override;
    void FileRequested() override;
    void FileDeleteRequested() override;
    void DragEnded(server::DragResult result) override;

    server::XdndEngine* engine = nullptr;
    bool allowDrops = true;
    bool writeFile = true; // false: answers that the file could not be written
    bool answerSaves = true; // false: never answers a save
    std::string fileContents = "picture";
    std::optional<std::string> filePath; // the list's file; nullopt: it could not be written
    bool answerFiles = true; // false: leaves the list's file to AnswerFile by the test

    struct Point
    {
        Window window;
        int x, y;
    };
    struct Drop
    {
        Window window;
        int x, y;
        std::vector<std::string> paths;
    };
    struct Save
    {
        std::string folder, name;
    };
    std::vector<Point> asked;
    std::vector<Drop> drops;
    std::vector<Save> saves;
    std::vector<server::DragResult> results;
    int fileRequests = 0;
    int deletes = 0;
};
