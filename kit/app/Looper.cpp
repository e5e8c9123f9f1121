/*
 * Runs a message queue on a thread and hands each message to a handler with the looper locked.
 * PostMessage copies a message and _Post queues it; _Loop takes entries from the front, and
 * _DispatchOne finds the handler from its token, runs the filters and calls DispatchMessage. The
 * queue has its own mutex, so posting does not wait for a dispatch that holds the looper's lock.
 * On a running looper, Quit sets a flag from the looper's own thread or queues an order from
 * another; either makes _Loop return still locked, and _LoopEntry then deletes the looper.
 */
#include <Looper.h>

#include "Cancellation.h"
#include "HandlerPrivate.h"
#include "IdleMonitor.h"
#include "LooperRegistry.h"
#include "MessagePrivate.h"
#include "MessengerPrivate.h"

#include <AppDefs.h>
#include <Check.h>
#include <Message.h>
#include <MessageFilter.h>

#include <algorithm>

using kit::IdleMonitor;
using kit::LooperRegistry;

namespace {

// How many times filters may hand a message on to another handler before it is dropped.
constexpr int kMaxRetargets = 8;

// Runs `filters` (a copy of the list, since a filter may remove itself); false to drop.
bool RunFilters(std::vector<BMessageFilter*> filters, BMessage* message, BHandler** target)
{
    for (BMessageFilter* filter : filters) {
        if (filter->Matches(message) && filter->Filter(message, target) == B_SKIP_MESSAGE)
            return false;
        if (*target == nullptr)
            return false;
    }
    return true;
}

} // namespace

BLooper::BLooper(const char* name, int32 priority)
    : BHandler(name)
    , fPriority(priority)
    , fLock(std::make_shared<kit::LooperLock>())
    , fLooperToken(LooperRegistry::Get().NewToken())
{
    LooperRegistry::Get().AddLooper(this, fLooperToken, kit::HandlerAccess::Token(this), fLock);
    // Makes the looper its own first handler, so Looper() on it returns itself and RemoveHandler
    // can tell it apart. AddHandler leaves its next handler null, which ends the chain here.
    AddHandler(this);
}

BLooper::~BLooper()
{
    // Normally the looper's own thread (or the thread that quits a looper that never ran)
    // holds the lock here; taking it again keeps everyone else out until it is gone.
    fLock->locker.Lock();
    // Comes before the teardown so that no new lookup by address finds a half-destroyed looper;
    // threads that already share the lock object can tell from its alive flag.
    LooperRegistry::Get().RemoveLooper(fLooperToken);
    fLock->alive.store(false, std::memory_order_release);
    _DeleteQueue();

    // The handlers are detached, not deleted, so they can be added to another looper. The list
    // includes the looper itself, so ~BHandler, which runs later, finds no looper to leave.
    for (BHandler* handler : fHandlers) {
        handler->fLooper.store(nullptr, std::memory_order_release);
        handler->fNextHandler = nullptr;
        LooperRegistry::Get().SetHandlerLooper(kit::HandlerAccess::Token(handler), nullptr);
    }
    fHandlers.clear();
    for (BMessageFilter* filter : fCommonFilters)
        delete filter;
    fCommonFilters.clear();

    // Waiters wake, find the looper dead and fail; the lock object itself lives on as long
    // as any of them holds it.
    while (fLock->locker.IsLocked())
        fLock->locker.Unlock();
}

// ---- Posting

status_t BLooper::_Post(BMessage* copy, int64 handlerToken, bool quitOrder)
{
    std::lock_guard lock(fQueueMutex);
    fQueue.push_back(QueuedMessage {copy, handlerToken, quitOrder});
    // Counted before the mutex is released, so the loop cannot take the entry and subtract it
    // before it was added. Before Run() nothing is counted; _SetRunning adds the waiting entries
    // then.
    if (fRunning)
        IdleMonitor::Get().Add(1);
    fQueueChanged.notify_one();
    return B_OK;
}

status_t BLooper::PostMessage(uint32 command)
{
    BMessage message(command);
    return PostMessage(&message, this);
}

status_t BLooper::PostMessage(BMessage* message)
{
    return PostMessage(message, this);
}

status_t BLooper::PostMessage(uint32 command, BHandler* handler, BHandler* replyTo)
{
    BMessage message(command);
    return PostMessage(&message, handler, replyTo);
}

status_t BLooper::PostMessage(BMessage* message, BHandler* handler, BHandler* replyTo)
{
    if (message == nullptr)
        return B_BAD_VALUE;
    if (!KIT_CHECK(handler == nullptr || handler->Looper() == this,
            "BLooper::PostMessage: handler \"%s\" is not a handler of looper \"%s\"; "
            "post to it through its own looper or a BMessenger",
            kit::CheckName(handler->Name()), kit::CheckName(Name())))
        return B_MISMATCHED_VALUES;
    BMessage* copy = new BMessage(*message);
    kit::MessageAccess::PrepareForPost(copy, kit::MessengerAccess::ReturnAddressFor(replyTo), false);
    // Token 0 stands for the preferred handler, which is looked up at dispatch, so a later
    // SetPreferredHandler still affects messages already queued.
    return _Post(copy, handler != nullptr ? kit::HandlerAccess::Token(handler) : 0);
}

// ---- The loop

int32 BLooper::_LoopEntry(void* data)
{
    BLooper* looper = static_cast<BLooper*>(data);
    looper->_Loop();
    delete looper;
    return B_OK;
}

void BLooper::_Loop()
{
    for (;;) {
        std::unique_ptr<BMessage> message;
        QueuedMessage entry;
        {
            std::unique_lock lock(fQueueMutex);
            kit::WaitUntil(fQueueChanged, lock, B_INFINITE_TIMEOUT, [this] { return !fQueue.empty(); });
            entry = fQueue.front();
            fQueue.pop_front();
            message.reset(entry.message);
        }
        // Taken after the queue mutex is released, so other threads can post while this one waits
        // for the looper's lock.
        fLock->locker.Lock();
        bool quit = entry.quitOrder;
        if (!quit) {
            entry.message = message.release();
            _DispatchOne(entry);
            // Set by Quit() when it is called on this thread during the dispatch. The loop then
            // ends even if entries are still queued, and the destructor deletes those.
            quit = fTerminating;
        }
        // Subtracted only after the dispatch, so the looper counts as busy while a handler runs,
        // and messages the handler posted to running loopers are already counted.
        IdleMonitor::Get().Add(-1);
        if (quit)
            return;
        fLock->locker.Unlock();
    }
}

// Works from a token and not a pointer because the handler may have been deleted while its message
// was queued; a null result makes _DispatchOne drop the message.
BHandler* BLooper::_ResolveTarget(int64 handlerToken)
{
    if (handlerToken == 0)
        return fPreferred != nullptr ? fPreferred : this;
    return LooperRegistry::Get().HandlerOf(handlerToken, this);
}

void BLooper::_DispatchOne(QueuedMessage& entry)
{
    BMessage* message = entry.message;
    kit::MessageAccess::MarkDelivered(message);
    fCurrentMessage = message;

    BHandler* target = _ResolveTarget(entry.handlerToken);
    bool dispatch = target != nullptr && RunFilters(fCommonFilters, message, &target);
    // Runs the target's own filters and, when one of them picks another handler, that handler's
    // filters too. If A's filter names B and B's filters keep it, round 0 ends with target B,
    // round 1 leaves it unchanged and the loop stops.
    for (int round = 0; dispatch && round < kMaxRetargets; round++) {
        BHandler* before = target;
        dispatch = RunFilters(target->FilterList(), message, &target);
        if (target == before)
            break;
    }
    // A filter may have named a handler of another looper, whose lock is not taken here, so such a
    // message is not dispatched.
    if (dispatch && target->Looper() == this)
        DispatchMessage(message, target);

    // DetachCurrentMessage may have taken it.
    delete fCurrentMessage;
    fCurrentMessage = nullptr;
}

void BLooper::DispatchMessage(BMessage* message, BHandler* handler)
{
    if (message->what == B_QUIT_REQUESTED && handler == this) {
        if (QuitRequested())
            Quit();
        return;
    }
    handler->MessageReceived(message);
}

void BLooper::MessageReceived(BMessage* message)
{
    BHandler::MessageReceived(message);
}

BMessage* BLooper::DetachCurrentMessage()
{
    BMessage* message = fCurrentMessage;
    // Clearing the field keeps _DispatchOne from deleting a message the caller now owns.
    fCurrentMessage = nullptr;
    return message;
}

void BLooper::_SetRunning(bool running)
{
    std::lock_guard lock(fQueueMutex);
    if (running == fRunning)
        return;
    fRunning = running;
    // Brings the idle count in step with what is queued: three messages posted before Run() add 3
    // here, and a failed start takes them off again.
    IdleMonitor::Get().Add(running ? int64(fQueue.size()) : -int64(fQueue.size()));
}

void BLooper::_DeleteQueue()
{
    std::deque<QueuedMessage> queue;
    {
        std::lock_guard lock(fQueueMutex);
        queue.swap(fQueue);
        if (fRunning)
            IdleMonitor::Get().Add(-int64(queue.size()));
        fRunning = false;
    }
    // Outside the queue's mutex: a deleted message may answer a waiting sender.
    for (QueuedMessage& entry : queue)
        delete entry.message;
}

// ---- Handlers

void BLooper::AddHandler(BHandler* handler)
{
    if (handler == nullptr
        || !KIT_CHECK(handler->Looper() == nullptr,
            "BLooper::AddHandler: handler \"%s\" already belongs to a looper",
            kit::CheckName(handler->Name())))
        return;
    handler->fLooper.store(this, std::memory_order_release);
    LooperRegistry::Get().SetHandlerLooper(kit::HandlerAccess::Token(handler), this);
    fHandlers.push_back(handler);
    if (handler != this)
        handler->fNextHandler = this;
}

bool BLooper::RemoveHandler(BHandler* handler)
{
    if (handler == nullptr || handler == this || handler->Looper() != this)
        return false;
    fHandlers.erase(std::find(fHandlers.begin(), fHandlers.end(), handler));
    handler->fLooper.store(nullptr, std::memory_order_release);
    LooperRegistry::Get().SetHandlerLooper(kit::HandlerAccess::Token(handler), nullptr);
    handler->fNextHandler = nullptr;
    // Nothing left in the looper may lead to the handler that goes.
    for (BHandler* other : fHandlers) {
        // The looper's own next handler becomes null, since pointing it at itself would make
        // MessageReceived recurse without end.
        if (other->fNextHandler == handler)
            other->fNextHandler = other != this ? this : nullptr;
    }
    if (fPreferred == handler)
        fPreferred = nullptr;
    return true;
}

int32 BLooper::CountHandlers() const
{
    return int32(fHandlers.size());
}

BHandler* BLooper::HandlerAt(int32 index) const
{
    return index >= 0 && size_t(index) < fHandlers.size() ? fHandlers[index] : nullptr;
}

int32 BLooper::IndexOf(BHandler* handler) const
{
    auto it = std::find(fHandlers.begin(), fHandlers.end(), handler);
    return it != fHandlers.end() ? int32(it - fHandlers.begin()) : -1;
}

void BLooper::SetPreferredHandler(BHandler* handler)
{
    fPreferred = handler != nullptr && handler->Looper() == this ? handler : nullptr;
}

void BLooper::AddCommonFilter(BMessageFilter* filter)
{
    if (filter == nullptr || filter->fOwner != nullptr)
        return;
    filter->fOwner = this;
    fCommonFilters.push_back(filter);
}

bool BLooper::RemoveCommonFilter(BMessageFilter* filter)
{
    auto it = std::find(fCommonFilters.begin(), fCommonFilters.end(), filter);
    if (it == fCommonFilters.end())
        return false;
    fCommonFilters.erase(it);
    filter->fOwner = nullptr;
    return true;
}

// ---- Life

thread_id BLooper::Run()
{
    if (Thread() >= 0)
        return B_ALREADY_RUNNING;
    thread_id thread
        = spawn_thread(&BLooper::_LoopEntry, Name() != nullptr ? Name() : "looper", fPriority, this);
    if (thread < 0)
        return thread;
    // Stored before the thread is resumed, so that a Quit() from its first dispatch recognises its
    // own thread.
    fThread.store(thread, std::memory_order_release);
    _SetRunning(true);
    // From here on the looper may quit and be deleted at any moment.
    const status_t started = resume_thread(thread);
    if (started != B_OK) {
        // No thread could be had: the looper stays as it was before.
        _SetRunning(false);
        fThread.store(B_ERROR, std::memory_order_release);
        return started;
    }
    return thread;
}

void BLooper::Quit()
{
    // Kept in a local because the looper may already be deleted when the wait at the end needs the
    // id.
    thread_id thread = Thread();
    if (thread >= 0 && thread == find_thread(nullptr)) {
        // Code in the kit (an alert answering its caller) relies on this returning.
        fTerminating = true;
        return;
    }
    if (!IsLocked() && !Lock())
        return;
    bool running;
    {
        std::lock_guard lock(fQueueMutex);
        running = fRunning;
    }
    if (!running) {
        delete this;
        return;
    }
    // Queued behind earlier messages: with two waiting, both are dispatched before the order ends
    // the loop, unless one of them quits the looper first.
    _Post(nullptr, 0, true);
    // The looper's thread needs the lock to reach the order; every level the caller holds
    // goes, since the looper will not be there to unlock.
    std::shared_ptr<kit::LooperLock> lock = fLock;
    while (lock->locker.IsLocked())
        lock->locker.Unlock();
    wait_for_thread(thread, nullptr);
}

bool BLooper::QuitRequested()
{
    return true;
}

// ---- Locking

bool BLooper::Lock()
{
    return LockWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}

status_t BLooper::LockWithTimeout(bigtime_t timeout)
{
    std::shared_ptr<kit::LooperLock> lock = LooperRegistry::Get().LockOf(this);
    if (lock == nullptr)
        return B_BAD_VALUE;
    return lock->Lock(timeout, B_BAD_VALUE);
}

void BLooper::Unlock()
{
    fLock->locker.Unlock();
}

bool BLooper::IsLocked() const
{
    return fLock->locker.IsLocked();
}

thread_id BLooper::LockingThread() const
{
    return fLock->locker.LockingThread();
}

int32 BLooper::CountLocks() const
{
    return fLock->locker.CountLocks();
}

BLooper* BLooper::LooperForThread(thread_id thread)
{
    return LooperRegistry::Get().LooperForThread(thread);
}

void BLooper::RegisterAsWindow(BWindow* window)
{
    LooperRegistry::Get().SetWindow(fLooperToken, window);
}
