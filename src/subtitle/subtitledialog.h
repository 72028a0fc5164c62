#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TFsubtitle;
}

class Prompter;
class QPlainTextEdit;
class TFdata;

// The subtitle dialog: the project's three subtitle texts and whether each scrolls on the line.
class TFsubtitle final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFsubtitle)

public:
    TFsubtitle(TFdata& data, Prompter& prompter, QWidget* parent = nullptr);
    ~TFsubtitle() override;

    // What at_file_subtitle runs: the draw right, then the dialog. True when the subtitles were
    // saved.
    static bool at_file_subtitleExecute(TFdata& data, Prompter& prompter, QWidget* parent);

    // Writes the three texts and switches to the current project row and sends them; throws
    // DbError (the row goes back to what is stored and the dialog stays open).
    void btnokClick();
    // Asks before closing without saving.
    void btnnoClick();

    QPlainTextEdit* memo(int page) const;
    // The memo of the page shown.
    QPlainTextEdit* shownMemo() const;

private:
    void FormShow();
    void refreshCount();

    const std::unique_ptr<Ui::TFsubtitle> m_ui;
    TFdata& m_data;
    Prompter& m_prompter;
};
