#pragma once

#include <QWidget>

// The start-up window: borderless, white, half see-through, centred, shown until the login.
class TFSplashform final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFSplashform)

public:
    explicit TFSplashform(QWidget* parent = nullptr);
    ~TFSplashform() override;
};
