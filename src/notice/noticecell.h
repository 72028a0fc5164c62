#pragma once

#include "settings/texteffect.h"

#include <QColor>
#include <QPixmap>
#include <QWidget>

// A heading or number cell of the winner notice: a back colour (unless transparent), an
// optional photo fitted into the cell, and the text painted with the notice's effect. The
// photo is read the first time the cell is painted, so that a long notice opens at once.
class NoticeCell final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NoticeCell)

public:
    explicit NoticeCell(QWidget* parent);

    QString text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }
    QColor textColor() const { return m_color; }
    void setTextColor(const QColor& colour) { m_color = colour; }
    void setEffect(const TextEffect& effect) { m_effect = effect; }
    bool isTransparent() const { return m_transparent; }
    void setTransparent(bool transparent) { m_transparent = transparent; }
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor& colour) { m_background = colour; }
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment) { m_alignment = alignment; }
    QString photoFile() const { return m_photoFile; }
    void setPhotoFile(const QString& file) { m_photoFile = file; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_color = Qt::black;
    QColor m_background = QColor(255, 251, 240); // cream
    TextEffect m_effect;
    bool m_transparent = true;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    QString m_photoFile;
    QPixmap m_photo;
    bool m_photoRead = false;
};
