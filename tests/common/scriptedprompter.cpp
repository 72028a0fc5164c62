#include "scriptedprompter.h"

namespace {

Prompter::Answer defaultAnswer(Prompter::BoxKind kind)
{
    switch (kind) {
    case Prompter::BoxKind::Warning:
    case Prompter::BoxKind::Information:
        return Prompter::Answer::Ok;
    default:
        return Prompter::Answer::Yes;
    }
}

} // namespace

Prompter::Answer ScriptedPrompter::message(BoxKind kind, const QString& captionCode, const QString& textCode,
                                           const QVariantList& args)
{
    records.append({QStringLiteral("message"), kind, captionCode, textCode, args});
    if (kind == BoxKind::Warning || kind == BoxKind::Information)
        return Answer::Ok;
    return m_answers.isEmpty() ? defaultAnswer(kind) : m_answers.dequeue();
}

Prompter::Answer ScriptedPrompter::plainMessage(BoxKind kind, const QString& caption, const QString& text)
{
    records.append({QStringLiteral("plain"), kind, caption, text, {}});
    if (kind == BoxKind::Warning || kind == BoxKind::Information)
        return Answer::Ok;
    return m_answers.isEmpty() ? defaultAnswer(kind) : m_answers.dequeue();
}

void ScriptedPrompter::error(const QString& text)
{
    records.append({QStringLiteral("error"), BoxKind::Warning, {}, text, {}});
}

std::optional<QString> ScriptedPrompter::input(const QString& captionCode, const QString& promptCode,
                                               const QVariantList& args, const QString& initial)
{
    Q_UNUSED(initial);
    records.append({QStringLiteral("input"), BoxKind::Question, captionCode, promptCode, args});
    if (inputHandler)
        return inputHandler(args);
    return m_inputs.isEmpty() ? std::nullopt : m_inputs.dequeue();
}

QString ScriptedPrompter::openFile(const QString& title, const QString& filter, const QString& folder)
{
    records.append({QStringLiteral("openFile"), BoxKind::Question, title, filter, {folder}});
    return m_paths.isEmpty() ? QString() : m_paths.dequeue();
}

QString ScriptedPrompter::saveFile(const QString& title, const QString& filter, const QString& defaultSuffix,
                                   const QString& proposedName)
{
    records.append({QStringLiteral("saveFile"), BoxKind::Question, title, filter, {defaultSuffix, proposedName}});
    return m_paths.isEmpty() ? QString() : m_paths.dequeue();
}

QString ScriptedPrompter::folder(const QString& title, const QString& initial)
{
    records.append({QStringLiteral("folder"), BoxKind::Question, title, {}, {initial}});
    return m_paths.isEmpty() ? QString() : m_paths.dequeue();
}

std::optional<QFont> ScriptedPrompter::font(const QFont& initial)
{
    Q_UNUSED(initial);
    records.append({QStringLiteral("font"), BoxKind::Question, {}, {}, {}});
    return m_fonts.isEmpty() ? std::nullopt : m_fonts.dequeue();
}

std::optional<QColor> ScriptedPrompter::colour(const QColor& initial)
{
    Q_UNUSED(initial);
    records.append({QStringLiteral("colour"), BoxKind::Question, {}, {}, {}});
    return m_colours.isEmpty() ? std::nullopt : m_colours.dequeue();
}

QStringList ScriptedPrompter::codes() const
{
    QStringList out;
    for (const Record& r : records)
        if (r.what == QLatin1String("message"))
            out << r.text;
    return out;
}
