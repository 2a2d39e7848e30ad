#include "platform/serial/OpenErrorKind.h"

#include <windows.h>

PortErrorKind OpenErrorKind(int systemError)
{
    switch (static_cast<DWORD>(systemError)) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_DEV_NOT_EXIST:
    // A name that no port can have: not UTF-8.
    case ERROR_NO_UNICODE_TRANSLATION:
        return PortErrorKind::NotFound;
    // A COM port opened without sharing refuses every other opening with
    // "access denied": on Windows it means another program has it open.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_BUSY:
        return PortErrorKind::InUse;
    default:
        return PortErrorKind::Failed;
    }
}
