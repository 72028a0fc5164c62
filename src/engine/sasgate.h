#pragma once

#include <QHash>
#include <QtGlobal>

#include <functional>

// Paces the start/stop key, whatever sends it (keyboard, presenter remote, the board's button,
// the menu). A held key, the keyboard's own repeat and a quick double press must never run more
// than one step of the draw:
// - a key press counts only when the key was released since its last press; X11's repeat sends
//   a release and a press with the same time stamp, which Qt does not always mark as a repeat,
//   so such a press counts as held too;
// - a stop counts only once the draw has rolled for a while, and the next step after a stop
//   (next prize, notice) only once the winners have been on screen for a while.
class SasGate final
{
public:
    // Milliseconds from any fixed origin, never going back.
    using Clock = std::function<qint64()>;

    SasGate();

    void setClock(Clock clock);
    const Clock& clock() const { return m_clock; }
    // The least time a draw rolls before a stop counts, and the least time the winners stay on
    // screen before the next press counts.
    void setTimes(int minimumRollMs, int minimumShowMs);

    // A press of a start/stop key; true when it counts. `timestamp` is the event's time stamp
    // (0 when the source gives none); `autoRepeat` what Qt says of it.
    bool keyPressed(int key, qint64 timestamp, bool autoRepeat);
    void keyReleased(int key, qint64 timestamp, bool autoRepeat);

    // The draw began rolling; its winners were shown.
    void rollingStarted();
    void winnersShown();
    // Whether a press may stop the rolling draw now; whether a press may move on from the
    // winners shown now.
    bool mayStop() const;
    bool mayMoveOn() const;

private:
    struct KeyState
    {
        bool down = false;
        qint64 releasedAt = 0; // time stamp of the last release, 0 when unknown
    };

    qint64 now() const { return m_clock(); }

    Clock m_clock;
    int m_minimumRoll = 0;
    int m_minimumShow = 0;
    qint64 m_rollingSince = 0;
    qint64 m_shownSince = 0;
    bool m_rolling = false;
    bool m_shown = false;
    QHash<int, KeyState> m_keys;
};
