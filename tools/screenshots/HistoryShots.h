#pragma once

#include <QImage>

#include <filesystem>

// The history window over a morning's history that it keeps in the folder:
// writes of the windows, of kv38t and of the window itself, one that
// failed, a line edited by hand; the newest row chosen.
QImage HistoryWindowShot(const std::filesystem::path& folder);

// The port question of Desfazer on the newest write of that history.
QImage PortQuestionShot(const std::filesystem::path& folder);
