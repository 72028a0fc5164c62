#pragma once

#include "prompt/prompter.h"

#include <QList>
#include <QQueue>
#include <QVariant>

#include <functional>

// A prompter for tests: answers from a queue (default: Yes/Ok for boxes, cancel for choosers)
// and records every box it was asked to show.
class ScriptedPrompter final : public Prompter
{
public:
    struct Record
    {
        QString what; // "message", "plain", "error", "input", "openFile", ...
        BoxKind kind = BoxKind::Warning;
        QString caption;
        QString text;
        QVariantList args;
    };

    Answer message(BoxKind kind, const QString& captionCode, const QString& textCode,
                   const QVariantList& args = {}) override;
    Answer plainMessage(BoxKind kind, const QString& caption, const QString& text) override;
    void error(const QString& text) override;
    std::optional<QString> input(const QString& captionCode, const QString& promptCode, const QVariantList& args = {},
                                 const QString& initial = {}) override;
    QString openFile(const QString& title, const QString& filter, const QString& folder = {}) override;
    QString saveFile(const QString& title, const QString& filter, const QString& defaultSuffix,
                     const QString& proposedName = {}) override;
    QString folder(const QString& title, const QString& initial = {}) override;
    std::optional<QFont> font(const QFont& initial) override;
    std::optional<QColor> colour(const QColor& initial) override;

    // Queued answers are taken in order by the kind of request they fit.
    void answer(Answer a) { m_answers.enqueue(a); }
    void answerInput(const std::optional<QString>& text) { m_inputs.enqueue(text); }
    void answerPath(const QString& path) { m_paths.enqueue(path); }
    void answerFont(const std::optional<QFont>& f) { m_fonts.enqueue(f); }
    void answerColour(const std::optional<QColor>& c) { m_colours.enqueue(c); }
    // Called when an input box is shown, with its arguments (to read a confirmation code).
    std::function<std::optional<QString>(const QVariantList&)> inputHandler;

    QList<Record> records;
    void clear() { records.clear(); }
    // Text codes of the catalogued boxes shown, in order.
    QStringList codes() const;
    const Record* last() const { return records.isEmpty() ? nullptr : &records.last(); }

private:
    QQueue<Answer> m_answers;
    QQueue<std::optional<QString>> m_inputs;
    QQueue<QString> m_paths;
    QQueue<std::optional<QFont>> m_fonts;
    QQueue<std::optional<QColor>> m_colours;
};
