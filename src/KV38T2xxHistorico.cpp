// KV38T2xxHistorico: the Start menu's "Histórico de configurações" on
// Windows. Opens the user's history folder, making it first where no write
// has made it yet, so that the entry always leads somewhere.

#include "files/FileError.h"
#include "history/History.h"
#include "history/HistoryFolder.h"
#include "text/win32/WideText.h"

#include <windows.h>

#include <shellapi.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    std::string problem;
    try {
        const std::filesystem::path folder = HistoryFolder();
        History(folder).Prepare();
        // Greater than 32 when the folder was opened.
        if (reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL))
            > 32)
            return 0;
        problem = "a pasta " + Utf8FromWide(folder.wstring()) + " não pôde ser aberta";
    } catch (const FileError& e) {
        problem = std::string("o histórico não pode ser escrito: ") + e.what();
    }
    const std::wstring text = WideFromUtf8(problem).value_or(L"?");
    MessageBoxW(nullptr, text.c_str(), L"Histórico de configurações", MB_OK | MB_ICONERROR);
    return 1;
}
