#pragma once

#include "settings/soundplayer.h"

#include <QStringList>

// Records what the draw asked of the sound: "loop:<file>", "stop", "once:<file>".
class RecordingSound final : public SoundPlayer
{
public:
    QStringList calls;
    void playLooping(const QString& path) override
    {
        calls << QStringLiteral("loop:") + path;
        m_file = path;
    }
    void stop() override
    {
        calls << QStringLiteral("stop");
        m_file.clear();
    }
    bool hasFile() const override { return !m_file.isEmpty(); }
    // The looping sound playing now; empty while silent.
    QString playing() const { return m_file; }
    void playOnce(const QString& path) override { calls << QStringLiteral("once:") + path; }

private:
    QString m_file;
};
