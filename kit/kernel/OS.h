// Kit threads, time and sleeping.
#pragma once

#include <SupportDefs.h>

// Priorities are recorded with the thread (and reported back) but do not change scheduling.
enum {
    B_LOW_PRIORITY = 5,
    B_NORMAL_PRIORITY = 10,
    B_DISPLAY_PRIORITY = 15,
    B_URGENT_DISPLAY_PRIORITY = 20,
    B_REAL_TIME_DISPLAY_PRIORITY = 100,
    B_URGENT_PRIORITY = 110,
    B_REAL_TIME_PRIORITY = 120,
};

// A wait without a time limit.
inline constexpr bigtime_t B_INFINITE_TIMEOUT = INT64_MAX;

// Longest thread name kept (longer names are cut), terminating zero included.
inline constexpr int32 B_OS_NAME_LENGTH = 32;

typedef int32 (*thread_func)(void* data);

// ---------------------------------------------------------------------------------------------
// Threads
//
// A kit thread is one made by spawn_thread. It is created suspended and starts running `func`
// with `data` at resume_thread. It ends when `func` returns (its result is the exit value),
// when it calls exit_thread (the argument is the exit value) or when it is killed (the exit
// value is B_INTERRUPTED). Other threads (the process's main thread, threads started without
// the kit) also have an id from find_thread(nullptr) and may use every lock and wait of the kit,
// but they cannot be resumed, waited for or killed.
//
// The contract of kill_thread:
//  - The victim never runs past its next cancellation point, and never keeps a kit lock.
//  - Cancellation points are every kit wait: taking a BLocker (and so a looper's or a bitmap's
//    lock), a looper waiting for its next message, snooze, wait_for_thread, kill_thread
//    itself, a synchronous BMessenger::SendMessage waiting for its reply, and every condition
//    wait of the kit. A victim blocked in one of them is woken at once. A long-running loop
//    that makes no kit wait calls thread_cancellation_point() now and then (it costs an atomic
//    load).
//  - At a cancellation point the victim unwinds its stack with an exception of the kit's own,
//    so destructors (BAutolock, std::unique_ptr, ...) run. Code that catches `...` in a kit
//    thread must rethrow. Waits made while the thread unwinds are not interrupted again: they
//    fail at once with B_INTERRUPTED instead of blocking (a BAutolock then holds nothing);
//    free locks are still taken. A destructor that waits while no unwinding is under way
//    (after a kill, before the next cancellation point) would throw from a destructor and end
//    the process, so destructors in threads that may be killed do not wait.
//  - After the stack has unwound, the callbacks registered with on_exit_thread run, last
//    registered first, with waits allowed again; then the kit releases every BLocker the
//    thread still holds (the kit knows each lock's owner), then the thread has ended.
//  - kill_thread returns B_OK once the victim has ended, as seen by wait_for_thread. A
//    victim that was never resumed ends without running `func`. A victim busy outside the kit
//    (blocked in a read(), a std::mutex, a loop that never checks) ends when it next reaches a
//    cancellation point, and kill_thread waits until then.
//  - B_BAD_THREAD_ID for an id that is not a live kit thread (including the ids of threads
//    that have ended). Killing the calling thread unwinds it at once, like exit_thread.
// ---------------------------------------------------------------------------------------------

// A new suspended kit thread. Returns its id (> 0), B_BAD_VALUE when func is nullptr, or
// B_NO_MORE_THREADS. `name` may be nullptr ("unnamed thread"); it is copied.
thread_id spawn_thread(thread_func func, const char* name, int32 priority, void* data);

// Starts a thread made by spawn_thread. B_BAD_THREAD_ID for an unknown id,
// B_BAD_THREAD_STATE when it was resumed already.
status_t resume_thread(thread_id thread);

// Waits until the thread has ended and stores its exit value (if exitValue is not nullptr).
// A thread that has not been resumed is resumed first. Ended threads can be waited for until
// their id has been waited for once (the kit keeps the last few thousand unwaited exit values).
// B_BAD_THREAD_ID for an unknown id, B_WOULD_BLOCK for the calling thread itself.
// A cancellation point.
status_t wait_for_thread(thread_id thread, status_t* exitValue);

// Ends a kit thread: see the contract above.
status_t kill_thread(thread_id thread);

// Ends the calling kit thread with `exitValue`: its stack unwinds (destructors run) and it ends
// as described above. Calling it from a thread that is not a kit thread is a programming error
// that aborts the process.
[[noreturn]] void exit_thread(status_t exitValue);

// With nullptr: the calling thread's id (every thread has one). With a name: the id of a live kit
// thread of that name, or B_NAME_NOT_FOUND.
thread_id find_thread(const char* name);

status_t rename_thread(thread_id thread, const char* newName);
// Records a new priority and returns the previous one (or B_BAD_THREAD_ID).
status_t set_thread_priority(thread_id thread, int32 newPriority);

// What the kit knows of a thread.
struct thread_info
{
    thread_id thread;
    int32 priority;
    char name[B_OS_NAME_LENGTH];
};
// B_BAD_THREAD_ID unless `thread` is a live kit thread.
status_t get_thread_info(thread_id thread, thread_info* info);

// Registers `callback(data)` to run on the calling kit thread when it ends, however it ends
// (after its stack has unwound; last registered first). B_NOT_ALLOWED outside a kit thread.
status_t on_exit_thread(void (*callback)(void*), void* data);

// A cancellation point without a wait: returns at once unless the calling thread has been
// killed, in which case it unwinds. Cheap enough for every turn of a drawing loop.
void thread_cancellation_point();

// ---------------------------------------------------------------------------------------------
// Time
// ---------------------------------------------------------------------------------------------

// Microseconds from a fixed point in the past (monotonic; unaffected by clock changes).
bigtime_t system_time();

// Sleeps for `microseconds` (<= 0 returns at once). B_OK; a cancellation point.
status_t snooze(bigtime_t microseconds);
// Sleeps until system_time() reaches `when`. B_OK; a cancellation point.
status_t snooze_until(bigtime_t when);
