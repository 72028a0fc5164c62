#pragma once

#include "data/codepage.h"
#include "scene/scenedocument.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

// Reading and writing scene files: an XML document in UTF-8, one tab per level, CR LF, every value
// written, pictures and couplet lines as base64 property streams. The texts of a SceneDocument
// (captions, font names, couplet lines) are UTF-8; a file of an older install whose texts are in
// the code page of its language (not valid UTF-8) is read in `codePage`.

struct SceneReadResult
{
    QString error;           // empty when the file was read; the scene is untouched otherwise
    QStringList warnings;    // what was read with a default or left as it was
    QList<int> missingParts; // ScenePartTable indexes without an element; those parts keep their values

    bool ok() const { return error.isEmpty(); }
};

// Reads a scene into `scene`, following these rules:
// - element names match without regard to case, the first match counts, order does not matter;
// - values are trimmed of bytes below 33; a missing or unreadable value is 0, false or empty
//   and is applied as such (a missing `visible` hides the part);
// - what a part holds follows its type letter in ScenePartTable, not the stored `type`;
// - a part without an element keeps what it had and is listed in missingParts, except the
//   check-in's code and count, which files of older versions lack: those are placed in free room
//   of the scene (placeCheckinParts);
// - a stream element without DefinedProperties, or whose stream cannot be used (broken base64,
//   counts beyond the data), leaves the couplet lines or picture as they were (a warning says so);
// - when `screen` is given, parts on the screen (tag 1) are moved for it (adaptToScreen); a file
//   without the `screen` element or with a design size of 0 or less is not adapted.
// Not XML, cut off, or a document element other than `root`: an error, and nothing is changed.
SceneReadResult readScene(const QByteArray& content, SceneDocument& scene, QSize screen = {},
                          int codePage = CodePage::Big5);
SceneReadResult readSceneFile(const QString& path, SceneDocument& scene, QSize screen = {},
                              int codePage = CodePage::Big5);

// The whole file, in UTF-8.
QByteArray writeScene(const SceneDocument& scene);
// Replaces the file as a whole (never half-written). False with the reason in `error`.
bool writeSceneFile(const QString& path, const SceneDocument& scene, QString* error = nullptr);

// The scene folder of a language ("skip_" + language, found without regard to case) and the
// file of scene `name` in it. `programFolder` ends with '/'.
QString SceneFolderPath(const QString& programFolder, const QString& language);
QString SceneFilePath(const QString& programFolder, const QString& language, const QString& name);
// The scene in use does not vanish with a change of language: when the language's folder has no
// scene `name` and the other language's folder has one, it is copied over (true when it was).
bool AdoptOtherLanguageScene(const QString& programFolder, const QString& language, const QString& name);
// The seed of new scenes, default.sys, in the scene folder.
QString SceneSeedPath(const QString& programFolder, const QString& language);
