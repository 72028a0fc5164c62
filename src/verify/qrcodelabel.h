#pragma once

#include <QImage>
#include <QWidget>

// A QR code of a text (libqrencode, error correction level M), drawn as large as the widget
// allows in whole pixels per module, black on white with the four-module quiet zone a reader
// needs. An empty text draws nothing.
// The modules of a QR code of `text` (error correction level M) with the quiet zone, one pixel
// each, black on white; null for an empty text or one too long for a code.
QImage qrModules(const QString& text);

class QrCodeLabel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QrCodeLabel)

public:
    explicit QrCodeLabel(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    // The modules of the code with the quiet zone, one pixel each; null when there is no code.
    const QImage& modules() const { return m_modules; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QImage m_modules;
};
