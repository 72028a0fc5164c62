#pragma once

#include "settings/fontsetting.h"

#include <QImage>
#include <QString>
#include <QStringList>

class Prompter;
class TFdata;

// The scene manager's work without widgets: the scene files of the current language (new, copy,
// rename, delete, import, export), the scene in hand and the changed mark, the preview picture,
// and what Apply writes to cjstp.ini. The scene list is the data module's, kept in step with the
// files. Questions and choosers go through the prompter.
class SceneLibrary final
{
public:
    // A scene name is at most this many bytes of the code page's text.
    static constexpr int NameBytes = 50;
    static QString protectedScene() { return QStringLiteral("default"); }

    SceneLibrary(TFdata& data, Prompter& prompter);

    const QStringList& scenes() const;
    // Compared without regard to case.
    bool contains(const QString& name) const;
    // The first NameBytes bytes of the code-page form, never half a character.
    static QString cutName(const QString& text, int codePage);
    QString filePath(const QString& name) const;
    QString seedPath() const;

    // The scene the editor opens and Apply makes the scene in use.
    QString sceneInHand;
    // Set when scene files were created, copied, deleted or imported; cleared when Apply applies.
    bool sceneChanged = false;

    // The commands. Each returns the name to select afterwards, or empty when nothing changed.
    QString newScene();
    QString copyScene(const QString& selected);
    QString renameScene(const QString& selected);
    // After deleting: the first scene of the list (empty when none is left).
    QString deleteScene(const QString& selected);
    // True when the picked file was copied over the selected scene.
    bool importScene(const QString& selected, const QString& title = QStringLiteral("導入模板"));
    // True when the selected scene was written to the chosen file.
    bool exportScene(const QString& selected, const QString& title = QStringLiteral("導出模板"));

    // The preview picture stored in a scene file. A null image with an empty error: the scene
    // has none. A file that cannot be read gives the reason.
    struct Preview
    {
        QImage image;
        QString error;
    };
    Preview preview(const QString& name) const;

    // What Apply writes.
    struct Choices
    {
        QString backgroundFile; // full path, anywhere
        FontSetting num;
        FontSetting win;
        int winbutton = 5;
    };
    struct Applied
    {
        bool applyScene = false;   // the main window applies the scene in use again
        QString backgroundName;    // the name stored as [desgin] bg
        bool backgroundCopied = false; // the picture was copied into imgbg
        QString error;             // the picture could not be copied or the settings file written
    };
    // Makes the scene in hand the scene in use when it differs or the mark is set, copies a
    // picture from elsewhere into imgbg (when none of that name is there) and writes [desgin],
    // [position] winbutton and the board fonts.
    Applied apply(const Choices& choices);

    // The folder of the background pictures and the picture file of a background name.
    QString backgroundFolder() const;
    QString backgroundPath(const QString& name) const;

private:
    // Asks for a name; empty when cancelled, empty or taken (0128 shown for a taken name).
    QString askNewName(const QString& promptCode, const QString& initial = {});
    QString addScene(const QString& name, const QString& source);
    // Copies through a temporary file; a failure is shown and the target stays as it was.
    bool copied(const QString& source, const QString& target);

    TFdata& m_data;
    Prompter& m_prompter;
};
