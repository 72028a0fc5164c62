#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

// The check-in's QR code as a scene part: the code's modules (one pixel each, quiet zone
// included) drawn on a white plate in whole pixels per module, as large as the part allows, so
// that the code grows with the part. Under it, where the part leaves room for it at a size that
// can be read, the page's address as typed text. Without modules (the scene editor) it draws a
// placeholder: the three finder squares and the part's name.
class CheckinCodeView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CheckinCodeView)

public:
    explicit CheckinCodeView(QWidget* parent = nullptr);

    void setCode(const QImage& modules, const QString& address);
    const QImage& modules() const { return m_modules; }
    QString address() const { return m_address; }
    // Pixels per module as last painted for the current size (0 without a code).
    int moduleSize() const;
    // Whether the address fits under the code at the current size.
    bool addressShown() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Layout
    {
        QRect code;      // where the modules go
        int scale = 0;   // pixels per module
        int textPx = 0;  // the address's font size, 0 when it does not fit
        QRect text;
    };
    Layout layout() const;
    QStringList addressLines() const;

    QImage m_modules;
    QString m_address;
};
