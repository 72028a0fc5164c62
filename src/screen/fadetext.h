#pragma once

#include "screen/effectlabel.h"

#include <QStringList>
#include <QTimer>

// A couplet column: its lines are shown one after another, each fading in and out, written
// top to bottom.
class FadeText final : public EffectLabel
{
    Q_OBJECT

public:
    explicit FadeText(QWidget* parent = nullptr);

    QStringList lines() const { return m_lines; }
    void setLines(const QStringList& lines);
    // Starts or stops the fading (switching on restarts from the first line).
    void setActive(bool active);
    bool isActive() const { return m_timer.isActive(); }
    // How long a line takes to fade in or out, and how long it stays, in milliseconds.
    void setDelays(int fadeMs, int lineMs);
    // One frame of the fade (the column's timer runs it every 50 ms).
    void nextFrame() { tick(); }
    // How much of the line shows now, from 0 to 1.
    qreal opacity() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void tick();

    QStringList m_lines;
    QTimer m_timer;
    int m_line = 0;
    int m_step = 0; // 0..steps: fade in, hold, fade out
    int m_fadeSteps = 20;
    int m_holdSteps = 100;
};
