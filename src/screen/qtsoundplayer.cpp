#include "qtsoundplayer.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMediaPlayer>
#include <QUrl>

namespace {

Q_LOGGING_CATEGORY(soundLog, "belmor.sound")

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

} // namespace

QtSoundPlayer::QtSoundPlayer(QObject* parent)
    : QObject(parent)
{
}

QtSoundPlayer::~QtSoundPlayer() = default;

void QtSoundPlayer::ensurePlayers()
{
    // Created on first use: a machine without audio pays nothing until a sound is asked for.
    if (m_loop)
        return;
    m_loop = new QMediaPlayer(this);
    m_loopOutput = new QAudioOutput(this);
    m_loop->setAudioOutput(m_loopOutput);
    m_loop->setLoops(QMediaPlayer::Infinite);
    m_once = new QMediaPlayer(this);
    m_onceOutput = new QAudioOutput(this);
    m_once->setAudioOutput(m_onceOutput);
    // A file that cannot be played leaves one line in the log; the draw goes on without it.
    for (QMediaPlayer* player : {m_loop, m_once}) {
        connect(player, &QMediaPlayer::errorOccurred, this, [this, player](QMediaPlayer::Error, const QString& text) {
            // The backend may report one broken file more than once: it is logged once.
            if (m_reported.value(player) == player->source())
                return;
            m_reported.insert(player, player->source());
            qCWarning(soundLog).noquote() << "Cannot play" << player->source().toLocalFile() << "-" << text;
        });
    }
}

void QtSoundPlayer::playLooping(const QString& path)
{
    stop();
    if (!playable(path))
        return;
    ensurePlayers();
    m_file = path;
    m_loop->setSource(QUrl::fromLocalFile(path));
    m_loop->play();
}

void QtSoundPlayer::stop()
{
    if (m_loop && !m_file.isEmpty())
        m_loop->stop();
    m_file.clear();
}

void QtSoundPlayer::playOnce(const QString& path)
{
    if (!playable(path))
        return;
    ensurePlayers();
    m_once->stop();
    m_once->setSource(QUrl::fromLocalFile(path));
    m_once->play();
}
