/*
 * Runs Execute on a thread and passes its calls to the thread that owns the object. Synchronize
 * publishes a pointer in pending_ and sleeps; ServePending, reached from the event loop or from
 * WaitFor, runs the call and clears the pointer, which wakes the worker. One mutex guards this
 * state and the finished flag, and one condition variable announces changes in both directions.
 */
#include "WorkerThread.h"

#include <QMetaObject>
#include <QThread>

WorkerThread::WorkerThread() = default;

WorkerThread::~WorkerThread()
{
    WaitFor();
}

void WorkerThread::Start()
{
    thread_ = std::thread(&WorkerThread::Run, this);
}

void WorkerThread::Run()
{
    // An exception leaving a std::thread function would terminate the program, so it is kept for
    // FatalException.
    std::exception_ptr fatal;
    try {
        Execute();
    } catch (...) {
        fatal = std::current_exception();
    }
    std::lock_guard lock(mutex_);
    fatal_ = fatal;
    finished_ = true;
    changed_.notify_all();
}

void WorkerThread::Synchronize(const std::function<void()>& call)
{
    std::unique_lock lock(mutex_);
    // The pointer stays valid because this method does not leave until ServePending has cleared
    // it.
    pending_ = &call;
    handOverError_ = nullptr;
    changed_.notify_all();
    lock.unlock();
    // Served by the event loop, unless WaitFor gets to it first; the call
    // dies with context_ if neither does.
    QMetaObject::invokeMethod(
        &context_, [this] { ServePending(); }, Qt::QueuedConnection);
    lock.lock();
    changed_.wait(lock, [this] { return pending_ == nullptr; });
    if (handOverError_)
        std::rethrow_exception(handOverError_);
}

void WorkerThread::ServePending()
{
    std::unique_lock lock(mutex_);
    // A hand-over that opens an event loop of its own must not be run again
    // from inside it.
    if (!pending_ || serving_)
        return;
    const auto* call = pending_;
    serving_ = true;
    // Released while the call runs, so that the call may use Finished or FatalException without
    // deadlock.
    lock.unlock();
    std::exception_ptr error;
    try {
        (*call)();
    } catch (...) {
        error = std::current_exception();
    }
    lock.lock();
    serving_ = false;
    handOverError_ = error;
    pending_ = nullptr;
    changed_.notify_all();
}

void WorkerThread::WaitFor()
{
    if (!thread_.joinable())
        return;
    Q_ASSERT(QThread::currentThread() == context_.thread());
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return finished_ || (pending_ && !serving_); });
        if (finished_)
            break;
        lock.unlock();
        ServePending();
        lock.lock();
    }
    lock.unlock();
    thread_.join();
}

bool WorkerThread::Finished() const
{
    std::lock_guard lock(mutex_);
    return finished_;
}

std::exception_ptr WorkerThread::FatalException() const
{
    std::lock_guard lock(mutex_);
    return fatal_;
}
