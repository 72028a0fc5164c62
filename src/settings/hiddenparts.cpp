/*
 * Keeps one hidden flag for each HideablePartTable entry, found through hideablePartIndex; a name
 * that gives a negative index is ignored. load sets every flag from [bu_hide], and save writes
 * them all in one batch.
 */
#include "hiddenparts.h"

#include "data/inifile.h"
#include "inibatch.h"

bool HiddenParts::isHidden(QStringView name) const
{
    const int i = hideablePartIndex(name);
    return i >= 0 && hidden[static_cast<std::size_t>(i)];
}

void HiddenParts::setHidden(QStringView name, bool on)
{
    const int i = hideablePartIndex(name);
    if (i >= 0)
        hidden[static_cast<std::size_t>(i)] = on;
}

void HiddenParts::load(const IniFile& ini)
{
    for (std::size_t i = 0; i < HideablePartTable.size(); ++i)
        hidden[i] = ini.readBool(section(), QLatin1String(HideablePartTable[i].name), false);
}

bool HiddenParts::save(IniFile& ini) const
{
    return writeBatch(ini, [&] {
        bool ok = true;
        for (std::size_t i = 0; i < HideablePartTable.size(); ++i)
            ok = ini.writeBool(section(), QLatin1String(HideablePartTable[i].name), hidden[i]) && ok;
        return ok;
    });
}
