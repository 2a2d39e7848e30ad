// KV38T2xxHistorico: the Start menu's "Histórico de configurações" on
// Windows. Opens the user's history folder, making it first where no write
// has made it yet, so that the entry always leads somewhere.

#include "files/FileError.h"
#include "history/HistoryFolder.h"
#include "text/win32/WideText.h"

#include <windows.h>

#include <shellapi.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace {

// What went wrong; empty once the folder is open.
std::string OpenFolder(const std::filesystem::path& folder)
{
    // The folder alone: its index may be open in a spreadsheet, and the
    // folder's window shows it all the same.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return "o histórico não pode ser escrito: " + error.message();
    // Greater than 32 when the folder was opened.
    if (reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL))
        > 32)
        return {};
    return "a pasta " + Utf8FromWide(folder.wstring()) + " não pôde ser aberta";
}

}

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    std::string problem;
    try {
        problem = OpenFolder(HistoryFolder());
    } catch (const FileError& e) {
        problem = std::string("o histórico não pode ser escrito: ") + e.what();
    }
    if (problem.empty())
        return 0;
    const std::wstring text = WideFromUtf8(problem).value_or(L"?");
    MessageBoxW(nullptr, text.c_str(), L"Histórico de configurações", MB_OK | MB_ICONERROR);
    return 1;
}
