/*
 * Builds a modal alert window, shows it and reports which button was pressed. The constructor
 * measures the labels, wraps the text and sizes the window, so an alert has its final size before
 * either Go() opens it. Button messages, shortcut keys, Escape and the close button all end in
 * _Press(), which accepts one press, tells the invoker or the waiting caller, and quits the
 * window. The blocking Go() and the alert's own thread meet only in a shared GoState, which
 * outlives the alert.
 */
#include "Alert.h"

#include "AlertView.h"
#include "Button.h"
#include "ControlLook.h"
#include "TextWrap.h"

#include <AppDefs.h>
#include <Cancellation.h>
#include <Font.h>
#include <LooperWatch.h>
#include <MenuTracker.h>
#include <Message.h>
#include <Screen.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>

using kit::AlertView;

namespace {

// Sent by each button to the alert itself, with the button's index in "which"; the invoker's
// message is a separate one.
const uint32 kMsgButtonPressed = '_ABP';
// The narrowest width the text is wrapped to; a wider button row widens the text with it.
const float kTextWidth = 280;
const float kButtonSpacing = 8;
const float kMinButtonWidth = 75;

kit::AlertIcon IconFor(alert_type type)
{
    switch (type) {
    case B_EMPTY_ALERT:
        return kit::AlertIcon::None;
    case B_INFO_ALERT:
        return kit::AlertIcon::Info;
    case B_IDEA_ALERT:
        return kit::AlertIcon::Idea;
    case B_WARNING_ALERT:
        return kit::AlertIcon::Warning;
    case B_STOP_ALERT:
        return kit::AlertIcon::Stop;
    }
    // Reached only by a value outside the enumerators, which gets the information icon.
    return kit::AlertIcon::Info;
}

// A looper thread that waits in Go() is not busy: the harness may call the program idle
// while it waits for the user.
class BusyOut
{
public:
    // Takes a looper thread out of the busy count for the object's lifetime; other threads leave
    // the count alone. The destructor puts it back even when a killed thread unwinds out of the
    // wait.
    explicit BusyOut(bool looperThread)
        : fLooperThread(looperThread)
    {
        if (fLooperThread)
            kit::AddBusy(-1);
    }
    ~BusyOut()
    {
        if (fLooperThread)
            kit::AddBusy(1);
    }
    // A copy would add to the count a second time when it is destroyed.
    BusyOut(const BusyOut&) = delete;
    BusyOut& operator=(const BusyOut&) = delete;

private:
    bool fLooperThread;
};

} // namespace

// Held by shared_ptr from both the alert and the thread in Go(), so either may go away first.
// `done` and `index` are guarded by `mutex`.
struct BAlert::GoState
{
    std::mutex mutex;
    std::condition_variable_any changed;
    bool done = false;
    int32 index = -1;

    // The first call wins. After a press of button 1, the destructor's Finish(-1) finds `done` set
    // and the caller still gets 1.
    void Finish(int32 pressed)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (done)
            return;
        index = pressed;
        done = true;
        changed.notify_all();
    }
};

BAlert::BAlert(const char* title, const char* text, const char* button0, const char* button1,
    const char* button2, button_width width, alert_type type)
    : BWindow(BRect(0, 0, 100, 60), title != nullptr ? title : "", B_MODAL_WINDOW_LOOK,
        B_MODAL_APP_WINDOW_FEEL, B_NOT_RESIZABLE | B_NOT_ZOOMABLE | B_NOT_MINIMIZABLE)
    , fText(text != nullptr ? text : "")
    , fType(type)
{
    // An alert needs a button to be answered with.
    const char* labels[3] = {button0 != nullptr ? button0 : "OK", button1, button2};
    // labels[0] is never null here, so the layout makes at least one button.
    _Layout(labels, width);
}

BAlert::~BAlert()
{
    // Closed without a press (the application quit): the caller of Go() gets -1.
    if (fGoState != nullptr)
        fGoState->Finish(-1);
    // The invoker passed to Go(invoker) is owned by the alert from that call on.
    delete fInvoker;
}

// Works from the labels outwards: button widths, row width, window width, wrapped text, then
// height. For example, labels 40 and 90 wide need 60 and 110; as usual that gives buttons of 75
// and 110 and a row of 75 + 8 + 110 = 193. With an icon the text starts at 56, so the window is
// max(56 + 280 + 12, 12 + 193 + 12) = 348 wide and the first button starts at 348 - 12 - 193 =
// 143.
void BAlert::_Layout(const char* labels[3], button_width widthMode)
{
    const BFont* font = be_plain_font;
    font_height metrics;
    font->GetHeight(&metrics);
    const float lineHeight = std::ceil(metrics.ascent + metrics.descent);

    float labelWidths[3] = {0, 0, 0};
    float widest = 0;
    // Stops at the first null label, so a button2 given without a button1 is not shown.
    for (int32 i = 0; i < 3 && labels[i] != nullptr; i++) {
        labelWidths[i] = std::ceil(font->StringWidth(labels[i])) + 20;
        widest = std::max(widest, labelWidths[i]);
        fButtonCount = i + 1;
    }
    float buttonWidths[3] = {0, 0, 0};
    float rowWidth = 0;
    for (int32 i = 0; i < fButtonCount; i++) {
        switch (widthMode) {
        case B_WIDTH_FROM_WIDEST:
            buttonWidths[i] = std::max(widest, kMinButtonWidth);
            break;
        case B_WIDTH_FROM_LABEL:
            buttonWidths[i] = labelWidths[i];
            break;
        case B_WIDTH_AS_USUAL:
            buttonWidths[i] = std::max(labelWidths[i], kMinButtonWidth);
            break;
        }
        rowWidth += buttonWidths[i] + (i > 0 ? kButtonSpacing : 0);
    }

    const float margin = AlertView::kMargin;
    const float textLeft = AlertView::TextLeft(IconFor(fType));
    const float width = std::max(textLeft + kTextWidth + margin, margin + rowWidth + margin);
    const float textWidth = width - textLeft - margin;
    std::vector<std::string> lines = kit::WrapText(fText, textWidth,
        [font](std::string_view piece) { return font->StringWidth(piece.data(), int32(piece.size())); });

    const float textBottom = margin + lines.size() * AlertView::LineSpacing();
    // Without an icon the text alone decides where the buttons go. With one, a single short line
    // still leaves room for the whole icon.
    const float iconBottom = fType == B_EMPTY_ALERT ? margin : margin + AlertView::kIconSize;
    const float buttonHeight = lineHeight + 12;
    const float buttonTop = std::max(textBottom, iconBottom) + margin;
    const float height = buttonTop + buttonHeight + margin;

    // A BRect includes its right and bottom pixels, so a window 348 pixels wide has a Width() of
    // 347; the same holds for the view and the buttons.
    ResizeTo(width - 1, height - 1);
    fView = new AlertView(BRect(0, 0, width - 1, height - 1), IconFor(fType), std::move(lines));
    AddChild(fView);

    float x = width - margin - rowWidth;
    for (int32 i = 0; i < fButtonCount; i++) {
        BMessage* message = new BMessage(kMsgButtonPressed);
        message->AddInt32("which", i);
        BButton* button
            = new BButton(BRect(x, buttonTop, x + buttonWidths[i] - 1, buttonTop + buttonHeight - 1),
                "alert button", labels[i], message);
        // Presses come back to this window's MessageReceived(), on the alert's own thread.
        button->SetTarget(this);
        fView->AddChild(button);
        fButtons[i] = button;
        x += buttonWidths[i] + kButtonSpacing;
    }
    if (fButtonCount > 0) {
        BButton* last = fButtons[fButtonCount - 1];
        last->MakeDefault(true);
        last->MakeFocus(true);
    }
}

// Must run on the thread that called Go(), since the owner is looked up from the current thread.
// The cast gives null for a thread without a looper or with one that is no window; the alert then
// has no owner. Owner and position are set before Show(), so the alert never appears in the wrong
// place first.
void BAlert::_Open()
{
    BWindow* caller = dynamic_cast<BWindow*>(BLooper::LooperForThread(find_thread(nullptr)));
    if (caller == this)
        caller = nullptr;
    // The caller's thread holds its window's lock.
    if (caller != nullptr)
        kit::MenuTracker::CloseAllIn(caller);
    SetOwner(caller);
    _Place(caller);
    Show();
}

// Centres the alert over the caller, then keeps it on the screen. A caller from 100 to 499 has
// Width() 399; an alert of Width() 347 goes to 100 + 52 / 2 = 126.
void BAlert::_Place(const BWindow* caller)
{
    BRect area = BScreen().Frame();
    if (caller != nullptr)
        area = caller->Frame();
    const BRect frame = Frame();
    float left = std::floor(area.left + (area.Width() - frame.Width()) / 2);
    float top = std::floor(area.top + (area.Height() - frame.Height()) / 2);
    const BRect screen = BScreen().Frame();
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires. An alert larger than the screen is pinned to its left and top edges.
    left = std::clamp(left, screen.left, std::max(screen.left, screen.right - frame.Width()));
    top = std::clamp(top, screen.top, std::max(screen.top, screen.bottom - frame.Height()));
    MoveTo(left, top);
}

BButton* BAlert::ButtonAt(int32 index) const
{
    if (index < 0 || index >= fButtonCount)
        return nullptr;
    return fButtons[index];
}

// An index without a button is ignored, and a key of 0 removes the shortcut. If two buttons share
// a key, the lower index gets it.
void BAlert::SetShortcut(int32 index, char key)
{
    if (index >= 0 && index < fButtonCount)
        fShortcuts[index] = key;
}

char BAlert::Shortcut(int32 index) const
{
    if (index < 0 || index >= fButtonCount)
        return 0;
    return fShortcuts[index];
}

int32 BAlert::_CancelIndex() const
{
    for (int32 i = 0; i < fButtonCount; i++) {
        if (fShortcuts[i] == B_ESCAPE)
            return i;
    }
    return fButtonCount - 1;
}

// Looks at keys before the focused button does, so a shortcut works wherever the focus is.
void BAlert::DispatchMessage(BMessage* message, BHandler* handler)
{
    // The application's quit asks QuitRequested() directly; the message is the close button.
    if (message->what == B_QUIT_REQUESTED) {
        _Press(_CancelIndex());
        return;
    }
    if (message->what == B_KEY_DOWN && !fPressed) {
        const char* bytes = nullptr;
        int32 modifiers = 0;
        message->FindInt32("modifiers", &modifiers);
        // Only a key that yields exactly one byte can be a shortcut, and the match is exact: 'y'
        // does not answer to 'Y'. With Command or Option held the key goes on to BWindow.
        if (message->FindString("bytes", &bytes) == B_OK && bytes != nullptr && bytes[0] != '\0'
            && bytes[1] == '\0' && (modifiers & (B_COMMAND_KEY | B_OPTION_KEY)) == 0) {
            for (int32 i = 0; i < fButtonCount; i++) {
                if (fShortcuts[i] != 0 && fShortcuts[i] == bytes[0]) {
                    _Press(i);
                    return;
                }
            }
            // Reached only when no button has Escape as its shortcut, so this presses the last
            // button.
            if (bytes[0] == B_ESCAPE) {
                _Press(_CancelIndex());
                return;
            }
        }
    }
    BWindow::DispatchMessage(message, handler);
}

void BAlert::MessageReceived(BMessage* message)
{
    if (message->what == kMsgButtonPressed) {
        int32 which = -1;
        if (message->FindInt32("which", &which) == B_OK)
            _Press(which);
        return;
    }
    BWindow::MessageReceived(message);
}

// Agrees to close without an answer; no button counts as pressed.
bool BAlert::QuitRequested()
{
    return true;
}

void BAlert::_Press(int32 index)
{
    if (fPressed || index < 0 || index >= fButtonCount)
        return;
    // Set before anything else happens, so a second click or key already queued cannot answer
    // again.
    fPressed = true;
    if (fInvoker != nullptr && fInvoker->Message() != nullptr) {
        // "which" is added to a copy, which leaves the invoker's own message as it was given.
        BMessage copy(*fInvoker->Message());
        copy.AddInt32("which", index);
        fInvoker->Invoke(&copy);
    }
    // The window leaves the screen before the waiting caller goes on; the alert is deleted
    // by its own thread once this dispatch returns.
    Quit();
    if (fGoState != nullptr)
        fGoState->Finish(index);
}

int32 BAlert::Go()
{
    std::shared_ptr<GoState> state = std::make_shared<GoState>();
    // Must be set before _Open(): once the alert is shown, its thread may handle a press and look
    // for the state at once.
    fGoState = state;
    _Open();
    // From here on the alert belongs to its own thread; only the shared state is touched.
    BusyOut busy(BLooper::LooperForThread(find_thread(nullptr)) != nullptr);
    std::unique_lock<std::mutex> lock(state->mutex);
    kit::WaitUntil(state->changed, lock, B_INFINITE_TIMEOUT, [&state] { return state->done; });
    return state->index;
}

// Leaves fGoState unset, since no thread waits. With a null invoker, or one without a message, a
// press just closes the alert.
status_t BAlert::Go(BInvoker* invoker)
{
    delete fInvoker;
    fInvoker = invoker;
    _Open();
    return B_OK;
}
