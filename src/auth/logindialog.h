#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TFlogin;
}
class TFdata;
class Prompter;

// The login: account, password and project. Sets who is logged in and the current project.
class TFlogin final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFlogin)

public:
    // Result code when the program must end (cancel, or a language switch was chosen).
    static constexpr int Quit = 2;

    // `windowsLanguageId` is the system's language as Windows numbers it (1028 zh_TW, 2052 zh_CN).
    TFlogin(TFdata& data, Prompter& prompter, int windowsLanguageId = systemLanguageId(), QWidget* parent = nullptr);
    ~TFlogin() override;

    static int systemLanguageId();

    bool languageSwitchOffered() const;

public slots:
    void btnokClick();
    void BtnCancelClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void FormCreate(int windowsLanguageId);
    void FormShow();
    bool switchLanguage();

    const std::unique_ptr<Ui::TFlogin> m_ui;
    TFdata& m_data;
    Prompter& m_prompter;
    bool m_shown = false;
};
