// PeerSource: another program's drag source, offering files to our drop target. It owns
// XdndSelection with a window of its own, sends the messages the test asks for and answers the
// conversion with the bytes it was given, written at once however large.
#pragma once

#include "PeerAtoms.h"

#include <optional>
#include <string>
#include <vector>

class PeerSource
{
public:
    PeerSource(Display* display, const PeerAtoms& atoms);
    ~PeerSource();
    PeerSource(const PeerSource&) = delete;
    PeerSource& operator=(const PeerSource&) = delete;

    Window SourceWindow() const { return fWindow; }
    // Offers `types` (by name; more than three go in XdndTypeList) with `data` as the
    // answer to a request for text/uri-list.
    void Offer(const std::vector<std::string>& types, std::string data);

    void Enter(Window target, int version = 5);
    void Position(Window target, int rootX, int rootY);
    void Drop(Window target);
    void Leave(Window target);
    void Handle(XEvent& event);

    bool answerRequests = true;

    struct Answer
    {
        Window from = None;
        bool flag = false; // accepted (status) or succeeded (finished)
        Atom action = None;
    };
    std::vector<Answer> statuses;
    std::optional<Answer> finished;
    int requests = 0;

private:
    void Send(Window target, Atom type, long l1, long l2, long l3, long l4);

    Display* fDisplay;
    const PeerAtoms& fAtoms;
    Window fWindow;
    std::vector<Atom> fTypes;
    std::string fData;
};
