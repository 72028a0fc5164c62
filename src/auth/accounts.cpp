/*
 * Reads and writes the ur_pw column of sys_user for one account, leaving every comparison and
 * every stored value to Passwords. A successful verifyPassword also upgrades an old stored value,
 * so the first login against an old database writes the hash.
 */
#include "accounts.h"

#include "auth/passwords.h"
#include "data/datamodule.h"
#include "data/schema.h"
#include "data/statements.h"

namespace Accounts {

QString accountFromBoxText(const QString& text)
{
    const qsizetype dash = text.indexOf(QLatin1Char('-'));
    // With a dash the part before it is trimmed ("ACC - Name" gives "ACC"); without one the whole
    // text is kept untrimmed.
    const QString account = dash >= 0 ? text.left(dash).trimmed() : text;
    return Schema::firstCharacters(account, 50);
}

bool verifyPassword(TFdata& data, const QString& account, const QString& typed)
{
    const QVariant stored = data.scalar(Statements::userPassword, {account});
    if (!stored.isValid())
        return false;
    const QString storedText = stored.toString();
    if (!Passwords::verify(storedText, typed))
        return false;
    // Reached only after a match, so `typed` is the real password and its hash can replace the
    // stored value.
    if (Passwords::needsRehash(storedText))
        data.exec(QStringLiteral("update sys_user set ur_pw=? where ur_no=?"), {Passwords::hash(typed), account});
    return true;
}

bool hasEmptyPassword(TFdata& data, const QString& account)
{
    const QVariant stored = data.scalar(Statements::userPassword, {account});
    return !stored.isValid() || Passwords::verify(stored.toString(), QString());
}

void setPassword(TFdata& data, const QString& account, const QString& password)
{
    data.exec(QStringLiteral("update sys_user set ur_pw=? where ur_no=?"), {Passwords::hash(password), account});
}

} // namespace Accounts
