// Feeds arbitrary bytes to the property stream decoders directly, which the scene reader
// target reaches only through XML and base64.

#include "checks/propertystreamchecks.h"
#include "fuzzmain.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    failOn(HostileInput::checkPropertyStreams(input));
    return 0;
}
