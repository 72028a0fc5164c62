// Feeds arbitrary catalogue and couplet files and keys to the catalogue loader, the
// unscrambler and the message patterns (the input's layout is in checks/cataloguechecks.h).

#include "checks/cataloguechecks.h"
#include "fuzzmain.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    failOn(HostileInput::checkCatalogue(input, scratchFolder()));
    return 0;
}
