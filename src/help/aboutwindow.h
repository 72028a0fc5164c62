#pragma once

#include <QDialog>
#include <QUrl>

class QLabel;
class QPushButton;

// The about window: the program, its makers, the version and how to reach them. The web-site
// line opens the site in the default browser.
class TFsysabout final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFsysabout)

public:
    explicit TFsysabout(QWidget* parent = nullptr);
    ~TFsysabout() override;

    // What at_help_about runs: the window, modally.
    static void at_help_aboutExecute(QWidget* parent);

    static QUrl webSite();
    QLabel* lblweb() const { return m_lblweb; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_lblweb = nullptr;
    QPushButton* m_btnCancel = nullptr;
};
