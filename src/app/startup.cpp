#include "startup.h"

#include "app/auditexport.h"
#include "app/copydb.h"
#include "app/importcommand.h"
#include "app/mainwindow.h"
#include "app/splash.h"
#include "ui/qtprompter.h"
#include "auth/logindialog.h"
#include "auth/passwords.h"
#include "data/databasefaults.h"
#include "data/datamodule.h"
#include "data/paths.h"
#include "i18n/messagecatalogue.h"

#include <QApplication>
#include <QFont>

#include <memory>

namespace Startup {

int run(int argc, char* argv[])
{
    if (const int exported = AuditExport::runFromCommandLine(argc, argv); exported >= 0)
        return exported;
    if (const int copied = CopyDb::runFromCommandLine(argc, argv); copied >= 0)
        return copied;
    if (const int imported = ImportCommand::runFromCommandLine(argc, argv); imported >= 0)
        return imported;
    QApplication app(argc, argv);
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
    dataPtr = &data;
    // A database that is missing, damaged or used by another copy is explained (and a missing
    // one may be created anew); there is nothing to run without a database.
    if (!data.isConnected()) {
        splash->hide();
        if (!DatabaseFaults::resolve(data, prompter))
            return 1;
    }

    auto main = std::make_unique<TFmain>(data, prompter);
    prompter.setParentWindow(main.get());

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
    main->show();
    return QApplication::exec();
}

} // namespace Startup
