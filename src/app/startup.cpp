#include "startup.h"

#include "app/mainwindow.h"
#include "app/splash.h"
#include "ui/qtprompter.h"
#include "auth/logindialog.h"
#include "auth/passwords.h"
#include "data/datamodule.h"
#include "data/paths.h"
#include "i18n/messagecatalogue.h"

#include <QApplication>
#include <QFont>

#include <memory>

namespace Startup {

int run(int argc, char* argv[])
{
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
    // The data module has shown the fixed failure box; there is nothing to run without a database.
    if (!data.isConnected())
        return 1;
    LoadCatalogue(data);
    dataPtr = &data;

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
