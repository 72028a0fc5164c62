#pragma once

#include <QWidget>

class QrCodeLabel;
class QLabel;

// What the hall sees of the check-in on the board while it is open: the page's QR code with its
// address in small type, and the count of guests present ("已簽到 1,234 / 3,000"), in a corner
// of the board above the scene.
class CheckinBadge final : public QWidget
{
    Q_OBJECT

public:
    explicit CheckinBadge(QWidget* board);

    void setAddress(const QString& url);
    void setCount(const QString& text);
    // Sized and placed for the board's current size: the code about a fifth of its height.
    void place();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QrCodeLabel* m_qr;
    QLabel* m_address;
    QLabel* m_count;
};
