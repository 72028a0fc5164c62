#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TFlanguage;
}

class TFdata;

// The language dialog: picks the language of cntcj.ini [Setup] Language; the new language
// applies from the next start.
class TFlanguage final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFlanguage)

public:
    // Works on TFdata::instance().
    explicit TFlanguage(QWidget* parent = nullptr);
    ~TFlanguage() override;

    // What the main window's at_file_language (Ctrl+T) runs: shows the dialog modally.
    static void execute(QWidget* parent);

    // The value ("gb", "big5") of the selected entry.
    QString selectedLanguage() const;

public slots:
    // Writes the choice; throws when cntcj.ini cannot be written (the OK button runs it guarded,
    // so the error box shows and the dialog stays open).
    void btnOkClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void FormShow();

    const std::unique_ptr<Ui::TFlanguage> m_ui;
    TFdata* const m_data;
};
