// libFuzzer entry: blocks, layout versions and values for the block codec.

#include "AbortOnFault.h"
#include "CodecCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    AbortOnFault(FirstCodecFault({ data, size }));
    return 0;
}
