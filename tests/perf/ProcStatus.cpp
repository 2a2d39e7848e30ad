/*
 * Matches each line's first word against the field and its colon; an unreadable file gives 0 too.
 */
#include "ProcStatus.h"

#include <fstream>

long StatusKiB(const std::string& statusPath, const std::string& field)
{
    std::ifstream status(statusPath);
    std::string name;
    long value = 0;
    while (status >> name) {
        if (name == field + ":" && status >> value)
            return value;
        status.ignore(1 << 16, '\n');
    }
    return 0;
}
