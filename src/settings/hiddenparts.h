#pragma once

#include "scene/scenepart.h"

#include <QString>

#include <array>

class IniFile;

// cjstp.ini [bu_hide]: one switch per board part of HideablePartTable, true meaning hidden.
// A missing key is false.
struct HiddenParts
{
    std::array<bool, HideablePartCount> hidden{};

    static QString section() { return QStringLiteral("bu_hide"); }

    // Names outside the table are never hidden (compared without regard to case).
    bool isHidden(QStringView name) const;
    void setHidden(QStringView name, bool on);

    void load(const IniFile& ini);
    bool save(IniFile& ini) const;

    bool operator==(const HiddenParts&) const = default;
};
