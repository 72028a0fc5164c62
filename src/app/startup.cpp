#include "startup.h"

#include "app/auditexport.h"
#include "app/boardpicture.h"
#include "app/commandline.h"
#include "app/copydb.h"
#include "app/importcommand.h"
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
#include <QTimer>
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
    // The import reads its own options (sheet, start row, columns ...).
    if (const int imported = ImportCommand::runFromCommandLine(argc, argv); imported >= 0)
        return imported;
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
    case CommandLine::Action::BoardPicture:
        return BoardPicture::runFromCommandLine(argc, argv, request.values.at(0), request.values.at(1),
                                                request.values.at(2));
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
    const bool catalogueKeyFallback = LoadCatalogue(data).keyFallback();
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
    if (!data.languageFallback.isEmpty()) {
        splash->hide();
        prompter.message(Prompter::BoxKind::Warning, QStringLiteral("010"), QStringLiteral("0407"),
                         {data.languageFallback});
    }
    // A wrong DBPassword would have shown every text as noise.
    if (catalogueKeyFallback) {
        splash->hide();
        prompter.message(Prompter::BoxKind::Warning, QStringLiteral("010"), QStringLiteral("0408"));
    }
    // The audit log's protection was taken away outside the program: it is back, and said.
    if (!data.restoredAuditTriggers.isEmpty()) {
        splash->hide();
        prompter.message(Prompter::BoxKind::Warning, QStringLiteral("010"), QStringLiteral("0403"),
                         {data.restoredAuditTriggers.join(QStringLiteral(", "))});
    }

    auto main = std::make_unique<TFmain>(data, prompter);
    prompter.setParentWindow(main.get());
    prompter.setParentChooser([window = QPointer<TFmain>(main.get())]() -> QWidget* {
        return window ? window->dialogParent() : nullptr;
    });

    int loginResult = QDialog::Rejected;
    {
        TFlogin login(data, prompter);
        // Once the event loop runs a window, later starts know this copy did not hang.
        QTimer::singleShot(0, &login, [&data] { data.markWindowShown(); });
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
