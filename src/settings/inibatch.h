#pragma once

#include "data/inifile.h"

// Runs a group of key writes as one write of the file: readers never see half a group, and a
// dialog's hundred keys do not rewrite the file a hundred times.
template <typename Writes> bool writeBatch(IniFile& ini, Writes&& writes)
{
    ini.beginBatch();
    const bool ok = writes();
    return ini.endBatch() && ok;
}
