/*
 * Takes error texts from the C library and formats local times through a tm on the stack.
 */
#include "text/SystemText.h"

#include <cstring>

std::string SystemErrorText(int systemError)
{
    return std::strerror(systemError);
}

std::string LocalTimeText(std::time_t moment, const char* format)
{
    std::tm local {};
    localtime_r(&moment, &local);
    char text[64] = {};
    std::strftime(text, sizeof text, format, &local);
    return text;
}
