#pragma once

#include <QDeadlineTimer>
#include <QSemaphore>
#include <QString>
#include <QStringList>
#include <QThread>

#include <array>
#include <atomic>
#include <optional>

// What the number builder makes: prefix + running number (zero-filled to the mask width) +
// suffix, for every value from start to end whose last digit is admitted.
struct BuildSettings
{
    QString prefix;
    QString suffix;
    QString startText;
    QString endText;
    bool zeroFill = true;
    std::array<bool, 10> digits{true, true, true, true, true, true, true, true, true, true}; // by last digit

    // A builder text as a 32-bit integer: decimal with an optional sign, blanks around it
    // ignored. nullopt for anything else, so the caller can say which box is wrong.
    static std::optional<int> toInt(const QString& text);

    // Digits of the mask: the length of the trimmed end text when zero-fill is on and that is
    // 1 to 12, otherwise 1.
    int maskWidth() const;
    bool admits(qint64 value) const;
    // The number for `value`: at least maskWidth() digits with leading zeros, more when needed.
    QString format(qint64 value) const;
};

// The numbers of one hand-over and the running value of the last of them (for the progress).
struct NumberBatch
{
    QStringList numbers;
    qint64 lastValue = 0;
};

// The builder's worker: counts from start to end and hands the accepted numbers over in
// batches. In the program it counts on its own thread (start()) and sends each batch through a
// queued signal; a few batches may be in flight, and it waits for the UI to take one before it
// sends more, so it never runs far ahead of the list. Stop is a flag checked before each value.
// Without the thread, step() counts one batch on the caller's thread, so a build can be driven
// batch by batch.
class Tbuildnum final : public QThread
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Tbuildnum)

public:
    static constexpr int BatchLimit = 2048; // numbers per hand-over

    // The start and end texts must have passed BuildSettings::toInt.
    explicit Tbuildnum(const BuildSettings& settings, QObject* parent = nullptr);
    ~Tbuildnum() override;

    void requestStop() { m_stop.store(true); }
    bool stopRequested() const { return m_stop.load(); }
    // The UI thread has added a batch: room for the next one.
    void batchTaken() { m_inFlight.release(); }

    // Counts on from where the previous batch ended: at most `limit` accepted numbers, and once
    // `deadline` has expired whatever is ready (at least one number while any is left). Empty
    // when the range is done or a stop was requested. Only one thread may count.
    NumberBatch nextBatch(int limit = BatchLimit, QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    // True once every value of the range has been counted.
    bool rangeDone() const { return m_next > m_end; }

    // Counts the next batch on the calling thread and sends it through numbersBuilt at once.
    // False when nothing was left to send (the range is done or a stop was requested).
    bool step();

signals:
    // `lastValue` is the running value of the last number of the batch (for the progress).
    void numbersBuilt(const QStringList& numbers, qint64 lastValue);

protected:
    void run() override;

private:
    bool waitForRoom();

    const BuildSettings m_settings;
    // 64-bit so that an end of 2147483647 ends the count instead of wrapping around.
    qint64 m_next;
    const qint64 m_end;
    std::atomic<bool> m_stop{false};
    QSemaphore m_inFlight;
};
