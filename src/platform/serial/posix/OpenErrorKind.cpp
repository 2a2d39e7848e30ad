#include "platform/serial/OpenErrorKind.h"

#include <cerrno>

PortErrorKind OpenErrorKind(int systemError)
{
    switch (systemError) {
    case ENOENT:
    case ENOTDIR:
    // A device file whose device is gone (an adapter pulled out).
    case ENODEV:
    case ENXIO:
        return PortErrorKind::NotFound;
    case EACCES:
    case EPERM:
        return PortErrorKind::NoPermission;
    // Exclusive mode (TIOCEXCL), another program's flock, or a lock file.
    case EBUSY:
        return PortErrorKind::InUse;
    default:
        return PortErrorKind::Failed;
    }
}
