#pragma once

#include "prompt/prompter.h"

#include <QPointer>
#include <QWidget>

#include <functional>

// The prompter that shows real Qt dialogs, with captions and texts from the catalogue.
class QtPrompter final : public Prompter
{
public:
    // `text` looks a catalogue code up; `format` formats a code with arguments.
    QtPrompter(std::function<QString(const QString&)> text,
               std::function<QString(const QString&, const QVariantList&)> format);

    void setParentWindow(QWidget* parent) { m_parent = parent; }
    // Where a box opens when no dialog is in front (the main window knows whether the board is
    // full screen on the audience's display); unset or empty, the active window.
    void setParentChooser(std::function<QWidget*()> chooser) { m_chooser = std::move(chooser); }

    Answer message(BoxKind kind, const QString& captionCode, const QString& textCode,
                   const QVariantList& args = {}) override;
    Answer plainMessage(BoxKind kind, const QString& caption, const QString& text) override;
    void error(const QString& text) override;
    std::optional<QString> input(const QString& captionCode, const QString& promptCode, const QVariantList& args = {},
                                 const QString& initial = {}) override;
    QString openFile(const QString& title, const QString& filter, const QString& folder = {}) override;
    QString saveFile(const QString& title, const QString& filter, const QString& defaultSuffix,
                     const QString& proposedName = {}, QString* selectedFilter = nullptr) override;
    QString folder(const QString& title, const QString& initial = {}) override;
    std::optional<QFont> font(const QFont& initial) override;
    std::optional<QColor> colour(const QColor& initial) override;

private:
    QWidget* parent() const;
    Answer show(BoxKind kind, const QString& caption, const QString& text);

    std::function<QString(const QString&)> m_text;
    std::function<QString(const QString&, const QVariantList&)> m_format;
    QPointer<QWidget> m_parent;
    std::function<QWidget*()> m_chooser;
};
