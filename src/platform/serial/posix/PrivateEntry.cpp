#include "PrivateEntry.h"

#include <cstdlib>
#include <fcntl.h>

PrivateEntry PrivateEntry::In(const std::string& folder)
{
    PrivateEntry entry { folder + "/LTMP.kv38t.XXXXXX" };
    entry.fd = ::mkostemp(entry.path.data(), O_CLOEXEC);
    return entry;
}
