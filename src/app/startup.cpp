#include "startup.h"

#include "app/auditexport.h"
#include "app/commandline.h"
#include "app/copydb.h"
#include "app/mainwindow.h"
#include "app/splash.h"
#include "ui/qtprompter.h"
#include "ui/safeapplication.h"
#include "auth/accounts.h"
#include "auth/lockdialog.h"
#include "auth/logindialog.h"
#include "auth/passwords.h"
#include "data/databasefaults.h"
#include "data/datamodule.h"
#include "data/paths.h"
#include "i18n/messagecatalogue.h"
#include "i18n/qttranslations.h"

#include <QApplication>
#include <QFont>
#include <QPointer>

#include <cstdio>
#include <memory>

namespace Startup {

namespace {

void print(std::FILE* to, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), to);
    if (!text.endsWith(QLatin1Char('\n')))
        std::fputc('\n', to);
}

} // namespace

int run(int argc, char* argv[])
{
    // The options that need no window do their work and end: none of them opens the window,
    // and --help and --version touch no file.
    const CommandLine::Request request = CommandLine::parse(CommandLine::fromMain(argc, argv));
    switch (request.action) {
    case CommandLine::Action::Help: {
        QCoreApplication console(argc, argv); // the help's usage line names the program
        print(stdout, CommandLine::parse(QCoreApplication::arguments()).text);
        return 0;
    }
    case CommandLine::Action::Version:
        print(stdout, QStringLiteral("Belmor Lottery " BELMOR_VERSION));
        return 0;
    case CommandLine::Action::Refused:
        print(stderr, request.text);
        return 2;
    case CommandLine::Action::ExportAudit: {
        QCoreApplication console(argc, argv);
        return AuditExport::runFromCommandLine(request.values.at(0), request.values.at(1));
    }
    case CommandLine::Action::CopyDb: {
        QCoreApplication console(argc, argv);
        return CopyDb::runFromCommandLine(request.values.at(0), request.values.at(1));
    }
    case CommandLine::Action::Window:
        break;
    }

    SafeApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Belmor Lottery"));
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("Noto Sans CJK TC"), QStringLiteral("Noto Sans CJK SC"), font.family()});
    QApplication::setFont(font);

    auto splash = std::make_unique<TFSplashform>();
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    TFdata* dataPtr = nullptr;
    QtPrompter prompter([&](const QString& code) { return dataPtr ? dataPtr->CatalogueText(code) : code; },
                        [&](const QString& code, const QVariantList& args) {
                            return dataPtr ? dataPtr->CatalogueFormat(code, args) : code;
                        });
    TFdata data(Paths::programFolder(), &prompter, &Passwords::hash);
    LoadCatalogue(data);
    // Qt's own buttons and dialogs speak the program's language too.
    QtTranslations::install(data.language);
    dataPtr = &data;
    // Whatever escapes a slot or a timer is shown, and the window stays usable.
    app.reportError = [&](const QString& what) {
        prompter.error(data.CatalogueFormat(QStringLiteral("0301"), {what}));
    };
    // A database that is missing, damaged or used by another copy is explained (and a missing
    // one may be created anew); there is nothing to run without a database.
    if (!data.isConnected()) {
        splash->hide();
        if (!DatabaseFaults::resolve(data, prompter))
            return 1;
    }

    auto main = std::make_unique<TFmain>(data, prompter);
    prompter.setParentWindow(main.get());
    prompter.setParentChooser([window = QPointer<TFmain>(main.get())]() -> QWidget* {
        return window ? window->dialogParent() : nullptr;
    });

    int loginResult = QDialog::Rejected;
    {
        TFlogin login(data, prompter);
        splash.reset();
        loginResult = login.exec();
    }
    if (loginResult != QDialog::Accepted) {
        main.reset();
        return 0;
    }
    // The screen lock guards nothing while the administrator has no password: the first start
    // (and every start until there is one) asks for it. It may be put off.
    if (data.account.trimmed() == Accounts::Admin)
        TFstop::askForPassword(data, prompter, nullptr);
    main->show();
    const int result = QApplication::exec();
    app.reportError = nullptr; // the data module goes first
    return result;
}

} // namespace Startup
