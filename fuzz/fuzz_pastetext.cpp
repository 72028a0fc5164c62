// Feeds arbitrary clipboard text to the paste tokeniser. The bytes are taken as UTF-16 code
// units (so lone surrogates and every control character come up), and, when their count is
// odd, as UTF-8 as well.

#include "checks/pastechecks.h"
#include "fuzzmain.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString text(static_cast<qsizetype>(size / 2), Qt::Uninitialized);
    for (size_t i = 0; i + 1 < size; i += 2)
        text[static_cast<qsizetype>(i / 2)] = QChar(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    failOn(HostileInput::checkPasteText(text));
    if (size % 2 == 1)
        failOn(HostileInput::checkPasteText(
            QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))));
    return 0;
}
