// The real kv38t whose outputs' readers go away: a pipe into head -c 1, a
// reader gone before it starts, an output closed. The device's work goes on
// to its end as it would have, the port is closed and the lock file removed;
// only a result that could not be written changes the status, to 1.

#include "DeviceKinds.h"
#include "HeldLocks.h"
#include "PtyDevice.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace {

using Output = ChildProcess::Output;

// Owns both ends of a pipe. Either can be closed early, and the destructor closes whatever is
// left.
class Pipe {
public:
    Pipe()
    {
        // With O_CLOEXEC the child does not inherit these descriptors by accident. If it held the
        // read end itself, its writes would never fail for want of a reader.
        if (pipe2(fds_, O_CLOEXEC) != 0)
            ADD_FAILURE() << "pipe2";
    }
    ~Pipe()
    {
        CloseReadEnd();
        CloseWriteEnd();
    }

    int ReadEnd() const { return fds_[0]; }
    int WriteEnd() const { return fds_[1]; }
    void CloseReadEnd() { Close(fds_[0]); }
    void CloseWriteEnd() { Close(fds_[1]); }

private:
    static void Close(int& fd)
    {
        if (fd >= 0)
            close(fd);
        // The -1 marks the end as closed, so a later call or the destructor does not close a
        // descriptor number that may since have been given to something else.
        fd = -1;
    }

    int fds_[2] = { -1, -1 };
};

// How many lock files name the process while the device answers it.
class LockWatch {
public:
    explicit LockWatch(sim::PtyDevice& device)
    {
        // The callback gets its own shared pointers and does not refer to this object, because the
        // device keeps the callback and may outlive the watch.
        auto pid = pid_;
        auto seen = seen_;
        // The count is taken while a frame from kv38t is being handled, when the program is in the
        // middle of its work. Frames that arrive before Watch has given the pid are not counted.
        device.Device().OnFrame([pid, seen](const sim::FrameRecord& frame) {
            if (frame.fromTool && *pid != 0)
                *seen = std::max(seen->load(), LocksHeldBy(*pid).size());
        });
    }

    void Watch(pid_t pid) { *pid_ = pid; }
    std::size_t MostSeen() const { return *seen_; }

private:
    std::shared_ptr<std::atomic<pid_t>> pid_ = std::make_shared<std::atomic<pid_t>>(0);
    std::shared_ptr<std::atomic<std::size_t>> seen_ = std::make_shared<std::atomic<std::size_t>>(0);
};

}

TEST(CliPipes, AReaderThatGoesAwayStopsNothingAndOnlyALostResultIsAFailure)
{
    enum class Reader { ReadsOneByteAndGoes, GoneBeforeTheStart, Closed };
    // The status depends on whether the result was lost. The set writes only messages, so losing
    // them leaves 0. In "show 2>&1" the one byte read belongs to a progress message, and the
    // result that follows finds no reader: 1. In "show --json" only standard output is piped, so
    // that byte is already part of the written result: 0.
    const struct {
        const char* what;
        std::vector<std::string> args;
        // Where standard output and error go; both to one pipe when both are piped.
        bool outPiped;
        bool errPiped;
        Reader reader;
        int status;
        std::string exchanges;
    } cases[] = {
        { "set 2>&1 | head -c 1",
          { "set", "StationAddress=9" },
          true,
          true,
          Reader::ReadsOneByteAndGoes,
          0,
          "IRRRRRIWWWS" },
        { "set --restart 2>&1 into a pipe nobody reads",
          { "set", "StationAddress=9", "--restart" },
          true,
          true,
          Reader::GoneBeforeTheStart,
          0,
          "IRRRRRIWWWSX" },
        { "show 2>&1 | head -c 1", { "show" }, true, true, Reader::ReadsOneByteAndGoes, 1, "IRRRRR" },
        { "show into a pipe nobody reads", { "show" }, true, false, Reader::GoneBeforeTheStart, 1, "IRRRRR" },
        { "show >&-", { "show" }, true, false, Reader::Closed, 1, "IRRRRR" },
        { "show 2>&-", { "show" }, false, true, Reader::Closed, 0, "IRRRRR" },
        { "show --json | head -c 1", { "show", "--json" }, true, false, Reader::ReadsOneByteAndGoes, 0, "IRRRRR" },
    };
    for (const auto& c : cases) {
        sim::PtyDevice device(AllKinds[0].Settings());
        LockWatch locks(device);
        Pipe pipe;
        if (c.reader == Reader::GoneBeforeTheStart)
            pipe.CloseReadEnd();
        const Output piped = c.reader == Reader::Closed ? Output::Closed() : Output::To(pipe.WriteEnd());
        std::vector<std::string> args { "-p", device.PortPath() };
        args.insert(args.end(), c.args.begin(), c.args.end());
        // An output that is not piped keeps the default Output, which is collected for the checks
        // on ended.out and ended.err below.
        ChildProcess kv38t(KV38T_CLI, args, c.outPiped ? piped : Output {}, c.errPiped ? piped : Output {});
        locks.Watch(kv38t.Pid());
        // The child has its own copy by now. If this one stayed open, the read below would wait
        // forever should the child end without writing.
        pipe.CloseWriteEnd();
        if (c.reader == Reader::ReadsOneByteAndGoes) {
            char byte;
            // Waits for the first byte, so the reader goes away while kv38t is at work and not
            // before.
            EXPECT_EQ(read(pipe.ReadEnd(), &byte, 1), 1) << c.what;
            pipe.CloseReadEnd();
        }
        const ChildProcess::Ended ended = kv38t.Wait();
        EXPECT_EQ(ended.status, c.status) << c.what << ": " << ended.err;
        EXPECT_EQ(Exchanges(device.Device()), c.exchanges) << c.what;
        EXPECT_EQ(device.Device().SaveCount(), c.exchanges.find('S') != std::string::npos ? 1 : 0) << c.what;
        // Exactly one lock while the device was answering, and none once the process has ended.
        EXPECT_EQ(locks.MostSeen(), 1u) << c.what;
        EXPECT_TRUE(LocksHeldBy(kv38t.Pid()).empty()) << c.what;
        // The progress lines come first in the error output, so the comparison starts at the
        // program's own message and runs to the end.
        if (!c.errPiped && c.status == 1) {
            EXPECT_EQ(ended.err.substr(ended.err.find("kv38t:")),
                      "kv38t: não foi possível escrever o resultado na saída padrão\n")
                << c.what;
        }
        if (!c.outPiped) {
            EXPECT_EQ(ended.out, "Velocidade: 38400 bps\nDeviceID: 1234\nStation Address: 5\nMáx master: 127\n")
                << c.what;
        }
    }
}

TEST(CliPipes, AShellPipelineIntoHeadLeavesTheSetDoneAndNoLock)
{
    TempFolder folder;
    sim::PtyDevice device(AllKinds[1].Settings());
    const std::string status = (folder / "status").string();
    // The shell gets the program as $0, the port as $1 and the status file as $2. The file is
    // needed because a pipeline's status is that of its last command, here head.
    ChildProcess shell("/bin/sh",
                       { "-c",
                         "{ \"$0\" -p \"$1\" set StationAddress=9 --restart; echo $? > \"$2\"; } 2>&1 | "
                         "head -c 1",
                         KV38T_CLI, device.PortPath(), status });
    const ChildProcess::Ended ended = shell.Wait();
    EXPECT_EQ(ended.status, 0);
    // The first letter of the identification message, the one byte head lets through.
    EXPECT_EQ(ended.out, "I");
    std::ifstream written(status);
    // Stays -1 if the file is missing or empty, so a status that was never written is not taken
    // for 0.
    int kv38tStatus = -1;
    written >> kv38tStatus;
    EXPECT_EQ(kv38tStatus, 0);
    EXPECT_EQ(Exchanges(device.Device()), "IRRRRRIWWWSX");
    EXPECT_EQ(device.Device().SaveCount(), 1);
    EXPECT_EQ(device.Device().RestartCount(), 1);
    EXPECT_FALSE(std::filesystem::exists(LockFileOf(device.PortPath())));
}
