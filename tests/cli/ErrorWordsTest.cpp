// The system's errors in the tool's Portuguese: one table from errno values
// and Windows' error codes, the system's own text for the rest, and the
// file errors carrying their number up to kv38t's messages.

#include "messages/FileErrorText.h"
#include "files/AtomicFile.h"
#include "files/FileReading.h"
#include "history/History.h"
#include "messages/SystemErrorWords.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <future>

TEST(CliErrorWords, EachNumberingHasItsOwnNumbersWithTheSameMeanings)
{
    const struct {
        const char* what;
        int number;
        ErrorNumbering numbering;
        std::optional<std::string_view> words;
    } cases[] = {
        { "ENOENT", ENOENT, ErrorNumbering::Errno, "o arquivo ou a pasta não existe" },
        { "ERROR_PATH_NOT_FOUND", 3, ErrorNumbering::Windows, "o arquivo ou a pasta não existe" },
        { "EACCES", EACCES, ErrorNumbering::Errno, "acesso negado" },
        { "ERROR_ACCESS_DENIED", 5, ErrorNumbering::Windows, "acesso negado" },
        { "ENOSPC", ENOSPC, ErrorNumbering::Errno, "o disco está cheio" },
        { "ERROR_DISK_FULL", 112, ErrorNumbering::Windows, "o disco está cheio" },
        { "EROFS", EROFS, ErrorNumbering::Errno, "o disco é só de leitura" },
        { "ERROR_WRITE_PROTECT", 19, ErrorNumbering::Windows, "o disco é só de leitura" },
        { "ERROR_SHARING_VIOLATION", 32, ErrorNumbering::Windows, "em uso por outro programa" },
        { "EIO", EIO, ErrorNumbering::Errno, "erro de entrada e saída (o dispositivo falhou ou foi desconectado)" },
        { "ERROR_GEN_FAILURE", 31, ErrorNumbering::Windows,
          "erro de entrada e saída (o dispositivo falhou ou foi desconectado)" },
        { "ERROR_DEVICE_NOT_CONNECTED", 1167, ErrorNumbering::Windows,
          "o dispositivo não está presente (foi desconectado?)" },
        { "ENOTTY", ENOTTY, ErrorNumbering::Errno, "não é uma porta serial" },
        // The same number means another thing in the other numbering.
        { "EPIPE, 32 as errno", EPIPE, ErrorNumbering::Errno, std::nullopt },
        { "ERROR_INVALID_DATA, 13 in Windows'", 13, ErrorNumbering::Windows, std::nullopt },
        { "EISDIR, 21 as errno", EISDIR, ErrorNumbering::Errno, "é uma pasta, não um arquivo" },
        { "ERROR_NOT_READY, 21 in Windows'", 21, ErrorNumbering::Windows,
          "o dispositivo não está presente (foi desconectado?)" },
        { "no error", 0, ErrorNumbering::Errno, std::nullopt },
        { "no error in Windows'", 0, ErrorNumbering::Windows, std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(SystemErrorWords(c.number, c.numbering), c.words) << c.what;
}

TEST(CliErrorWords, AnErrorsCategoryChoosesItsNumberingAndTheSystemsTextStandsInForTheRest)
{
    EXPECT_EQ(SystemErrorWords(std::make_error_code(std::errc::no_such_file_or_directory)),
              "o arquivo ou a pasta não existe");
    // The system's own numbers are errno's here.
    EXPECT_EQ(SystemErrorWords(std::error_code(EACCES, std::system_category())), "acesso negado");
    EXPECT_EQ(SystemErrorWords(std::error_code(EPIPE, std::system_category())), std::strerror(EPIPE));
    EXPECT_EQ(SystemErrorWords(std::error_code(EPIPE, std::generic_category())), std::strerror(EPIPE));
    const std::error_code other = std::make_error_code(std::future_errc::broken_promise);
    EXPECT_EQ(SystemErrorWords(other), other.message());
}

TEST(CliErrorWords, FileErrorsCarryTheSystemsNumberSoKv38tTellsThemInPortuguese)
{
    TempFolder folder;
    const auto told = [](const std::function<void()>& fail) -> std::string {
        try {
            fail();
        } catch (const FileError& e) {
            return FileErrorText(e);
        }
        return "(nenhum erro)";
    };
    EXPECT_EQ(told([&] { ReadFileUpTo(folder / "missing.json", 100); }), "o arquivo ou a pasta não existe");
    EXPECT_EQ(told([&] { ReadFileUpTo(folder.Path(), 100); }), "é uma pasta, não um arquivo");
    EXPECT_EQ(told([&] { WriteFileAtomically(folder / "missing" / "b.json", "x", false); }),
              "o arquivo ou a pasta não existe");
    WriteFileAtomically(folder / "b.json", "x", false);
    EXPECT_EQ(told([&] { WriteFileAtomically(folder / "b.json", "y", false); }), "já existe");
    EXPECT_EQ(told([&] { WriteFileAtomically(folder / "b.json" / "c.json", "y", false); }), "não é uma pasta");
    EXPECT_EQ(told([&] { History(folder / "b.json" / "historico").Prepare(); }), "não é uma pasta");
    EXPECT_EQ(told([&] { History(folder / "b.json").Entries(); }), "não é uma pasta");

    // The tool's own reasons as they are; who holds a file in use.
    EXPECT_EQ(FileErrorText(FileError("nem XDG_DATA_HOME nem HOME dizem onde ficam os dados do usuário")),
              "nem XDG_DATA_HOME nem HOME dizem onde ficam os dados do usuário");
    EXPECT_EQ(FileErrorText(FileInUse("Resource temporarily unavailable", 1234, "soffice.bin")),
              "em uso pelo processo 1234 (soffice.bin)");
}
