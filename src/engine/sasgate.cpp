/*
 * Decides whether a start/stop press counts. Per-key down state filters out held keys and repeats
 * that arrive with the same time stamp. The rolling and shown moments, taken from a replaceable
 * clock, hold back stops and next steps until the minimum times have passed.
 */
#include "sasgate.h"

#include <QElapsedTimer>

SasGate::SasGate()
{
    setClock({});
}

void SasGate::setClock(Clock clock)
{
    if (clock) {
        m_clock = std::move(clock);
        return;
    }
    // With no clock given, one timer started on first use is shared by every gate, and its elapsed
    // time never goes back.
    m_clock = [] {
        static QElapsedTimer since = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }();
        return since.elapsed();
    };
}

void SasGate::setTimes(int minimumRollMs, int minimumShowMs)
{
    m_minimumRoll = qMax(0, minimumRollMs);
    m_minimumShow = qMax(0, minimumShowMs);
}

bool SasGate::keyPressed(int key, qint64 timestamp, bool autoRepeat)
{
    KeyState& k = m_keys[key];
    const bool wasDown = k.down;
    // The key is marked down even when the press is refused, so only a release lets the next press
    // count.
    k.down = true;
    if (autoRepeat || wasDown)
        return false;
    // The keyboard's repeat: a release and a press at the same moment.
    if (timestamp != 0 && timestamp == k.releasedAt)
        return false;
    return true;
}

void SasGate::keyReleased(int key, qint64 timestamp, bool autoRepeat)
{
    if (autoRepeat)
        return; // still held
    KeyState& k = m_keys[key];
    k.down = false;
    k.releasedAt = timestamp;
}

void SasGate::rollingStarted()
{
    m_rolling = true;
    m_shown = false;
    m_rollingSince = now();
}

void SasGate::winnersShown()
{
    m_rolling = false;
    m_shown = true;
    m_shownSince = now();
}

bool SasGate::mayStop() const
{
    return !m_rolling || now() - m_rollingSince >= m_minimumRoll;
}

bool SasGate::mayMoveOn() const
{
    return !m_shown || now() - m_shownSince >= m_minimumShow;
}
