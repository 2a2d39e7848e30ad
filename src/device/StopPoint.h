#pragma once

#include <string>

// Where a run stopped when it was asked to, and what the device's saved
// configuration went through by then.
struct StopPoint {
    enum class Step { Identifying, Reading, Writing, Saving, Restarting, WritingFile, Probing };

    Step step = Step::Identifying;
    // Bytes read or written by then, of the block's size.
    int done = 0;
    int total = 0;
    // The device confirmed a save of this run.
    bool saved = false;
    // Probing: the port not yet asked.
    std::string port;
    // Added at the end, e.g. that no file was written.
    std::string note;

    // "Interrompido durante a gravação (128 de 300 bytes enviados); o que
    // foi enviado não foi salvo: a configuração salva no equipamento não mudou."
    std::string Describe() const;
};
