#include "winnersfiles.h"

#include "data/codepage.h"
#include "data/datamodule.h"
#include "engine/drawrecord.h"
#include "prompt/prompter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>

WinnersFiles::WinnersFiles(TFdata& data, Prompter& prompter)
    : m_data(data)
    , m_prompter(prompter)
{
}

QByteArray WinnersFiles::content(const QString& level, const QStringList& winners, int codePage)
{
    QByteArray out;
    for (const QString& num : winners)
        out += CodePage::encode(level + QLatin1Char(' ') + num, codePage) + "\r\n";
    return out;
}

QString WinnersFiles::keptName(const QString& path)
{
    const QFileInfo info(path);
    const QString stem = info.path() + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('-') +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = stem + QStringLiteral(".txt");
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = stem + QStringLiteral("-%1.txt").arg(n);
    return name;
}

QList<WinnersFiles::Draw> WinnersFiles::recordedDraws() const
{
    QList<Draw> draws;
    QSqlQuery q = m_data.exec(QStringLiteral("select jw_idxtime, jw_lvidx, jw_level, jw_num from win_rut "
                                             "where jw_file=? order by jw_idxtime, jw_idxsort"),
                              {m_data.currentProject});
    // A prize's draws are numbered from 1; its k-th stop leaves draw number k + 1, the name of
    // the file that stop wrote.
    QHash<QString, int> stopsOfPrize;
    int current = -1;
    QString level;
    QStringList winners;
    int number = 0;
    auto flush = [&] {
        if (!winners.isEmpty())
            draws.append({number, content(level, winners, CodePage::Utf8)});
        winners.clear();
    };
    while (q.next()) {
        const int idxtime = q.value(0).toInt();
        if (idxtime != current) {
            flush();
            current = idxtime;
            const QString prize = q.value(1).toString();
            number = ++stopsOfPrize[prize] + 1;
            level = q.value(2).toString();
        }
        winners << q.value(3).toString();
    }
    flush();
    return draws;
}

int WinnersFiles::restore()
{
    m_project = m_data.currentProject;
    m_toldKept = false;
    if (m_project.isEmpty())
        return 0;
    const QList<Draw> draws = recordedDraws();
    // The last draw written under each name is what its file should hold.
    QHash<int, QByteArray> latest;
    QSet<QByteArray> known;
    for (const Draw& d : draws) {
        latest.insert(d.number, d.bytes);
        known.insert(d.bytes);
    }
    const QString folder = m_data.programFolder + m_project + QStringLiteral("/win/");
    QStringList failed;
    int written = 0;
    for (auto it = latest.cbegin(); it != latest.cend(); ++it) {
        const QString path = folder + QString::number(it.key()) + QStringLiteral(".txt");
        QFile file(path);
        if (file.exists()) {
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray held = CodePage::decodeFile(file.readAll(), m_data.codePage()).toUtf8();
            file.close();
            // Up to date, or not ours to replace.
            if (held == it.value() || !known.contains(held))
                continue;
        }
        // Written aside and renamed over the old file: a crash meanwhile leaves the old file or
        // the new one, never a part of it that no later load would recognise as ours.
        QDir().mkpath(folder);
        QSaveFile out(path);
        if (out.open(QIODevice::WriteOnly) && out.write(it.value()) == it.value().size() && out.commit())
            ++written;
        else
            failed << QDir::toNativeSeparators(path);
    }
    if (!failed.isEmpty())
        m_prompter.error(QStringLiteral("The winners files of recorded draws could not be written:\n%1")
                             .arg(failed.join(QLatin1Char('\n'))));
    return written;
}

bool WinnersFiles::write(const QString& path, const QString& level, const QStringList& winners)
{
    if (m_project != m_data.currentProject) {
        m_project = m_data.currentProject;
        m_toldKept = false;
    }
    QFile existing(path);
    if (existing.exists() && existing.open(QIODevice::ReadOnly)) {
        // Winners files are UTF-8; one written before was in the language's code page.
        const QByteArray held = CodePage::decodeFile(existing.readAll(), m_data.codePage()).toUtf8();
        existing.close();
        bool ours = held == content(level, winners, CodePage::Utf8);
        if (!ours) {
            for (const Draw& d : recordedDraws())
                if (d.bytes == held) {
                    ours = true;
                    break;
                }
        }
        if (!ours) {
            const QString kept = keptName(path);
            if (!QFile::rename(path, kept))
                return false; // the old file stays and the new one is not written
            if (!m_toldKept) {
                m_toldKept = true;
                m_prompter.message(Prompter::BoxKind::Information, QStringLiteral("010"), QStringLiteral("0185"),
                                   {QDir::toNativeSeparators(path), QFileInfo(kept).fileName()});
            }
        }
    }
    return DrawRecord::writeWinnersFile(path, level, winners, CodePage::Utf8);
}

bool WinnersFiles::archiveBeforeRestart(const QString& projectFolder, QString* archive)
{
    if (archive)
        archive->clear();
    QDir win(projectFolder + QStringLiteral("/win"));
    const QStringList files = win.entryList({QStringLiteral("*.txt")}, QDir::Files);
    if (files.isEmpty())
        return true;
    const QString stem = QStringLiteral("before-restart-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = stem;
    for (int n = 2; win.exists(name); ++n)
        name = stem + QStringLiteral("-%1").arg(n);
    if (!win.mkpath(name))
        return false;
    if (archive)
        *archive = name;
    bool moved = true;
    for (const QString& file : files)
        moved = QFile::rename(win.filePath(file), win.filePath(name + QLatin1Char('/') + file)) && moved;
    return moved;
}

void WinnersFiles::bringBack(const QString& projectFolder, const QString& archive)
{
    if (archive.isEmpty())
        return;
    QDir win(projectFolder + QStringLiteral("/win"));
    QDir kept(win.filePath(archive));
    for (const QString& file : kept.entryList({QStringLiteral("*.txt")}, QDir::Files))
        if (!win.exists(file))
            QFile::rename(kept.filePath(file), win.filePath(file));
    win.rmdir(archive); // only when empty
}
