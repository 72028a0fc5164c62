#pragma once

#include "checkin/checkinserver.h"

class IniFile;

// The check-in server's settings in cjstp.ini [checkin]: the address and port it listens on
// (address "*" for every interface), the second item asked beside the number (0 the
// verification code, 1 the last four digits of the phone), the certificate and key files for
// HTTPS, whether it starts with the program, and whether the board shows its QR code and count.
struct CheckinSetup
{
    QString address = QStringLiteral("*");
    int port = 8080;
    int secondItem = 0;
    QString certificate;
    QString key;
    bool autostart = false;
    bool board = true;

    static CheckinSetup read(const IniFile& ini);
    void write(IniFile& ini) const;
    // The server's options; `mask` is how the audience's page shows winners' numbers.
    CheckinOptions options(const PrivacyMask& mask) const;
};
