#pragma once

#include "settings/soundplayer.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QThread;
class SoundWorker;

// The sound player over Qt Multimedia. The media players live on a thread of their own: opening a
// file may wait on the media backend (for good, when it hangs), and nothing the board does may
// wait with it. Every call here only posts the request and returns at once.
//
// Without a usable sound device nothing is played at all: a sink that does not pace playback
// (ALSA's null device on a PC without a sound card) would loop the file as fast as it can decode.
class QtSoundPlayer final : public QObject, public SoundPlayer
{
    Q_OBJECT

public:
    // Tells whether a sound device is there to play on; asked once, on the player's thread.
    using DeviceProbe = std::function<bool()>;

    explicit QtSoundPlayer(QObject* parent = nullptr);
    explicit QtSoundPlayer(DeviceProbe probe, QObject* parent = nullptr);
    ~QtSoundPlayer() override;

    void playLooping(const QString& path) override;
    void stop() override;
    bool hasFile() const override { return !m_file.isEmpty(); }
    void playOnce(const QString& path) override;

    // A PulseAudio (or PipeWire) output, or an ALSA playback device.
    static bool soundDeviceAvailable();

private:
    // The thread that runs the players, started again when the one before hangs.
    void ensureWorker();
    template <typename F>
    void post(F&& request);

    DeviceProbe m_probe;
    QThread* m_thread = nullptr;
    SoundWorker* m_worker = nullptr;
    // When the worker began its current request (ms since the epoch), 0 while it waits.
    std::shared_ptr<std::atomic<qint64>> m_busySince;
    // Raised by every new looping request: a request overtaken by a later one is skipped.
    std::shared_ptr<std::atomic<int>> m_loopTurn;
    QString m_file;
};
