#include "testfolder.h"

#include "auth/passwords.h"
#include "data/datamodule.h"
#include "i18n/messagecatalogue.h"
#include "scriptedprompter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

// Copies the shipped files of the build's program folder, but not the executables.
void copyAssets(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QFileInfo info(source);
        // A lock file there belongs to a copy of the program running in the build folder.
        if (info.isExecutable() || info.fileName() == QLatin1String("lumo.mdb") ||
            info.fileName() == QLatin1String("lumo.mdb.lock") ||
            info.fileName() == QLatin1String("cntcj.ini") || info.fileName() == QLatin1String("cjstp.ini"))
            continue;
        const QString rel = QDir(from).relativeFilePath(source);
        if (rel.startsWith(QLatin1String("backup/")) || rel.contains(QLatin1String("/win/")))
            continue;
        QDir(to).mkpath(QFileInfo(to + QLatin1Char('/') + rel).path());
        QFile::copy(source, to + QLatin1Char('/') + rel);
    }
}

} // namespace

TestFolder::TestFolder(bool withAssets)
    : m_prompter(std::make_unique<ScriptedPrompter>())
{
    if (withAssets)
        copyAssets(QStringLiteral(BELMOR_ASSETS_DIR), m_dir.path());
}

TestFolder::~TestFolder()
{
    destroyData();
}

QString TestFolder::path() const
{
    return m_dir.path() + QLatin1Char('/');
}

void TestFolder::writeFile(const QString& name, const QByteArray& content) const
{
    const QString full = path() + name;
    QDir().mkpath(QFileInfo(full).path());
    QFile f(full);
    if (f.open(QIODevice::WriteOnly))
        f.write(content);
}

QByteArray TestFolder::readFile(const QString& name) const
{
    QFile f(path() + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TFdata& TestFolder::createData()
{
    m_data.reset();
    m_data = std::make_unique<TFdata>(path(), m_prompter.get(), &Passwords::hash);
    LoadCatalogue(*m_data);
    return *m_data;
}

void TestFolder::setCatalogueText(const QString& code, const QString& text)
{
    MessageCatalogue::of(*m_data).setText(code, text);
}

void TestFolder::destroyData()
{
    m_data.reset();
}
