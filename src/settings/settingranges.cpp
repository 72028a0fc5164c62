#include "settingranges.h"

#include "data/inifile.h"

int SettingRange::read(const IniFile& ini, const QString& section, int missing) const
{
    // readInteger gives `missing` back for a value that is not a whole number.
    const int value = ini.readInteger(section, QLatin1String(key), missing);
    return value == missing ? missing : clamp(value);
}
