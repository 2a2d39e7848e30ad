#pragma once

#include "history/WriteEnding.h"

#include <filesystem>
#include <string>
#include <system_error>

// What the index's detail column says of a write's ending, in the tool's
// Portuguese: the restart after a save, the failed step with its cause,
// and the front end's note.
std::string OutcomeDetail(const WriteOutcome& outcome);

// "a última linha do índice do histórico estava cortada (...); ela foi posta
// de lado em FILE": what every front end tells, its way, when a line cut
// short at the index's end was set aside.
std::string CutLineSetAsideText(const std::filesystem::path& aside);

// What every front end tells of a kept write's troubles, in the tool's
// Portuguese, the folder and files named in full:
// "Aviso: FILE: o arquivo foi escrito por inteiro, mas a pasta não pôde ser
// levada ao disco (...); se o sistema cair logo agora, o nome do arquivo
// pode se perder."
std::string UnsyncedText(const std::filesystem::path& file, const std::error_code& error);
// "O histórico não registrou o fim desta gravação (FOLDER: WHY); o que o
// equipamento tinha antes está em FILE."
std::string EndNotRecordedText(const std::string& folder, const std::string& why, const std::filesystem::path& kept);
