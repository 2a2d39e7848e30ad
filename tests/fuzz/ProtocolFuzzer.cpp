// libFuzzer entry: device replies to the five exchanges.

#include "AbortOnFault.h"
#include "ProtocolCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    AbortOnFault(FirstProtocolFault({ data, size }));
    return 0;
}
