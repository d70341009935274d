// Recorded runs: any bytes are read as a record or refused with a reason.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nr::Recording recording;
    std::string error;
    nr::ParseRecording(std::string_view(reinterpret_cast<const char*>(data), size), recording,
                       error);
    return 0;
}
