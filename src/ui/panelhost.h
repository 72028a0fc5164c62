#pragma once

#include <QDialog>
#include <QPoint>
#include <QPointer>

// A plain modal frame into which a window moves one of its hidden panels while that panel is
// shown. Enter and Down move to the next control and Up to the previous one (except inside
// memos and grids); dragging the panel or its pictures with the left button moves the frame.
class TFtemp final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFtemp)

public:
    explicit TFtemp(QWidget* parent = nullptr);
    ~TFtemp() override;

    // Moves `panel` in, shows the frame modally with `caption`, and gives the panel back to its
    // old parent, hidden, when the frame closes. Returns the dialog result.
    static int showPanel(QWidget* panel, const QString& caption, QWidget* parent = nullptr);

    // Moves the panel in without running the frame (for callers that run it themselves).
    void hostPanel(QWidget* panel, const QString& caption);
    void releasePanel();
    QWidget* panel() const { return m_panel; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handleKey(QKeyEvent* key);

    QPointer<QWidget> m_panel;
    QPointer<QWidget> m_oldParent;
    QPoint m_oldPos;
    QPoint m_dragOffset;
    bool m_dragging = false;
};
