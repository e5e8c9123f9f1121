#include "HeadlessScreen.h"

#include "HeadlessBackend.h"
#include "RequestQueue.h"
#include "WindowRegistry.h"

#include <OS.h>

#include <png.h>

#include <cctype>
#include <cstdio>
#include <memory>

uint32 HeadlessImage::Pixel(int32 x, int32 y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    const uint8* p = &bits[(size_t(y) * size_t(width) + size_t(x)) * 4];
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
    const bigtime_t when = system_time();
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
    return fBackend.ScreenFrame();
}

std::vector<HeadlessWindow> HeadlessScreen::Windows() const
{
    std::vector<HeadlessWindow> windows;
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

status_t HeadlessScreen::WriteScreenshot(const std::string& path) const
{
    return WritePng(Screenshot(), path);
}

bool HeadlessScreen::IsIdle() const
{
    return fQueue.IsIdle();
}

// #pragma mark - Peers

uint32 HeadlessScreen::AddFolderPeer(const FolderPeer& peer)
{
    const uint32 id = fNextId++;
    fQueue.Run([&] { fBackend.AddPeer(id, peer); });
    return id;
}

void HeadlessScreen::RemoveFolderPeer(uint32 id)
{
    fQueue.Run([&] {
        const server::HeadlessBackend::Window* window = fBackend.Find(id);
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

// #pragma mark - PNG

status_t HeadlessScreen::WritePng(const HeadlessImage& image, const std::string& path)
{
    if (!image.IsValid() || image.bits.size() != size_t(image.width) * size_t(image.height) * 4)
        return B_BAD_VALUE;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file)
        return B_ERROR;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return B_NO_MEMORY;
    }
    std::vector<uint8> row(size_t(image.width) * 4);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return B_ERROR;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
        PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32 y = 0; y < image.height; y++) {
        const uint8* source = &image.bits[size_t(y) * size_t(image.width) * 4];
        for (int32 x = 0; x < image.width; x++) {
            row[size_t(x) * 4 + 0] = source[x * 4 + 2];
            row[size_t(x) * 4 + 1] = source[x * 4 + 1];
            row[size_t(x) * 4 + 2] = source[x * 4 + 0];
            row[size_t(x) * 4 + 3] = source[x * 4 + 3];
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fflush(file.get()) == 0 ? B_OK : B_ERROR;
}
