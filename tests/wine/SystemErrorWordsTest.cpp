// The table's Windows column holds Windows' own codes: every code it has,
// named as winerror.h names it, gets its words, and the system category's
// numbers are Windows' codes here, while the C library's errno keeps its own.

#include "messages/SystemErrorWords.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <windows.h>

// Each row wraps a winerror.h code in the system category and compares the whole text. The codes
// come from the header's macros, not from typed numbers, so a wrong number in the table under test
// leaves the real code without its words and fails here.
TEST(SystemErrorWords, EveryWindowsCodeInTheTableIsWindowsOwn)
{
    // Wordings expected of more than one code. Rows that use the same constant must give identical
    // text: ERROR_CRC and ERROR_IO_DEVICE, for example, both expect io.
    const std::string notThere = "o arquivo ou a pasta não existe";
    const std::string inUse = "em uso por outro programa";
    const std::string full = "o disco está cheio";
    const std::string io = "erro de entrada e saída (o dispositivo falhou ou foi desconectado)";
    const std::string gone = "o dispositivo não está presente (foi desconectado?)";
    const std::string badName = "o nome não é válido";
    const std::string memory = "memória insuficiente";
    const std::string timeout = "o tempo de espera acabou";
    const struct {
        // Kept beside the code because the macro expands to a bare number, which would not tell in
        // a failure message which row was meant.
        const char* name;
        DWORD code;
        std::string words;
    } cases[] = {
        { "ERROR_FILE_NOT_FOUND", ERROR_FILE_NOT_FOUND, notThere },
        { "ERROR_PATH_NOT_FOUND", ERROR_PATH_NOT_FOUND, notThere },
        { "ERROR_INVALID_DRIVE", ERROR_INVALID_DRIVE, notThere },
        { "ERROR_BAD_NETPATH", ERROR_BAD_NETPATH, notThere },
        { "ERROR_ACCESS_DENIED", ERROR_ACCESS_DENIED, "acesso negado" },
        { "ERROR_BUSY", ERROR_BUSY, inUse },
        { "ERROR_SHARING_VIOLATION", ERROR_SHARING_VIOLATION, inUse },
        { "ERROR_LOCK_VIOLATION", ERROR_LOCK_VIOLATION, inUse },
        { "ERROR_FILE_EXISTS", ERROR_FILE_EXISTS, "já existe" },
        { "ERROR_ALREADY_EXISTS", ERROR_ALREADY_EXISTS, "já existe" },
        { "ERROR_DISK_FULL", ERROR_DISK_FULL, full },
        { "ERROR_HANDLE_DISK_FULL", ERROR_HANDLE_DISK_FULL, full },
        { "ERROR_WRITE_PROTECT", ERROR_WRITE_PROTECT, "o disco é só de leitura" },
        { "ERROR_CRC", ERROR_CRC, io },
        { "ERROR_WRITE_FAULT", ERROR_WRITE_FAULT, io },
        { "ERROR_READ_FAULT", ERROR_READ_FAULT, io },
        { "ERROR_GEN_FAILURE", ERROR_GEN_FAILURE, io },
        { "ERROR_IO_DEVICE", ERROR_IO_DEVICE, io },
        { "ERROR_BAD_UNIT", ERROR_BAD_UNIT, gone },
        { "ERROR_NOT_READY", ERROR_NOT_READY, gone },
        { "ERROR_BAD_COMMAND", ERROR_BAD_COMMAND, gone },
        { "ERROR_DEV_NOT_EXIST", ERROR_DEV_NOT_EXIST, gone },
        { "ERROR_DEVICE_NOT_CONNECTED", ERROR_DEVICE_NOT_CONNECTED, gone },
        { "ERROR_DEVICE_REMOVED", ERROR_DEVICE_REMOVED, gone },
        { "ERROR_DIRECTORY", ERROR_DIRECTORY, "não é uma pasta" },
        { "ERROR_DIR_NOT_EMPTY", ERROR_DIR_NOT_EMPTY, "a pasta não está vazia" },
        { "ERROR_FILENAME_EXCED_RANGE", ERROR_FILENAME_EXCED_RANGE, "o nome é longo demais" },
        { "ERROR_INVALID_NAME", ERROR_INVALID_NAME, badName },
        { "ERROR_NO_UNICODE_TRANSLATION", ERROR_NO_UNICODE_TRANSLATION, badName },
        { "ERROR_NOT_SAME_DEVICE", ERROR_NOT_SAME_DEVICE, "fica em outro disco" },
        { "ERROR_TOO_MANY_OPEN_FILES", ERROR_TOO_MANY_OPEN_FILES, "arquivos abertos demais" },
        { "ERROR_NOT_ENOUGH_MEMORY", ERROR_NOT_ENOUGH_MEMORY, memory },
        { "ERROR_OUTOFMEMORY", ERROR_OUTOFMEMORY, memory },
        { "ERROR_INVALID_HANDLE", ERROR_INVALID_HANDLE, "o arquivo ou a porta já estava fechado" },
        { "ERROR_INVALID_PARAMETER", ERROR_INVALID_PARAMETER, "pedido inválido para este arquivo ou dispositivo" },
        { "ERROR_NOT_SUPPORTED", ERROR_NOT_SUPPORTED, "operação não suportada pelo sistema ou pelo dispositivo" },
        { "ERROR_SEM_TIMEOUT", ERROR_SEM_TIMEOUT, timeout },
        { "ERROR_TIMEOUT", ERROR_TIMEOUT, timeout },
        { "ERROR_OPERATION_ABORTED", ERROR_OPERATION_ABORTED, "a operação foi interrompida" },
    };
    // The cast is needed because winerror.h's codes are DWORDs here while std::error_code holds an
    // int; these codes are small enough to keep their value. EXPECT goes on to the next row, so
    // one run reports every code that has the wrong words.
    for (const auto& c : cases)
        EXPECT_EQ(SystemErrorWords(std::error_code(static_cast<int>(c.code), std::system_category())), c.words)
            << c.name;
}

// The category has to count as well as the number: a lookup by value alone would give both codes
// below the same words, since both are 13.
TEST(SystemErrorWords, TheCLibrarysErrnoAndCodesWithoutWordsKeepTheirOwn)
{
    // errno 13 is EACCES; Windows' 13 is ERROR_INVALID_DATA.
    EXPECT_EQ(SystemErrorWords(std::error_code(EACCES, std::generic_category())), "acesso negado");
    // ERROR_INVALID_DATA is not among the codes that the test above expects words for.
    const std::string invalidData = SystemErrorWords(std::error_code(ERROR_INVALID_DATA, std::system_category()));
    // The exact text is left open. It is enough that it is not empty and is not what EACCES gets,
    // which would mean that the system category's 13 had been taken for errno's.
    EXPECT_NE(invalidData, "acesso negado");
    EXPECT_FALSE(invalidData.empty());
}
