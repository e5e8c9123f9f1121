// BLooper: a handler with its own thread and message queue.
#pragma once

#include <Handler.h>
#include <OS.h>
#include <SupportDefs.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

class BMessage;
class BMessageFilter;
class BWindow;

namespace kit {
class LooperAccess;
struct LooperLock;
}

// A looper owns a queue of messages and, once Run() has been called, a kit thread that takes
// them out one at a time and dispatches each with the looper locked. Any thread may post; the
// queue keeps the order of posting (so messages from one sender arrive in the order sent).
// Posting queues a copy: the caller keeps its message.
//
// The looper is its own first handler and the default target of PostMessage(message).
// Messages addressed to a handler that has left the looper by the time they are dispatched
// are dropped.
//
// The lock is recursive and owner-tracked (BLocker); locking a looper that no longer exists
// fails without touching its memory, through the kit's registry of live loopers (see
// BMessenger, which is the safe way to reach a looper that may have gone). A new looper is not
// locked; nothing is dispatched before Run().
//
// Loopers are made with new and end through Quit(), which deletes them:
//  - Quit() called by the looper's own thread (from a message it dispatches) returns at
//    once. The loop stops when that dispatch returns: the looper is then deleted on its
//    thread, with the lock held, and the thread ends. Messages still queued are deleted.
//    Until the dispatch returns the looper is intact; after it, touch nothing of it.
//  - Quit() called by another thread requires the caller to hold the lock (it is taken if
//    not). The looper's thread is told to quit after the messages already queued, every lock
//    level the caller holds is released, and the call waits for the looper's thread to delete
//    the looper and end. When Quit() returns the looper is gone: do not Unlock() it. The
//    caller must not hold anything that the looper's thread needs to finish its dispatch.
//  - Quit() on a looper whose thread never ran deletes it at once (the caller's lock levels
//    go with it).
// Deleting a looper directly is allowed only for one that never ran, with no other thread
// using it. Queued messages are deleted with the looper (waiting synchronous senders get
// B_NO_REPLY).
class BLooper : public BHandler
{
public:
    explicit BLooper(const char* name = nullptr, int32 priority = B_NORMAL_PRIORITY);
    virtual ~BLooper();

    // ---- Posting (from any thread)
    // To the looper itself.
    status_t PostMessage(uint32 command);
    status_t PostMessage(BMessage* message);
    // To `handler` (which must belong to this looper; nullptr means the preferred handler).
    // Replies go to `replyTo`. B_MISMATCHED_VALUES when the handler belongs elsewhere (a
    // checked build reports it, see Check.h), B_BAD_VALUE for a nullptr message.
    status_t PostMessage(uint32 command, BHandler* handler, BHandler* replyTo = nullptr);
    status_t PostMessage(BMessage* message, BHandler* handler, BHandler* replyTo = nullptr);

    // ---- Dispatching (on the looper's thread, locked)
    // Default: B_QUIT_REQUESTED addressed to the looper itself calls QuitRequested() and, when
    // it agrees, Quit(); anything else goes to handler->MessageReceived(). Subclasses (BWindow)
    // override it to route input; they call the base for what they do not handle.
    virtual void DispatchMessage(BMessage* message, BHandler* handler);
    virtual void MessageReceived(BMessage* message) override;
    // The message being dispatched, or nullptr (valid during DispatchMessage only).
    BMessage* CurrentMessage() const { return fCurrentMessage; }
    // Takes the current message from the looper: the caller then owns and must delete it.
    BMessage* DetachCurrentMessage();

    // ---- Handlers (with the looper locked)
    // The handler must not belong to another looper; it becomes this looper's with the looper
    // as its next handler.
    void AddHandler(BHandler* handler);
    // The looper itself cannot be removed.
    bool RemoveHandler(BHandler* handler);
    int32 CountHandlers() const;
    BHandler* HandlerAt(int32 index) const;
    int32 IndexOf(BHandler* handler) const;
    // The target of messages posted to "the preferred handler" (nullptr: the looper itself).
    BHandler* PreferredHandler() const { return fPreferred; }
    void SetPreferredHandler(BHandler* handler);

    // ---- Filters that apply to every message of this looper (with the looper locked;
    // ownership as for BHandler::AddFilter)
    void AddCommonFilter(BMessageFilter* filter);
    bool RemoveCommonFilter(BMessageFilter* filter);
    const std::vector<BMessageFilter*>& CommonFilterList() const { return fCommonFilters; }

    // ---- Life
    // Starts the looper's thread (named after the looper, at its priority) and returns its id;
    // B_ALREADY_RUNNING when it runs already, or the spawn error.
    virtual thread_id Run();
    // See the class comment. Subclasses that override it call the base last.
    virtual void Quit();
    // Asked before a B_QUIT_REQUESTED quits the looper. Default: true.
    virtual bool QuitRequested();
    // The looper's thread, or B_ERROR before Run().
    thread_id Thread() const { return fThread.load(std::memory_order_acquire); }
    int32 Priority() const { return fPriority; }

    // ---- Locking
    // These look the looper up in the registry by address before touching it, so they fail
    // (false, B_BAD_VALUE) for a looper that has been deleted. Even so, a pointer to a deleted
    // object is not a safe thing to call through (another looper may have its address, and
    // sanitizers check the call): keep a BMessenger where the looper may go.
    bool Lock();
    status_t LockWithTimeout(bigtime_t timeout);
    void Unlock();
    // True when the calling thread holds the lock.
    bool IsLocked() const;
    thread_id LockingThread() const;
    int32 CountLocks() const;

    // The looper whose thread is `thread`, or nullptr.
    static BLooper* LooperForThread(thread_id thread);

protected:
    // Called by BWindow's constructor: registers the looper as a window, which the
    // application counts (CountWindows/WindowAt) and quits before its Run() returns.
    void RegisterAsWindow(BWindow* window);

private:
    friend class BApplication;
    friend class kit::LooperAccess;

    struct QueuedMessage
    {
        BMessage* message;
        int64 handlerToken; // 0: the preferred handler
        bool quitOrder; // the kit's order to end the loop (from Quit on another thread)
    };

    status_t _Post(BMessage* copy, int64 handlerToken, bool quitOrder = false);
    static int32 _LoopEntry(void* looper);
    // Dispatches until the loop is told to end; returns with the looper locked.
    void _Loop();
    void _DispatchOne(QueuedMessage& entry);
    BHandler* _ResolveTarget(int64 handlerToken);
    void _SetRunning(bool running);
    void _DeleteQueue();

    int32 fPriority;
    std::atomic<thread_id> fThread {B_ERROR};
    std::shared_ptr<kit::LooperLock> fLock;
    int64 fLooperToken;

    std::mutex fQueueMutex;
    std::condition_variable_any fQueueChanged;
    std::deque<QueuedMessage> fQueue;
    bool fRunning = false; // counted by the idle monitor while true

    std::vector<BHandler*> fHandlers;
    BHandler* fPreferred = nullptr;
    std::vector<BMessageFilter*> fCommonFilters;
    BMessage* fCurrentMessage = nullptr;
    bool fTerminating = false;
};
