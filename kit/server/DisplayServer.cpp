/*
 * Turns calls from any thread into requests that the server thread runs against the window
 * registry and the backend. The constructor starts that thread, which opens the backend, releases
 * the fOpening latch, finishes the setup and then alternates between queued requests and screen
 * events. Calls using Push return at once and so copy their arguments; those using Run wait and
 * may capture by reference. The results of opening are written before the latch is released and
 * not changed afterwards, so getters read them without a lock once WaitOpened returns.
 */
#include "DisplayServer.h"

#include "Backend.h"
#include "DragExport.h"
#include "RequestQueue.h"
#include "ScaledBackend.h"
#include "WindowRegistry.h"
#include "headless/HeadlessBackend.h"
#include "headless/HeadlessScreen.h"
#include "x11/X11Backend.h"

#include <pthread.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace {

std::atomic<bool> sUseHeadless {false};
std::atomic<int32> sHeadlessWidth {1280};
std::atomic<int32> sHeadlessHeight {800};

// The program's server, on the screen chosen once, as it starts: the headless one when
// UseHeadless() or GYRELLE_BACKEND=headless asks for it, else X11 on $DISPLAY.
DisplayServer* StartServer()
{
    const char* choice = std::getenv("GYRELLE_BACKEND");
    if (sUseHeadless || (choice != nullptr && std::strcmp(choice, "headless") == 0))
        return new DisplayServer(std::make_unique<server::HeadlessBackend>(sHeadlessWidth, sHeadlessHeight));
    const char* display = std::getenv("DISPLAY");
    return new DisplayServer(std::make_unique<server::X11Backend>(display != nullptr ? display : ""));
}

} // namespace

DisplayServer& DisplayServer::Default()
{
    // Never destroyed: windows may still talk to the server while the process exits. A
    // process that ends while the server thread is still opening the screen waits for it
    // first, since the X library's own clean-up at exit would pull its locks from under it.
    static DisplayServer* sServer = [] {
        DisplayServer* server = StartServer();
        std::atexit([] { Default().WaitOpened(); });
        return server;
    }();
    return *sServer;
}

void DisplayServer::UseHeadless(int32 screenWidth, int32 screenHeight)
{
    sHeadlessWidth = screenWidth;
    sHeadlessHeight = screenHeight;
    // Stored last, so that a thread that sees the flag set also sees the requested size.
    sUseHeadless = true;
}

DisplayServer::DisplayServer(std::unique_ptr<server::Backend> backend)
    : DisplayServer(std::move(backend), nullptr)
{
}

// Passes the same object twice: as the owned backend, and as a typed pointer that Open needs to
// build the HeadlessScreen.
DisplayServer::DisplayServer(std::unique_ptr<server::HeadlessBackend> backend)
    : DisplayServer(std::unique_ptr<server::Backend>(backend.get()), backend.get())
{
    // The other constructor took ownership through its first argument; giving it up here prevents
    // a second delete.
    backend.release();
}

DisplayServer::DisplayServer(std::unique_ptr<server::Backend> backend, server::HeadlessBackend* headless)
    : fQueue(std::make_unique<server::RequestQueue>([this] { Wake(); }))
{
    try {
        // Started in the body rather than the initialiser list, since the thread uses members,
        // such as the latch, that must be constructed first.
        fThread = std::thread([this, opening = std::move(backend), headless]() mutable {
            pthread_setname_np(pthread_self(), "display server");
            fQueue->BindToCurrentThread();
            if (Open(std::move(opening), headless))
                ServerLoop();
        });
    } catch (const std::system_error&) {
        // Open will not run in this case, so the error is recorded and the latch released here;
        // otherwise WaitOpened would block forever.
        fInitError = "not enough memory for the display server's thread";
        fQueue->Discard();
        fOpening.count_down();
    }
}

DisplayServer::~DisplayServer()
{
    fQueue->Stop();
    // The thread uses the members, so it must end before they are destroyed. It is not joinable if
    // it never started or if WaitOpened already joined it.
    if (fThread.joinable())
        fThread.join();
}

bool DisplayServer::Open(std::unique_ptr<server::Backend> backend, server::HeadlessBackend* headless)
{
    std::string error;
    const bool opened = backend->Open(error) == B_OK;
    // A desktop at a finer scale sees every window at that scale; the kit keeps its pixels.
    fScale = opened ? std::max(backend->DesktopScale(), 1) : 1;
    if (fScale > 1)
        fBackend = std::make_unique<server::ScaledBackend>(std::move(backend), fScale);
    else
        fBackend = std::move(backend);
    if (!opened) {
        // Written before the latch is released, because InitCheck and InitError read it without a
        // lock.
        fInitError = error.empty() ? "the display could not be opened" : error;
        // What was asked of a screen that is not there is dropped.
        fQueue->Discard();
        fOpening.count_down();
        return false;
    }
    // The registry shares the id counter with CreateWindow, so ids drawn on either side do not
    // collide.
    fWindows = std::make_unique<server::WindowRegistry>(*fBackend, fNextId);
    fScreenFrame = fBackend->ScreenFrame();
    // Built before the latch is released, since Headless() returns this pointer as soon as its
    // wait ends.
    if (headless != nullptr)
        fHeadless = std::make_unique<HeadlessScreen>(*fQueue, *fWindows, fNextId, *headless);
    // Set only once fBackend is in place: Wake runs on the caller's thread and uses fBackend as
    // soon as it reads true.
    fWakes.store(true);
    // The program's first window is painted while the rest is set up; what it asks of the
    // screen meanwhile waits in the queue.
    fOpening.count_down();
    // Still ahead of ServerLoop, so the listener and the drag export are in place before the first
    // request runs.
    fBackend->Settle();
    fBackend->SetListener(*fWindows);
    server::RequestQueue* queue = fQueue.get();
    // Work handed over by the drag export goes through the queue and so runs on the server thread,
    // whichever thread it comes from.
    fDragExport = std::make_unique<server::DragExport>(
        [queue](std::function<void()> request) { queue->Push(std::move(request)); });
    fBackend->SetDragExport(*fDragExport);
    return true;
}

void DisplayServer::Wake()
{
    if (fWakes.load())
        fBackend->Wake();
}

void DisplayServer::ServerLoop()
{
    // A request can arrive after RunPending has finished its round. The timeout is then 0, so Pump
    // handles the events at hand without blocking and the loop returns to the queue.
    while (fQueue->RunPending())
        fBackend->Pump(fQueue->HasPending() ? 0 : B_INFINITE_TIMEOUT);
}

void DisplayServer::WaitOpened() const
{
    fOpening.wait();
    if (!fInitError.empty()) {
        // Several threads may find the failure at once, and a thread can be joined only once;
        // call_once also makes the others wait until that join is done.
        std::call_once(fJoinedAfterFailure, [this] {
            if (fThread.joinable())
                fThread.join();
        });
    }
}

status_t DisplayServer::InitCheck() const
{
    WaitOpened();
    return fInitError.empty() ? B_OK : B_ERROR;
}

const char* DisplayServer::InitError() const
{
    WaitOpened();
    // The pointer stays valid as long as the server, because the string no longer changes after
    // the opening.
    return fInitError.c_str();
}

uint32 DisplayServer::CreateWindow(const WindowParams& params)
{
    // Drawn on the caller's thread, so the id is returned before the window exists. Later requests
    // that name it depend on running after the Create queued here.
    const uint32 id = fNextId++;
    fQueue->Push([this, id, params] { fWindows->Create(id, params); });
    return id;
}

void DisplayServer::DestroyWindow(uint32 id)
{
    fQueue->Push([this, id] { fWindows->Destroy(id); });
}

void DisplayServer::ShowWindow(uint32 id)
{
    fQueue->Push([this, id] { fWindows->Show(id); });
}

void DisplayServer::HideWindow(uint32 id)
{
    fQueue->Push([this, id] { fWindows->Hide(id); });
}

void DisplayServer::MoveWindow(uint32 id, BPoint screenLeftTop)
{
    fQueue->Push([this, id, screenLeftTop] { fWindows->Move(id, screenLeftTop); });
}

void DisplayServer::ResizeWindow(uint32 id, int32 width, int32 height)
{
    fQueue->Push([this, id, width, height] { fWindows->Resize(id, width, height); });
}

void DisplayServer::SetTitle(uint32 id, const char* title)
{
    // The caller's string may be gone by the time the request runs, so the closure carries its own
    // copy.
    std::string copy = title != nullptr ? title : "";
    fQueue->Push([this, id, copy] { fWindows->SetTitle(id, copy); });
}

void DisplayServer::SetSizeLimits(uint32 id, float minWidth, float maxWidth, float minHeight, float maxHeight)
{
    fQueue->Push([=, this] { fWindows->SetSizeLimits(id, minWidth, maxWidth, minHeight, maxHeight); });
}

void DisplayServer::Activate(uint32 id)
{
    fQueue->Push([this, id] { fWindows->Activate(id); });
}

void DisplayServer::SetOwner(uint32 id, uint32 owner)
{
    fQueue->Push([this, id, owner] { fWindows->SetOwner(id, owner); });
}

void DisplayServer::Present(uint32 id, const uint8* bits, int32 width, int32 height, int32 stride,
    const ServerRect* dirty, int32 dirtyCount)
{
    // The references to the caller's pixels and rectangles are valid only because Run waits; with
    // Push they could dangle.
    fQueue->Run([&] { fWindows->Present(id, bits, width, height, stride, dirty, dirtyCount); });
}

void DisplayServer::Sync()
{
    fQueue->Run([this] { fBackend->Flush(); });
}

BRect DisplayServer::ScreenFrame() const
{
    WaitOpened();
    return fScreenFrame;
}

int32 DisplayServer::Scale() const
{
    WaitOpened();
    return fScale;
}

void DisplayServer::SetClipboardText(const std::string& text)
{
    fQueue->Run([&] { fBackend->SetClipboardText(text); });
}

std::string DisplayServer::ClipboardText()
{
    std::string text;
    // If the display could not be opened the request is dropped, and the text stays empty.
    fQueue->Run([&] { text = fBackend->ClipboardText(); });
    return text;
}

void DisplayServer::SetPrimaryText(const std::string& text)
{
    fQueue->Run([&] { fBackend->SetPrimaryText(text); });
}

std::string DisplayServer::PrimaryText()
{
    std::string text;
    fQueue->Run([&] { text = fBackend->PrimaryText(); });
    return text;
}

void DisplayServer::StartDrag(DragParams params)
{
    // Shared so that copying the closure does not copy the image bytes, and so that the request
    // can move the parameters out when it runs.
    auto shared = std::make_shared<DragParams>(std::move(params));
    fQueue->Push([this, shared] { fWindows->StartDrag(std::move(*shared)); });
}

HeadlessScreen* DisplayServer::Headless() const
{
    WaitOpened();
    return fHeadless.get();
}

bool DisplayServer::IsIdle() const
{
    return fQueue->IsIdle();
}
