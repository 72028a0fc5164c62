#include "manage/numberbuilder.h"

#include <QElapsedTimer>

namespace {

constexpr int kBatchesInFlight = 3;
constexpr int kBatchLimit = 2048; // numbers per hand-over
constexpr int kBatchMillis = 15;  // or whatever is ready after this long

} // namespace

std::optional<int> BuildSpec::toInt(const QString& text)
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

int BuildSpec::maskWidth() const
{
    const qsizetype length = endText.trimmed().size();
    return zeroFill && length >= 1 && length <= 12 ? static_cast<int>(length) : 1;
}

bool BuildSpec::admits(qint64 value) const
{
    const qint64 last = (value < 0 ? -value : value) % 10;
    return digits[static_cast<size_t>(last)];
}

QString BuildSpec::format(qint64 value) const
{
    QString digitsText = QString::number(value < 0 ? -value : value);
    const int width = maskWidth();
    if (digitsText.size() < width)
        digitsText.prepend(QString(width - digitsText.size(), QLatin1Char('0')));
    if (value < 0)
        digitsText.prepend(QLatin1Char('-'));
    return prefix.trimmed() + digitsText + suffix.trimmed();
}

Tbuildnum::Tbuildnum(const BuildSpec& spec, QObject* parent)
    : QThread(parent)
    , m_spec(spec)
    , m_inFlight(kBatchesInFlight)
{
}

Tbuildnum::~Tbuildnum()
{
    requestStop();
    m_inFlight.release(kBatchesInFlight);
    wait();
}

bool Tbuildnum::send(QStringList& batch, qint64 lastValue)
{
    // Wait for room, but keep looking at the stop flag.
    while (!m_inFlight.tryAcquire(1, 20))
        if (stopRequested())
            return false;
    if (stopRequested())
        return false;
    emit numbersBuilt(batch, lastValue);
    batch.clear();
    return true;
}

void Tbuildnum::run()
{
    // 64-bit so that an end of 2147483647 ends the loop instead of wrapping around.
    qint64 current = BuildSpec::toInt(m_spec.startText).value_or(0);
    const qint64 end = BuildSpec::toInt(m_spec.endText).value_or(-1);
    QStringList batch;
    batch.reserve(kBatchLimit);
    qint64 lastAccepted = current;
    QElapsedTimer sinceSend;
    sinceSend.start();
    while (current <= end) {
        if (stopRequested())
            return;
        if (m_spec.admits(current)) {
            batch.append(m_spec.format(current));
            lastAccepted = current;
            if (batch.size() >= kBatchLimit || sinceSend.hasExpired(kBatchMillis)) {
                if (!send(batch, lastAccepted))
                    return;
                sinceSend.restart();
            }
        }
        ++current;
    }
    if (!batch.isEmpty())
        send(batch, lastAccepted);
}
