// Runs gyrelle-render from the build tree without a display and keeps what it printed.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Starts gyrelle-render as a child process with a bare environment, waits for it to end and hands
// back its exit status and both output streams. The streams pass through two files in the caller's
// folder, which must exist; they are read after the wait and then deleted, so a caller that counts
// the folder's entries finds only what the command left.
struct CommandResult
{
    // Stays -1 when the child could not be started or was ended by a signal; an exit status is 0
    // to 255.
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The command's arguments after its name; `folder` holds its two outputs meanwhile.
inline CommandResult RunRenderCommand(const std::vector<std::string>& arguments, const std::string& folder)
{
    const std::string binary = std::string(GYRELLE_BINARY_DIR) + "/gyrelle-render";
    const std::string out = folder + "/command.out";
    const std::string err = folder + "/command.err";
    std::vector<char*> argv {const_cast<char*>(binary.c_str())};
    // By reference: argv keeps pointers into these strings, and a copy made by the loop would be
    // gone before the spawn.
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // No display: the command must not need one.
    std::vector<char*> environment {const_cast<char*>("PATH=/usr/bin:/bin"), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    CommandResult result;
    pid_t child = 0;
    if (posix_spawn(&child, binary.c_str(), &actions, nullptr, argv.data(), environment.data()) == 0) {
        int status = 0;
        waitpid(child, &status, 0);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = ReadWhole(out);
    result.err = ReadWhole(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return result;
}
