#pragma once

#include "workers/WorkerThread.h"

#include <optional>
#include <string>

class ZqProtocolo;

// Asks the device to restart, off the user-interface thread, which waits
// for it in its event loop and tells the result afterwards.
class RestartWorker final : public WorkerThread {
public:
    // Starts at once; the command set is borrowed and must outlive the
    // worker.
    explicit RestartWorker(ZqProtocolo& protocolo);
    ~RestartWorker() override;

    // Read once the worker has ended: the device confirmed the restart; or
    // the port failed, with its error's text.
    bool Confirmado = false;
    std::optional<std::string> FalhaDaPorta;

private:
    void Execute() override;

    ZqProtocolo& protocolo_;
};
