/*
 * Keeps the tables that lead from tokens to live loopers, windows, handlers and reply ports, and
 * carries messages to them. Loopers and reply ports share one table, and Deliver tells them apart
 * by whether the entry has a looper pointer. A second index from looper address to token is
 * changed together with that table, while handlers have a table of their own that names their
 * looper by address. Lookups copy their result out under fMutex, so a raw pointer may outlive its
 * object unless the caller holds the looper's lock.
 */
#include "LooperRegistry.h"

#include <Looper.h>
#include <Message.h>

namespace kit {

// The registry's way into a looper's queue.
class LooperAccess
{
public:
    static status_t Post(BLooper* looper, BMessage* message, int64 handlerToken)
    {
        return looper->_Post(message, handlerToken);
    }
};

status_t LooperLock::Lock(bigtime_t timeout, status_t goneCode)
{
    // Spares the caller the wait when the looper is already gone.
    if (!alive.load(std::memory_order_acquire))
        return goneCode;
    status_t status = locker.LockWithTimeout(timeout);
    if (status != B_OK)
        return status;
    // The looper may have died while this thread waited. The lock is given back first, so that
    // further waiters can get it and find out too.
    if (!alive.load(std::memory_order_acquire)) {
        locker.Unlock();
        return goneCode;
    }
    return B_OK;
}

LooperRegistry& LooperRegistry::Get()
{
    // Never destroyed: kit threads may still post while the process exits.
    static LooperRegistry* registry = new LooperRegistry;
    return *registry;
}

void LooperRegistry::AddLooper(
    BLooper* looper, int64 token, int64 handlerToken, std::shared_ptr<LooperLock> lock)
{
    std::lock_guard guard(fMutex);
    Target& target = fTargets[token];
    target.looper = looper;
    target.handlerToken = handlerToken;
    target.lock = std::move(lock);
    fByAddress[looper] = token;
}

void LooperRegistry::RemoveLooper(int64 token)
{
    std::lock_guard guard(fMutex);
    auto it = fTargets.find(token);
    if (it == fTargets.end())
        return;
    // Has to come before the entry is erased, since the address is read from it.
    fByAddress.erase(it->second.looper);
    fTargets.erase(it);
}

void LooperRegistry::SetWindow(int64 token, BWindow* window)
{
    std::lock_guard guard(fMutex);
    auto it = fTargets.find(token);
    if (it != fTargets.end())
        it->second.window = window;
}

std::shared_ptr<LooperLock> LooperRegistry::LockOf(int64 token)
{
    std::lock_guard guard(fMutex);
    auto it = fTargets.find(token);
    return it != fTargets.end() ? it->second.lock : nullptr;
}

std::shared_ptr<LooperLock> LooperRegistry::LockOf(const BLooper* looper)
{
    std::lock_guard guard(fMutex);
    auto it = fByAddress.find(looper);
    // The index operator would insert an empty Target for an unknown token, so this relies on both
    // maps being changed together.
    return it != fByAddress.end() ? fTargets[it->second].lock : nullptr;
}

BLooper* LooperRegistry::LooperOf(int64 token)
{
    std::lock_guard guard(fMutex);
    auto it = fTargets.find(token);
    return it != fTargets.end() ? it->second.looper : nullptr;
}

int64 LooperRegistry::TokenOf(const BLooper* looper)
{
    std::lock_guard guard(fMutex);
    auto it = fByAddress.find(looper);
    // 0 can stand for "no looper" because NewToken counts up from 1.
    return it != fByAddress.end() ? it->second : 0;
}

BLooper* LooperRegistry::LooperForThread(thread_id thread)
{
    std::lock_guard guard(fMutex);
    // Walks the whole table with fMutex held, so Thread() must not call back into the registry:
    // the mutex is not recursive.
    for (auto& [token, target] : fTargets) {
        if (target.looper != nullptr && target.looper->Thread() == thread)
            return target.looper;
    }
    return nullptr;
}

thread_id LooperRegistry::ThreadOf(int64 token)
{
    std::lock_guard guard(fMutex);
    auto it = fTargets.find(token);
    return it != fTargets.end() && it->second.looper != nullptr ? it->second.looper->Thread() : B_ERROR;
}

std::vector<std::pair<int64, int64>> LooperRegistry::Loopers()
{
    std::lock_guard guard(fMutex);
    std::vector<std::pair<int64, int64>> tokens;
    for (auto& [token, target] : fTargets) {
        if (target.looper != nullptr)
            tokens.emplace_back(token, target.handlerToken);
    }
    return tokens;
}

std::vector<std::pair<int64, BWindow*>> LooperRegistry::Windows()
{
    std::lock_guard guard(fMutex);
    std::vector<std::pair<int64, BWindow*>> windows;
    for (auto& [token, target] : fTargets) {
        if (target.window != nullptr)
            windows.emplace_back(token, target.window);
    }
    return windows;
}

void LooperRegistry::AddHandler(int64 token, BHandler* handler)
{
    std::lock_guard guard(fMutex);
    // A handler starts without a looper, and HandlerOf does not return it for a real looper until
    // SetHandlerLooper has named that looper.
    fHandlers[token] = HandlerEntry {handler, nullptr};
}

void LooperRegistry::RemoveHandler(int64 token)
{
    std::lock_guard guard(fMutex);
    fHandlers.erase(token);
}

void LooperRegistry::SetHandlerLooper(int64 token, BLooper* looper)
{
    std::lock_guard guard(fMutex);
    auto it = fHandlers.find(token);
    if (it != fHandlers.end())
        it->second.looper = looper;
}

BHandler* LooperRegistry::HandlerOf(int64 token, const BLooper* looper)
{
    std::lock_guard guard(fMutex);
    auto it = fHandlers.find(token);
    return it != fHandlers.end() && it->second.looper == looper ? it->second.handler : nullptr;
}

int64 LooperRegistry::LooperTokenOfHandler(int64 token)
{
    std::lock_guard guard(fMutex);
    auto it = fHandlers.find(token);
    if (it == fHandlers.end() || it->second.looper == nullptr)
        return 0;
    auto looper = fByAddress.find(it->second.looper);
    return looper != fByAddress.end() ? looper->second : 0;
}

int64 LooperRegistry::AddPort(std::shared_ptr<ReplyPort> port)
{
    // Ports draw from the same counter as loopers, so the two kinds cannot collide in fTargets.
    // The counter is atomic and needs no lock.
    int64 token = NewToken();
    std::lock_guard guard(fMutex);
    fTargets[token].port = std::move(port);
    return token;
}

void LooperRegistry::RemovePort(int64 token)
{
    std::lock_guard guard(fMutex);
    fTargets.erase(token);
}

status_t LooperRegistry::Deliver(int64 targetToken, int64 handlerToken, BMessage* message)
{
    // Owns the message from the start, so the early error returns delete it.
    std::unique_ptr<BMessage> owned(message);
    std::shared_ptr<ReplyPort> port;
    {
        std::lock_guard guard(fMutex);
        auto it = fTargets.find(targetToken);
        if (it == fTargets.end())
            return B_BAD_PORT_ID;
        // Posts with fMutex still held, so RemoveLooper cannot take the looper away between the
        // lookup and the queueing.
        if (it->second.looper != nullptr)
            return LooperAccess::Post(it->second.looper, owned.release(), handlerToken);
        // The shared pointer keeps the port alive after fMutex is released, even if RemovePort
        // runs meanwhile.
        port = it->second.port;
    }
    std::function<void()> onArrival;
    {
        std::lock_guard guard(port->mutex);
        if (port->reply != nullptr)
            return B_DUPLICATE_REPLY;
        port->reply = std::move(owned);
        port->arrived.notify_all();
        // Copied under the port's mutex but called after it is released, so the callback can take
        // either lock without deadlock.
        onArrival = port->onArrival;
    }
    if (onArrival)
        onArrival();
    return B_OK;
}

} // namespace kit
