/*
 * Bridges the callers' threads and the backend by handing closures to the request queue. Input
 * methods take the time, capture their arguments by value and push a closure that calls one of the
 * backend's Inject methods. Queries run a closure that copies window or drag state into a local of
 * the caller, and return that copy, so no pointer into the backend's stack leaves the closure. The
 * peer calls work the same way and act only on windows marked as peers.
 */
#include "HeadlessScreen.h"

#include "HeadlessBackend.h"
#include "RequestQueue.h"
#include "WindowRegistry.h"

#include <OS.h>

#include <cctype>
#include <cstdio>
#include <memory>

uint32 HeadlessImage::Pixel(int32 x, int32 y) const
{
    // Must come before the index is computed: a negative coordinate cast to size_t would become a
    // huge offset. `bits` is expected to hold width * height * 4 bytes.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    // Widened to size_t before multiplying, so a large image cannot overflow int32. With width 10,
    // the pixel at (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const uint8* p = &bits[(size_t(y) * size_t(width) + size_t(x)) * 4];
    // The bytes 10 20 30 ff (hex; blue, green, red, alpha) give 0xff302010.
    return uint32(p[3]) << 24 | uint32(p[2]) << 16 | uint32(p[1]) << 8 | uint32(p[0]);
}

HeadlessScreen::HeadlessScreen(server::RequestQueue& queue, const server::WindowRegistry& windows,
    std::atomic<uint32>& nextId, server::HeadlessBackend& backend)
    : fQueue(queue)
    , fWindows(windows)
    , fNextId(nextId)
    , fBackend(backend)
{
}

// #pragma mark - Input

void HeadlessScreen::MouseMove(BPoint screen, uint32 modifiers)
{
    // Taken before queueing, so time spent waiting in the queue does not distort the intervals
    // between events, which the click count depends on.
    const bigtime_t when = system_time();
    // Captured by value because the closure may run after this call has returned. It also holds
    // `this`, so the screen must outlive its queued input.
    fQueue.Push([this, screen, modifiers, when] {
        fBackend.InjectPointer(server::BackendEvent::Type::MouseMoved, screen, 0, 0, modifiers, when);
    });
}

void HeadlessScreen::MouseDown(BPoint screen, uint32 buttons, int32 clicks, uint32 modifiers)
{
    const bigtime_t when = system_time();
    fQueue.Push([this, screen, buttons, clicks, modifiers, when] {
        fBackend.InjectPointer(
            server::BackendEvent::Type::MouseDown, screen, buttons, clicks, modifiers, when);
    });
}

void HeadlessScreen::MouseUp(BPoint screen, uint32 buttons, uint32 modifiers)
{
    const bigtime_t when = system_time();
    fQueue.Push([this, screen, buttons, modifiers, when] {
        fBackend.InjectPointer(server::BackendEvent::Type::MouseUp, screen, buttons, 0, modifiers, when);
    });
}

void HeadlessScreen::Wheel(float deltaX, float deltaY, uint32 modifiers)
{
    const bigtime_t when = system_time();
    fQueue.Push(
        [this, deltaX, deltaY, modifiers, when] { fBackend.InjectWheel(deltaX, deltaY, modifiers, when); });
}

void HeadlessScreen::PushKey(bool down, const std::string& bytes, int32 key, uint32 modifiers, int32 rawChar)
{
    // "A" gives 97 ('a') and empty bytes give 0. The cast is needed because std::tolower is
    // undefined for negative values, which UTF-8 lead bytes are where char is signed. An explicit
    // 0 from the caller is kept.
    if (rawChar < 0)
        rawChar = bytes.empty() ? 0 : std::tolower(static_cast<unsigned char>(bytes[0]));
    const bigtime_t when = system_time();
    fQueue.Push([this, down, bytes, key, modifiers, rawChar, when] {
        fBackend.InjectKey(down, bytes, key, rawChar, modifiers, when);
    });
}

void HeadlessScreen::KeyDown(const std::string& bytes, int32 key, uint32 modifiers, int32 rawChar)
{
    PushKey(true, bytes, key, modifiers, rawChar);
}

void HeadlessScreen::KeyUp(const std::string& bytes, int32 key, uint32 modifiers, int32 rawChar)
{
    PushKey(false, bytes, key, modifiers, rawChar);
}

// #pragma mark - Queries

BRect HeadlessScreen::Frame() const
{
    // Asked directly, without the queue: the backend's width and height are const members.
    return fBackend.ScreenFrame();
}

std::vector<HeadlessWindow> HeadlessScreen::Windows() const
{
    std::vector<HeadlessWindow> windows;
    // Capturing locals by reference is sound here only because Run waits for the closure to
    // finish.
    fQueue.Run([&] {
        for (const auto& window : fBackend.Stack()) {
            HeadlessWindow info;
            info.id = window->id;
            info.title = window->title;
            info.frame = window->frame;
            info.kind = window->kind;
            info.visible = window->visible;
            info.active = window->id == fBackend.ActiveWindow();
            info.peer = window->peer;
            info.owner = window->owner;
            // A window without registry entry keeps the default, invalid messenger.
            if (const WindowParams* params = fWindows.Find(window->id))
                info.target = params->target;
            windows.push_back(std::move(info));
        }
    });
    return windows;
}

uint32 HeadlessScreen::ActiveWindow() const
{
    uint32 active = 0;
    fQueue.Run([&] { active = fBackend.ActiveWindow(); });
    return active;
}

HeadlessImage HeadlessScreen::ReadFrame(uint32 id) const
{
    HeadlessImage image;
    fQueue.Run([&] {
        // The pixels are copied on the server thread, so a later Present does not change the
        // caller's image. An unknown id leaves it 0 by 0, which IsValid rejects.
        if (const server::HeadlessBackend::Window* window = fBackend.Find(id))
            image = window->image;
    });
    return image;
}

HeadlessImage HeadlessScreen::Screenshot() const
{
    HeadlessImage image;
    fQueue.Run([&] { image = fBackend.Compose(); });
    return image;
}

bool HeadlessScreen::IsIdle() const
{
    return fQueue.IsIdle();
}

// #pragma mark - Peers

uint32 HeadlessScreen::AddFolderPeer(const FolderPeer& peer)
{
    // Drawn from the counter that also numbers the server's windows, so a peer's id does not clash
    // with theirs. The increment is atomic, as this runs on the caller's thread.
    const uint32 id = fNextId++;
    fQueue.Run([&] { fBackend.AddPeer(id, peer); });
    return id;
}

void HeadlessScreen::RemoveFolderPeer(uint32 id)
{
    fQueue.Run([&] {
        const server::HeadlessBackend::Window* window = fBackend.Find(id);
        // Without the peer test, the id of one of the program's own windows would destroy that
        // window behind its back. Unknown ids are ignored.
        if (window != nullptr && window->peer)
            fBackend.DestroyWindow(id);
    });
}

void HeadlessScreen::RequestClose(uint32 id)
{
    const bigtime_t when = system_time();
    fQueue.Push([this, id, when] { fBackend.InjectClose(id, when); });
}

void HeadlessScreen::DropFiles(BPoint screen, const std::vector<std::string>& paths)
{
    const bigtime_t when = system_time();
    fQueue.Push([this, screen, paths, when] { fBackend.InjectFileDrop(screen, paths, when); });
}

int32 HeadlessScreen::FolderPeerDrops(uint32 id) const
{
    // Stays 0 for an unknown id or a window that is no peer, so 0 alone does not prove that the
    // peer exists.
    int32 drops = 0;
    fQueue.Run([&] {
        const server::HeadlessBackend::Window* window = fBackend.Find(id);
        if (window != nullptr && window->peer)
            drops = window->drops;
    });
    return drops;
}

std::string HeadlessScreen::FolderPeerAnswers(uint32 id) const
{
    std::string answers;
    fQueue.Run([&] {
        const server::HeadlessBackend::Window* window = fBackend.Find(id);
        if (window != nullptr && window->peer)
            answers = window->answers;
    });
    return answers;
}

std::vector<std::string> HeadlessScreen::FolderPeerFiles(uint32 id) const
{
    std::vector<std::string> files;
    fQueue.Run([&] {
        const server::HeadlessBackend::Window* window = fBackend.Find(id);
        if (window != nullptr && window->peer)
            files = window->files;
    });
    return files;
}

HeadlessDrag HeadlessScreen::LastDrag() const
{
    HeadlessDrag drag;
    fQueue.Run([&] { drag = fBackend.LastDrag(); });
    return drag;
}
