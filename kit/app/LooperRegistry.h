// Kit-internal: the registry of live loopers, handlers and reply ports, by token.
//
// Messengers name targets by tokens that are never reused; every lookup and every delivery
// goes through this registry under its mutex, so a looper that has been deleted is simply not
// found. A looper's lock lives in a shared LooperLock that outlives the looper, so a thread
// that waits for the lock of a looper being deleted wakes up safely and sees it is gone.
#pragma once

#include <Locker.h>
#include <OS.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

class BHandler;
class BLooper;
class BMessage;
class BWindow;

namespace kit {

struct LooperLock
{
    BLocker locker {"looper lock"};
    std::atomic<bool> alive {true};

    // Locks it if the looper is alive: B_OK, B_TIMED_OUT, or `goneCode`.
    status_t Lock(bigtime_t timeout, status_t goneCode);
};

// Where a synchronous sender waits for its reply.
struct ReplyPort
{
    std::mutex mutex;
    std::condition_variable_any arrived;
    std::unique_ptr<BMessage> reply;
    // Called once the reply is stored, on the replying thread, for a waiter that does not
    // block (the display server's drag export): it must only hand the news on.
    std::function<void()> onArrival;
};

class LooperRegistry
{
public:
    static LooperRegistry& Get();

    int64 NewToken() { return fNextToken.fetch_add(1, std::memory_order_relaxed); }

    // `handlerToken` is the looper's own token as a handler (messages to the looper itself).
    void AddLooper(BLooper* looper, int64 token, int64 handlerToken, std::shared_ptr<LooperLock> lock);
    void RemoveLooper(int64 token);
    void SetWindow(int64 token, BWindow* window);
    std::shared_ptr<LooperLock> LockOf(int64 token);
    // By address, without touching the looper: nullptr when no live looper has that address.
    std::shared_ptr<LooperLock> LockOf(const BLooper* looper);
    // The looper of a token, or nullptr. Safe to use only while the caller holds its lock.
    BLooper* LooperOf(int64 token);
    int64 TokenOf(const BLooper* looper);
    BLooper* LooperForThread(thread_id thread);
    thread_id ThreadOf(int64 token);
    // Tokens of the live loopers, or of the windows among them, in the order they were made.
    // Messengers' tokens (looper, the looper itself as handler) of every live looper.
    std::vector<std::pair<int64, int64>> Loopers();
    std::vector<std::pair<int64, BWindow*>> Windows();

    void AddHandler(int64 token, BHandler* handler);
    void RemoveHandler(int64 token);
    void SetHandlerLooper(int64 token, BLooper* looper);
    // The handler of `token` if it belongs to `looper`, else nullptr.
    BHandler* HandlerOf(int64 token, const BLooper* looper);
    // The looper that the handler of `token` belongs to, or 0.
    int64 LooperTokenOfHandler(int64 token);

    int64 AddPort(std::shared_ptr<ReplyPort> port);
    void RemovePort(int64 token);

    // Queues `message` (taken over; deleted on failure) for the handler `handlerToken` (0:
    // the preferred handler) of the looper or reply port `targetToken`. B_BAD_PORT_ID when
    // the target is gone, B_DUPLICATE_REPLY when a reply port has its reply already.
    status_t Deliver(int64 targetToken, int64 handlerToken, BMessage* message);

    void SetApplication(int64 token) { fApplication.store(token, std::memory_order_release); }
    int64 Application() const { return fApplication.load(std::memory_order_acquire); }

private:
    LooperRegistry() = default;

    struct Target
    {
        BLooper* looper = nullptr;
        int64 handlerToken = 0;
        BWindow* window = nullptr;
        std::shared_ptr<LooperLock> lock;
        std::shared_ptr<ReplyPort> port;
    };
    struct HandlerEntry
    {
        BHandler* handler;
        BLooper* looper;
    };

    std::atomic<int64> fNextToken {1};
    std::atomic<int64> fApplication {0};
    std::mutex fMutex;
    std::map<int64, Target> fTargets; // ordered by token: the order of creation
    std::unordered_map<const BLooper*, int64> fByAddress;
    std::unordered_map<int64, HandlerEntry> fHandlers;
};

} // namespace kit
