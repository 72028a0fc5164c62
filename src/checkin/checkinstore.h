#pragma once

#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The guests present: who checked in, by phone or at the desk, and which prizes are drawn among
// them only. Every function runs on the connection given and throws DbError.
namespace CheckinStore {

// What the guest gives beside the number to prove it is theirs.
enum class SecondItem {
    VerifyCode, // the list's verification code (pn_verify)
    PhoneLast4  // the last four digits of the list's phone number (pn_tel)
};

enum class Outcome {
    CheckedIn,  // marked present now
    AlreadyIn,  // was present already; nothing changed
    WrongPair   // no participant with that number and that second item
};

// Whether `second` matches the participant's stored item. An empty stored item matches nothing,
// so a list without codes cannot be checked in by number alone.
bool matches(SecondItem item, const QString& storedVerify, const QString& storedTel, const QString& second);

// Checks in the participant `number` of `project` when `second` matches; `time` and `device`
// are stored with the check-in.
Outcome checkIn(const QSqlDatabase& db, const QString& project, const QString& number, const QString& second,
                SecondItem item, const QString& time, const QString& device);
// Whether the pair names a participant of the project (for the "did I win?" look-up).
bool pairMatches(const QSqlDatabase& db, const QString& project, const QString& number, const QString& second,
                 SecondItem item);

// The desk's hand: marks a participant present or not.
void setPresent(const QSqlDatabase& db, const QString& project, const QString& number, bool present,
                const QString& time, const QString& device);
bool isPresent(const QSqlDatabase& db, const QString& project, const QString& number);

// Guests present who are on the list, and the size of the list.
int presentCount(const QSqlDatabase& db, const QString& project);
int listSize(const QSqlDatabase& db, const QString& project);
// The numbers of the project checked in (at any station).
QSet<QString> presentNumbers(const QSqlDatabase& db, const QString& project);
// The participants of the list not checked in, in number order.
QStringList absent(const QSqlDatabase& db, const QString& project);

// The prize levels the participant won (valid wins only), in the order drawn.
QStringList winsOf(const QSqlDatabase& db, const QString& project, const QString& number);

struct LastDraw
{
    QString level;       // the prize's level ("一等獎")
    QString caption;     // the prize's goods
    int draw = 0;        // the project's draw sequence, 0 when nothing is drawn yet
    QStringList numbers; // its valid winners, in the order drawn
};
// The project's latest recorded draw.
LastDraw lastDraw(const QSqlDatabase& db, const QString& project);

// The present-only choice of a prize, and the project's default for its new prizes.
bool isPresentOnly(const QSqlDatabase& db, const QString& project, const QString& index);
void setPresentOnly(const QSqlDatabase& db, const QString& project, const QString& index, bool presentOnly);
// The project's present-only prizes.
QStringList presentOnlyPrizes(const QSqlDatabase& db, const QString& project);
bool projectPresentOnly(const QSqlDatabase& db, const QString& project);
void setProjectPresentOnly(const QSqlDatabase& db, const QString& project, bool presentOnly);

} // namespace CheckinStore
