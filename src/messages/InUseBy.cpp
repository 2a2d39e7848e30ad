/*
 * Words the holder from its process number, with the program in brackets only when its name is not
 * empty.
 */
#include "messages/InUseBy.h"

#include "text/PrintableText.h"

std::string InUseBy(int processId, const std::string& program)
{
    if (processId == 0)
        return "em uso por outro programa";
    return "em uso pelo processo " + std::to_string(processId)
        + (program.empty() ? "" : " (" + Printable(program) + ")");
}
