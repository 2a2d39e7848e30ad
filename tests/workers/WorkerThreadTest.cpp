/*
 * Pins down how a worker thread and the UI thread work together. Each test gives a worker its
 * body, which starts from the constructor and hands calls over to the UI thread, blocking until
 * each has run. The tests themselves run on the UI thread, so hand-overs are served while it waits
 * for the worker or runs a dialog. What a body writes on its own thread is checked after that
 * wait.
 */
#include "workers/WorkerThread.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QThread>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {

// A worker whose body is given by the test.
class Worker final : public WorkerThread {
public:
    explicit Worker(std::function<void(Worker&)> body)
        : body_(std::move(body))
        , ready_(true)
    {
        // By now ready_ is true. A thread started from the base constructor could reach Execute()
        // before the members exist.
        Start();
    }
    // Waiting here, not in the base class's destructor, keeps body_ and the Execute() override
    // alive until the thread has ended.
    ~Worker() override { WaitFor(); }

    void HandOver(const std::function<void()>& call) { Synchronize(call); }
    bool ReadyWhenRun = false;

private:
    void Execute() override
    {
        ReadyWhenRun = ready_;
        body_(*this);
    }

    std::function<void(Worker&)> body_;
    bool ready_ = false;
};

bool OnUiThread()
{
    return QThread::currentThread() == qApp->thread();
}

}

TEST(WorkerThread, StartsOnlyOnceFullyConstructed)
{
    Worker w([](Worker&) {});
    w.WaitFor();
    EXPECT_TRUE(w.ReadyWhenRun);
    EXPECT_TRUE(w.Finished());
}

TEST(WorkerThread, AHandOverRunsOnTheUiThreadAndBlocksTheWorkerUntilDone)
{
    // Both threads append to this without a lock, as the worker is blocked while the UI thread
    // runs a hand-over.
    std::vector<std::string> order;
    bool allOnUi = true;
    Worker w([&](Worker& self) {
        for (int i = 0; i < 3; ++i) {
            self.HandOver([&, i] {
                allOnUi = allOnUi && OnUiThread();
                order.push_back("ui " + std::to_string(i));
            });
            order.push_back("worker " + std::to_string(i));
        }
    });
    w.WaitFor();
    EXPECT_TRUE(allOnUi);
    EXPECT_EQ(order, (std::vector<std::string> { "ui 0", "worker 0", "ui 1", "worker 1", "ui 2", "worker 2" }));
}

TEST(WorkerThread, WaitingForAWorkerKeepsServingItsHandOvers)
{
    std::atomic<int> served = 0;
    Worker w([&](Worker& self) {
        for (int i = 0; i < 500; ++i)
            self.HandOver([&] { ++served; });
    });
    // A wait that merely blocked would deadlock here, each thread waiting for the other.
    w.WaitFor();
    EXPECT_EQ(served, 500);
}

TEST(WorkerThread, AModalDialogServesHandOvers)
{
    QDialog dialog;
    int served = 0;
    Worker w([&](Worker& self) {
        for (int i = 0; i < 50; ++i)
            self.HandOver([&] { ++served; });
        // Each hand-over blocks the worker, so the fifty before this one are done when the dialog
        // closes.
        self.HandOver([&] { dialog.accept(); });
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(served, 50);
}

TEST(WorkerThread, DestroyingARunningWorkerWaitsForIt)
{
    std::atomic<bool> done = false;
    {
        Worker w([&](Worker& self) {
            // The pause lets the destructor begin first, so the hand-over after it must be served
            // from there.
            std::this_thread::sleep_for(50ms);
            self.HandOver([] {});
            done = true;
        });
    }
    EXPECT_TRUE(done);
}

TEST(WorkerThread, AnErrorRaisedByAHandOverIsRaisedInTheWorker)
{
    std::string caught;
    Worker w([&](Worker& self) {
        try {
            self.HandOver([] { throw std::runtime_error("view failed"); });
        } catch (const std::runtime_error& e) {
            caught = e.what();
        }
    });
    w.WaitFor();
    EXPECT_EQ(caught, "view failed");
}

TEST(WorkerThread, AnErrorThatEndsTheWorkerIsKept)
{
    Worker w([](Worker&) { throw std::runtime_error("lost port"); });
    w.WaitFor();
    ASSERT_TRUE(w.FatalException());
    EXPECT_THROW(std::rethrow_exception(w.FatalException()), std::runtime_error);
}

TEST(WorkerThread, TerminateOnlyRecordsTheRequest)
{
    std::atomic<bool> release = false;
    int served = 0;
    Worker w([&](Worker& self) {
        // Holds the body until Terminate() has been called; the hand-over after it must still go
        // through.
        while (!release)
            std::this_thread::sleep_for(1ms);
        self.HandOver([&] { ++served; });
    });
    w.Terminate();
    EXPECT_TRUE(w.Terminated());
    release = true;
    w.WaitFor();
    EXPECT_EQ(served, 1);
}
