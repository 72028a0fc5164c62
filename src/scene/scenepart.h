#pragma once

#include <QByteArray>
#include <QLatin1String>
#include <QAnyStringView>
#include <QString>

#include <array>

// The screen parts a scene places, in the order they are written and applied: the twenty of
// every scene, then the check-in's QR code and count (files of older versions lack those two).
struct ScenePartInfo
{
    const char* name;        // the element name, matched without regard to case
    char type; // L label, I picture, P board frame, N draw area, F fade text, B button, Q check-in QR code
    int tag;                 // 1 placed on the screen, 2 placed inside the board frame `panmb`
    const char* displayName; // the part's hint (UTF-8)

    QLatin1String partName() const { return QLatin1String(name); }
    QString hint() const { return QString::fromUtf8(displayName); }
    // Which elements the part's kind has.
    bool hasCaption() const { return type == 'L' || type == 'B'; }
    bool hasTextLook() const { return type == 'L' || type == 'F'; } // placement, border, colours, effect
    bool hasFont() const { return type == 'L' || type == 'F' || type == 'B'; }
    bool isPicture() const { return type == 'I'; }
    // The draw area: the number cells' placement, border and background colours, transparency.
    bool hasCellLook() const { return type == 'N'; }
};

constexpr int ScenePartCount = 22;

inline constexpr std::array<ScenePartInfo, ScenePartCount> ScenePartTable = {{
    {"lblltyname", 'L', 1, "項目主題"},
    {"lbltitle", 'L', 1, "項目副題"},
    {"imglogo", 'I', 1, "公司LOGO"},
    {"panmb", 'P', 1, "抽獎面板"},
    {"lblltystate", 'L', 2, "獎項狀態"},
    {"lblltylevel", 'L', 2, "獎項標題"},
    {"lblltyclose", 'L', 2, "關閉面板"},
    {"lblltyjangpin", 'L', 2, "獎品名稱"},
    {"imgltypic", 'I', 2, "獎品圖片"},
    {"lblltyjianbin", 'L', 2, "抽獎嘉賓"},
    {"lblltyqinkuan", 'L', 2, "獎項情況"},
    {"lblltymsg", 'L', 2, "提示信息"},
    {"Numshow", 'N', 2, "抽獎區域"},
    {"fttltyleft", 'F', 1, "對聯左副"},
    {"fttltyright", 'F', 1, "對聯右副"},
    {"btnsas", 'B', 2, "抽獎按鈕"},
    {"lblby1", 'L', 1, "備用文字1"},
    {"lblby2", 'L', 1, "備用文字2"},
    {"imgby1", 'I', 1, "備用圖片1"},
    {"imgby2", 'I', 1, "備用圖片2"},
    {"qrcheckin", 'Q', 1, "簽到QR碼"},
    {"lblcheckin", 'L', 1, "簽到人數"},
}};

// The check-in's parts: shown on the board only while check-in is open.
constexpr int CheckinCodePart = 20;  // qrcheckin
constexpr int CheckinCountPart = 21; // lblcheckin

// The parts the display settings can hide (the keys of cjstp.ini [bu_hide]), in list order.
struct HideablePartInfo
{
    const char* name;
    const char* displayName; // UTF-8

    QLatin1String partName() const { return QLatin1String(name); }
    QString hint() const { return QString::fromUtf8(displayName); }
};

constexpr int HideablePartCount = 13;

inline constexpr std::array<HideablePartInfo, HideablePartCount> HideablePartTable = {{
    {"imgmb", "抽獎面板"},
    {"lblltystate", "獎項狀態"},
    {"lblltylevel", "獎項標題"},
    {"lblltyclose", "關閉面板"},
    {"lblltyjangpin", "獎品名稱"},
    {"imgltypic", "獎品圖片"},
    {"lblltyjianbin", "抽獎嘉賓"},
    {"lblltyqinkuan", "獎項情況"},
    {"lblltymsg", "提示信息"},
    {"btnsas", "抽獎按鈕"},
    {"fttltyleft", "對聯左副"},
    {"fttltyright", "對聯右副"},
    {"lblwinhint", "滾動中獎"},
}};

// Index into ScenePartTable of the part named `name` (any case), or -1.
int scenePartIndex(QAnyStringView name);
// Index into HideablePartTable, or -1.
int hideablePartIndex(QAnyStringView name);
