/*
 * Gives each sent message its own reply port and turns the port's arrival callback into a function
 * posted to the server thread. The callback holds the shared state, not the relay, so it may run
 * after the relay is gone; it then finds post empty and drops the answer.
 */
#include "ReplyRelay.h"

#include <AppDefs.h>
#include <LooperRegistry.h>
#include <MessagePrivate.h>
#include <MessengerPrivate.h>

namespace server {

ReplyRelay::ReplyRelay(Post post)
    : fShared(std::make_shared<Shared>())
{
    fShared->post = std::move(post);
}

ReplyRelay::~ReplyRelay()
{
    std::lock_guard guard(fShared->lock);
    fShared->post = nullptr;
    for (int64 token : fShared->ports)
        kit::LooperRegistry::Get().RemovePort(token);
    fShared->ports.clear();
}

status_t ReplyRelay::Send(const BMessenger& target, const BMessage& message, std::function<void(uint32)> done)
{
    kit::LooperRegistry& registry = kit::LooperRegistry::Get();
    auto port = std::make_shared<kit::ReplyPort>();
    const int64 token = registry.AddPort(port);
    {
        // Noted before delivery, because the answer can arrive on another thread before Deliver
        // returns.
        std::lock_guard guard(fShared->lock);
        fShared->ports.insert(token);
    }
    // A strong pointer inside the port's own callback would keep the port alive for good.
    std::weak_ptr<kit::ReplyPort> weakPort = port;
    // Called by the replying thread, which holds the port while it calls.
    port->onArrival = [shared = fShared, weakPort, token, done] {
        uint32 code = B_NO_REPLY;
        if (const std::shared_ptr<kit::ReplyPort> arrived = weakPort.lock()) {
            std::lock_guard guard(arrived->mutex);
            code = arrived->reply->what;
        }
        // The port's mutex is already released, so the two locks are not nested. Post runs under
        // this lock and must only queue: a done that calls Send would take it again.
        std::lock_guard guard(shared->lock);
        kit::LooperRegistry::Get().RemovePort(token);
        shared->ports.erase(token);
        if (shared->post)
            shared->post([done, code] { done(code); });
    };

    BMessage* copy = new BMessage(message);
    kit::MessageAccess::PrepareForPost(copy, kit::MessengerAccess::Make(token, 0), true);
    const status_t status = kit::MessengerAccess::Deliver(target, copy);
    if (status != B_OK) {
        // A copy that was never delivered may have gone without its B_NO_REPLY.
        std::lock_guard guard(fShared->lock);
        if (fShared->ports.erase(token) > 0) {
            registry.RemovePort(token);
            if (fShared->post)
                fShared->post([done] { done(B_NO_REPLY); });
        }
    }
    return status;
}

} // namespace server
