#include "qtsoundplayer.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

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
}

void QtSoundPlayer::playLooping(const QString& path)
{
    stop();
    if (path.isEmpty() || !QFileInfo(path).isFile())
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
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    ensurePlayers();
    m_once->stop();
    m_once->setSource(QUrl::fromLocalFile(path));
    m_once->play();
}
