#pragma once

#include <QString>
#include <QStringList>

class Prompter;
class TFdata;

// The winners files of the current project, one per recorded draw, kept in step with the winner
// records: <project>/win/<batch>-<prize>-<round>.txt (fileName()), so no draw's file is ever
// overwritten by a later draw; a recorded draw whose file is missing is written again under the
// same name.
class WinnersFiles final
{
public:
    WinnersFiles(TFdata& data, Prompter& prompter);

    // A project was loaded: writes the file of every recorded draw whose file is missing. A file
    // under a draw's name that holds something else is kept aside first, as write() does. Files
    // of other names are left alone. Shows one error box when files could not be written.
    // Returns the number of files written.
    int restore();

    // The file name of a recorded draw: the project's draw sequence (jw_idxtime, at least three
    // digits), the prize index and the prize's own draw count (1 for its first draw), as in
    // "003-A02-1.txt". Unique within the project until a restart, which moves the files away.
    static QString fileName(int batch, const QString& prize, int round);
    // The path of the stop just recorded (batch `batch`, prize `prize`), from the winner records
    // held in memory: no database read.
    QString pathOfStop(int batch, const QString& prize) const;

    // Writes the winners file of the stop just recorded at `path` (pathOfStop()). A file already
    // there with other content (another database's draw) is kept under a name with a time stamp;
    // the first time after a project load the operator is told so. Returns false when the file
    // cannot be written.
    // `chainHead` (the audit log's head after the stop, "12:3fa09c1b5e2d") ends the file in a
    // line of its own, "#audit <head>".
    bool write(const QString& path, const QString& level, const QStringList& winners, const QString& chainHead = {});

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
    // What a file holds without its closing "#audit" line: the bytes compared with the records.
    static QByteArray withoutChainHead(const QByteArray& held);
    // The name a kept file gets: "<n>-yyyyMMdd-HHmmss.txt", unused in its folder.
    static QString keptName(const QString& path);

private:
    struct Draw
    {
        QString name;     // fileName() of the draw
        QByteArray bytes; // what the file holds
    };
    // The recorded draws of the current project, in the order they were made.
    QList<Draw> recordedDraws() const;
    // Renames the file at `path` to keptName() and tells the operator the first time.
    bool keepAside(const QString& path);

    TFdata& m_data;
    Prompter& m_prompter;
    QString m_project;
    bool m_toldKept = false;
};
