#pragma once

#include <QString>

class TFdata;

// Operator accounts: the one place passwords are checked.
namespace Accounts {

inline const QString Admin = QStringLiteral("ADMIN");

// The account named by the login's account box: the text before its first '-' (trimmed) when
// it holds one ("ACC--Name" is "ACC"), else the whole text; at most 50 characters.
QString accountFromBoxText(const QString& text);

// Checks the typed password of an account. A password still stored as typed by an older
// version is accepted once and replaced by its hash. Throws DbError on database failure.
bool verifyPassword(TFdata& data, const QString& account, const QString& typed);

// True when the account's password is empty (or the account is unknown): nothing it guards is
// guarded. Throws DbError.
bool hasEmptyPassword(TFdata& data, const QString& account);

// Stores a new password for the account. Throws DbError.
void setPassword(TFdata& data, const QString& account, const QString& password);

} // namespace Accounts
