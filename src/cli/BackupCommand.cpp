#include "Commands.h"

#include "AtomicFile.h"
#include "BackupFile.h"
#include "DeviceRun.h"
#include "ExitStatus.h"
#include "FilePaths.h"
#include "RunEnded.h"

namespace {

void RefuseExisting(const std::string& name, CliEnvironment& env)
{
    env.err << name << ": o arquivo já existe; use --force para substituí-lo." << std::endl;
    throw RunEnded(ExitStatus::Failure);
}

}

int RunBackup(const Invocation& invocation, CliEnvironment& env)
{
    const std::string& name = invocation.operands.front();
    const std::filesystem::path path = PathFromUtf8(name);
    // Told before the device is read; the write itself checks again.
    std::error_code error;
    if (!invocation.force && std::filesystem::exists(std::filesystem::symlink_status(path, error)))
        RefuseExisting(name, env);

    DeviceRun run(invocation.port, env);
    run.SetStopNote("nenhum arquivo foi escrito");
    Backup backup;
    backup.block = run.Read();
    backup.identity = run.Identity();
    run.StopHere(StopPoint::Step::WritingFile);
    run.Close();
    try {
        WriteFileAtomically(path, BackupText(backup), invocation.force);
    } catch (const FileExists&) {
        RefuseExisting(name, env);
    } catch (const FileError& e) {
        run.Say(name + ": " + e.what());
        throw RunEnded(ExitStatus::Failure);
    }
    run.Say("Backup do " + backup.identity.Modelo + " (" + std::to_string(backup.block.size()) + " bytes) gravado em "
            + name + ".");
    return ExitStatus::Ok;
}
