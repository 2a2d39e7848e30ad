/*
 * Breaks a moment into local time and formats it with strftime.
 */
#include "text/LocalTime.h"

std::string LocalTimeText(std::time_t moment, const char* format)
{
    std::tm local {};
    localtime_s(&local, &moment);
    char text[64] = {};
    std::strftime(text, sizeof text, format, &local);
    return text;
}
