#include "winnersfiles.h"

#include "data/codepage.h"
#include "data/datamodule.h"
#include "data/dataset.h"
#include "engine/auditlog.h"
#include "engine/drawrecord.h"
#include "prompt/prompter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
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

QByteArray WinnersFiles::withoutChainHead(const QByteArray& held)
{
    static const QRegularExpression head(QStringLiteral("#audit [0-9]+:[0-9a-f]{12}\\r\\n$"));
    const QRegularExpressionMatch m = head.match(QString::fromLatin1(held.right(40)));
    if (!m.hasMatch())
        return held;
    const qsizetype at = held.size() - m.capturedLength();
    return at == 0 || held.at(at - 1) == '\n' ? held.left(at) : held;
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

QString WinnersFiles::fileName(int batch, const QString& prize, int round)
{
    return QStringLiteral("%1-%2-%3.txt").arg(batch, 3, 10, QLatin1Char('0')).arg(prize).arg(round);
}

QString WinnersFiles::pathOfStop(int batch, const QString& prize) const
{
    // The prize's round is the number of its draws up to this one among the records.
    const Dataset& win = *m_data.qy_win_rut;
    const int batchColumn = win.fieldIndex(QStringLiteral("jw_idxtime"));
    const int prizeColumn = win.fieldIndex(QStringLiteral("jw_lvidx"));
    QSet<int> batches;
    for (int row = 0; row < win.recordCount(); ++row) {
        const int b = win.valueAt(row, batchColumn).toInt();
        if (b <= batch && win.valueAt(row, prizeColumn).toString() == prize)
            batches.insert(b);
    }
    batches.insert(batch); // counted even when the records in memory are not up to date
    return m_data.programFolder + m_data.currentProject + QStringLiteral("/win/") +
           fileName(batch, prize, static_cast<int>(batches.size()));
}

QList<WinnersFiles::Draw> WinnersFiles::recordedDraws() const
{
    QList<Draw> draws;
    QSqlQuery q = m_data.exec(QStringLiteral("select jw_idxtime, jw_lvidx, jw_level, jw_num from win_rut "
                                             "where jw_file=? order by jw_idxtime, jw_idxsort"),
                              {m_data.currentProject});
    QHash<QString, int> roundsOfPrize;
    int current = -1;
    QString name;
    QString level;
    QStringList winners;
    auto flush = [&] {
        if (!winners.isEmpty())
            draws.append({name, content(level, winners, CodePage::Utf8)});
        winners.clear();
    };
    while (q.next()) {
        const int batch = q.value(0).toInt();
        if (batch != current) {
            flush();
            current = batch;
            const QString prize = q.value(1).toString();
            name = fileName(batch, prize, ++roundsOfPrize[prize]);
            level = q.value(2).toString();
        }
        winners << q.value(3).toString();
    }
    flush();
    // Each recorded draw has its entry in the audit log, in the same order: its file ends with
    // the chain's head after it, as the stop wrote it (none when the log began later).
    const QStringList heads = AuditLog::drawHeads(m_data.transactions().database(), m_data.currentProject);
    if (heads.size() == draws.size())
        for (qsizetype i = 0; i < draws.size(); ++i)
            draws[i].bytes += "#audit " + heads.at(i).toLatin1() + "\r\n";
    return draws;
}

int WinnersFiles::restore()
{
    m_project = m_data.currentProject;
    m_toldKept = false;
    if (m_project.isEmpty())
        return 0;
    const QString folder = m_data.programFolder + m_project + QStringLiteral("/win/");
    QStringList failed;
    int written = 0;
    for (const Draw& d : recordedDraws()) {
        const QString path = folder + d.name;
        QFile file(path);
        if (file.exists()) {
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray held = CodePage::decodeFile(file.readAll(), m_data.codePage()).toUtf8();
            file.close();
            // Up to date (a file from before the audit head line counts as such).
            if (held == d.bytes || held == withoutChainHead(d.bytes))
                continue;
            if (!keepAside(path)) {
                failed << QDir::toNativeSeparators(path);
                continue;
            }
        }
        // Written aside and renamed over the old file: a crash meanwhile leaves no part of it.
        QDir().mkpath(folder);
        QSaveFile out(path);
        if (out.open(QIODevice::WriteOnly) && out.write(d.bytes) == d.bytes.size() && out.commit())
            ++written;
        else
            failed << QDir::toNativeSeparators(path);
    }
    if (!failed.isEmpty())
        m_prompter.error(m_data.CatalogueFormat(QStringLiteral("0346"), {failed.join(QLatin1Char('\n'))}));
    return written;
}

bool WinnersFiles::keepAside(const QString& path)
{
    const QString kept = keptName(path);
    if (!QFile::rename(path, kept))
        return false;
    if (!m_toldKept) {
        m_toldKept = true;
        m_prompter.message(Prompter::BoxKind::Information, QStringLiteral("010"), QStringLiteral("0185"),
                           {QDir::toNativeSeparators(path), QFileInfo(kept).fileName()});
    }
    return true;
}

bool WinnersFiles::write(const QString& path, const QString& level, const QStringList& winners,
                         const QString& chainHead)
{
    if (m_project != m_data.currentProject) {
        m_project = m_data.currentProject;
        m_toldKept = false;
    }
    // Each draw has a name of its own, so a file already there with other content is not from
    // this draw (another database's draw under the same project id). It is kept, never replaced.
    QFile existing(path);
    if (existing.exists()) {
        // Winners files are UTF-8; one written before was in the language's code page.
        const bool same = existing.open(QIODevice::ReadOnly) &&
                          withoutChainHead(CodePage::decodeFile(existing.readAll(), m_data.codePage()).toUtf8()) ==
                              content(level, winners, CodePage::Utf8);
        existing.close();
        if (!same && !keepAside(path))
            return false; // the old file stays and the new one is not written
    }
    return DrawRecord::writeWinnersFile(path, level, winners, CodePage::Utf8, chainHead);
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
