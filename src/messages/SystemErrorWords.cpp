#include "messages/SystemErrorWords.h"

#include "text/SystemText.h"

#include <algorithm>
#include <array>
#include <cerrno>

namespace {

// The errno values and the Windows error codes the tool meets on files and
// ports, by what they mean for the user. Windows' codes are written as
// numbers (winerror.h's names beside them) so that both columns are there
// on every system.
struct Meaning {
    // Unused places hold 0, which is no error.
    std::array<int, 2> errnos;
    std::array<int, 6> windowsCodes;
    std::string_view words;
};

constexpr std::array Meanings {
    // ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_INVALID_DRIVE, ERROR_BAD_NETPATH
    Meaning { { ENOENT }, { 2, 3, 15, 53 }, "o arquivo ou a pasta não existe" },
    // ERROR_ACCESS_DENIED
    Meaning { { EACCES, EPERM }, { 5 }, "acesso negado" },
    // ERROR_BUSY, ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION
    Meaning { { EBUSY, EAGAIN }, { 170, 32, 33 }, "em uso por outro programa" },
    // ERROR_FILE_EXISTS, ERROR_ALREADY_EXISTS
    Meaning { { EEXIST }, { 80, 183 }, "já existe" },
    // ERROR_DISK_FULL, ERROR_HANDLE_DISK_FULL
    Meaning { { ENOSPC }, { 112, 39 }, "o disco está cheio" },
    // ERROR_WRITE_PROTECT
    Meaning { { EROFS }, { 19 }, "o disco é só de leitura" },
    // ERROR_CRC, ERROR_WRITE_FAULT, ERROR_READ_FAULT, ERROR_GEN_FAILURE, ERROR_IO_DEVICE
    Meaning { { EIO }, { 23, 29, 30, 31, 1117 }, "erro de entrada e saída (o dispositivo falhou ou foi desconectado)" },
    // ERROR_BAD_UNIT, ERROR_NOT_READY, ERROR_BAD_COMMAND, ERROR_DEV_NOT_EXIST,
    // ERROR_DEVICE_NOT_CONNECTED, ERROR_DEVICE_REMOVED
    Meaning { { ENODEV, ENXIO },
              { 20, 21, 22, 55, 1167, 1617 },
              "o dispositivo não está presente (foi desconectado?)" },
    // ERROR_DIRECTORY
    Meaning { { ENOTDIR }, { 267 }, "não é uma pasta" },
    Meaning { { EISDIR }, {}, "é uma pasta, não um arquivo" },
    // ERROR_DIR_NOT_EMPTY
    Meaning { { ENOTEMPTY }, { 145 }, "a pasta não está vazia" },
    // ERROR_FILENAME_EXCED_RANGE
    Meaning { { ENAMETOOLONG }, { 206 }, "o nome é longo demais" },
    // ERROR_INVALID_NAME, ERROR_NO_UNICODE_TRANSLATION
    Meaning { {}, { 123, 1113 }, "o nome não é válido" },
    Meaning { { ELOOP }, {}, "ligações simbólicas demais no caminho" },
    // ERROR_NOT_SAME_DEVICE
    Meaning { { EXDEV }, { 17 }, "fica em outro disco" },
    Meaning { { EFBIG }, {}, "o arquivo é grande demais" },
    // ERROR_TOO_MANY_OPEN_FILES
    Meaning { { EMFILE, ENFILE }, { 4 }, "arquivos abertos demais" },
    // ERROR_NOT_ENOUGH_MEMORY, ERROR_OUTOFMEMORY
    Meaning { { ENOMEM }, { 8, 14 }, "memória insuficiente" },
    // ERROR_INVALID_HANDLE
    Meaning { { EBADF }, { 6 }, "o arquivo ou a porta já estava fechado" },
    Meaning { { ENOTTY }, {}, "não é uma porta serial" },
    // ERROR_INVALID_PARAMETER
    Meaning { { EINVAL }, { 87 }, "pedido inválido para este arquivo ou dispositivo" },
    // ERROR_NOT_SUPPORTED
    Meaning { { ENOSYS, EOPNOTSUPP }, { 50 }, "operação não suportada pelo sistema ou pelo dispositivo" },
    // ERROR_SEM_TIMEOUT, ERROR_TIMEOUT
    Meaning { { ETIMEDOUT }, { 121, 1460 }, "o tempo de espera acabou" },
    // ERROR_OPERATION_ABORTED
    Meaning { { EINTR }, { 995 }, "a operação foi interrompida" },
};

template <std::size_t N>
bool Has(const std::array<int, N>& numbers, int number)
{
    return number != 0 && std::find(numbers.begin(), numbers.end(), number) != numbers.end();
}

// The system category's numbering on this system.
constexpr ErrorNumbering SystemsOwn =
#ifdef _WIN32
    ErrorNumbering::Windows;
#else
    ErrorNumbering::Errno;
#endif

}

std::optional<std::string_view> SystemErrorWords(int number, ErrorNumbering numbering)
{
    for (const Meaning& meaning : Meanings)
        if (numbering == ErrorNumbering::Errno ? Has(meaning.errnos, number) : Has(meaning.windowsCodes, number))
            return meaning.words;
    return std::nullopt;
}

std::string SystemErrorWords(const std::error_code& error)
{
    const bool generic = error.category() == std::generic_category();
    const bool systems = error.category() == std::system_category();
    if (generic || systems)
        if (const auto words = SystemErrorWords(error.value(), generic ? ErrorNumbering::Errno : SystemsOwn))
            return std::string(*words);
    // In the user's language where the system has it (Windows), in UTF-8.
    return systems ? SystemErrorText(error.value()) : error.message();
}
