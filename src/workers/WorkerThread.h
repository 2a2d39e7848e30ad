#pragma once

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

// A background thread that hands work to the user-interface thread and waits
// until it has run there (Synchronize). The user-interface thread serves
// these hand-overs from its event loop, modal dialogs included, and from
// WaitFor, so a worker is never left waiting while it is being waited for.
//
// The thread must start only once the object is complete: a concrete worker
// is final, calls Start() as the last step of its constructor and WaitFor()
// in its destructor, before its own fields go away.
class WorkerThread {
public:
    virtual ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Only records the request; Execute decides whether to look at it.
    void Terminate() noexcept { terminated_ = true; }
    bool Terminated() const noexcept { return terminated_; }
    // On the creating (user-interface) thread: serves the worker's
    // hand-overs until it has ended, then joins it.
    void WaitFor();
    bool Finished() const;
    // The error that escaped Execute, if any.
    std::exception_ptr FatalException() const;

protected:
    // Created on the user-interface thread, which hand-overs go to.
    WorkerThread();
    void Start();
    // On the worker thread: runs the call on the user-interface thread and
    // waits until it has run; an error it raises is raised here.
    void Synchronize(const std::function<void()>& call);
    virtual void Execute() = 0;

private:
    void Run();
    // On the user-interface thread: runs the waiting hand-over, if any.
    void ServePending();

    QObject context_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    const std::function<void()>* pending_ = nullptr;
    bool serving_ = false;
    std::exception_ptr handOverError_;
    std::exception_ptr fatal_;
    bool finished_ = false;
    std::atomic<bool> terminated_ { false };
    std::thread thread_;
};
