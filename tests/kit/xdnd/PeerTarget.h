// PeerTarget: another program's drop target, written from the protocol as file managers follow
// it: an XdndAware top-level window that answers positions and, on the drop, plays the
// direct-save target (writes the URL, asks for XdndDirectSave0, reads the answer byte) or
// fetches text/uri-list (INCR included). Each knob copies a behaviour seen in the wild.
#pragma once

#include "PeerAtoms.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

class PeerTarget
{
public:
    enum class StatusMode {
        Accept, // accepts at every position
        Refuse, // refuses at every position
        Silent, // never answers a position
        Hold, // keeps the answer back until SendHeldStatus
    };

    PeerTarget(Display* display, const PeerAtoms& atoms, int x, int y, int width, int height);
    ~PeerTarget();
    PeerTarget(const PeerTarget&) = delete;
    PeerTarget& operator=(const PeerTarget&) = delete;

    Window TopLevel() const { return fWindow; }
    // Announces `version` in XdndAware (on the proxy, when there is one).
    void SetVersion(long version);
    // Moves the awareness to a proxy window made on `proxyConnection`, named by XdndProxy on
    // the top-level window; the messages then come to that connection (HandleProxyEvent).
    void UseProxy(Display* proxyConnection);
    Window Proxy() const { return fProxy; }

    // Accepting when Hold kept an answer back.
    void SendHeldStatus();
    void Handle(XEvent& event);
    void HandleProxyEvent(XEvent& event);

    StatusMode statusMode = StatusMode::Accept;
    std::string saveUrl; // direct save: the URL written on the drop; empty: text/uri-list
    bool requestOnDrop = true; // false: takes the drop and then does nothing at all
    bool requestTargetsOnEnter = false; // asks for TARGETS at once, as Thunar and Nemo do
    bool requestSaveOnEnter = false; // asks for XdndDirectSave0 before any drop
    bool requestListOnEnter = false; // asks for text/uri-list at once, as GTK managers do
    std::string secondSaveUrl; // direct save: after the answer, names this place and asks again
    bool requestDelete = false; // list: after the list, asks DELETE, as a target that moved it
    bool sendFinished = true;
    bool reportSuccess = true; // false: XdndFinished always says failure, as Caja and Nemo do

    // What happened.
    int enters = 0, positions = 0, leaves = 0, drops = 0, proxyMessages = 0;
    int enterVersion = 0;
    Window source = None;
    std::vector<Atom> enterTypes;
    std::vector<std::pair<int, int>> points;
    std::vector<Atom> actions;
    std::optional<std::vector<Atom>> targetsReply;
    std::optional<bool> earlySaveRefused;
    std::optional<std::string> earlyList; // the list asked for on entering; "" when refused
    std::optional<bool> secondSaveRefused;
    std::optional<bool> deleteAnswered;
    std::optional<std::string> deleteReplyType; // the type of the DELETE reply's property
    std::optional<std::string> reply; // the answer to the drop's conversion
    bool replyRefused = false;
    bool usedIncr = false;

private:
    void ClientMessageReceived(const XClientMessageEvent& event);
    void SelectionReceived(const XSelectionEvent& event);
    void IncrPiece(const XPropertyEvent& event);
    void SendStatus(bool accept);
    void EndDrop(bool converted);
    std::string ReadAll(Atom property, Atom* type);

    Display* fDisplay;
    const PeerAtoms& fAtoms;
    Window fWindow;
    Display* fProxyDisplay = nullptr;
    Window fProxy = None;
    Atom fTargetsProperty, fEarlyProperty, fEarlyListProperty, fDelete;
    bool fHeld = false;
    bool fDropAsked = false;
    bool fReceivingIncr = false;
    std::string fIncrData;
};
