/*
 * Runs one function at a time on a thread it owns. Start refuses while the last thread runs,
 * otherwise joins it and makes a new one. Wait blocks until the thread ends.
 */
#include "manager/worker.h"

#include <utility>

bool Worker::Busy() const
{
    // A zero-timeout wait that times out means the thread is still running.
    return thread_.IsValid() && ::WaitForSingleObject(thread_.Get(), 0) == WAIT_TIMEOUT;
}

bool Worker::Start(std::function<void()> work)
{
    if (Busy()) return false;
    Wait();
    work_ = std::move(work);
    thread_.Reset(::CreateThread(nullptr, 0, ThreadMain, this, 0, nullptr));
    return thread_.IsValid();
}

void Worker::Wait()
{
    if (!thread_.IsValid()) return;
    ::WaitForSingleObject(thread_.Get(), INFINITE);
    thread_.Reset();
    work_ = nullptr;
}

DWORD WINAPI Worker::ThreadMain(void* self)
{
    // The models read links through the shell's objects.
    const ComScope com;
    // work_ is set before CreateThread, and Wait clears it only after the thread has ended.
    static_cast<Worker*>(self)->work_();
    return 0;
}
