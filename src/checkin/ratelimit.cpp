#include "ratelimit.h"

namespace {
// Beyond this many keys, those with no failure left in the window are dropped, so a flood of
// addresses or numbers cannot grow the table without end.
constexpr qsizetype kPruneAbove = 20000;
}

void FailureLimiter::forgetOld(std::deque<qint64>& times, qint64 now) const
{
    while (!times.empty() && now - times.front() >= m_window)
        times.pop_front();
}

bool FailureLimiter::blocked(const QString& key, qint64 now)
{
    auto it = m_failures.find(key);
    if (it == m_failures.end())
        return false;
    forgetOld(*it, now);
    return static_cast<int>(it->size()) >= m_limit;
}

void FailureLimiter::fail(const QString& key, qint64 now)
{
    if (m_failures.size() > kPruneAbove) {
        for (auto it = m_failures.begin(); it != m_failures.end();) {
            forgetOld(*it, now);
            it = it->empty() ? m_failures.erase(it) : std::next(it);
        }
    }
    std::deque<qint64>& times = m_failures[key];
    forgetOld(times, now);
    times.push_back(now);
    // Only the last `limit` matter for the decision.
    while (static_cast<int>(times.size()) > m_limit)
        times.pop_front();
}
