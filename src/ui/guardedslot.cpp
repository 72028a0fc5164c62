/*
 * Runs a handler and turns any exception into a message box through the prompter, returning true
 * only when the handler returned normally.
 */
#include "guardedslot.h"

#include "data/dberror.h"

#include <exception>

namespace Guarded {

bool run(Prompter& prompter, const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (const DbError& e) {
        prompter.error(e.message());
    } catch (const std::exception& e) {
        // Our own exceptions carry UTF-8 (QString::toStdString).
        prompter.error(QString::fromUtf8(e.what()));
    } catch (...) {
        // An exception of unknown type has no text, so a catalogue message is shown instead.
        prompter.message(Prompter::BoxKind::Warning, QStringLiteral("012"), QStringLiteral("0349"));
    }
    return false;
}

} // namespace Guarded
