// MessageRecorder: a running looper that keeps a copy of every message it receives, so
// that a test can wait for what a panel sends and read it.
#pragma once

#include <Looper.h>
#include <Message.h>

#include <mutex>
#include <vector>

class MessageRecorder : public BLooper
{
public:
    // Makes and runs a recorder; end it with Quit() (with it locked) as any looper.
    static MessageRecorder* Start();

    void MessageReceived(BMessage* message) override;

    std::vector<BMessage> Messages() const;
    size_t Count() const;
    // Waits until at least `count` messages have come; false when they did not.
    bool WaitForCount(size_t count) const;

private:
    MessageRecorder()
        : BLooper("message recorder")
    {
    }

    mutable std::mutex fMutex;
    std::vector<BMessage> fMessages;
};
