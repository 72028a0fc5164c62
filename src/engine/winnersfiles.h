#pragma once

#include <QString>
#include <QStringList>

class Prompter;
class TFdata;

// The winners files of the current project (<project>/win/<draw number>.txt), kept in step with
// the winner records: a file is replaced only when what it holds is also in the records, and a
// recorded draw whose file is missing is written again.
class WinnersFiles final
{
public:
    WinnersFiles(TFdata& data, Prompter& prompter);

    // A project was loaded: writes the file of every recorded draw whose file is missing, or
    // holds an earlier draw of these records under the same name. A file that matches no
    // recorded draw is left alone. Shows one error box when files could not be written.
    // Returns the number of files written.
    int restore();

    // Writes the winners file of the stop just recorded. A file already at `path` that holds no
    // draw of this project's records (another database's, or one from before a restart) is
    // kept under a name with a time stamp; the first time after a project load the operator is
    // told so. Returns false when the file cannot be written.
    bool write(const QString& path, const QString& level, const QStringList& winners);

    // A restart begins the project's draws again: the winners files of the draws before it are
    // moved, unchanged, into win/before-restart-yyyyMMdd-HHmmss/ (a name not used yet), so the
    // new draws write their files afresh and the earlier results stay on disk. `archive`
    // receives the folder's name (empty when there was nothing to move). Returns false when a
    // file could not be moved (it then stays where it was and the next draw keeps it aside as
    // usual).
    static bool archiveBeforeRestart(const QString& projectFolder, QString* archive = nullptr);
    // Undoes archiveBeforeRestart() for a restart that did not happen: the files go back into
    // win/ (where no file of the name has appeared meanwhile) and the archive folder goes when
    // empty.
    static void bringBack(const QString& projectFolder, const QString& archive);

    // The bytes of a winners file: "level pn_num" per winner, CR LF, in the code page (UTF-8 for
    // the files written now; a file written before in the language's code page is read as such).
    static QByteArray content(const QString& level, const QStringList& winners, int codePage);
    // The name a kept file gets: "<n>-yyyyMMdd-HHmmss.txt", unused in its folder.
    static QString keptName(const QString& path);

private:
    struct Draw
    {
        int number = 0;    // the prize's draw number after the stop: the file's name
        QByteArray bytes;  // what the file holds
    };
    // The recorded draws of the current project, in the order they were made.
    QList<Draw> recordedDraws() const;

    TFdata& m_data;
    Prompter& m_prompter;
    QString m_project;
    bool m_toldKept = false;
};
