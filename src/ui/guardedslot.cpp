#include "guardedslot.h"

#include "data/datamodule.h"
#include "data/dberror.h"

#include <exception>

namespace Guarded {

bool run(Prompter& prompter, const std::function<void()>& handler)
{
    try {
        // On a shared server every action starts connected: a server that has restarted since
        // the last action is reached again here, whatever window the action belongs to.
        if (TFdata* data = TFdata::instance(); data && data->isOnServer())
            data->checkConnection();
        handler();
        return true;
    } catch (const DbError& e) {
        prompter.error(e.operatorText());
    } catch (const std::exception& e) {
        // Our own exceptions carry UTF-8 (QString::toStdString).
        prompter.error(QString::fromUtf8(e.what()));
    } catch (...) {
        prompter.message(Prompter::BoxKind::Warning, QStringLiteral("012"), QStringLiteral("0349"));
    }
    return false;
}

} // namespace Guarded
