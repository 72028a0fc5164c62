#pragma once

// The kept inputs of a fuzz target (its seeds and every input that once broke it), one test row
// per file, for a test that replays them against the properties the target checks.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTest>

// Adds a "bytes" column and one row per file of `folder`; fails when the folder holds none.
inline bool addKeptInputRows(const QString& folder)
{
    QTest::addColumn<QByteArray>("bytes");
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files, QDir::Name);
    for (const QString& name : names) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        QTest::newRow(qPrintable(name)) << file.readAll();
    }
    return !names.isEmpty();
}
