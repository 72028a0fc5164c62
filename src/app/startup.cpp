#include "startup.h"

#include "app/qtprompter.h"
#include "data/datamodule.h"
#include "data/paths.h"

#include <QApplication>

namespace Startup {

int run(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Belmor Lottery"));
    TFdata* data = nullptr;
    QtPrompter prompter([&](const QString& code) { return data ? data->CatalogueText(code) : code; },
                        [&](const QString& code, const QVariantList& args) {
                            return data ? data->CatalogueFormat(code, args) : code;
                        });
    TFdata module(Paths::programFolder(), &prompter);
    data = &module;
    return 0;
}

} // namespace Startup
