#include "manage/numberbuilder.h"

#include <algorithm>

namespace {

constexpr int kBatchesInFlight = 3;
constexpr int kBatchMillis = 15; // a batch goes over when full or after this long

} // namespace

std::optional<int> BuildSettings::toInt(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // QString::toInt would also take blanks inside the sign; accept only [+-]digits.
    qsizetype i = (t.at(0) == QLatin1Char('+') || t.at(0) == QLatin1Char('-')) ? 1 : 0;
    if (i == t.size())
        return std::nullopt;
    for (; i < t.size(); ++i)
        if (t.at(i) < QLatin1Char('0') || t.at(i) > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const int value = t.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

int BuildSettings::maskWidth() const
{
    const qsizetype length = endText.trimmed().size();
    return zeroFill && length >= 1 && length <= 12 ? static_cast<int>(length) : 1;
}

bool BuildSettings::admits(qint64 value) const
{
    const qint64 last = (value < 0 ? -value : value) % 10;
    return digits[static_cast<size_t>(last)];
}

QString BuildSettings::format(qint64 value) const
{
    QString digitsText = QString::number(value < 0 ? -value : value);
    const int width = maskWidth();
    if (digitsText.size() < width)
        digitsText.prepend(QString(width - digitsText.size(), QLatin1Char('0')));
    if (value < 0)
        digitsText.prepend(QLatin1Char('-'));
    return prefix.trimmed() + digitsText + suffix.trimmed();
}

Tbuildnum::Tbuildnum(const BuildSettings& settings, QObject* parent)
    : QThread(parent)
    , m_settings(settings)
    , m_next(BuildSettings::toInt(settings.startText).value_or(0))
    , m_end(BuildSettings::toInt(settings.endText).value_or(-1))
    , m_inFlight(kBatchesInFlight)
{
}

Tbuildnum::~Tbuildnum()
{
    requestStop();
    m_inFlight.release(kBatchesInFlight);
    wait();
}

NumberBatch Tbuildnum::nextBatch(int limit, QDeadlineTimer deadline)
{
    NumberBatch batch;
    batch.numbers.reserve(std::min(limit, BatchLimit));
    while (m_next <= m_end && batch.numbers.size() < limit) {
        if (stopRequested())
            return {};
        const qint64 value = m_next++;
        if (!m_settings.admits(value))
            continue;
        batch.numbers.append(m_settings.format(value));
        batch.lastValue = value;
        if (deadline.hasExpired())
            break;
    }
    return batch;
}

bool Tbuildnum::step()
{
    const NumberBatch batch = nextBatch();
    if (batch.numbers.isEmpty())
        return false;
    emit numbersBuilt(batch.numbers, batch.lastValue);
    return true;
}

bool Tbuildnum::waitForRoom()
{
    // Wait for the UI to take a batch, but keep looking at the stop flag.
    while (!m_inFlight.tryAcquire(1, 20))
        if (stopRequested())
            return false;
    return !stopRequested();
}

void Tbuildnum::run()
{
    // A batch goes over when it is full or after a short while, so a sparse range (one digit
    // admitted) still shows its progress.
    for (;;) {
        const NumberBatch batch = nextBatch(BatchLimit, QDeadlineTimer(kBatchMillis));
        if (batch.numbers.isEmpty() || !waitForRoom())
            return;
        emit numbersBuilt(batch.numbers, batch.lastValue);
    }
}
