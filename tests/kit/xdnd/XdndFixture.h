// XdndFixture: one Xvfb per test with two connections: ours, where the engine runs, and
// theirs, where the peers play the other programs. Both are pumped by one loop in the test's
// thread.
#pragma once

// GoogleTest first: Xlib's headers define None and Bool as macros, which its own names clash with.
#include <gtest/gtest.h>

#include "PeerAtoms.h"
#include "PeerSource.h"
#include "PeerTarget.h"
#include "RecordingCallbacks.h"
#include "TestDisplay.h"
#include "TestLoop.h"

#include <XdndEngine.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class XdndFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Replaces the engine, e.g. with short time-outs for a test that waits for one.
    void MakeEngine(const server::XdndTimeouts& timeouts);
    // A mapped top-level window on our connection.
    Window MakeOwnWindow(int x, int y, int width, int height);
    PeerTarget& AddPeerTarget(int x, int y, int width, int height);
    PeerSource& AddPeerSource();
    // A third connection, for a peer's proxy window.
    Display* ProxyConnection();

    // A direct-save drag from `fSourceWindow`, proposing `name`.
    bool BeginSave(const std::string& name);
    bool Ended() const { return !fCallbacks.results.empty(); }
    // A fresh folder for this test, removed afterwards.
    const std::filesystem::path& Folder();
    // This machine's name, as a file manager puts it in the URLs it writes.
    static std::string Hostname();

    TestDisplay fDisplay;
    Display* fOurs = nullptr;
    Display* fTheirs = nullptr;
    std::unique_ptr<PeerAtoms> fAtoms;
    RecordingCallbacks fCallbacks;
    std::unique_ptr<server::XdndEngine> fEngine;
    TestLoop fLoop;
    Window fSourceWindow = None;

private:
    Display* fProxyConnection = nullptr;
    std::vector<std::unique_ptr<PeerTarget>> fPeerTargets;
    std::vector<std::unique_ptr<PeerSource>> fPeerSources;
    std::filesystem::path fFolder;
};
