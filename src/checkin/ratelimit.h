#pragma once

#include <QHash>
#include <QString>
#include <deque>

// Failed attempts per key (an address, a number) over a sliding window: once `limit` failures lie
// within the last `windowMs`, the key is refused until the oldest of them leaves the window.
// Times are milliseconds of a monotonic clock, passed in.
class FailureLimiter
{
public:
    FailureLimiter(int limit, qint64 windowMs) : m_limit(limit), m_window(windowMs) {}

    bool blocked(const QString& key, qint64 now);
    void fail(const QString& key, qint64 now);
    int limit() const { return m_limit; }
    qint64 window() const { return m_window; }

private:
    void forgetOld(std::deque<qint64>& times, qint64 now) const;

    int m_limit;
    qint64 m_window;
    QHash<QString, std::deque<qint64>> m_failures;
};
