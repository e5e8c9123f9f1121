// ReplyRelay: sends a message whose answer the display server waits for without blocking its
// thread. The message goes out as a synchronous send's would, so that its handler's reply
// comes back, or, when the handler lets the message go unanswered, the kit's B_NO_REPLY; the
// server then hears of it on its own thread, through `post`.
#pragma once

#include <Message.h>
#include <Messenger.h>

#include <functional>
#include <memory>
#include <mutex>
#include <set>

namespace server {

class ReplyRelay
{
public:
    // Runs a function on the server thread (any thread may call it).
    using Post = std::function<void(std::function<void()>)>;

    explicit ReplyRelay(Post post);
    // Answers still to come are dropped.
    ~ReplyRelay();
    ReplyRelay(const ReplyRelay&) = delete;
    ReplyRelay& operator=(const ReplyRelay&) = delete;

    // Sends a copy of `message` to `target`. `done` runs once, on the server thread, with the
    // reply's code: B_NO_REPLY when the handler sent none or the message could not be
    // delivered. B_OK once sent, otherwise the error of the send.
    status_t Send(
        const BMessenger& target, const BMessage& message, std::function<void(uint32 replyCode)> done);

private:
    struct Shared
    {
        std::mutex lock;
        Post post; // cleared when the relay goes
        std::set<int64> ports; // reply ports still waiting
    };
    std::shared_ptr<Shared> fShared;
};

} // namespace server
