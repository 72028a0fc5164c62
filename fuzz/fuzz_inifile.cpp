// Feeds arbitrary files to the INI reader and the code-page conversions. The first byte picks
// the code page (even: Big5, odd: GBK); the rest is the file.

#include "checks/inifilechecks.h"
#include "fuzzmain.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int codePage = (data[0] & 1) ? CodePage::Gbk : CodePage::Big5;
    const QByteArray file(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    failOn(HostileInput::checkIniFile(file, scratchFolder() + QStringLiteral("fuzz.ini"), codePage));
    return 0;
}
