#pragma once

#include "scene/scenedocument.h"

#include <QWidget>

class ColourList;
class Prompter;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class SceneEdit;

// The property panel `pandesign`: the part list `cicbbuedt` and the properties of the selected
// part that a scene keeps (Top, Left, Height, Width, Visible, Caption, Alignment, Layout, Quality,
// Orientation, Border, BorderColor, BackColor, Transparent, the font with its Charset, Color,
// Size and Style, Stretch, Proportional, Picture), with the buttons 鎖定, 解鎖 and 特效文字.
// Every change goes through the editing model as one undoable step.
class PropertyPanel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PropertyPanel)

public:
    // `itemPrefix` goes before each display name in the part list.
    PropertyPanel(SceneEdit& edit, Prompter& prompter, const QString& itemPrefix, QWidget* parent);
    ~PropertyPanel() override;

    // Shows the selected part's values and sets the three buttons.
    void refresh();
    QPushButton* lockButton() const { return m_lock; }
    QPushButton* unlockButton() const { return m_unlock; }
    QPushButton* effectButton() const { return m_effect; }
    QPushButton* pictureButton() const { return m_picture; }
    QComboBox* partList() const { return m_parts; }
    QSpinBox* valueBox(const char* property) const;
    QCheckBox* visibleBox() const { return m_visible; }
    QComboBox* listBox(const char* property) const;
    ColourList* colourBox(const char* property) const;
    QCheckBox* flagBox(const char* property) const;
    QPushButton* fontButton() const { return m_font; }

signals:
    // 特效文字 was pressed for the selected label.
    void effectRequested(int index);
    // "Picture" was pressed for imglogo, imgby1 or imgby2.
    void pictureRequested(int index);

private:
    void commit();
    void chooseFont();

    SceneEdit& m_edit;
    Prompter& m_prompter;
    bool m_refreshing = false;
    QComboBox* m_parts = nullptr;
    QSpinBox* m_top = nullptr;
    QSpinBox* m_left = nullptr;
    QSpinBox* m_height = nullptr;
    QSpinBox* m_width = nullptr;
    QSpinBox* m_border = nullptr;
    QSpinBox* m_size = nullptr;
    QCheckBox* m_visible = nullptr;
    QCheckBox* m_transparent = nullptr;
    QCheckBox* m_stretch = nullptr;
    QCheckBox* m_proportional = nullptr;
    QComboBox* m_alignment = nullptr;
    QComboBox* m_layout = nullptr;
    QComboBox* m_quality = nullptr;
    QComboBox* m_orientation = nullptr;
    QComboBox* m_charset = nullptr;
    ColourList* m_borderColor = nullptr;
    ColourList* m_backColor = nullptr;
    ColourList* m_fontColor = nullptr;
    QCheckBox* m_bold = nullptr;
    QCheckBox* m_italic = nullptr;
    QCheckBox* m_underline = nullptr;
    QCheckBox* m_strikeOut = nullptr;
    QPushButton* m_font = nullptr;
    QLineEdit* m_caption = nullptr;
    QPushButton* m_lock = nullptr;
    QPushButton* m_unlock = nullptr;
    QPushButton* m_effect = nullptr;
    QPushButton* m_picture = nullptr;
};
