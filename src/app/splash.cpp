/*
 * Builds the start-up window: a frameless, always-on-top splash with a white background at partial
 * opacity, holding a large emoji logo above two centred text lines, sized once and centred on the
 * primary screen.
 */
#include "app/splash.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

TFSplashform::TFSplashform(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FSplashform"));
    // Without auto-fill the palette's white Window colour would not be painted behind the labels.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // Window opacity runs from 0 to 1, so 100/255 gives about 0.39.
    setWindowOpacity(100.0 / 255.0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 24, 32, 24);
    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("imglogo"));
    logo->setAlignment(Qt::AlignCenter);
    logo->setText(QStringLiteral("🎉"));
    QFont big = logo->font();
    big.setPointSize(40);
    logo->setFont(big);
    auto* starting = new QLabel(QStringLiteral("Starting Lottery Software"), this);
    starting->setObjectName(QStringLiteral("Label1"));
    QFont bold = starting->font();
    bold.setPointSize(16);
    bold.setBold(true);
    starting->setFont(bold);
    starting->setAlignment(Qt::AlignCenter);
    auto* wait = new QLabel(QStringLiteral("please wait..."), this);
    wait->setObjectName(QStringLiteral("Label2"));
    wait->setAlignment(Qt::AlignCenter);
    layout->addWidget(logo);
    layout->addWidget(starting);
    layout->addWidget(wait);
    // The size must be set before the move, because centring subtracts rect().center() of this
    // final 420×200 rectangle; with no primary screen the window is not moved.
    resize(420, 200);
    if (QScreen* screen = QApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

TFSplashform::~TFSplashform() = default;
