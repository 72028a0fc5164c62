/*
 * Reads and writes the check-in server's settings in the ini's "checkin" section and turns them
 * into the server's options. read repairs a blank address and an out-of-range port, so whatever it
 * returns can go straight to options().
 */
#include "checkinsetup.h"

#include "data/inifile.h"

namespace {
const QString kSection = QStringLiteral("checkin");
}

CheckinSetup CheckinSetup::read(const IniFile& ini)
{
    CheckinSetup s;
    // A blank or all-space address falls back to "*", every interface.
    s.address = ini.readString(kSection, QStringLiteral("address"), s.address).trimmed();
    if (s.address.isEmpty())
        s.address = QStringLiteral("*");
    s.port = ini.readInteger(kSection, QStringLiteral("port"), s.port);
    // A port outside 1–65535, such as 0 or 70000, becomes 8080. The quint16 cast in options() then
    // never truncates, and never yields 0, which the server takes as any free port.
    if (s.port < 1 || s.port > 65535)
        s.port = 8080;
    // Any stored value other than 1, such as 2 or -1, reads as 0, the verification code.
    s.secondItem = ini.readInteger(kSection, QStringLiteral("second"), 0) == 1 ? 1 : 0;
    s.certificate = ini.readString(kSection, QStringLiteral("certificate"));
    s.key = ini.readString(kSection, QStringLiteral("key"));
    s.autostart = ini.readInteger(kSection, QStringLiteral("autostart"), 0) == 1;
    // Only an explicit 0 turns the board off; autostart, by contrast, needs exactly 1.
    s.board = ini.readInteger(kSection, QStringLiteral("board"), 1) != 0;
    return s;
}

void CheckinSetup::write(IniFile& ini) const
{
    ini.writeString(kSection, QStringLiteral("address"), address);
    ini.writeInteger(kSection, QStringLiteral("port"), port);
    ini.writeInteger(kSection, QStringLiteral("second"), secondItem);
    ini.writeString(kSection, QStringLiteral("certificate"), certificate);
    ini.writeString(kSection, QStringLiteral("key"), key);
    ini.writeInteger(kSection, QStringLiteral("autostart"), autostart ? 1 : 0);
    ini.writeInteger(kSection, QStringLiteral("board"), board ? 1 : 0);
}

CheckinOptions CheckinSetup::options(const PrivacyMask& mask) const
{
    CheckinOptions o;
    o.address = address == QLatin1String("*") ? QHostAddress(QHostAddress::Any) : QHostAddress(address);
    o.port = static_cast<quint16>(port);
    // The same mapping as read: 1 is the phone's last four digits, anything else the verification
    // code.
    o.secondItem = secondItem == 1 ? CheckinStore::SecondItem::PhoneLast4 : CheckinStore::SecondItem::VerifyCode;
    o.certificateFile = certificate;
    o.keyFile = key;
    o.mask = mask;
    return o;
}
