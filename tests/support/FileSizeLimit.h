#pragma once

#include <sys/resource.h>

// The largest file this process may write, as a full disk would stop it: a
// write that would pass it fails with EFBIG (the signal it would raise is
// ignored meanwhile). The limit goes when the object does.
class FileSizeLimit {
public:
    FileSizeLimit();
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    void Set(rlim_t bytes);

private:
    rlimit before_ {};
    void (*signalBefore_)(int) = nullptr;
};
