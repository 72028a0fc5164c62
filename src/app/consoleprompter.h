/*
 * Implements Prompter for runs without a window. Questions return Cancel, and input, font and
 * colour choices return nothing. File and folder pickers return empty strings. Messages and errors
 * go to standard error, and a catalogue message shows only its text code.
 */
#pragma once

#include "prompt/prompter.h"

#include <QColor>
#include <QFont>

#include <cstdio>

// No one to ask on the command line: every question is declined and every error printed.
class ConsolePrompter final : public Prompter
{
public:
    Answer message(BoxKind, const QString&, const QString& textCode, const QVariantList&) override
    {
        print(QStringLiteral("message %1").arg(textCode));
        return Answer::Cancel;
    }
    Answer plainMessage(BoxKind, const QString&, const QString& text) override
    {
        print(text);
        return Answer::Cancel;
    }
    void error(const QString& text) override { print(text); }
    std::optional<QString> input(const QString&, const QString&, const QVariantList&, const QString&) override
    {
        return std::nullopt;
    }
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&, const QString&, QString*) override { return {}; }
    QString folder(const QString&, const QString&) override { return {}; }
    std::optional<QFont> font(const QFont&) override { return std::nullopt; }
    std::optional<QColor> colour(const QColor&) override { return std::nullopt; }

    // Text is converted to the local 8-bit encoding before printing, so the terminal gets it in
    // the system's encoding.
    static void print(const QString& text) { std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData()); }
};
