// The four pages of the setup dialog and their controls. Object names are the ones the language
// packs know the controls by.
#include "setupdialog.h"

#include "colourlist.h"
#include "data/datamodule.h"
#include "data/dberror.h"
#include "prompt/prompter.h"
#include "settings/privacymask.h"
#include "settings/settingranges.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace R = SettingRanges;

namespace {

// A number to show the masks on: the current project's first, or a made-up one.
QString sampleNumber(TFdata& data)
{
    // A DbError thrown by the query is caught below, so building the speed page never fails
    // because of the data. Only the current project's cj_person rows count, and the smallest
    // pn_num among them is taken.
    try {
        const QString first = data.scalar(QStringLiteral("select min(pn_num) from cj_person where pn_file=?"),
                                          {data.currentProject}).toString().trimmed();
        // The result is trimmed first, so a number made only of spaces counts as empty. A project
        // with no people gives a null minimum, whose string is also empty, and falls through to
        // the made-up number.
        if (!first.isEmpty())
            return first;
    } catch (const DbError&) {
        // The dialog edits settings, not data: the made-up number does.
    }
    // This is reached both when no number was found and when the query threw. Only the mask
    // previews show it.
    return QStringLiteral("A0123456");
}

QString utf8(const char* text)
{
    // Captions and titles are UTF-8 literals in this source, so they go through fromUtf8. Object
    // names are plain ASCII and use QLatin1String instead.
    return QString::fromUtf8(text);
}

// A caption of a page: named after the control it describes, so that a pack can translate it.
QLabel* caption(QWidget* parent, const QString& name, const char* text)
{
    // The label is parented to the given widget, so Qt deletes it with that widget. The object
    // name passed in is what a pack looks the caption up by.
    auto* label = new QLabel(utf8(text), parent);
    label->setObjectName(name);
    return label;
}

QGroupBox* group(QWidget* parent, const char* name, const char* title)
{
    // The title is converted from UTF-8 like the captions, and the box takes the given object
    // name.
    auto* box = new QGroupBox(utf8(title), parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

} // namespace

// Every control helper parents its widget to the dialog. Adding it to a page's layout later
// reparents it into that page.
QSpinBox* TFsetup::spin(const char* name, int low, int high, int initial)
{
    auto* box = new QSpinBox(this);
    box->setObjectName(QLatin1String(name));
    // The range must be set before the value. QSpinBox starts at 0–99, so setting an initial of
    // 500 first would clamp it to 99 before the real range arrived.
    box->setRange(low, high);
    box->setValue(initial);
    box->setMinimumWidth(80);
    return box;
}

QSpinBox* TFsetup::spin(const char* name, const SettingRange& range)
{
    // The box's range and starting value come from the SettingRanges entry, so these starting
    // values are what a spin box shows until something else sets it.
    return spin(name, range.low, range.high, range.initial);
}

QCheckBox* TFsetup::check(const char* name, const char* text, bool checked)
{
    auto* box = new QCheckBox(utf8(text), this);
    box->setObjectName(QLatin1String(name));
    // The checked state given here is only what the box shows before any values are filled in.
    box->setChecked(checked);
    return box;
}

QLineEdit* TFsetup::edit(const char* name, const char* text, int maxLength)
{
    auto* box = new QLineEdit(utf8(text), this);
    box->setObjectName(QLatin1String(name));
    // The default limit of 32767 equals QLineEdit's own, so callers that pass nothing get no extra
    // limit. A shorter limit truncates longer starting text, while "*" with a limit of 1 is kept
    // whole.
    box->setMaxLength(maxLength);
    return box;
}

ColourList* TFsetup::colourList(const char* name)
{
    auto* list = new ColourList(this);
    list->setObjectName(QLatin1String(name));
    // Colour picking goes through the prompter. The lambda captures this, which holds because the
    // list is a child of the dialog and is deleted with it.
    list->setChooser([this](const QColor& initial) { return m_prompter.colour(initial); });
    return list;
}

QPushButton* TFsetup::button(const char* name, const char* text)
{
    auto* b = new QPushButton(utf8(text), this);
    b->setObjectName(QLatin1String(name));
    // With autoDefault off, a button does not become the default when it gets focus. Enter then
    // always goes to OK, which alone is made default.
    b->setAutoDefault(false);
    return b;
}

// Every page builder assigns member pointers and connects signals. All of them stay null until
// this has run, so nothing may read them before it.
void TFsetup::FormCreate()
{
    setObjectName(QStringLiteral("Fsetup"));
    setWindowTitle(QStringLiteral("參數設置"));
    // This removes the "?" help button from the title bar.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* layout = new QVBoxLayout(this);
    // SetFixedSize ties the dialog's size to the layout's size hint, so the operator cannot resize
    // it.
    layout->setSizeConstraint(QLayout::SetFixedSize); // a fixed dialog border
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pct"));
    // Each page gets its object name before it is added, and its tab title is converted from
    // UTF-8.
    const auto addPage = [this](QWidget* page, const char* name, const char* title) {
        page->setObjectName(QLatin1String(name));
        m_pages->addTab(page, utf8(title));
    };
    addPage(createSpeedPage(), "cts1", "基本參數(B)");
    addPage(createDisplayPage(), "cts2", "顯示參數(&P)");
    addPage(createNoticePage(), "cts3", "中獎通告(&W)");
    addPage(createSoundPage(), "cts4", "聲音設置(&D)");
    // The dialog always opens on the speed page.
    m_pages->setCurrentIndex(0);
    layout->addWidget(m_pages);

    // The bottom panel holds the buttons; the dialog can be dragged by it.
    m_bottom = new QWidget(this);
    m_bottom->setObjectName(QStringLiteral("panbottom"));
    // The dialog filters the bottom panel's events, so its eventFilter sees the mouse presses and
    // moves that dragging by the panel needs.
    m_bottom->installEventFilter(this);
    auto* bottom = new QHBoxLayout(m_bottom);
    bottom->addStretch();
    QPushButton* ok = button("btnok", "確定(&S)");
    ok->setDefault(true);
    QPushButton* cancel = button("btnsave", "取消(&C)");
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    layout->addWidget(m_bottom);
    // OK goes to btnokClick, which decides whether the dialog closes. Cancel goes straight to
    // reject with no save step between.
    connect(ok, &QPushButton::clicked, this, &TFsetup::btnokClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget* TFsetup::createSpeedPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);

    QGroupBox* speeds = group(page, "gbspeed", "速度選項");
    auto* sg = new QGridLayout(speeds);
    m_speed_number = spin("speed_number", R::speed_number);
    m_speed_win_open = check("speed_win_open", "2.中獎信息，滾動時間", true);
    m_speed_win = spin("speed_win", R::speed_win);
    m_speed_notice = spin("speed_notice", R::speed_notice);
    m_speed_auto_open = check("speed_auto_open", "4.自動抽獎，抽取時間", false);
    m_speed_auto = spin("speed_auto", R::speed_auto);
    m_speed_dlfade = spin("speed_dlfade", R::speed_dlfade);
    m_speed_dlline = spin("speed_dlline", R::speed_dlline);
    // Each speed row puts a head in column 0, a spin box in column 1 and a unit caption in column
    // 2. Rows 1, 3, 5 and 6 have plain captions as heads. Rows 2 and 4 use check boxes, so that
    // their times can be switched on or off.
    const auto row = [&](int r, QWidget* head, QSpinBox* box, const char* unitName, const char* unit) {
        sg->addWidget(head, r, 0);
        sg->addWidget(box, r, 1);
        sg->addWidget(caption(speeds, QLatin1String(unitName), unit), r, 2);
    };
    row(0, caption(speeds, QStringLiteral("lblspeed_number"), "1.抽獎號碼，轉動速度"), m_speed_number, "lblspeed_number_unit",
        "毫秒");
    row(1, m_speed_win_open, m_speed_win, "lblspeed_win_unit", "毫秒");
    row(2, caption(speeds, QStringLiteral("lblspeed_notice"), "3.通告顯示，滾動時間"), m_speed_notice,
        "lblspeed_notice_unit", "毫秒");
    row(3, m_speed_auto_open, m_speed_auto, "lblspeed_auto_unit", "秒");
    row(4, caption(speeds, QStringLiteral("lblspeed_dlfade"), "5.對聯切換，延遲時間"), m_speed_dlfade,
        "lblspeed_dlfade_unit", "毫秒");
    row(5, caption(speeds, QStringLiteral("lblspeed_dlline"), "6.對聯內容，更換時間"), m_speed_dlline,
        "lblspeed_dlline_unit", "分鍾");
    // Stretching the empty fourth column keeps the three used columns packed to the left.
    sg->setColumnStretch(3, 1);
    layout->addWidget(speeds);

    // The start/stop key: which keys (presenter remotes send Page Down), and how long a draw
    // rolls and its winners stay before the next press counts.
    QGroupBox* keys = group(page, "gbsas", "開始/停止鍵");
    auto* kg = new QGridLayout(keys);
    m_sas_space = check("sas_space", "空白鍵", true);
    m_sas_pagedown = check("sas_pagedown", "Page Down（簡報遙控器）", false);
    m_sas_enter = check("sas_enter", "Enter", false);
    m_sas_roll = spin("sas_roll", R::sas_roll);
    m_sas_show = spin("sas_show", R::sas_show);
    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(m_sas_space);
    keyRow->addWidget(m_sas_pagedown);
    keyRow->addWidget(m_sas_enter);
    keyRow->addStretch();
    // The three key check boxes share one row that spans the grid's first three columns.
    kg->addLayout(keyRow, 0, 0, 1, 3);
    kg->addWidget(caption(keys, QStringLiteral("lblsas_roll"), "抽獎至少轉動"), 1, 0);
    kg->addWidget(m_sas_roll, 1, 1);
    kg->addWidget(caption(keys, QStringLiteral("lblsas_roll_unit"), "毫秒後才能停止"), 1, 2);
    kg->addWidget(caption(keys, QStringLiteral("lblsas_show"), "中獎號碼至少顯示"), 2, 0);
    kg->addWidget(m_sas_show, 2, 1);
    kg->addWidget(caption(keys, QStringLiteral("lblsas_show_unit"), "毫秒後才能繼續"), 2, 2);
    kg->setColumnStretch(3, 1);
    layout->addWidget(keys);

    QGroupBox* privacy = group(page, "gbnumber", "號碼隱私");
    auto* pg = new QGridLayout(privacy);
    // The replacement character is limited to one character and starts as "*".
    m_num_replace_value = edit("num_replace_value", "*", 1);
    m_num_replace_value->setMaximumWidth(40);
    pg->addWidget(caption(privacy, QStringLiteral("lblnum_replace_value"), "號碼隱私,替換字符"), 0, 0, 1, 2);
    pg->addWidget(m_num_replace_value, 0, 2);
    // Each row shows what it does to a number of the current project (or a sample one).
    const QString sample = sampleNumber(m_data);
    // Each mask row fills columns 0–6: check box, "from" caption, start, "to" caption, count,
    // unit, then a live preview label.
    const auto maskRow = [&](int r, QCheckBox* open, QSpinBox* start, QSpinBox* sum, const char* prefix) {
        const QString p = QLatin1String(prefix);
        pg->addWidget(open, r, 0);
        pg->addWidget(caption(privacy, QStringLiteral("lbl") + p + QStringLiteral("_from"), "從第"), r, 1);
        pg->addWidget(start, r, 2);
        pg->addWidget(caption(privacy, QStringLiteral("lbl") + p + QStringLiteral("_to"), "位開始替換,共替換"), r, 3);
        pg->addWidget(sum, r, 4);
        pg->addWidget(caption(privacy, QStringLiteral("lbl") + p + QStringLiteral("_unit"), "位"), r, 5);
        auto* preview = new QLabel(privacy);
        preview->setObjectName(QStringLiteral("lbl") + p + QStringLiteral("_preview"));
        preview->setProperty("localise", false);
        pg->addWidget(preview, r, 6);
        // The lambda captures the widget pointers and a copy of the sample, so it stays valid
        // after maskRow returns. The preview is the connection context, so the connections end
        // when the preview is deleted.
        const auto show = [this, preview, open, start, sum, sample] {
            // The mask text is left empty here and filled on the next line.
            PrivacyMask mask{open->isChecked(), start->value(), sum->value(), {}};
            // The mask text is the replacement box's text repeated count times: "*" with a count
            // of 3 gives "***". A count of 0, or an empty replacement box, gives an empty text.
            mask.text = sum->value() > 0 ? m_num_replace_value->text().repeated(sum->value()) : QString();
            // The preview is catalogue entry 0464, formatted with the sample and its masked form
            // as the two arguments.
            preview->setText(m_data.CatalogueFormat(QStringLiteral("0464"), {sample, mask.apply(sample)}));
            // A mask that is off still shows its text, but greyed out.
            preview->setEnabled(open->isChecked());
        };
        connect(open, &QCheckBox::toggled, preview, show);
        connect(start, &QSpinBox::valueChanged, preview, show);
        connect(sum, &QSpinBox::valueChanged, preview, show);
        // All three rows connect to the one replacement box, so editing it refreshes every
        // preview.
        connect(m_num_replace_value, &QLineEdit::textChanged, preview, show);
        // The first call runs at once, while the controls still hold their range starting values.
        show();
    };
    m_num_privacy_open = check("num_privacy_open", "抽獎號碼", false);
    m_num_privacy_start = spin("num_privacy_start", R::num_privacy_start);
    m_num_privacy_sum = spin("num_privacy_sum", R::num_privacy_sum);
    m_num_lottery_open = check("num_lottery_open", "中獎號碼", false);
    m_num_lottery_start = spin("num_lottery_start", R::num_lottery_start);
    m_num_lottery_sum = spin("num_lottery_sum", R::num_lottery_sum);
    m_num_result_open = check("num_result_open", "中獎通告", false);
    m_num_result_start = spin("num_result_start", R::num_result_start);
    m_num_result_sum = spin("num_result_sum", R::num_result_sum);
    // Mask rows start at 1 because row 0 holds the replacement character.
    maskRow(1, m_num_privacy_open, m_num_privacy_start, m_num_privacy_sum, "num_privacy");
    maskRow(2, m_num_lottery_open, m_num_lottery_start, m_num_lottery_sum, "num_lottery");
    maskRow(3, m_num_result_open, m_num_result_start, m_num_result_sum, "num_result");
    pg->setColumnStretch(7, 1);
    layout->addWidget(privacy);
    layout->addStretch();
    return page;
}

QWidget* TFsetup::createDisplayPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QHBoxLayout(page);

    QGroupBox* area = group(page, "gbarea", "抽獎區域");
    auto* ag = new QGridLayout(area);
    m_area_max = spin("area_max", R::area_max);
    ag->addWidget(caption(area, QStringLiteral("lblarea_max"), "1.抽獎個數,超過時顯采用最大化"), 0, 0);
    ag->addWidget(m_area_max, 0, 1);
    m_area_jpn = check("area_jpn", "2.最大化區域時,隱藏獎品名稱", true);
    m_area_jpi = check("area_jpi", "3.最大化區域時,隱藏獎品圖片", true);
    m_area_jb = check("area_jb", "4.最大化區域時,隱藏抽獎嘉賓", true);
    m_area_picnum = check("area_picnum", "5.照片抽取模式,抽獎顯示號碼", true);
    m_area_picwin = check("area_picwin", "6.照片抽取模式,中獎顯示號碼", true);
    // r counts grid rows. The five check boxes take rows 1–5, leaving r at 6. From there the
    // layout goes: level-mode caption 6 and combo 7, guest-prefix caption 8 and edit 9, fit 10,
    // card 11, reveal 12, and the stretch row 13.
    int r = 1;
    for (QCheckBox* box : {m_area_jpn, m_area_jpi, m_area_jb, m_area_picnum, m_area_picwin})
        ag->addWidget(box, r++, 0, 1, 2);
    m_area_lvmode = new QComboBox(this);
    m_area_lvmode->setObjectName(QStringLiteral("area_lvmode"));
    // The first level-mode entry is empty. The other three follow in a fixed order: a literal and
    // two catalogue texts.
    m_area_lvmode->addItem(QString());
    m_area_lvmode->addItem(QStringLiteral("(%D/%D)"));
    m_area_lvmode->addItem(m_data.CatalogueText(QStringLiteral("0136")));
    m_area_lvmode->addItem(m_data.CatalogueText(QStringLiteral("0137")));
    ag->addWidget(caption(area, QStringLiteral("lblarea_lvmode"), "7.獎項標題,附加內容"), r, 0);
    ag->addWidget(m_area_lvmode, ++r, 0, 1, 2);
    // Slot 8 of m_words, the guest prefix, sits here in the area box, unlike slots 0–7 in the
    // content box. Its length is capped by GuestPrefixLength.
    m_words[8] = edit("value_edt_jianbin", "", DisplaySettings::Words::GuestPrefixLength);
    ag->addWidget(caption(area, QStringLiteral("lblvalue_edt_jianbin"), "8.抽獎嘉賓,前綴用詞"), ++r, 0);
    ag->addWidget(m_words[8], ++r, 0, 1, 2);
    m_area_fit = check("area_fit", "9.號碼依人數自動放到最大", true);
    m_area_card = check("area_card", "10.抽獎前後,獎項放大顯示於抽獎區域", true);
    ag->addWidget(m_area_fit, ++r, 0, 1, 2);
    ag->addWidget(m_area_card, ++r, 0, 1, 2);
    m_area_reveal = new QComboBox(this);
    m_area_reveal->setObjectName(QStringLiteral("area_reveal"));
    m_area_reveal->addItem(QStringLiteral("無"));
    m_area_reveal->addItem(QStringLiteral("依序定格"));
    ag->addWidget(caption(area, QStringLiteral("lblarea_reveal"), "11.中獎揭曉動畫"), ++r, 0);
    // The reveal combo shares the caption's row, in column 1, which is why r is not advanced here.
    ag->addWidget(m_area_reveal, r, 1);
    // The stretch row below the last control pushes the area box's contents to the top.
    ag->setRowStretch(++r, 1);
    layout->addWidget(area);

    QGroupBox* content = group(page, "gbvalue", "內容信息");
    auto* cg = new QGridLayout(content);
    struct Word
    {
        const char* name;
        const char* label;
        const char* initial;
    };
    const Word words[] = {
        {"value_edt_prefix", "1.統計信息,前綴用詞", "名額共:"}, {"value_edt_unit", "2.統計信息,單位用詞", "名"},
        {"value_edt_ok", "3.統計信息,已抽用詞", "已抽取"},      {"value_edt_remain", "4.統計信息,還有用詞", "還有"},
        {"value_edt_gongxi", "5.中獎滾動,前綴用詞", ",恭喜"},   {"value_edt_jiangpin", "6.獎品信息,前綴用詞", "獎品:"},
        {"value_edt_notelty", "7.提示信息,抽獎用詞", "抽獎"},    {"value_edt_notewin", "8.提示信息,中獎用詞", "中獎"},
    };
    // The loop fills m_words[0..7] in table order, since slot 8 is already set. The edits keep the
    // default length limit.
    for (int i = 0; i < 8; ++i) {
        m_words[static_cast<std::size_t>(i)] = edit(words[i].name, words[i].initial);
        cg->addWidget(caption(content, QStringLiteral("lbl") + QLatin1String(words[i].name), words[i].label), i, 0);
        cg->addWidget(m_words[static_cast<std::size_t>(i)], i, 1);
    }
    // Row 8 takes the spare height, so the eight word rows stay at the top.
    cg->setRowStretch(8, 1);
    layout->addWidget(content);
    return page;
}

void TFsetup::createFontControls(NoticeFont which, const char* prefix, QWidget* page, QGridLayout* grid, int row,
                                 int column)
{
    // Control names are built from the prefix. For example, "win_note" gives win_note_size,
    // win_note_color, win_note_font, win_note_eft and the caption win_note_sizelbl.
    const QByteArray p(prefix);
    // The NoticeFont values 0–2 index m_fonts. at() throws on any other value.
    FontControls& c = m_fonts.at(which);
    c.size = spin((p + "_size").constData(), R::noticeFontSize);
    c.colour = colourList((p + "_color").constData());
    QPushButton* fontButton = button((p + "_font").constData(), "字體");
    QPushButton* effectButton = button((p + "_eft").constData(), "特效字體");
    grid->addWidget(caption(page, QString::fromLatin1(p + "_sizelbl"), "大小"), row, column);
    grid->addWidget(c.size, row, column + 1);
    grid->addWidget(c.colour, row, column + 2);
    grid->addWidget(fontButton, row, column + 3);
    grid->addWidget(effectButton, row, column + 4);
    // Each button lambda carries its own font, so one handler pair serves all three rows.
    connect(fontButton, &QPushButton::clicked, this, [this, which] { fontClick(which); });
    connect(effectButton, &QPushButton::clicked, this, [this, which] { effectClick(which); });
    // Size and colour changes are written at once into the FontSetting that font(which) returns.
    // This keeps the dialog's kept fonts in step with the controls as the operator edits them.
    connect(c.size, &QSpinBox::valueChanged, this, [this, which](int size) { font(which).size = size; });
    connect(c.colour, &ColourList::colourChosen, this, [this, which](int colour) { font(which).color = colour; });
}

QWidget* TFsetup::createNoticePage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);

    QGroupBox* title = group(page, "gbtitle", "標題內容");
    auto* tg = new QGridLayout(title);
    m_win_note_title = edit("win_note_title", "中獎通告");
    tg->addWidget(caption(title, QStringLiteral("lblwin_note_title"), "1.通告標題:"), 0, 0);
    tg->addWidget(m_win_note_title, 0, 1, 1, 3);
    // Each title-box row puts its content in columns 0–3 and its five font controls from column 4
    // onwards.
    createFontControls(TitleFont, "win_note", title, tg, 0, 4);

    m_win_lvl_lv = check("win_lvl_lv", "獎項等級", true);
    m_win_lvl_qty = check("win_lvl_qty", "獎品數量", true);
    m_win_lvl_jp = check("win_lvl_jp", "獎品名稱", false);
    tg->addWidget(caption(title, QStringLiteral("lblwin_lvl"), "2.獎項名稱:"), 1, 0);
    tg->addWidget(m_win_lvl_lv, 1, 1);
    tg->addWidget(m_win_lvl_qty, 1, 2);
    tg->addWidget(m_win_lvl_jp, 1, 3);
    createFontControls(LevelFont, "win_lvl", title, tg, 1, 4);

    auto* numbers = new QHBoxLayout;
    m_win_num_qty = spin("win_num_qty", R::num_qty);
    m_win_num_prefix = new QComboBox(this);
    m_win_num_prefix->setObjectName(QStringLiteral("win_num_prefix"));
    // The prefix combo starts with an empty entry, followed by two catalogue texts.
    m_win_num_prefix->addItem(QString());
    m_win_num_prefix->addItem(m_data.CatalogueText(QStringLiteral("0141")));
    m_win_num_prefix->addItem(m_data.CatalogueText(QStringLiteral("0142")));
    numbers->addWidget(caption(title, QStringLiteral("lblwin_num_qty"), "每行個數:"));
    numbers->addWidget(m_win_num_qty);
    numbers->addWidget(caption(title, QStringLiteral("lblwin_num_prefix"), "前綴:"));
    // The prefix combo takes the row's spare width.
    numbers->addWidget(m_win_num_prefix, 1);
    tg->addWidget(caption(title, QStringLiteral("lblwin_num"), "3.中獎號碼:"), 2, 0);
    // The number row spans columns 1–3, like the title edit above it.
    tg->addLayout(numbers, 2, 1, 1, 3);
    createFontControls(NumberFont, "win_num", title, tg, 2, 4);
    layout->addWidget(title);

    QGroupBox* show = group(page, "gbshow", "顯示設置");
    auto* sg = new QGridLayout(show);
    m_win_bg_level = colourList("win_bg_level");
    m_win_bg_nums = colourList("win_bg_nums");
    m_win_bg_numd = colourList("win_bg_numd");
    m_win_bg_trant = check("win_bg_trant", "背景透明:", false);
    sg->addWidget(caption(show, QStringLiteral("lblwin_bg"), "1.背景顏色:"), 0, 0);
    sg->addWidget(caption(show, QStringLiteral("lblwin_bg_level"), "獎項顏色:"), 0, 1);
    sg->addWidget(m_win_bg_level, 0, 2);
    sg->addWidget(caption(show, QStringLiteral("lblwin_bg_nums"), "號碼單色:"), 0, 3);
    sg->addWidget(m_win_bg_nums, 0, 4);
    sg->addWidget(caption(show, QStringLiteral("lblwin_bg_numd"), "號碼雙色:"), 0, 5);
    sg->addWidget(m_win_bg_numd, 0, 6);
    sg->addWidget(m_win_bg_trant, 0, 7);

    m_win_height_note = spin("win_height_note", R::height_note);
    m_win_height_level = spin("win_height_level", R::height_level);
    m_win_height_num = spin("win_height_num", R::height_num);
    m_win_height_img = spin("win_height_img", R::height_img);
    sg->addWidget(caption(show, QStringLiteral("lblwin_height"), "2.行高設置:"), 1, 0);
    sg->addWidget(caption(show, QStringLiteral("lblwin_height_note"), "通告高度:"), 1, 1);
    sg->addWidget(m_win_height_note, 1, 2);
    sg->addWidget(caption(show, QStringLiteral("lblwin_height_level"), "獎項高度:"), 1, 3);
    sg->addWidget(m_win_height_level, 1, 4);
    sg->addWidget(caption(show, QStringLiteral("lblwin_height_num"), "號碼高度:"), 1, 5);
    sg->addWidget(m_win_height_num, 1, 6);
    sg->addWidget(caption(show, QStringLiteral("lblwin_height_img"), "圖片高度:"), 1, 7);
    sg->addWidget(m_win_height_img, 1, 8);

    m_win_time1 = new QRadioButton(QStringLiteral("循環顯示"), this);
    m_win_time1->setObjectName(QStringLiteral("win_time1"));
    m_win_time1->setChecked(true);
    m_win_time2 = new QRadioButton(QStringLiteral("循環一次"), this);
    m_win_time2->setObjectName(QStringLiteral("win_time2"));
    // A QButtonGroup is exclusive by default, so checking one radio button unchecks the other. It
    // is parented to the dialog, so it lives as long as the buttons do.
    auto* times = new QButtonGroup(this);
    times->addButton(m_win_time1);
    times->addButton(m_win_time2);
    m_win_gauge = spin("win_gauge", R::win_gauge);
    m_win_distance = spin("win_distance", R::win_distance);
    sg->addWidget(caption(show, QStringLiteral("lblwin_time"), "3.顯示次數:"), 2, 0);
    sg->addWidget(m_win_time1, 2, 1, 1, 2);
    sg->addWidget(m_win_time2, 2, 3, 1, 2);
    sg->addWidget(caption(show, QStringLiteral("lblwin_gauge"), "顯示邊距:"), 3, 1);
    sg->addWidget(m_win_gauge, 3, 2);
    sg->addWidget(caption(show, QStringLiteral("lblwin_distance"), "號碼距離:"), 3, 3);
    sg->addWidget(m_win_distance, 3, 4);

    m_win_mode = new QComboBox(this);
    m_win_mode->setObjectName(QStringLiteral("win_mode"));
    // The three display modes are catalogue texts in a fixed order, and the first is selected
    // until values are filled in.
    for (const char* code : {"0138", "0139", "0140"})
        m_win_mode->addItem(m_data.CatalogueText(QLatin1String(code)));
    m_win_mode->setCurrentIndex(0);
    sg->addWidget(caption(show, QStringLiteral("lblwin_mode"), "4.顯示方式:"), 4, 0);
    sg->addWidget(m_win_mode, 4, 1, 1, 4);
    layout->addWidget(show);
    layout->addStretch();
    return page;
}

QWidget* TFsetup::createSoundPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* box = group(page, "gbsound", "聲音設置");
    auto* grid = new QGridLayout(box);
    struct Row
    {
        const char* label;
        const char* list;
        const char* path;
        const char* select;
        const char* test;
        const char* stop; // none for the winning sound
    };
    // The rows are listed in SoundRow order, so casting the loop index to SoundRow picks the
    // matching controls. The button names are used as they stand.
    const Row rows[] = {
        {"1.軟件背景聲音:", "sound_cbbbg", "sound_edt_bg", "btn3select", "btn3test", "btn3stop"},
        {"2.抽獎過程聲音:", "sound_cbbpdr", "sound_edt_pdr", "btn1select", "btn1test", "btn1stop"},
        {"3.通告背景聲音:", "sound_cbbnt", "sound_edt_nt", "btn4select", "btn4test", "btn4stop"},
        {"4.中獎顯示聲音:", "sound_cbbwin", "sound_edt_win", "btn2select", "btn2test", nullptr},
    };
    for (int i = 0; i < 4; ++i) {
        const Row& r = rows[i];
        const auto row = static_cast<SoundRow>(i);
        SoundControls& c = m_sounds.at(row);
        // Only the winning sound is marked as a wave, and it is also the only row with no stop
        // button.
        c.wave = row == WinningSound;
        c.list = new QComboBox(this);
        c.list->setObjectName(QLatin1String(r.list));
        c.list->setMinimumWidth(140);
        c.path = new QLineEdit(this);
        c.path->setObjectName(QLatin1String(r.path));
        // The path box is read-only. It changes only through the list or the select button.
        c.path->setReadOnly(true);
        c.path->setMinimumWidth(260);
        QPushButton* select = button(r.select, "其他");
        QPushButton* test = button(r.test, "測試");
        grid->addWidget(caption(box, QStringLiteral("lbl") + QLatin1String(r.list), r.label), i, 0);
        grid->addWidget(c.list, i, 1);
        grid->addWidget(c.path, i, 2);
        grid->addWidget(select, i, 3);
        grid->addWidget(test, i, 4);
        // A stop button is made only when its name is non-null. Every stop button goes to the same
        // soundStopClick, which takes no row.
        if (r.stop) {
            QPushButton* stop = button(r.stop, "停止");
            grid->addWidget(stop, i, 5);
            connect(stop, &QPushButton::clicked, this, &TFsetup::soundStopClick);
        }
        // activated fires only when the operator picks an entry, not when code sets the index.
        // This means filling or selecting entries from code does not run soundListChanged.
        connect(c.list, &QComboBox::activated, this, [this, row] { soundListChanged(row); });
        connect(select, &QPushButton::clicked, this, [this, row] { soundSelectClick(row); });
        connect(test, &QPushButton::clicked, this, [this, row] { soundTestClick(row); });
    }
    layout->addWidget(box);
    layout->addStretch();
    return page;
}
