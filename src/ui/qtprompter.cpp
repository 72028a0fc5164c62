/*
 * Implements the prompter with Qt's standard dialogs, looking captions and texts up through the
 * two functions given to the constructor. Every dialog is owned by parent(), which prefers a modal
 * dialog in front, then the chooser's window, then the active window, then the window set with
 * setParentWindow. Message boxes map each BoxKind to an icon, buttons and a default button,
 * translate the pressed button back into an Answer, and hand the keyboard back to the window that
 * was active before.
 */
#include "ui/qtprompter.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

QtPrompter::QtPrompter(std::function<QString(const QString&)> text,
                       std::function<QString(const QString&, const QVariantList&)> format)
    : m_text(std::move(text))
    , m_format(std::move(format))
{
}

QWidget* QtPrompter::parent() const
{
    // A modal dialog in front comes first, so a box asked for from within a dialog is owned by
    // that dialog.
    if (QWidget* active = QApplication::activeModalWidget())
        return active;
    // An unset chooser, or one returning nullptr, falls through to the active window.
    if (QWidget* chosen = m_chooser ? m_chooser() : nullptr)
        return chosen;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    // nullptr when no parent window was set or it has been destroyed, which gives a box without an
    // owner.
    return m_parent.data();
}

Prompter::Answer QtPrompter::show(BoxKind kind, const QString& caption, const QString& text)
{
    QWidget* owner = parent();
    // The window the box came from gets the keyboard back when it closes (the space bar of the
    // draw screen must work at once), also when the box opened on another display.
    QWidget* before = QApplication::activeWindow();
    // Held in a QPointer, so a window destroyed while the box was open is not activated.
    const QPointer<QWidget> returnTo = before ? before : (owner ? owner->window() : nullptr);
    const auto answer = [&](Answer a) {
        if (returnTo)
            returnTo->activateWindow();
        return a;
    };
    QMessageBox box(owner);
    box.setWindowTitle(caption);
    box.setText(text);
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::Ok;
    QMessageBox::Icon icon = QMessageBox::Warning;
    // Warning keeps the defaults, Ok alone with the warning icon; the NoFirst kinds put the
    // default on No, so Enter answers No.
    switch (kind) {
    case BoxKind::Warning:
        break;
    case BoxKind::Information:
        icon = QMessageBox::Information;
        break;
    case BoxKind::Question:
        icon = QMessageBox::Question;
        buttons = QMessageBox::Yes | QMessageBox::No;
        defaultButton = QMessageBox::Yes;
        break;
    case BoxKind::QuestionNoFirst:
        icon = QMessageBox::Question;
        buttons = QMessageBox::Yes | QMessageBox::No;
        defaultButton = QMessageBox::No;
        break;
    case BoxKind::WarningQuestion:
        buttons = QMessageBox::Yes | QMessageBox::No;
        defaultButton = QMessageBox::Yes;
        break;
    case BoxKind::WarningQuestionNoFirst:
        buttons = QMessageBox::Yes | QMessageBox::No;
        defaultButton = QMessageBox::No;
        break;
    case BoxKind::InformationQuestion:
        icon = QMessageBox::Information;
        buttons = QMessageBox::Yes | QMessageBox::No;
        defaultButton = QMessageBox::Yes;
        break;
    case BoxKind::ThreeWay:
        icon = QMessageBox::Question;
        buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        defaultButton = QMessageBox::Yes;
        break;
    }
    box.setIcon(icon);
    box.setStandardButtons(buttons);
    box.setDefaultButton(defaultButton);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return answer(Answer::Yes);
    case QMessageBox::No:
        return answer(Answer::No);
    case QMessageBox::Cancel:
        return answer(Answer::Cancel);
    case QMessageBox::Ok:
        return answer(Answer::Ok);
    // Any other result maps to the most cautious button present, Cancel, then No, else Ok: a
    // ThreeWay box closed this way answers Cancel and a Question box answers No.
    default:
        // Closing a question box by its frame is not a Yes.
        return answer((buttons & QMessageBox::Cancel) ? Answer::Cancel
                      : (buttons & QMessageBox::No)   ? Answer::No
                                                       : Answer::Ok);
    }
}

Prompter::Answer QtPrompter::message(BoxKind kind, const QString& captionCode, const QString& textCode,
                                     const QVariantList& args)
{
    // Both codes go through the catalogue functions; args fill the text only, never the caption.
    return show(kind, m_text(captionCode), m_format(textCode, args));
}

Prompter::Answer QtPrompter::plainMessage(BoxKind kind, const QString& caption, const QString& text)
{
    return show(kind, caption, text);
}

void QtPrompter::error(const QString& text)
{
    // Error texts skip the catalogue and are shown as given, captioned with the application name.
    QMessageBox::critical(parent(), QApplication::applicationName(), text);
}

std::optional<QString> QtPrompter::input(const QString& captionCode, const QString& promptCode,
                                         const QVariantList& args, const QString& initial)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parent(), m_text(captionCode), m_format(promptCode, args),
                                               QLineEdit::Normal, initial, &ok);
    // Cancel gives nullopt, so an accepted empty text stays distinct from no answer.
    if (!ok)
        return std::nullopt;
    return text;
}

QString QtPrompter::openFile(const QString& title, const QString& filter, const QString& folder)
{
    return QFileDialog::getOpenFileName(parent(), title, folder, filter);
}

QString QtPrompter::saveFile(const QString& title, const QString& filter, const QString& defaultSuffix,
                             const QString& proposedName, QString* selectedFilter)
{
    QFileDialog dialog(parent(), title, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    // The program asks its own overwrite question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!proposedName.isEmpty())
        dialog.selectFile(proposedName);
    // An empty string means cancelled; selectedFilter is written only on success.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    if (selectedFilter)
        *selectedFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().constFirst();
}

QString QtPrompter::folder(const QString& title, const QString& initial)
{
    return QFileDialog::getExistingDirectory(parent(), title, initial);
}

std::optional<QFont> QtPrompter::font(const QFont& initial)
{
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, initial, parent());
    if (!ok)
        return std::nullopt;
    return f;
}

std::optional<QColor> QtPrompter::colour(const QColor& initial)
{
    // QColorDialog returns an invalid colour when cancelled, which becomes nullopt.
    const QColor c = QColorDialog::getColor(initial, parent());
    if (!c.isValid())
        return std::nullopt;
    return c;
}
