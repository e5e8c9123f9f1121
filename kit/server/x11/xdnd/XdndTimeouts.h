// How long the drag-and-drop engine waits for other programs before it gives up on them.
#pragma once

#include <chrono>

namespace server {

struct XdndTimeouts
{
    std::chrono::milliseconds status {3000}; // source: the XdndStatus of a position
    std::chrono::milliseconds finish {10000}; // source: XdndFinished after the drop or the save
    std::chrono::milliseconds save {10000}; // source: the program's AnswerDirectSave
    std::chrono::milliseconds transfer {5000}; // source: each step of an INCR transfer
    std::chrono::milliseconds dropData {5000}; // target: the dropped data after XdndDrop
};

} // namespace server
