/*
 * Runs a window: it turns incoming messages into view hooks, keeps the views under one hidden root
 * and shows what they draw. DispatchMessage is the centre; it routes input, geometry and pulse
 * messages, then paints what is invalid and presents the result, so a hook need only draw or
 * invalidate. Work that arises outside a dispatch goes through _RequestUpdate, which posts a
 * message to the window's own thread. Focus, capture, hover and default button are plain pointers
 * into the tree, and _ViewRemoved clears them when a view leaves. Moves and resizes made by the
 * program change the frame at once, while their hooks follow through the message queue.
 */
#include <Window.h>

#include <AppDefs.h>
#include <Application.h>
#include <Button.h>
#include <DisplayServer.h>
#include <Message.h>
#include <MessageRunner.h>
#include <Messenger.h>
#include <OS.h>
#include <View.h>

#include "ViewRoot.h"
#include "WindowPort.h"
#include "WindowSurface.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace kit {
extern std::atomic<uint32> gLastModifiers;
}

namespace {

// Posted to the window by itself when something was drawn or invalidated while
// its thread was not dispatching (another thread held the lock, or a filter took
// the message): the window's thread then paints and presents.
constexpr uint32 kMsgUpdate = '_KUP';

// The exit status of a process that ran out of memory (ENOMEM, as the shell sees it).
constexpr int kExitNoMemory = 12;

// The first match wins where look and feel disagree: a menu look gives Menu whatever the feel, and
// a floating look with a modal feel gives Modal.
WindowKind KindOf(window_look look, window_feel feel)
{
    if (look == B_KIT_MENU_WINDOW_LOOK)
        return WindowKind::Menu;
    if (look == B_MODAL_WINDOW_LOOK || feel == B_MODAL_APP_WINDOW_FEEL || feel == B_MODAL_SUBSET_WINDOW_FEEL
        || feel == B_MODAL_ALL_WINDOW_FEEL)
        return WindowKind::Modal;
    if (look == B_FLOATING_WINDOW_LOOK || feel == B_FLOATING_APP_WINDOW_FEEL
        || feel == B_FLOATING_SUBSET_WINDOW_FEEL || feel == B_FLOATING_ALL_WINDOW_FEEL)
        return WindowKind::Floating;
    return WindowKind::Normal;
}

// The feel starts as normal, and just the modal and floating types override it. A type without a
// case of its own, B_TITLED_WINDOW included, gets the titled look.
void LookAndFeelOf(window_type type, window_look* look, window_feel* feel)
{
    *feel = B_NORMAL_WINDOW_FEEL;
    switch (type) {
    case B_DOCUMENT_WINDOW:
        *look = B_DOCUMENT_WINDOW_LOOK;
        break;
    case B_MODAL_WINDOW:
        *look = B_MODAL_WINDOW_LOOK;
        *feel = B_MODAL_APP_WINDOW_FEEL;
        break;
    case B_FLOATING_WINDOW:
        *look = B_FLOATING_WINDOW_LOOK;
        *feel = B_FLOATING_APP_WINDOW_FEEL;
        break;
    case B_BORDERED_WINDOW:
        *look = B_BORDERED_WINDOW_LOOK;
        break;
    default:
        *look = B_TITLED_WINDOW_LOOK;
        break;
    }
}

} // namespace

// A key combination and the message it sends. The entry owns the message, but the target is
// borrowed and must live as long as the entry does.
struct BWindow::Shortcut
{
    uint32 key; // lower case
    uint32 modifiers; // B_SHIFT_KEY and B_OPTION_KEY bits that must be held
    std::unique_ptr<BMessage> message;
    BHandler* target; // nullptr: the window
};

// The way views reach the window's private state without being its friends: as a nested class of
// BWindow, the port may read and set members that BView cannot. The window owns it through fPort,
// so the reference back stays valid for the port's whole life.
struct BWindow::Port final : kit::WindowPort
{
    explicit Port(BWindow& window)
        : fWindow(window)
    {
    }

    BView* Focus() const override { return fWindow.fFocus; }
    void SetFocus(BView* view) override { fWindow.fFocus = view; }
    BPoint MouseWhere() const override { return fWindow.fMouseWhere; }
    uint32 MouseButtons() const override { return fWindow.fMouseButtons; }
    void CapturePointer(BView* view) override { fWindow.fCaptureView = view; }
    void ViewRemoved(BView* view) override { fWindow._ViewRemoved(view); }
    void ViewHidden(BView* view) override { fWindow._ViewHidden(view); }
    void PulseWantsChanged() override { fWindow._UpdatePulse(); }

    BWindow& fWindow;
};

// Folds ASCII letters so that 'S' (83) and 's' (115) name the same shortcut. Keys from 128 up pass
// through unchanged, which keeps tolower inside its valid range.
static uint32 ShortcutKey(uint32 key)
{
    return key < 128 ? uint32(tolower(int(key))) : key;
}

// Command is not kept, because _HandleShortcut is tried only while it is held. The other bits are
// dropped so that they cannot spoil a match: Command, Control and Shift with a key match a
// shortcut stored with Shift alone.
static uint32 ShortcutModifiers(uint32 modifiers)
{
    return modifiers & (B_SHIFT_KEY | B_OPTION_KEY);
}

// #pragma mark - life

BWindow::BWindow(BRect frame, const char* title, window_type type, uint32 flags, uint32 workspace)
    : BLooper(title)
{
    window_look look;
    window_feel feel;
    LookAndFeelOf(type, &look, &feel);
    _Init(frame, title, look, feel, flags, workspace, type);
}

BWindow::BWindow(
    BRect frame, const char* title, window_look look, window_feel feel, uint32 flags, uint32 workspace)
    : BLooper(title)
{
    // The type is worked back from look and feel. Titled and document also need the normal feel,
    // the next three go by look alone, and a pair that fits none of them stays untyped.
    window_type type = B_UNTYPED_WINDOW;
    if (look == B_TITLED_WINDOW_LOOK && feel == B_NORMAL_WINDOW_FEEL)
        type = B_TITLED_WINDOW;
    else if (look == B_DOCUMENT_WINDOW_LOOK && feel == B_NORMAL_WINDOW_FEEL)
        type = B_DOCUMENT_WINDOW;
    else if (look == B_MODAL_WINDOW_LOOK)
        type = B_MODAL_WINDOW;
    else if (look == B_FLOATING_WINDOW_LOOK)
        type = B_FLOATING_WINDOW;
    else if (look == B_BORDERED_WINDOW_LOOK)
        type = B_BORDERED_WINDOW;
    _Init(frame, title, look, feel, flags, workspace, type);
}

void BWindow::_Init(BRect frame, const char* title, window_look look, window_feel feel, uint32 flags,
    uint32 workspace, window_type type)
{
    // The server may still be connecting to the screen; the window is built meanwhile.
    DisplayServer& server = DisplayServer::Default();
    fTitle = title != nullptr ? title : "";
    fFrame = frame;
    fType = type;
    fLook = look;
    fFeel = feel;
    fFlags = flags;
    fWorkspaces = workspace;
    // The scale is passed as a function instead of a number because the server may not be
    // connected yet. The second function gives the surface a way to wake the window.
    fSurface = std::make_unique<kit::WindowSurface>(
        *this, [] { return DisplayServer::Default().Scale(); }, [this] { _RequestUpdate(); });
    // IntegerWidth() is the distance between two edges that both belong to the frame: a frame from
    // 100 to 739 gives 639, and the surface needs 640 pixels.
    fSurface->Resize(frame.IntegerWidth() + 1, frame.IntegerHeight() + 1);
    fPort = std::make_unique<Port>(*this);
    // The port and the surface must exist by now, since the root takes references to both and
    // attaches itself in its constructor.
    fTopView = new kit::ViewRoot(Bounds(), *this, *fPort, *fSurface);
    fTopView->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));

    WindowParams params;
    params.frame = frame;
    params.title = fTitle;
    params.kind = KindOf(look, feel);
    // An axis is fixed by its own flag or by B_NOT_RESIZABLE. The window stays resizable while one
    // axis is free, and the fixed axis is held by equal limits: with B_NOT_H_RESIZABLE alone and
    // 640 pixels of width, minWidth and maxWidth are both 640.
    bool fixedWidth = (flags & (B_NOT_RESIZABLE | B_NOT_H_RESIZABLE)) != 0;
    bool fixedHeight = (flags & (B_NOT_RESIZABLE | B_NOT_V_RESIZABLE)) != 0;
    params.resizable = !(fixedWidth && fixedHeight);
    // Zooming changes the size, so a window fixed on both axes is not zoomable either.
    params.zoomable = (flags & B_NOT_ZOOMABLE) == 0 && params.resizable;
    params.closable = (flags & B_NOT_CLOSABLE) == 0;
    if (fixedWidth)
        params.minWidth = params.maxWidth = float(frame.IntegerWidth() + 1);
    if (fixedHeight)
        params.minHeight = params.maxHeight = float(frame.IntegerHeight() + 1);
    params.target = BMessenger(this);
    if (be_app != nullptr)
        params.icons = be_app->Icons();
    // An id of 0 stands for having no window on the server, which is why later calls test the id
    // first.
    fServerId = server.CreateWindow(params);
    RegisterAsWindow(this);
}

BWindow::~BWindow()
{
    // The views go first: their DetachedFromWindow hooks may still use the window.
    while (fTopView->CountChildren() > 0) {
        // Taking the last child each time removes from the end of the list. RemoveChild detaches
        // without deleting, so the delete is needed as well.
        BView* child = fTopView->ChildAt(fTopView->CountChildren() - 1);
        fTopView->RemoveChild(child);
        delete child;
    }
    // The root goes while the port and the surface still exist, as its destructor detaches it from
    // them; both are members and are destroyed after this body.
    delete fTopView;
    delete fPulseRunner;
    // After Quit the id is already 0, so the server window is not destroyed twice.
    if (fServerId != 0)
        DisplayServer::Default().DestroyWindow(fServerId);
}

void BWindow::Quit()
{
    // Take the window off the screen now; the views go with the object.
    fQuitting = true;
    // With fQuitting set first, _UpdatePulse starts no new runner, _RequestUpdate posts nothing,
    // and DispatchMessage skips its closing paint.
    if (fServerId != 0) {
        DisplayServer::Default().DestroyWindow(fServerId);
        fServerId = 0;
    }
    delete fPulseRunner;
    fPulseRunner = nullptr;
    // This comes last because in the Be API a looper's Quit deletes the object, so no member may
    // be touched after it.
    BLooper::Quit();
}

bool BWindow::QuitRequested()
{
    return true;
}

void BWindow::Show()
{
    // A program without a screen ends as its first window is to appear.
    DisplayServer& server = DisplayServer::Default();
    if (server.InitCheck() != B_OK) {
        fprintf(stderr, "%s\n", server.InitError());
        exit(1);
    }
    // The result is kept so that the lock is released below only if this call obtained it.
    bool locked = Lock();
    // The level counts hides against shows, and the window is hidden while it is above 0. Calls
    // nest: two hides of a window at level 0 take it to 2, the first Show brings it to 1 and does
    // nothing more, and the second reaches 0 and makes the window appear.
    fShowLevel--;
    if (fShowLevel == 0) {
        // The first frame is painted before the window appears, so it never
        // shows an empty picture.
        fSurface->Invalidate(Bounds());
        _PaintInvalid();
        _Present();
        if (fServerId != 0)
            DisplayServer::Default().ShowWindow(fServerId);
        _UpdatePulse();
    }
    // The thread starts with the first Show and not in the constructor, so a window can be filled
    // with views before it handles messages. Later shows find the flag set and skip this.
    if (!fThreadStarted) {
        fThreadStarted = true;
        if (Run() < 0) {
            // A window without its thread would show and never answer; the process ends
            // instead, as it does when no display can be opened.
            fprintf(stderr, "%s: not enough memory to start the window \"%s\"\n",
                program_invocation_short_name, Title());
            // _exit runs no exit handlers and flushes no stdio buffers, so pending output has to
            // be written here.
            fflush(nullptr);
            _exit(kExitNoMemory);
        }
    }
    if (locked)
        Unlock();
}

void BWindow::Hide()
{
    bool locked = Lock();
    fShowLevel++;
    // Only the step from 0 to 1 takes the window off the screen; deeper hides are just counted.
    if (fShowLevel == 1) {
        if (fServerId != 0)
            DisplayServer::Default().HideWindow(fServerId);
        // Dropped so that a drag begun before the hide does not still claim the pointer when the
        // window is shown again.
        fCaptureView = nullptr;
        _UpdatePulse();
    }
    if (locked)
        Unlock();
}

void BWindow::SetOwner(const BWindow* owner)
{
    // No owner is passed on as id 0, and so is an owner that has already quit, because Quit clears
    // its id.
    if (fServerId != 0)
        DisplayServer::Default().SetOwner(fServerId, owner != nullptr ? owner->fServerId : 0);
}

bool BWindow::IsHidden() const
{
    return fShowLevel > 0;
}

void BWindow::Minimize(bool) { }

void BWindow::Activate(bool active)
{
    // Activate(false) has no effect, and a hidden window is not activated. fActive is left alone
    // here; _HandleActivated sets it when the server's message arrives.
    if (active && fServerId != 0 && !IsHidden())
        DisplayServer::Default().Activate(fServerId);
}

// #pragma mark - hooks

void BWindow::MessageReceived(BMessage* message)
{
    BLooper::MessageReceived(message);
}

void BWindow::WindowActivated(bool) { }
void BWindow::FrameMoved(BPoint) { }
void BWindow::FrameResized(float, float) { }
void BWindow::WorkspacesChanged(uint32, uint32) { }

void BWindow::DispatchMessage(BMessage* message, BHandler* target)
{
    // A counter instead of a flag, so that a dispatch nested inside a hook does not make the outer
    // one look finished. _RequestUpdate reads it to tell whether a paint is coming anyway.
    fDispatching++;
    if (target == this || target == nullptr) {
        switch (message->what) {
        case B_MOUSE_DOWN:
        case B_MOUSE_UP:
        case B_MOUSE_MOVED:
            _HandleMouse(message);
            break;
        case B_MOUSE_WHEEL_CHANGED:
            // The wheel message is not asked for a position: it goes to the view that holds the
            // pointer, or else to the one under the place _HandleMouse last stored.
            if (BView* view = fCaptureView != nullptr ? fCaptureView : FindView(fMouseWhere))
                view->MessageReceived(message);
            break;
        case B_KEY_DOWN:
            _HandleKeyDown(message);
            break;
        case B_KEY_UP:
            _HandleKeyUp(message);
            break;
        case B_MODIFIERS_CHANGED: {
            int32 mods = 0;
            if (message->FindInt32("modifiers", &mods) == B_OK)
                kit::gLastModifiers.store(uint32(mods), std::memory_order_relaxed);
            BLooper::DispatchMessage(message, target);
            break;
        }
        case B_WINDOW_ACTIVATED: {
            bool active = false;
            if (message->FindBool("active", &active) == B_OK)
                _HandleActivated(active);
            break;
        }
        case B_WINDOW_MOVED: {
            BPoint where;
            if (message->FindPoint("where", &where) == B_OK) {
                // After MoveTo the frame is already here and this changes nothing; the message
                // then serves to run the hook in the window's thread.
                fFrame.OffsetTo(where);
                FrameMoved(where);
            }
            break;
        }
        case B_WINDOW_RESIZED:
            _HandleResized(message);
            break;
        case B_PULSE:
            _SendPulse(fTopView);
            break;
        case kMsgUpdate:
            // The painting itself happens after the switch. Clearing the flag lets the next
            // request post a message again.
            fUpdateRequested = false;
            break;
        default:
            if (message->WasDropped()) {
                // A drop goes to the view under the drop point; views pass what
                // they do not take to their parents and finally to the window.
                BPoint where = message->DropPoint();
                BView* view = FindView(ConvertFromScreen(where));
                if (view != nullptr)
                    view->MessageReceived(message);
                else
                    MessageReceived(message);
            } else {
                BLooper::DispatchMessage(message, target);
            }
            break;
        }
    } else {
        BLooper::DispatchMessage(message, target);
    }
    fDispatching--;
    // Once Quit has run there is no server window left to present to.
    if (!fQuitting) {
        _PaintInvalid();
        _Present();
    }
}

void BWindow::_HandleActivated(bool active)
{
    fActive = active;
    WindowActivated(active);
    // Collected after the window's own hook, so views which that hook added are told too. Each
    // _HasView call walks the whole tree again, so the cost grows with the square of the number of
    // views.
    std::vector<BView*> views;
    _CollectViews(fTopView, &views, false);
    for (BView* view : views) {
        if (_HasView(view))
            view->WindowActivated(active);
    }
}

// #pragma mark - views

void BWindow::AddChild(BView* child, BView* before)
{
    // The hidden root holds the window's top views, so BView's rules on ownership, order and
    // refusal apply to them unchanged.
    fTopView->AddChild(child, before);
}

bool BWindow::RemoveChild(BView* child)
{
    return fTopView->RemoveChild(child);
}

int32 BWindow::CountChildren() const
{
    return fTopView->CountChildren();
}

BView* BWindow::ChildAt(int32 index) const
{
    return fTopView->ChildAt(index);
}

BView* BWindow::FindView(const char* name) const
{
    return fTopView->FindView(name);
}

BView* BWindow::FindView(BPoint point) const
{
    // The root's frame starts at the origin of the window's content, so a content point needs no
    // conversion.
    return fTopView->ViewAt(point);
}

// Every view below `parent` in tree order (a parent before its children,
// siblings in order); only shown B_NAVIGABLE ones when `navigable`.
void BWindow::_CollectViews(BView* parent, std::vector<BView*>* views, bool navigable) const
{
    for (int32 i = 0; i < parent->CountChildren(); i++) {
        BView* child = parent->ChildAt(i);
        // A hidden view ends the walk of its branch, as its children are hidden with it. A shown
        // view that is not navigable is passed over but still entered, because its children may be
        // navigable.
        if (navigable && child->IsHidden())
            continue;
        if (!navigable || (child->Flags() & B_NAVIGABLE) != 0)
            views->push_back(child);
        _CollectViews(child, views, navigable);
    }
}

// Whether a view collected earlier is still in the window: a hook may have
// removed (and deleted) views while a list of them is walked.
bool BWindow::_HasView(BView* view) const
{
    // The pointer is compared and not followed, so asking about a view that has been deleted is
    // allowed.
    std::vector<BView*> views;
    _CollectViews(fTopView, &views, false);
    return std::find(views.begin(), views.end(), view) != views.end();
}

// Forgets every reference to a view (and its descendants) that leaves the window.
void BWindow::_ViewRemoved(BView* view)
{
    // Climbs from the candidate through its parents, so a focused field deep inside a removed
    // panel is found too. This needs the parent links to be still in place when the removal is
    // reported. A null candidate gives false.
    auto inside = [view](BView* candidate) {
        for (BView* v = candidate; v != nullptr; v = v->Parent()) {
            if (v == view)
                return true;
        }
        return false;
    };
    if (inside(fFocus))
        fFocus = nullptr;
    if (inside(fMouseView))
        fMouseView = nullptr;
    if (inside(fCaptureView))
        fCaptureView = nullptr;
    // Both members name the same button under two types, so they are cleared together.
    if (inside(fDefaultButtonView)) {
        fDefaultButtonView = nullptr;
        fDefaultButton = nullptr;
    }
}

void BWindow::_ViewHidden(BView* view)
{
    // Hiding an ancestor hides the captured view as well, so the capture ends if the hidden view
    // is anywhere on the parent chain. The focus is left as it is.
    for (BView* v = fCaptureView; v != nullptr; v = v->Parent()) {
        if (v == view) {
            fCaptureView = nullptr;
            break;
        }
    }
}

void BWindow::_SetDefaultButton(BButton* button, BView* asView)
{
    // A button that is not in this window is refused, while null is let through and clears the
    // default.
    if (asView != nullptr && asView->Window() != this)
        return;
    // The old default is invalidated while its pointer is still known, the new one after it is
    // stored, so both are repainted.
    if (fDefaultButtonView != nullptr)
        fDefaultButtonView->Invalidate();
    fDefaultButton = button;
    fDefaultButtonView = asView;
    if (asView != nullptr)
        asView->Invalidate();
}

// #pragma mark - updates

// The window's thread paints and presents after every message it dispatches.
// Work that arrives otherwise (another thread drawing with the lock held, a
// message a filter swallowed) needs a message of its own to be seen.
void BWindow::_RequestUpdate()
{
    // One queued message serves however many requests come before it is handled. Before the first
    // Show there is no thread to handle it, and Show paints the whole window itself.
    if (fUpdateRequested || !fThreadStarted || fQuitting)
        return;
    // A request made by the window's thread during a dispatch is met when that dispatch ends. The
    // thread is compared too, so a request from another thread still posts.
    if (fDispatching > 0 && find_thread(nullptr) == Thread())
        return;
    fUpdateRequested = true;
    PostMessage(kMsgUpdate);
}

bool BWindow::NeedsUpdate() const
{
    return fSurface->NeedsPainting();
}

bool BWindow::HasPendingUpdate() const
{
    // A hidden window shows nothing; what it has to paint waits for its next Show.
    if (IsHidden())
        return false;
    return fSurface->HasWork() || fUpdateRequested;
}

void BWindow::UpdateIfNeeded()
{
    _PaintInvalid();
    _Present();
}

void BWindow::DisableUpdates()
{
    // Disabling nests and holds back painting only: _Present does not look at this counter, so
    // what is already drawn can still be shown.
    fUpdatesDisabled++;
}

void BWindow::EnableUpdates()
{
    // An unmatched call cannot take the counter below 0. After two DisableUpdates calls the first
    // EnableUpdates goes from 2 to 1 and does nothing; the second reaches 0 and asks for the
    // update.
    if (fUpdatesDisabled > 0 && --fUpdatesDisabled == 0)
        _RequestUpdate();
}

void BWindow::_PaintInvalid()
{
    if (fUpdatesDisabled == 0)
        fSurface->PaintInvalid(*fTopView);
}

void BWindow::_Present()
{
    fSurface->Present(fServerId);
}

void BWindow::Flush() const
{
    // Presenting is not a const operation, but Flush is const in the interface, hence the cast.
    const_cast<BWindow*>(this)->_Present();
}

void BWindow::Sync() const
{
    const_cast<BWindow*>(this)->_Present();
    DisplayServer::Default().Sync();
}

// #pragma mark - input

void BWindow::_HandleMouse(BMessage* message)
{
    BPoint where;
    // A message without a position is dropped before the stored pointer state is touched.
    if (message->FindPoint("where", &where) != B_OK)
        return;
    int32 buttons = 0;
    message->FindInt32("buttons", &buttons);
    int32 mods = 0;
    if (message->FindInt32("modifiers", &mods) == B_OK)
        kit::gLastModifiers.store(uint32(mods), std::memory_order_relaxed);
    // Taken before the new state replaces it, for the capture test below.
    const uint32 heldBefore = fMouseButtons;
    fMouseWhere = where;
    fMouseButtons = uint32(buttons);
    // A capture lasts as long as the press that made it. That press may end unseen here, when
    // a menu it opened takes the pointer and with it the release; the next pointer message
    // tells: it comes with no button held, or it is a press that adds no button to those held.
    if (fCaptureView != nullptr && message->what != B_MOUSE_UP) {
        // True if the buttons held before are all still held and at least one is new. With button
        // bits 1 before and 3 now, a second button has joined and the capture stays. With 1 before
        // and 1 now on a press, the first release was missed and the capture ends.
        const bool moreHeld = (fMouseButtons & heldBefore) == heldBefore && fMouseButtons != heldBefore;
        if (fMouseButtons == 0 || (message->what == B_MOUSE_DOWN && !moreHeld))
            fCaptureView = nullptr;
    }
    // A captured pointer may lie outside the window, where no view counts as being under it.
    BView* over = Bounds().Contains(where) ? FindView(where) : nullptr;

    auto deliver = [&](BView* view, auto&& hook) {
        // The point is put into the message in the receiving view's coordinates. One move can be
        // delivered twice, to the view left and the view entered, so an earlier value is replaced
        // instead of a second one being added.
        BPoint local = view->ConvertFromWindow(where);
        if (message->ReplacePoint("be:view_where", local) != B_OK)
            message->AddPoint("be:view_where", local);
        hook(view, local);
    };

    switch (message->what) {
    case B_MOUSE_DOWN: {
        BView* target = fCaptureView != nullptr ? fCaptureView : over;
        if (target != nullptr)
            deliver(target, [](BView* v, BPoint p) { v->MouseDown(p); });
        break;
    }
    case B_MOUSE_UP: {
        // The target is picked before the capture is dropped, so the captured view still receives
        // the release that ends its drag. While other buttons are held the capture goes on.
        BView* target = fCaptureView != nullptr ? fCaptureView : over;
        if (buttons == 0)
            fCaptureView = nullptr;
        if (target != nullptr)
            deliver(target, [](BView* v, BPoint p) { v->MouseUp(p); });
        break;
    }
    case B_MOUSE_MOVED: {
        // This copy lives on the stack for one message, so a MouseMoved hook must not keep the
        // pointer it is given.
        BMessage drag;
        const BMessage* dragMessage = nullptr;
        if (message->FindMessage("be:drag_message", &drag) == B_OK)
            dragMessage = &drag;
        auto moved = [&](BView* view, uint32 transit) {
            if (message->ReplaceInt32("be:transit", int32(transit)) != B_OK)
                message->AddInt32("be:transit", int32(transit));
            deliver(view, [&](BView* v, BPoint p) { v->MouseMoved(p, transit, dragMessage); });
        };
        // fMouseView is updated before the hooks run, so that _ViewRemoved can clear it if a hook
        // takes the new view away.
        BView* previous = fMouseView;
        fMouseView = over;
        if (fCaptureView != nullptr) {
            // The captured view hears every move, with the transit it would
            // have had without the capture.
            bool wasInside = previous == fCaptureView;
            bool isInside = over == fCaptureView;
            // When the pointer slides from the captured view onto a neighbour, the first move has
            // wasInside true and isInside false and gives B_EXITED_VIEW; the next gives
            // B_OUTSIDE_VIEW. The neighbour hears nothing until the capture ends.
            uint32 transit = isInside ? (wasInside ? B_INSIDE_VIEW : B_ENTERED_VIEW)
                                      : (wasInside ? B_EXITED_VIEW : B_OUTSIDE_VIEW);
            moved(fCaptureView, transit);
            break;
        }
        if (previous != over) {
            if (previous != nullptr)
                moved(previous, B_EXITED_VIEW);
            // The exit hook may have removed the new view; look again.
            if (over != nullptr && fMouseView == over)
                moved(over, B_ENTERED_VIEW);
        } else if (over != nullptr) {
            moved(over, B_INSIDE_VIEW);
        }
        break;
    }
    }
}

void BWindow::_HandleKeyDown(BMessage* message)
{
    const char* bytes = nullptr;
    if (message->FindString("bytes", &bytes) != B_OK || bytes == nullptr || bytes[0] == '\0')
        return;
    int32 mods = 0;
    message->FindInt32("modifiers", &mods);
    // A key press without a modifiers field is recorded as having none held.
    kit::gLastModifiers.store(uint32(mods), std::memory_order_relaxed);

    // Keys are offered in a fixed order: shortcuts, Tab, Enter for the default button, then the
    // focused view. A command key that matches no shortcut goes on down this list.
    if ((mods & B_COMMAND_KEY) != 0 && _HandleShortcut(message, bytes, uint32(mods)))
        return;
    // Shift is left out of the test, so Shift+Tab can walk backwards and Shift+Enter still presses
    // the default button.
    bool plain = (mods & (B_COMMAND_KEY | B_CONTROL_KEY | B_OPTION_KEY)) == 0;
    if (plain && bytes[0] == B_TAB && bytes[1] == '\0') {
        _NavigateFocus((mods & B_SHIFT_KEY) == 0);
        return;
    }
    // Enter presses the default button (the controls' BButton takes it in its
    // KeyDown), wherever the keyboard focus is, except on another button: a person who
    // has tabbed to a button means that one.
    if (plain && bytes[0] == B_ENTER && bytes[1] == '\0' && fDefaultButtonView != nullptr
        && !fDefaultButtonView->IsHidden() && dynamic_cast<BButton*>(fFocus) == nullptr) {
        // With no focus the cast above gives null, so Enter arrives here as well. The key is used
        // up, and the focused view does not see it.
        fDefaultButtonView->KeyDown(bytes, int32(strlen(bytes)));
        return;
    }
    if (fFocus != nullptr)
        fFocus->KeyDown(bytes, int32(strlen(bytes)));
}

void BWindow::_HandleKeyUp(BMessage* message)
{
    const char* bytes = nullptr;
    if (message->FindString("bytes", &bytes) != B_OK || bytes == nullptr)
        return;
    int32 mods = 0;
    if (message->FindInt32("modifiers", &mods) == B_OK)
        kit::gLastModifiers.store(uint32(mods), std::memory_order_relaxed);
    // Releases are not filtered: the focused view also gets the release of a Tab, Enter or
    // shortcut whose press the window used itself.
    if (fFocus != nullptr)
        fFocus->KeyUp(bytes, int32(strlen(bytes)));
}

bool BWindow::_HandleShortcut(BMessage* message, const char* bytes, uint32 mods)
{
    // A one-byte key or a UTF-8 character; the server gives the unshifted key.
    uint32 key = uint8(bytes[0]);
    // A byte from 0x80 up belongs to a UTF-8 character of several bytes; only ASCII keys are
    // matched here.
    if (key >= 0x80)
        return false;
    key = ShortcutKey(key);
    for (const std::unique_ptr<Shortcut>& shortcut : fShortcuts) {
        if (shortcut->key != key || shortcut->modifiers != ShortcutModifiers(mods))
            continue;
        // The stored message must stay unchanged for the next press, so the time goes into a copy.
        // Sending it through a messenger leaves the handling to the target's looper.
        BMessage copy(*shortcut->message);
        copy.AddInt64("when", system_time());
        BHandler* target = shortcut->target != nullptr ? shortcut->target : this;
        BMessenger(target).SendMessage(&copy);
        return true;
    }
    return false;
}

void BWindow::AddShortcut(uint32 key, uint32 modifiers, BMessage* message)
{
    AddShortcut(key, modifiers, message, nullptr);
}

void BWindow::AddShortcut(uint32 key, uint32 modifiers, BMessage* message, BHandler* target)
{
    // Returning first means that a null message leaves an existing shortcut for these keys in
    // place.
    if (message == nullptr)
        return;
    // A shortcut with the same key and modifiers is replaced, so at most one entry can match a
    // press.
    RemoveShortcut(key, modifiers);
    auto shortcut = std::make_unique<Shortcut>();
    shortcut->key = ShortcutKey(key);
    shortcut->modifiers = ShortcutModifiers(modifiers);
    // The window owns the message from here on; the caller must neither delete it nor add it a
    // second time.
    shortcut->message.reset(message);
    shortcut->target = target;
    fShortcuts.push_back(std::move(shortcut));
}

void BWindow::RemoveShortcut(uint32 key, uint32 modifiers)
{
    // Key and modifiers are reduced as in AddShortcut, so 'S' removes what was added as 's'.
    // Erasing the entry deletes its message.
    uint32 k = ShortcutKey(key);
    uint32 m = ShortcutModifiers(modifiers);
    fShortcuts.erase(
        std::remove_if(fShortcuts.begin(), fShortcuts.end(),
            [&](const std::unique_ptr<Shortcut>& s) { return s->key == k && s->modifiers == m; }),
        fShortcuts.end());
}

bool BWindow::HasShortcut(uint32 key, uint32 modifiers) const
{
    uint32 k = ShortcutKey(key);
    uint32 m = ShortcutModifiers(modifiers);
    return std::any_of(fShortcuts.begin(), fShortcuts.end(),
        [&](const std::unique_ptr<Shortcut>& s) { return s->key == k && s->modifiers == m; });
}

void BWindow::_NavigateFocus(bool forward)
{
    std::vector<BView*> order;
    _CollectViews(fTopView, &order, true);
    if (order.empty())
        return;
    // Focus moves in tree order and wraps at both ends: among A, B and C, forward from C gives A
    // and backward from A gives C. If the focus is null or not in the list, it starts at the first
    // view, or at the last when going backward.
    auto at = std::find(order.begin(), order.end(), fFocus);
    BView* next;
    if (at == order.end())
        next = forward ? order.front() : order.back();
    else if (forward)
        next = at + 1 != order.end() ? *(at + 1) : order.front();
    else
        next = at != order.begin() ? *(at - 1) : order.back();
    // Goes through the view's virtual hook instead of setting fFocus, so a view class can act on
    // gaining the focus.
    next->MakeFocus(true);
}

// #pragma mark - geometry

BRect BWindow::Bounds() const
{
    return BRect(0, 0, fFrame.Width(), fFrame.Height());
}

void BWindow::MoveBy(float dx, float dy)
{
    MoveTo(BPoint(fFrame.left + dx, fFrame.top + dy));
}

void BWindow::MoveTo(BPoint where)
{
    // Moving to the present place posts no message, so FrameMoved does not run for it.
    if (where == fFrame.LeftTop())
        return;
    fFrame.OffsetTo(where);
    if (fServerId != 0)
        DisplayServer::Default().MoveWindow(fServerId, where);
    // The hook runs from the queue, as it would for a move by the user.
    BMessage moved(B_WINDOW_MOVED);
    moved.AddPoint("where", where);
    PostMessage(&moved);
}

void BWindow::ResizeBy(float dx, float dy)
{
    ResizeTo(fFrame.Width() + dx, fFrame.Height() + dy);
}

void BWindow::ResizeTo(float width, float height)
{
    // Clamping comes before the comparison, so a request beyond the limits can turn out to be no
    // change: at the maximum width of 400, asking for 500 with the same height returns below.
    width = std::clamp(width, fMinWidth, fMaxWidth);
    height = std::clamp(height, fMinHeight, fMaxHeight);
    if (width == fFrame.Width() && height == fFrame.Height())
        return;
    // Surface and views take the new size at once. The message posted below then finds the size
    // already set, and _HandleResized goes straight to the hook.
    _Resize(width, height);
    if (fServerId != 0)
        DisplayServer::Default().ResizeWindow(fServerId, BRect(0, 0, width, height).IntegerWidth() + 1,
            BRect(0, 0, width, height).IntegerHeight() + 1);
    BMessage resized(B_WINDOW_RESIZED);
    resized.AddFloat("width", width);
    resized.AddFloat("height", height);
    PostMessage(&resized);
}

void BWindow::_Resize(float width, float height)
{
    fFrame.right = fFrame.left + width;
    fFrame.bottom = fFrame.top + height;
    // The surface is resized before the view tree, so that a view which draws in answer to its new
    // size finds the pixels for it.
    fSurface->Resize(fFrame.IntegerWidth() + 1, fFrame.IntegerHeight() + 1);
    fTopView->ResizeTo(width, height);
    fSurface->Invalidate(Bounds());
}

void BWindow::_HandleResized(BMessage* message)
{
    float width = 0;
    float height = 0;
    if (message->FindFloat("width", &width) != B_OK || message->FindFloat("height", &height) != B_OK)
        return;
    // Written as a negated test so that NaN is turned away along with negative sizes, since every
    // comparison with NaN is false.
    if (!(width >= 0 && height >= 0))
        return;
    if (width != fFrame.Width() || height != fFrame.Height())
        _Resize(width, height);
    FrameResized(width, height);
}

void BWindow::SetSizeLimits(float minWidth, float maxWidth, float minHeight, float maxHeight)
{
    // A maximum below its minimum is raised to it, as std::clamp requires the limits in order: a
    // minimum of 300 with a maximum of 200 makes both 300.
    fMinWidth = std::max(0.0f, minWidth);
    fMaxWidth = std::max(fMinWidth, maxWidth);
    fMinHeight = std::max(0.0f, minHeight);
    fMaxHeight = std::max(fMinHeight, maxHeight);
    // The kit's sizes are distances between edges and the server's are pixel counts, so each limit
    // grows by one, as in _Init.
    if (fServerId != 0)
        DisplayServer::Default().SetSizeLimits(
            fServerId, fMinWidth + 1, fMaxWidth + 1, fMinHeight + 1, fMaxHeight + 1);
    // A window that the new limits no longer allow is brought within them now, not at its next
    // resize.
    float width = std::clamp(fFrame.Width(), fMinWidth, fMaxWidth);
    float height = std::clamp(fFrame.Height(), fMinHeight, fMaxHeight);
    if (width != fFrame.Width() || height != fFrame.Height())
        ResizeTo(width, height);
}

void BWindow::GetSizeLimits(float* minWidth, float* maxWidth, float* minHeight, float* maxHeight) const
{
    if (minWidth != nullptr)
        *minWidth = fMinWidth;
    if (maxWidth != nullptr)
        *maxWidth = fMaxWidth;
    if (minHeight != nullptr)
        *minHeight = fMinHeight;
    if (maxHeight != nullptr)
        *maxHeight = fMaxHeight;
}

void BWindow::CenterOnScreen()
{
    BRect screen = DisplayServer::Default().ScreenFrame();
    // Rounding puts the window on whole coordinates: on a screen from 0 to 1919, a frame of width
    // 640 would start at 639.5 and is moved to 640.
    MoveTo(BPoint(std::round(screen.left + (screen.Width() - fFrame.Width()) / 2),
        std::round(screen.top + (screen.Height() - fFrame.Height()) / 2)));
}

void BWindow::SetTitle(const char* title)
{
    // The stored copy is used from here on, so a null title reaches neither SetName nor the
    // server.
    fTitle = title != nullptr ? title : "";
    SetName(fTitle.c_str());
    if (fServerId != 0)
        DisplayServer::Default().SetTitle(fServerId, fTitle.c_str());
}

void BWindow::SetWorkspaces(uint32 workspaces)
{
    // The hook runs at once in the caller's thread, unlike those of moves and resizes, and is
    // skipped when the value stays the same.
    if (workspaces == fWorkspaces)
        return;
    uint32 old = fWorkspaces;
    fWorkspaces = workspaces;
    WorkspacesChanged(old, workspaces);
}

BPoint BWindow::ConvertToScreen(BPoint point) const
{
    // The frame is in screen coordinates, so its left top is the offset between the two systems:
    // in a window at (100, 50), the point (10, 10) is (110, 60) on the screen.
    return point + fFrame.LeftTop();
}

void BWindow::ConvertToScreen(BPoint* point) const
{
    *point = ConvertToScreen(*point);
}

BPoint BWindow::ConvertFromScreen(BPoint point) const
{
    return point - fFrame.LeftTop();
}

void BWindow::ConvertFromScreen(BPoint* point) const
{
    *point = ConvertFromScreen(*point);
}

BRect BWindow::ConvertToScreen(BRect rect) const
{
    return rect.OffsetByCopy(fFrame.left, fFrame.top);
}

void BWindow::ConvertToScreen(BRect* rect) const
{
    *rect = ConvertToScreen(*rect);
}

BRect BWindow::ConvertFromScreen(BRect rect) const
{
    return rect.OffsetByCopy(-fFrame.left, -fFrame.top);
}

void BWindow::ConvertFromScreen(BRect* rect) const
{
    *rect = ConvertFromScreen(*rect);
}

// #pragma mark - pulse

void BWindow::SetPulseRate(bigtime_t rate)
{
    // A negative rate becomes 0, which switches the pulse off. The runner was made with the old
    // rate, so it is deleted for _UpdatePulse to make a new one.
    fPulseRate = std::max<bigtime_t>(0, rate);
    delete fPulseRunner;
    fPulseRunner = nullptr;
    _UpdatePulse();
}

// The pulse runs only while it has someone to tell, so an idle window with no
// such view queues nothing.
void BWindow::_UpdatePulse()
{
    std::vector<BView*> views;
    _CollectViews(fTopView, &views, false);
    // Hidden views count here although _SendPulse skips them, so the runner is already going when
    // such a view is shown.
    bool wanted = fPulseRate > 0 && !IsHidden() && !fQuitting
        && std::any_of(
            views.begin(), views.end(), [](BView* v) { return (v->Flags() & B_PULSE_NEEDED) != 0; });
    // Acts only when the need changes, so repeated calls do not disturb the rhythm of a running
    // pulse.
    if (wanted && fPulseRunner == nullptr) {
        BMessage pulse(B_PULSE);
        fPulseRunner = new BMessageRunner(BMessenger(this), &pulse, fPulseRate);
    } else if (!wanted && fPulseRunner != nullptr) {
        delete fPulseRunner;
        fPulseRunner = nullptr;
    }
}

void BWindow::_SendPulse(BView* view)
{
    std::vector<BView*> views;
    _CollectViews(view, &views, false);
    for (BView* v : views) {
        // _HasView has to come first: the other two tests read the view, which the Pulse hook of
        // an earlier one may have deleted.
        if (_HasView(v) && (v->Flags() & B_PULSE_NEEDED) != 0 && !v->IsHidden())
            v->Pulse();
    }
}
