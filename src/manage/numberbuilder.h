#pragma once

#include <QSemaphore>
#include <QString>
#include <QStringList>
#include <QThread>

#include <array>
#include <atomic>
#include <optional>

// What the number builder makes: prefix + running number (zero-filled to the mask width) +
// suffix, for every value from start to end whose last digit is admitted.
struct BuildSpec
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

// The builder's worker: counts from start to end on its own thread and hands the accepted
// numbers to the UI thread in batches through a queued signal. A few batches may be in flight;
// the worker waits for the UI to take one before it sends more, so it never runs far ahead of
// the list. Stop is a flag checked before each value.
class Tbuildnum final : public QThread
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Tbuildnum)

public:
    // The start and end texts must have passed BuildSpec::toInt.
    explicit Tbuildnum(const BuildSpec& spec, QObject* parent = nullptr);
    ~Tbuildnum() override;

    void requestStop() { m_stop.store(true); }
    bool stopRequested() const { return m_stop.load(); }
    // The UI thread has added a batch: room for the next one.
    void batchTaken() { m_inFlight.release(); }

signals:
    // `lastValue` is the running value of the last number of the batch (for the progress).
    void numbersBuilt(const QStringList& numbers, qint64 lastValue);

protected:
    void run() override;

private:
    bool send(QStringList& batch, qint64 lastValue);

    const BuildSpec m_spec;
    std::atomic<bool> m_stop{false};
    QSemaphore m_inFlight;
};
