// Build-time harvest of the Traditional-Chinese window texts.
//
//   belmor-harvest <cjpk_big5.ini> <utf8 copy>
//
// Creates a data module in a scratch program folder with Language=big5, then every registered
// window once; each window harvests its texts into the fresh pack as it does on a first start.
// The pack is written as it is (Big5) and as UTF-8 for the Simplified conversion.

#include "prompt/prompter.h"
#include "auth/passwords.h"
#include "data/codepage.h"
#include "data/datamodule.h"
#include "data/inifile.h"
#include "i18n/messagecatalogue.h"
#include "i18n/windowregistry.h"

#include <QApplication>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>
#include <memory>

namespace {

// Nobody is there to answer: every box says No / Cancel.
class SilentPrompter final : public Prompter
{
public:
    // Each message box answers Cancel and logs its text code, so any window that asks something
    // while being created shows up in the build log.
    Answer message(BoxKind, const QString&, const QString& textCode, const QVariantList&) override
    {
        std::fprintf(stderr, "belmor-harvest: a window asked %s while being created\n", qPrintable(textCode));
        return Answer::Cancel;
    }
    Answer plainMessage(BoxKind, const QString&, const QString& text) override
    {
        std::fprintf(stderr, "belmor-harvest: %s\n", qPrintable(text));
        return Answer::Cancel;
    }
    void error(const QString& text) override { std::fprintf(stderr, "belmor-harvest: %s\n", qPrintable(text)); }
    // Input, file, folder, font and colour requests all come back empty, just as a cancelled
    // dialog would.
    std::optional<QString> input(const QString&, const QString&, const QVariantList&, const QString&) override
    {
        return std::nullopt;
    }
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&, const QString&, QString*) override { return {}; }
    QString folder(const QString&, const QString&) override { return {}; }
    std::optional<QFont> font(const QFont&) override { return std::nullopt; }
    std::optional<QColor> colour(const QColor&) override { return std::nullopt; }
};

// QSaveFile replaces the target only on commit, so a failed or short write leaves any earlier file
// untouched.
bool writeFile(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
}

int fail(const QString& message)
{
    std::fprintf(stderr, "belmor-harvest: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    // This must run before QApplication exists, so that windows can be created with no display
    // unless the caller chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3)
        return fail(QStringLiteral("usage: belmor-harvest <cjpk_big5.ini> <utf8 copy>"));

    // The folder is removed when scratch is destroyed at the end of main. That comes after the
    // pack is read at 425.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return fail(QStringLiteral("no scratch folder"));
    const QString folder = scratch.path() + QLatin1Char('/');
    {
        // The settings are written and checked inside this block, before the data module reads the
        // folder.
        IniFile settings(folder + QStringLiteral("cntcj.ini"));
        settings.beginBatch();
        settings.writeString(QStringLiteral("Setup"), QStringLiteral("Language"), QStringLiteral("big5"));
        settings.writeString(QStringLiteral("Setup"), QStringLiteral("CodePage"), QString::number(CodePage::Big5));
        settings.writeString(QStringLiteral("Setup"), QStringLiteral("UDLCJ"), QStringLiteral("lumo.udl"));
        settings.writeString(QStringLiteral("Login"), QStringLiteral("User"), QStringLiteral("ADMIN"));
        settings.writeString(QStringLiteral("Login"), QStringLiteral("Account"), QStringLiteral("1"));
        if (!settings.endBatch())
            return fail(QStringLiteral("cannot write the scratch settings"));
    }

    SilentPrompter prompter;
    QString packPath;
    {
        // This block ends data's lifetime before the pack is opened. Only the pack's path is kept.
        TFdata data(folder, &prompter, &Passwords::hash);
        LoadCatalogue(data);
        for (const QString& name : WindowRegistry::names()) {
            // Each window is created and destroyed at once. A window that is not listed afterwards
            // is only reported; the run does not fail.
            std::unique_ptr<QWidget> window(WindowRegistry::create(name));
            if (!data.IsFormListed(name))
                std::fprintf(stderr, "belmor-harvest: window %s did not localise itself\n", qPrintable(name));
        }
        packPath = data.localisationPack()->path();
    }

    QFile pack(packPath);
    if (!pack.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("no pack was written"));
    const QByteArray big5 = pack.readAll();
    // The first path gets the bytes as read. The second gets them decoded from Big5 and written as
    // UTF-8.
    if (!writeFile(args.at(1), big5) || !writeFile(args.at(2), CodePage::decode(big5, CodePage::Big5).toUtf8()))
        return fail(QStringLiteral("cannot write the pack"));
    return 0;
}
