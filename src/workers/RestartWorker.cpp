/*
 * Sends one restart request from a thread of its own, keeping a port error's text, while other
 * exceptions go to FatalException.
 */
#include "RestartWorker.h"

#include "platform/serial/SerialPortError.h"
#include "protocol/Protocolo.h"

RestartWorker::RestartWorker(ZqProtocolo& protocolo)
    : protocolo_(protocolo)
{
    Start();
}

RestartWorker::~RestartWorker()
{
    WaitFor();
}

void RestartWorker::Execute()
{
    try {
        Confirmado = protocolo_.Reiniciar();
    } catch (const SerialPortError& e) {
        FalhaDaPorta = e.what();
    }
}
