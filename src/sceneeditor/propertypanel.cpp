#include "propertypanel.h"

#include "data/codepage.h"
#include "sceneedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QSpinBox* numberBox(const char* name, int lowest = -10000, int highest = 10000)
{
    auto* box = new QSpinBox;
    box->setObjectName(QLatin1String(name));
    box->setRange(lowest, highest);
    box->setKeyboardTracking(false);
    return box;
}

QCheckBox* flagBox(const char* name)
{
    auto* box = new QCheckBox;
    box->setObjectName(QLatin1String(name));
    return box;
}

} // namespace

PropertyPanel::PropertyPanel(SceneEdit& edit, const QString& itemPrefix, int codePage, QWidget* parent)
    : QWidget(parent)
    , m_edit(edit)
    , m_codePage(codePage)
{
    setObjectName(QStringLiteral("pandesign"));
    setAutoFillBackground(true);

    m_parts = new QComboBox;
    m_parts->setObjectName(QStringLiteral("cicbbuedt"));
    m_parts->setMaxVisibleItems(20);
    for (const ScenePartInfo& info : ScenePartTable)
        m_parts->addItem(itemPrefix + info.hint(), QString(info.partName()));

    m_top = numberBox("Top");
    m_left = numberBox("Left");
    m_height = numberBox("Height", 0);
    m_width = numberBox("Width", 0);
    m_border = numberBox("Border", 0, 100);
    m_size = numberBox("Size", 0, 500);
    m_visible = flagBox("Visible");
    m_transparent = flagBox("Transparent");
    m_stretch = flagBox("Stretch");
    m_proportional = flagBox("Proportional");
    m_caption = new QLineEdit;
    m_caption->setObjectName(QStringLiteral("Caption"));
    m_alignment = new QComboBox;
    m_alignment->setObjectName(QStringLiteral("Alignment"));
    m_alignment->addItems({QStringLiteral("taLeftJustify"), QStringLiteral("taRightJustify"), QStringLiteral("taCenter")});
    m_layout = new QComboBox;
    m_layout->setObjectName(QStringLiteral("Layout"));
    m_layout->addItems({QStringLiteral("tlTop"), QStringLiteral("tlCenter"), QStringLiteral("tlBottom")});

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Top"), m_top);
    form->addRow(QStringLiteral("Left"), m_left);
    form->addRow(QStringLiteral("Height"), m_height);
    form->addRow(QStringLiteral("Width"), m_width);
    form->addRow(QStringLiteral("Visible"), m_visible);
    form->addRow(QStringLiteral("Caption"), m_caption);
    form->addRow(QStringLiteral("Alignment"), m_alignment);
    form->addRow(QStringLiteral("Layout"), m_layout);
    form->addRow(QStringLiteral("Border"), m_border);
    form->addRow(QStringLiteral("Transparent"), m_transparent);
    form->addRow(QStringLiteral("Size"), m_size);
    form->addRow(QStringLiteral("Stretch"), m_stretch);
    form->addRow(QStringLiteral("Proportional"), m_proportional);
    m_picture = new QPushButton(QStringLiteral("..."));
    m_picture->setObjectName(QStringLiteral("Picture"));
    m_picture->setAutoDefault(false);
    form->addRow(QStringLiteral("Picture"), m_picture);

    m_lock = new QPushButton(QStringLiteral("鎖定"));
    m_lock->setObjectName(QStringLiteral("btnlock"));
    m_unlock = new QPushButton(QStringLiteral("解鎖"));
    m_unlock->setObjectName(QStringLiteral("btnunlock"));
    m_effect = new QPushButton(QStringLiteral("特效文字"));
    m_effect->setObjectName(QStringLiteral("btneffect"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_lock);
    buttons->addWidget(m_unlock);
    buttons->addWidget(m_effect);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_parts);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(m_parts, &QComboBox::activated, this, [this](int row) {
        m_edit.select(row);
        refresh();
    });
    for (QSpinBox* box : {m_top, m_left, m_height, m_width, m_border, m_size})
        connect(box, &QSpinBox::valueChanged, this, &PropertyPanel::commit);
    for (QCheckBox* box : {m_visible, m_transparent, m_stretch, m_proportional})
        connect(box, &QCheckBox::toggled, this, &PropertyPanel::commit);
    for (QComboBox* box : {m_alignment, m_layout})
        connect(box, &QComboBox::activated, this, &PropertyPanel::commit);
    connect(m_caption, &QLineEdit::editingFinished, this, &PropertyPanel::commit);
    connect(m_lock, &QPushButton::clicked, this, [this] {
        m_edit.setLocked(m_edit.selected(), true);
        refresh();
    });
    connect(m_unlock, &QPushButton::clicked, this, [this] {
        m_edit.setLocked(m_edit.selected(), false);
        refresh();
    });
    connect(m_picture, &QPushButton::clicked, this, [this] {
        if (m_edit.selected() >= 0)
            emit pictureRequested(m_edit.selected());
    });
    connect(m_effect, &QPushButton::clicked, this, [this] {
        if (m_edit.selected() >= 0)
            emit effectRequested(m_edit.selected());
        refresh();
    });
    refresh();
}

PropertyPanel::~PropertyPanel() = default;

QSpinBox* PropertyPanel::valueBox(const char* property) const
{
    return findChild<QSpinBox*>(QLatin1String(property));
}

void PropertyPanel::refresh()
{
    const int index = m_edit.selected();
    m_refreshing = true;
    const bool any = index >= 0;
    const ScenePart p = any ? m_edit.part(index) : ScenePart();
    const ScenePartInfo* info = any ? &ScenePartTable.at(static_cast<size_t>(index)) : nullptr;
    if (any)
        m_parts->setCurrentIndex(index);
    m_top->setValue(p.top);
    m_left->setValue(p.left);
    m_height->setValue(p.height);
    m_width->setValue(p.width);
    m_visible->setChecked(p.visible);
    m_caption->setText(CodePage::decode(p.caption, m_codePage));
    m_alignment->setCurrentIndex(qBound(0, p.alignment, 2));
    m_layout->setCurrentIndex(qBound(0, p.layout, 2));
    m_border->setValue(p.border);
    m_transparent->setChecked(p.transparent);
    m_size->setValue(p.fontSize);
    m_stretch->setChecked(p.stretch);
    m_proportional->setChecked(p.proportional);
    // Only what the part's kind has is offered.
    for (QWidget* w : {static_cast<QWidget*>(m_top), static_cast<QWidget*>(m_left),
                       static_cast<QWidget*>(m_height), static_cast<QWidget*>(m_width),
                       static_cast<QWidget*>(m_visible)})
        w->setEnabled(any);
    m_caption->setEnabled(info && info->hasCaption());
    for (QWidget* w : {static_cast<QWidget*>(m_alignment), static_cast<QWidget*>(m_layout),
                       static_cast<QWidget*>(m_border), static_cast<QWidget*>(m_transparent)})
        w->setEnabled(info && info->hasTextLook());
    m_size->setEnabled(info && info->hasFont());
    m_stretch->setEnabled(info && info->isPicture());
    m_proportional->setEnabled(info && info->isPicture());
    // Only the pictures a scene keeps can be chosen.
    m_picture->setEnabled(index == 2 || index == 18 || index == 19);
    m_lock->setEnabled(any && m_edit.isMouseEditable(index));
    m_unlock->setEnabled(any && !m_edit.isMouseEditable(index));
    // The effect fonts are for the effect labels; the couplets have theirs in the couplet panel.
    m_effect->setEnabled(any && QChar::fromLatin1(info->name[0]).toLower() == QLatin1Char('l'));
    m_refreshing = false;
}

void PropertyPanel::commit()
{
    const int index = m_edit.selected();
    if (m_refreshing || index < 0)
        return;
    const ScenePartInfo& info = ScenePartTable.at(static_cast<size_t>(index));
    ScenePart p = m_edit.part(index);
    p.top = m_top->value();
    p.left = m_left->value();
    p.height = m_height->value();
    p.width = m_width->value();
    p.visible = m_visible->isChecked();
    if (info.hasCaption())
        p.caption = CodePage::encode(m_caption->text(), m_codePage);
    if (info.hasTextLook()) {
        p.alignment = m_alignment->currentIndex();
        p.layout = m_layout->currentIndex();
        p.border = m_border->value();
        p.transparent = m_transparent->isChecked();
    }
    if (info.hasFont())
        p.fontSize = m_size->value();
    if (info.isPicture()) {
        p.stretch = m_stretch->isChecked();
        p.proportional = m_proportional->isChecked();
    }
    m_edit.changePart(index, p, tr("Property"));
}
