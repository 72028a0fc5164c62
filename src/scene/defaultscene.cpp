/*
 * Builds the scene documents shipped with the program. SeedBuilder wraps one SceneDocument and
 * picks traditional or simplified texts and fonts from the code page. Its place sets a named
 * part's rectangle, visibility and enabled flag; label adds a caption and the common text look;
 * goldGradient adds a vertical gradient. festiveSeedScene lays out a 1024 x 768 scene and hands
 * the check-in code and count to placeCheckinParts, after every other part is set. festiveHdScene
 * lays out a 1920 x 1080 scene in one of four colour themes and places the check-in parts itself.
 * shippedScenes names four HD themes and the classic scene.
 */
#include "defaultscene.h"

#include "data/codepage.h"
#include "scene/checkinplacement.h"

#include <QRect>

namespace {

// Packs red into the low byte, green into the next and blue into bits 16–23: for example, rgb(255,
// 140, 0) is 255 + 140 × 256 = 36095.
constexpr qint32 rgb(int r, int g, int b)
{
    return r | (g << 8) | (b << 16);
}

constexpr qint32 kGold = rgb(255, 215, 0);
constexpr qint32 kPaleGold = rgb(255, 240, 160);
constexpr qint32 kOrange = rgb(255, 140, 0);
constexpr qint32 kDeepRed = rgb(120, 0, 0);
constexpr qint32 kWhite = rgb(255, 255, 255);

// These are the values stored in a part's alignment; centre is 2, the same value that the check-in
// placement writes for the count.
enum Alignment { AlignLeft = 0, AlignRight = 1, AlignCentre = 2 };
// Bit 1 of a part's font style marks bold, the bit the check-in placement also sets.
constexpr int kBold = 1;

// The two spellings of one text; SeedBuilder::text picks one.
struct Texts
{
    const char* traditional;
    const char* simplified;
};

class SeedBuilder
{
public:
    // Only the GBK code page selects simplified texts and fonts. The 1024 x 768 design size holds
    // for the classic scene, and festiveHdScene overrides it.
    explicit SeedBuilder(int codePage)
        : m_simplified(codePage == CodePage::Gbk)
    {
        m_scene.screenWidth = 1024;
        m_scene.screenHeight = 768;
    }

    QByteArray text(Texts t) const
    {
        return QByteArray(m_simplified ? t.simplified : t.traditional);
    }

    // Every placed part is enabled, hidden ones included; only visibility depends on the caller.
    ScenePart& place(const char* name, int left, int top, int width, int height, bool visible = true)
    {
        ScenePart& p = *m_scene.part(QLatin1String(name));
        p.left = left;
        p.top = top;
        p.width = width;
        p.height = height;
        p.visible = visible;
        p.enabled = true;
        return p;
    }

    // The rectangle gives the part's position and size directly, e.g. QRect(112, 14, 800, 84)
    // gives left 112, top 14, width 800 and height 84.
    ScenePart& label(const char* name, QRect r, Texts caption, int size, qint32 colour, int style = 0,
                     int alignment = AlignCentre)
    {
        ScenePart& p = place(name, r.left(), r.top(), r.width(), r.height());
        p.caption = text(caption);
        textLook(p, size, colour, style, alignment);
        return p;
    }

    void textLook(ScenePart& p, int size, qint32 colour, int style, int alignment)
    {
        // Each call resets the border, the colours, the orientation and the whole shadow, so
        // callers that want a vertical column or a different shadow must change those after this
        // call, as the title and the couplets do.
        p.alignment = alignment;
        p.layout = 1; // centre
        p.quality = 0;
        p.orientation = 0;
        p.border = 0;
        p.borderColor = SceneNoColor;
        p.backColor = SceneNoColor;
        p.transparent = true;
        font(p, size, colour, style);
        p.effect.alpha = 100;
        p.effect.shadowEnabled = true;
        p.effect.shadowAlpha = 70;
        p.effect.shadowBlur = 2;
        p.effect.shadowColor = kDeepRed;
        p.effect.shadowOffsetX = 2;
        p.effect.shadowOffsetY = 2;
    }

    void font(ScenePart& p, int size, qint32 colour, int style)
    {
        // The font family and the charset both follow the script, so a part's font always matches
        // its caption's spelling.
        p.fontName = m_simplified ? QByteArrayLiteral("Noto Serif CJK SC") : QByteArrayLiteral("Noto Serif CJK TC");
        p.fontCharset = m_simplified ? 134 : 136;
        p.fontStyle = style;
        p.fontColor = colour;
        p.fontSize = size;
    }

    // The fixed pale-gold-to-orange gradient of the classic scene; the HD scene uses its own
    // theme-coloured version.
    void goldGradient(ScenePart& p)
    {
        p.effect.gradualEnabled = true;
        p.effect.gradualStartColor = kPaleGold;
        p.effect.gradualEndColor = kOrange;
        p.effect.gradualStyle = 2; // top to bottom
    }

    SceneDocument& scene() { return m_scene; }

private:
    bool m_simplified;
    SceneDocument m_scene;
};

} // namespace

SceneDocument festiveSeedScene(int codePage)
{
    SeedBuilder b(codePage);

    // On the screen.
    ScenePart& name = b.label("lblltyname", QRect(112, 14, 800, 84), {"新春聯歡抽獎晚會", "新春联欢抽奖晚会"}, 44,
                              kGold, kBold);
    b.goldGradient(name);
    // Comes after label, whose text look set a 2-pixel shadow, so that the name alone gets a
    // deeper 4-pixel one.
    name.effect.shadowOffsetX = name.effect.shadowOffsetY = 4;
    name.effect.shadowBlur = 4;
    b.label("lbltitle", QRect(212, 98, 600, 44), {"恭喜發財　萬事如意", "恭喜发财　万事如意"}, 22, kPaleGold);

    // The logo is hidden by default but keeps its proportions and transparency for when it is
    // shown.
    ScenePart& logo = b.place("imglogo", 20, 16, 120, 80, false);
    logo.proportional = logo.stretch = logo.pictureTransparent = true;

    b.place("panmb", 162, 152, 700, 520);

    // Inside the board, counted from its top left corner.
    b.label("lblltystate", QRect(24, 16, 150, 30), {"準備抽獎", "准备抽奖"}, 12, kWhite, 0, AlignLeft);
    ScenePart& level = b.label("lblltylevel", QRect(175, 8, 350, 60), {"一等獎", "一等奖"}, 32, kGold, kBold);
    b.goldGradient(level);
    b.label("lblltyclose", QRect(660, 10, 28, 28), {"X", "X"}, 14, kWhite, kBold);
    b.label("lblltyjangpin", QRect(30, 84, 390, 36), {"獎品：", "奖品："}, 18, kPaleGold, kBold, AlignLeft);
    ScenePart& picture = b.place("imgltypic", 440, 80, 230, 160);
    picture.proportional = picture.stretch = true;
    b.label("lblltyjianbin", QRect(30, 126, 390, 32), {"抽獎嘉賓：", "抽奖嘉宾："}, 15, kPaleGold, 0, AlignLeft);
    b.label("lblltyqinkuan", QRect(30, 164, 390, 30), {"獎項情況", "奖项情况"}, 12, kWhite, 0, AlignLeft);
    b.label("lblltymsg", QRect(30, 452, 440, 30), {"按空格鍵開始抽獎", "按空格键开始抽奖"}, 13, kWhite, 0, AlignLeft);
    b.place("Numshow", 30, 256, 640, 180);
    ScenePart& button = b.place("btnsas", 520, 446, 150, 44);
    button.caption = b.text({"開始抽獎", "开始抽奖"});
    b.font(button, 16, kDeepRed, kBold);

    // Couplets down both sides.
    for (const char* side : {"fttltyleft", "fttltyright"}) {
        // Index 6 is 'l' in "fttltyleft" and 'r' in "fttltyright". The left column starts at x 44
        // and the right at 900, so it ends at 980, 44 pixels from the right edge of 1024.
        const bool left = side[6] == 'l';
        ScenePart& column = b.place(side, left ? 44 : 900, 152, 80, 520);
        // The orientation and gradient follow textLook because textLook sets orientation to 0.
        b.textLook(column, 30, kGold, kBold, AlignCentre);
        column.orientation = 1; // vertical
        b.goldGradient(column);
    }
    SceneDocument& scene = b.scene();
    // Each side gets two lines of couplet text, in the scene's spelling.
    scene.leftLines = {b.text({"一帆風順年年好", "一帆风顺年年好"}), b.text({"五湖四海皆春色", "五湖四海皆春色"})};
    scene.rightLines = {b.text({"萬事如意步步高", "万事如意步步高"}), b.text({"萬水千山盡得輝", "万水千山尽得辉"})};

    // Spare texts and pictures, hidden until someone uses them.
    ScenePart& spare1 = b.label("lblby1", QRect(112, 690, 380, 30), {"備用文字1", "备用文字1"}, 14, kPaleGold);
    ScenePart& spare2 = b.label("lblby2", QRect(532, 690, 380, 30), {"備用文字2", "备用文字2"}, 14, kPaleGold);
    spare1.visible = spare2.visible = false;
    for (const char* spare : {"imgby1", "imgby2"}) {
        // Index 5 is the digit: "imgby1" goes to x 20 and "imgby2" to 884, which ends 20 pixels
        // from the right edge of 1024.
        ScenePart& p = b.place(spare, spare[5] == '1' ? 20 : 884, 560, 120, 120, false);
        p.proportional = p.stretch = p.pictureTransparent = true;
    }
    // Runs last, so every part placed above is already visible or hidden when the check-in code
    // and count look for free room; both are requested.
    placeCheckinParts(scene, true, true, codePage == CodePage::Gbk);
    return scene;
}

namespace {

// One theme's colours for the HD scene; each member replaces one fixed colour of the classic
// scene.
struct ThemeColours
{
    qint32 title;      // the project's name: a gradient from this ...
    qint32 titleDeep;  // ... to this
    qint32 text;       // titles and texts on the board
    qint32 soft;       // the state and hint lines
    qint32 shadow;
    qint32 button;     // the start button's text
};

// RedGold leaves the switch and takes the colours after it, which are the classic scene's gold,
// orange and deep red.
ThemeColours coloursOf(SceneTheme theme)
{
    switch (theme) {
    case SceneTheme::Fireworks:
        return {rgb(255, 244, 200), rgb(255, 176, 60), rgb(255, 226, 140), kWhite, rgb(20, 10, 40), kDeepRed};
    case SceneTheme::Winter:
        return {kWhite, rgb(150, 210, 255), rgb(235, 248, 255), rgb(220, 240, 255), rgb(10, 40, 80), rgb(20, 60, 120)};
    case SceneTheme::Stage:
        return {rgb(255, 236, 170), rgb(230, 150, 40), rgb(255, 222, 130), kWhite, rgb(40, 0, 30), kDeepRed};
    case SceneTheme::RedGold:
        break;
    }
    return {kPaleGold, kOrange, kGold, kWhite, kDeepRed, kDeepRed};
}

} // namespace

SceneDocument festiveHdScene(int codePage, SceneTheme theme)
{
    SeedBuilder b(codePage);
    SceneDocument& scene = b.scene();
    // Replaces the builder's 1024 x 768, so every rectangle below is meant for a 1920 x 1080
    // design.
    scene.screenWidth = 1920;
    scene.screenHeight = 1080;
    const ThemeColours c = coloursOf(theme);
    // The offset and blur share one value, and the shadow takes the theme's colour. It must follow
    // label, because textLook sets a deep-red shadow.
    auto shade = [&](ScenePart& p, int offset) {
        p.effect.shadowColor = c.shadow;
        p.effect.shadowOffsetX = p.effect.shadowOffsetY = offset;
        p.effect.shadowBlur = offset;
    };
    // Same as goldGradient, but with the theme's title colours, so each theme colours the name,
    // the level and the couplets alike.
    auto gradient = [&](ScenePart& p) {
        p.effect.gradualEnabled = true;
        p.effect.gradualStartColor = c.title;
        p.effect.gradualEndColor = c.titleDeep;
        p.effect.gradualStyle = 2; // top to bottom
    };

    // On the screen: the titles across the top.
    ScenePart& name = b.label("lblltyname", QRect(210, 14, 1500, 112), {"新春聯歡抽獎晚會", "新春联欢抽奖晚会"}, 60,
                              c.text, kBold);
    gradient(name);
    shade(name, 5);
    ScenePart& title = b.label("lbltitle", QRect(360, 124, 1200, 60), {"恭喜發財　萬事如意", "恭喜发财　万事如意"}, 30,
                               c.text);
    shade(title, 3);
    ScenePart& logo = b.place("imglogo", 30, 24, 200, 140, false);
    logo.proportional = logo.stretch = logo.pictureTransparent = true;

    // The board takes the middle of the screen, the winners line runs under it.
    b.place("panmb", 200, 196, 1520, 800);

    // Inside the board: a header row, the number area, a footer row.
    ScenePart& state = b.label("lblltystate", QRect(40, 22, 280, 56), {"準備抽獎", "准备抽奖"}, 26, c.soft, kBold,
                               AlignLeft);
    shade(state, 2);
    ScenePart& level = b.label("lblltylevel", QRect(330, 6, 860, 88), {"一等獎", "一等奖"}, 48, c.text, kBold);
    gradient(level);
    shade(level, 4);
    // The close mark sits near the board's right end, 1462 + 44 = 1506 within a board 1520 wide.
    b.label("lblltyclose", QRect(1462, 14, 44, 44), {"X", "X"}, 18, c.soft, kBold);
    ScenePart& goods = b.label("lblltyjangpin", QRect(40, 96, 860, 50), {"獎品：", "奖品："}, 26, c.text, kBold,
                               AlignLeft);
    shade(goods, 2);
    ScenePart& picture = b.place("imgltypic", 1290, 8, 160, 136);
    picture.proportional = picture.stretch = true;
    ScenePart& guests = b.label("lblltyjianbin", QRect(900, 96, 380, 50), {"抽獎嘉賓：", "抽奖嘉宾："}, 24, c.text, 0,
                                AlignRight);
    shade(guests, 2);
    // The number area leaves the board's right side to the check-in's code.
    b.place("Numshow", 30, 152, 1080, 552);
    ScenePart& count = b.label("lblltyqinkuan", QRect(40, 712, 1000, 40), {"獎項情況", "奖项情况"}, 24, c.soft, 0,
                               AlignLeft);
    shade(count, 2);
    ScenePart& hint = b.label("lblltymsg", QRect(40, 752, 1000, 42), {"按空格鍵開始抽獎", "按空格键开始抽奖"}, 24,
                              c.soft, 0, AlignLeft);
    shade(hint, 2);
    ScenePart& button = b.place("btnsas", 1210, 716, 280, 72);
    button.caption = b.text({"開始抽獎", "开始抽奖"});
    b.font(button, 26, c.button, kBold);

    // Couplets down both sides of the board.
    for (const char* side : {"fttltyleft", "fttltyright"}) {
        const bool left = side[6] == 'l';
        ScenePart& column = b.place(side, left ? 50 : 1750, 210, 120, 780);
        b.textLook(column, 46, c.text, kBold, AlignCentre);
        column.orientation = 1; // vertical
        gradient(column);
        shade(column, 3);
    }
    scene.leftLines = {b.text({"一帆風順年年好", "一帆风顺年年好"}), b.text({"五湖四海皆春色", "五湖四海皆春色"})};
    scene.rightLines = {b.text({"萬事如意步步高", "万事如意步步高"}), b.text({"萬水千山盡得輝", "万水千山尽得辉"})};

    // Spare texts and pictures, hidden until someone uses them.
    ScenePart& spare1 = b.label("lblby1", QRect(210, 1004, 700, 44), {"備用文字1", "备用文字1"}, 22, c.text);
    ScenePart& spare2 = b.label("lblby2", QRect(1010, 1004, 700, 44), {"備用文字2", "备用文字2"}, 22, c.text);
    spare1.visible = spare2.visible = false;
    for (const char* spare : {"imgby1", "imgby2"}) {
        ScenePart& p = b.place(spare, spare[5] == '1' ? 30 : 1690, 840, 200, 200, false);
        p.proportional = p.stretch = p.pictureTransparent = true;
    }

    // While check-in is open: the code beside the number area, large enough to scan from the
    // hall, and the count under it, readable from the back (about 3.5 % of the height).
    b.place("qrcheckin", 1320, 348, 380, 380);
    ScenePart& present = b.label("lblcheckin", QRect(1316, 736, 396, 64), {"已簽到 1,234 / 3,000", "已签到 1,234 / 3,000"},
                                 27, c.text, kBold);
    shade(present, 2);
    return scene;
}

QList<ShippedScene> shippedScenes(int codePage)
{
    // Each entry builds a new scene for the code page; the one named "default" is the HD scene in
    // red and gold, and "classic1024" is the seed scene.
    return {{"default", festiveHdScene(codePage, SceneTheme::RedGold)},
            {"hd_fireworks", festiveHdScene(codePage, SceneTheme::Fireworks)},
            {"hd_winter", festiveHdScene(codePage, SceneTheme::Winter)},
            {"hd_stage", festiveHdScene(codePage, SceneTheme::Stage)},
            {"classic1024", festiveSeedScene(codePage)}};
}
