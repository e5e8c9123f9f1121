/*
 * Runs the engine and its peers against one X server in one thread: the engine has the first
 * connection, the peers share the second, and one loop pumps both. SetUp must succeed before any
 * helper is used, because the helpers rely on its connections, atoms and engine.
 */
#include "XdndFixture.h"

#include <cstdlib>
#include <unistd.h>

void XdndFixture::SetUp()
{
    ASSERT_TRUE(fDisplay.IsRunning()) << "Xvfb did not start";
    fOurs = fDisplay.Open();
    fTheirs = fDisplay.Open();
    ASSERT_NE(fOurs, nullptr);
    ASSERT_NE(fTheirs, nullptr);
    fAtoms = std::make_unique<PeerAtoms>(fTheirs);
    // Generous time-outs: only the tests about them wait for them.
    server::XdndTimeouts timeouts;
    timeouts.status = timeouts.finish = timeouts.save = timeouts.transfer = timeouts.dropData
        = std::chrono::seconds(15);
    MakeEngine(timeouts);
    // The lambda looks up fEngine at every event, so the loop follows when MakeEngine replaces the
    // engine.
    fLoop.Add(fOurs, [this](XEvent& event) { fEngine->HandleEvent(event); });
    fLoop.Add(fTheirs, [this](XEvent& event) {
        // Every peer is offered each event; a PeerTarget picks out those for its own window.
        for (auto& peer : fPeerTargets)
            peer->Handle(event);
        for (auto& peer : fPeerSources)
            peer->Handle(event);
    });
    fLoop.SetTicker([this] { fEngine->CheckTimeouts(); }, [this] { return fEngine->NextDeadline(); });
    fSourceWindow = MakeOwnWindow(900, 700, 50, 50);
}

void XdndFixture::TearDown()
{
    // The peers destroy their windows over connections that fDisplay closes, so they have to go
    // first.
    fPeerTargets.clear();
    fPeerSources.clear();
    fEngine.reset();
    if (!fFolder.empty()) {
        // With an error code, a failed removal does not throw.
        std::error_code error;
        std::filesystem::remove_all(fFolder, error);
    }
}

void XdndFixture::MakeEngine(const server::XdndTimeouts& timeouts)
{
    // Resetting first keeps two engines from living on the same connection; the assignment alone
    // would build the new one before destroying the old.
    fEngine.reset();
    fEngine = std::make_unique<server::XdndEngine>(fOurs, fCallbacks, timeouts);
    fCallbacks.engine = fEngine.get();
}

Window XdndFixture::MakeOwnWindow(int x, int y, int width, int height)
{
    const Window window = XCreateSimpleWindow(
        fOurs, DefaultRootWindow(fOurs), x, y, unsigned(width), unsigned(height), 0, 0, 0x808080);
    XMapWindow(fOurs, window);
    XSync(fOurs, False);
    return window;
}

PeerTarget& XdndFixture::AddPeerTarget(int x, int y, int width, int height)
{
    fPeerTargets.push_back(std::make_unique<PeerTarget>(fTheirs, *fAtoms, x, y, width, height));
    return *fPeerTargets.back();
}

PeerSource& XdndFixture::AddPeerSource()
{
    fPeerSources.push_back(std::make_unique<PeerSource>(fTheirs, *fAtoms));
    return *fPeerSources.back();
}

Display* XdndFixture::ProxyConnection()
{
    // Opened once, so that repeated calls do not add a second handler.
    if (fProxyConnection == nullptr) {
        fProxyConnection = fDisplay.Open();
        fLoop.Add(fProxyConnection, [this](XEvent& event) {
            for (auto& peer : fPeerTargets)
                peer->HandleProxyEvent(event);
        });
    }
    return fProxyConnection;
}

bool XdndFixture::BeginSave(const std::string& name)
{
    server::XdndDragParams params;
    params.kind = server::XdndDragParams::Kind::DirectSave;
    params.source = fSourceWindow;
    params.saveName = name;
    return fEngine->BeginDrag(params, CurrentTime);
}

const std::filesystem::path& XdndFixture::Folder()
{
    if (fFolder.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "gyrelle-xdnd-XXXXXX").string();
        // mkdtemp fills in the X characters in place. On failure the returned path is empty and
        // the next call tries again.
        if (mkdtemp(pattern.data()) != nullptr)
            fFolder = pattern;
    }
    return fFolder;
}

std::string XdndFixture::Hostname()
{
    char name[256] = {};
    // The last byte stays zero, so even a cut-off name is terminated.
    gethostname(name, sizeof(name) - 1);
    return name;
}
