#pragma once

#include <QDialog>
#include <QPoint>

class Prompter;
class QCheckBox;
class QPushButton;
class TFdata;

// The help window: how to run a draw, what each menu offers and how to bring a backup back.
// Its check box says whether it opens by itself after a new project. It moves when dragged by
// its background.
class TFcjhelp final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFcjhelp)

public:
    explicit TFcjhelp(QWidget* parent = nullptr);
    ~TFcjhelp() override;

    // What at_help_use runs: shows the window with the box at `hintHelpAdd`; when the operator
    // changed it, stores the new value there and writes it to cjstp.ini (a file that cannot be
    // written shows the error box). Nothing is written when the box did not change.
    static void at_help_useExecute(TFdata& data, Prompter& prompter, bool& hintHelpAdd, QWidget* parent);

    QCheckBox* ckbhint() const { return m_ckbhint; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QCheckBox* m_ckbhint = nullptr;
    QPushButton* m_btnno = nullptr;
    bool m_dragging = false;
    QPoint m_dragOffset; // from the window's corner to the mouse
};
