#include "qtsoundplayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QThread>
#include <QUrl>

#include <optional>

namespace {

Q_LOGGING_CATEGORY(soundLog, "belmor.sound")

// A request the backend has not finished after this long is taken as hung.
constexpr qint64 kStuckMs = 5000;
// How long the program's end waits for the player's thread.
constexpr unsigned long kExitWaitMs = 2000;

// A file the player can open, or one line in the log saying why not.
bool playable(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.isFile()) {
        qCWarning(soundLog).noquote() << "No sound file:" << path;
        return false;
    }
    if (!info.isReadable()) {
        qCWarning(soundLog).noquote() << "Sound file not readable:" << path;
        return false;
    }
    return true;
}

qint64 now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

// Runs on the player's thread. Every sound gets a player of its own, so that nothing a stopped,
// ended or failed sound left behind in the backend can silence the next one.
class SoundWorker final : public QObject
{
public:
    explicit SoundWorker(QtSoundPlayer::DeviceProbe probe)
        : m_probe(std::move(probe))
    {
    }

    void playLooping(const QString& path)
    {
        stop();
        if (!deviceReady())
            return;
        m_loop = newPlayer(path, &m_loopReported);
        m_loop->setLoops(QMediaPlayer::Infinite);
        // A backend that ends the loop anyway is started again from the beginning.
        QMediaPlayer* player = m_loop;
        connect(player, &QMediaPlayer::mediaStatusChanged, this, [this, player](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::EndOfMedia && player == m_loop) {
                player->setPosition(0);
                player->play();
            }
        });
        m_loop->play();
    }

    void stop() { drop(m_loop); }

    void playOnce(const QString& path)
    {
        if (!deviceReady())
            return;
        drop(m_once);
        m_once = newPlayer(path, &m_onceReported);
        m_once->play();
    }

private:
    bool deviceReady()
    {
        if (!m_device) {
            m_device = m_probe();
            // Said once, however many players find no device.
            static std::atomic<bool> told{false};
            if (!*m_device && !told.exchange(true))
                qCWarning(soundLog).noquote() << "No sound device: the program plays no sound.";
        }
        return *m_device;
    }

    QMediaPlayer* newPlayer(const QString& path, QString* reported)
    {
        auto* player = new QMediaPlayer(this);
        player->setAudioOutput(new QAudioOutput(player));
        // A file that cannot be played leaves one line in the log; the draw goes on without it.
        // The backend may report one broken file more than once: it is logged once.
        connect(player, &QMediaPlayer::errorOccurred, this, [player, reported](QMediaPlayer::Error, const QString& text) {
            const QString file = player->source().toLocalFile();
            if (*reported == file)
                return;
            *reported = file;
            qCWarning(soundLog).noquote() << "Cannot play" << file << "-" << text;
        });
        player->setSource(QUrl::fromLocalFile(path));
        return player;
    }

    static void drop(QMediaPlayer*& player)
    {
        if (!player)
            return;
        player->disconnect();
        player->stop();
        player->deleteLater();
        player = nullptr;
    }

    QtSoundPlayer::DeviceProbe m_probe;
    std::optional<bool> m_device;
    QMediaPlayer* m_loop = nullptr;
    QMediaPlayer* m_once = nullptr;
    QString m_loopReported;
    QString m_onceReported;
};

QtSoundPlayer::QtSoundPlayer(QObject* parent)
    : QtSoundPlayer(&QtSoundPlayer::soundDeviceAvailable, parent)
{
}

QtSoundPlayer::QtSoundPlayer(DeviceProbe probe, QObject* parent)
    : QObject(parent)
    , m_probe(std::move(probe))
    , m_loopTurn(std::make_shared<std::atomic<int>>(0))
{
}

QtSoundPlayer::~QtSoundPlayer()
{
    if (!m_thread)
        return;
    // The thread ends after the requests already sent to it (a quit of its own could come before
    // a thread that is still starting has run any of them).
    QMetaObject::invokeMethod(m_worker, [thread = m_thread] { thread->quit(); }, Qt::QueuedConnection);
    // A backend that hangs keeps its thread: it ends with the process.
    if (m_thread->wait(kExitWaitMs))
        delete m_thread;
}

bool QtSoundPlayer::soundDeviceAvailable()
{
    if (!QMediaDevices::audioOutputs().isEmpty())
        return true;
    // Without a sound server, ALSA's playback devices.
    return !QDir(QStringLiteral("/dev/snd"))
                .entryList({QStringLiteral("pcmC*D*p")}, QDir::System | QDir::Files | QDir::NoDotAndDotDot)
                .isEmpty();
}

void QtSoundPlayer::ensureWorker()
{
    // Started on first use: a machine without audio pays nothing until a sound is asked for.
    if (m_thread) {
        const qint64 since = m_busySince->load();
        if (since == 0 || now() - since < kStuckMs)
            return;
        // The backend has not come back: that thread is left to it, and the sound goes on with
        // a new one. Should the old one ever return, it ends and its players go with it.
        qCWarning(soundLog).noquote() << "The sound backend does not answer; the sound starts on a new thread.";
        m_thread->quit();
        connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
        m_thread = nullptr;
        m_worker = nullptr;
    }
    m_busySince = std::make_shared<std::atomic<qint64>>(0);
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("sound"));
    m_worker = new SoundWorker(m_probe);
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start();
}

template <typename F>
void QtSoundPlayer::post(F&& request)
{
    ensureWorker();
    QMetaObject::invokeMethod(
        m_worker,
        [worker = m_worker, busy = m_busySince, request = std::forward<F>(request)] {
            busy->store(now());
            request(*worker);
            busy->store(0);
        },
        Qt::QueuedConnection);
}

void QtSoundPlayer::playLooping(const QString& path)
{
    stop();
    if (!playable(path))
        return;
    m_file = path;
    // Only the latest looping request plays: those a hung backend held up are skipped.
    const int turn = ++*m_loopTurn;
    post([path, turn, latest = m_loopTurn](SoundWorker& w) {
        if (turn == latest->load())
            w.playLooping(path);
    });
}

void QtSoundPlayer::stop()
{
    if (m_file.isEmpty())
        return;
    m_file.clear();
    ++*m_loopTurn;
    post([](SoundWorker& w) { w.stop(); });
}

void QtSoundPlayer::playOnce(const QString& path)
{
    if (!playable(path))
        return;
    post([path](SoundWorker& w) { w.playOnce(path); });
}
