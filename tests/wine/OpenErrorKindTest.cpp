/*
 * Checks OpenErrorKind over a table of Windows error codes, in three groups by the kind expected.
 */
#include "platform/serial/SerialPortError.h"

#include <gtest/gtest.h>

#include <windows.h>

TEST(OpenErrorKind, TheSystemsErrorsMapToWhatAUserCanActOn)
{
    // Codes for a name that cannot be used, such as ERROR_INVALID_NAME, count as NotFound along
    // with those for a missing port.
    const std::pair<DWORD, PortErrorKind> cases[] = {
        { ERROR_FILE_NOT_FOUND, PortErrorKind::NotFound },
        { ERROR_PATH_NOT_FOUND, PortErrorKind::NotFound },
        { ERROR_INVALID_NAME, PortErrorKind::NotFound },
        { ERROR_DEV_NOT_EXIST, PortErrorKind::NotFound },
        { ERROR_NO_UNICODE_TRANSLATION, PortErrorKind::NotFound },
        // A COM port that another program has open.
        { ERROR_ACCESS_DENIED, PortErrorKind::InUse },
        { ERROR_SHARING_VIOLATION, PortErrorKind::InUse },
        { ERROR_BUSY, PortErrorKind::InUse },
        { ERROR_GEN_FAILURE, PortErrorKind::Failed },
        { ERROR_INVALID_PARAMETER, PortErrorKind::Failed },
        { ERROR_NOT_SUPPORTED, PortErrorKind::Failed },
    };
    // EXPECT lets the loop go on after a mismatch, and the printed code tells which row failed.
    for (const auto& [error, kind] : cases)
        EXPECT_EQ(OpenErrorKind(static_cast<int>(error)), kind) << error;
}
