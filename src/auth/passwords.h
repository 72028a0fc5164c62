#pragma once

#include <QString>

// Passwords are stored as salted Argon2id hashes, never as typed.
namespace Passwords {

// The stored form of a password.
QString hash(const QString& password);
// True when `stored` is a hash this module made.
bool isHash(const QString& stored);
// Checks a typed password against the stored value. A stored value that is not a hash is a
// password from an older database, kept as typed: it matches when equal, and the caller then
// stores the hash (needsRehash tells it to).
bool verify(const QString& stored, const QString& typed);
bool needsRehash(const QString& stored);

} // namespace Passwords
