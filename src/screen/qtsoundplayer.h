/*
 * Declares the sound player over Qt Multimedia. One media player loops a file until stop, and
 * another plays single sounds. Both are created with their outputs on first use. hasFile is true
 * only while a looping file is set.
 */
#pragma once

#include "screen/soundplayer.h"

#include <QHash>
#include <QObject>
#include <QUrl>

class QAudioOutput;
class QMediaPlayer;

// The sound player over Qt Multimedia.
class QtSoundPlayer final : public QObject, public SoundPlayer
{
    Q_OBJECT

public:
    explicit QtSoundPlayer(QObject* parent = nullptr);
    ~QtSoundPlayer() override;

    void playLooping(const QString& path) override;
    void stop() override;
    bool hasFile() const override { return !m_file.isEmpty(); }
    void playOnce(const QString& path) override;

private:
    void ensurePlayers();

    QMediaPlayer* m_loop = nullptr;
    QAudioOutput* m_loopOutput = nullptr;
    QMediaPlayer* m_once = nullptr;
    QAudioOutput* m_onceOutput = nullptr;
    QString m_file;
    QHash<QMediaPlayer*, QUrl> m_reported; // the file each player last logged as unplayable
};
