#pragma once

// The common end of every fuzz target: a broken property is reported and ends the run, so
// libFuzzer keeps the input that showed it.

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

inline void failOn(const QString& fault)
{
    if (fault.isEmpty())
        return;
    std::fprintf(stderr, "broken property: %s\n", qPrintable(fault));
    std::abort();
}

// A scratch folder for the files a target writes, ending with '/'; gone when the run ends.
inline QString scratchFolder()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/belmor-fuzz-XXXXXX"));
    return dir.path() + QLatin1Char('/');
}
