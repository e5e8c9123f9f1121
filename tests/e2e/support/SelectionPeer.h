// SelectionPeer: another X client, as a terminal or an editor is one, that reads the primary
// selection and selects text of its own for others to paste.
#pragma once

#include <X11/Xlib.h>

#include <atomic>
#include <string>
#include <thread>

namespace e2e {

class SelectionPeer
{
public:
    // Connects to `display`; IsUp() tells whether that worked.
    explicit SelectionPeer(const std::string& display);
    ~SelectionPeer();
    SelectionPeer(const SelectionPeer&) = delete;
    SelectionPeer& operator=(const SelectionPeer&) = delete;

    bool IsUp() const { return fDisplay != nullptr && fOwnerDisplay != nullptr; }

    struct Converted
    {
        Atom type = None; // the reply's property type; None when refused or not answered
        std::string bytes; // 32-bit items (atoms) as the client library hands them, longs
    };
    // Asks the owner of the primary selection for it as `target` ("UTF8_STRING", "STRING",
    // "TARGETS") and waits up to five seconds for the answer.
    Converted Convert(const char* target);
    // The atom's name on the peer's connection.
    std::string AtomName(Atom atom);

    // Takes the primary selection with `text` and answers requests for UTF8_STRING and
    // TARGETS, on a connection and a thread of its own, until the peer is destroyed. Once.
    bool Own(const std::string& text);

private:
    void Serve();
    void Answer(const XSelectionRequestEvent& request);

    Display* fDisplay = nullptr; // the test's thread's
    Display* fOwnerDisplay = nullptr; // the serving thread's
    Window fWindow = 0;
    std::string fText;
    std::thread fServer;
    std::atomic<bool> fStop {false};
};

} // namespace e2e
