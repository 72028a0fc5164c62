#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

// The prize in front of the audience before and after its draws, large in the number area: the
// goods' picture (when there is one) beside the prize's title, its goods and how many are drawn,
// each text as large as its share of the card allows. The cells take the area while numbers are
// on it; the card takes it back when they are cleared.
class PrizeCard final : public QWidget
{
    Q_OBJECT

public:
    explicit PrizeCard(QWidget* parent = nullptr);

    void setTitle(const QString& text);
    void setGoods(const QString& text);
    void setProgress(const QString& text);
    void setPicture(const QImage& picture);
    void setTextColour(const QColor& colour);
    void setFontFamily(const QString& family);

    QString title() const { return m_title; }
    // The pixel size each line was given at the last paint (for the tests): title, goods, progress.
    int titlePixelSize() const { return m_titlePixels; }
    int goodsPixelSize() const { return m_goodsPixels; }
    // Where the texts and the picture go in a card of this size.
    QRect pictureRect() const;
    QRect textRect() const;

    // The largest pixel size at which `text` fits `box` in one line of `family` (at least 6).
    static int fittedPixelSize(const QString& family, const QString& text, const QSize& box, bool bold);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    QString m_goods;
    QString m_progress;
    QImage m_picture;
    QColor m_colour = QColor(255, 232, 150);
    QString m_family = QStringLiteral("Noto Sans CJK TC");
    int m_titlePixels = 0;
    int m_goodsPixels = 0;
};
