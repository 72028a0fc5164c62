#include "data/paths.h"
#include "settings/displaysettings.h"
#include "board/qtsoundplayer.h"

#include <QAudioOutput>
#include <QFile>
#include <QMediaPlayer>
#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QtEndian>
#include <QtTest>

#include <cmath>
#include <cstdlib>

// Plays the sounds of the built program folder through the real QMediaPlayer and QAudioOutput.
// Qt 6.4 on Debian plays through GStreamer. Headless, no audio device is needed: every real
// audio sink gets rank NONE (GST_PLUGIN_FEATURE_RANK), so autoaudiosink takes its fake sink,
// which still runs on the clock and ends the stream as a device would. A desktop running
// PulseAudio stays silent too.

namespace {

QString soundFile(const QString& name)
{
    return QStringLiteral(BELMOR_ASSETS_DIR "/Sound/") + name;
}

struct Pcm
{
    int channels = 0;
    int rate = 0;
    int bits = 0;
    QList<qint16> samples;
};

// The canonical 44-byte header the generator writes, then 16-bit samples.
Pcm readWav(const QString& path)
{
    Pcm pcm;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return pcm;
    const QByteArray bytes = f.readAll();
    if (bytes.size() < 44 || !bytes.startsWith("RIFF") || bytes.mid(8, 8) != "WAVEfmt " || bytes.mid(36, 4) != "data")
        return pcm;
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    if (qFromLittleEndian<quint16>(data + 20) != 1) // PCM
        return pcm;
    pcm.channels = qFromLittleEndian<quint16>(data + 22);
    pcm.rate = static_cast<int>(qFromLittleEndian<quint32>(data + 24));
    pcm.bits = qFromLittleEndian<quint16>(data + 34);
    const quint32 length = qFromLittleEndian<quint32>(data + 40);
    if (length + 44 != static_cast<quint32>(bytes.size()) || length % 2)
        return pcm;
    for (quint32 i = 0; i < length; i += 2)
        pcm.samples.append(qFromLittleEndian<qint16>(data + 44 + i));
    return pcm;
}

// The player logs from its own thread.
QMutex& soundLinesLock()
{
    static QMutex lock;
    return lock;
}

QStringList& soundLines()
{
    static QStringList lines;
    return lines;
}

QStringList takenSoundLines()
{
    QMutexLocker locker(&soundLinesLock());
    return soundLines();
}

QtMessageHandler& previousHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

// Keeps the sound player's log lines; everything else goes on to Qt Test.
void collectSoundLines(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (context.category && QByteArray(context.category) == "belmor.sound") {
        QMutexLocker locker(&soundLinesLock());
        soundLines() << text;
    }
    else if (previousHandler())
        previousHandler()(type, context, text);
}

} // namespace

class TestShippedSounds : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Read when the first player loads the backend, which is later than this.
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
        qputenv("GST_PLUGIN_FEATURE_RANK", "pulsesink:NONE,pipewiresink:NONE,alsasink:NONE,jackaudiosink:NONE,"
                                           "osssink:NONE,oss4sink:NONE,openalsink:NONE");
    }

    void sounds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("loop");
        QTest::newRow("roll") << QStringLiteral("roll.wav") << true;
        QTest::newRow("music") << QStringLiteral("music.wav") << true;
        QTest::newRow("win") << QStringLiteral("win.wav") << false;
        QTest::newRow("start") << QStringLiteral("start.wav") << false;
    }

    // A loop joins its end to its start without a jump larger than its ordinary steps, and a
    // one-shot sound starts and ends on silence: either would click otherwise.
    void sounds()
    {
        QFETCH(QString, name);
        QFETCH(bool, loop);
        const Pcm pcm = readWav(soundFile(name));
        QCOMPARE(pcm.channels, 1);
        QCOMPARE(pcm.bits, 16);
        QVERIFY(pcm.rate >= 22050);
        QVERIFY(pcm.samples.size() > pcm.rate / 4);

        double sum = 0;
        double steps = 0;
        int peak = 0;
        for (qsizetype i = 0; i < pcm.samples.size(); ++i) {
            sum += double(pcm.samples[i]) * pcm.samples[i];
            peak = std::max(peak, std::abs(int(pcm.samples[i])));
            if (i > 0)
                steps += std::abs(pcm.samples[i] - pcm.samples[i - 1]);
        }
        const double rms = std::sqrt(sum / double(pcm.samples.size()));
        QVERIFY2(rms > 1000, "the sound is close to silence");
        QVERIFY2(peak < 32767, "the sound clips");

        const int first = pcm.samples.first();
        const int last = pcm.samples.last();
        if (loop) {
            const double meanStep = steps / double(pcm.samples.size() - 1);
            QVERIFY2(std::abs(last - first) <= meanStep, qPrintable(QStringLiteral("joins %1 to %2").arg(last).arg(first)));
            QVERIFY(std::abs(first) < peak / 20);
        } else {
            QVERIFY(std::abs(first) <= 1);
            QVERIFY(std::abs(last) <= 1);
        }
    }

    // A fresh install names the shipped files in every sound setting.
    void theDefaultsNameTheShippedSounds()
    {
        const DisplaySettings::Sound sound = DisplaySettings().sound;
        for (const QString& stored : {sound.sound_bg, sound.sound_pdr, sound.sound_nt, sound.sound_win}) {
            QVERIFY(!stored.isEmpty());
            QVERIFY2(!Paths::isAbsoluteStored(stored), qPrintable(stored));
            QVERIFY2(QFile::exists(QStringLiteral(BELMOR_ASSETS_DIR "/") + Paths::toFileSystem(stored)), qPrintable(stored));
        }
    }

    void plays_data() { sounds_data(); }

    // Each sound plays to its end without an error.
    void plays()
    {
        QFETCH(QString, name);
        QMediaPlayer player;
        QAudioOutput output;
        player.setAudioOutput(&output);
        QSignalSpy errors(&player, &QMediaPlayer::errorOccurred);
        bool playing = false;
        connect(&player, &QMediaPlayer::playbackStateChanged, this, [&playing](QMediaPlayer::PlaybackState state) {
            playing = playing || state == QMediaPlayer::PlayingState;
        });

        player.setSource(QUrl::fromLocalFile(soundFile(name)));
        player.play();
        QTRY_VERIFY_WITH_TIMEOUT(playing, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(player.mediaStatus(), QMediaPlayer::EndOfMedia, 60000);
        QVERIFY2(errors.isEmpty(), qPrintable(player.errorString()));
        QCOMPARE(player.error(), QMediaPlayer::NoError);
        const Pcm pcm = readWav(soundFile(name));
        QVERIFY(pcm.rate > 0);
        const qint64 expected = qint64(pcm.samples.size()) * 1000 / pcm.rate;
        QVERIFY2(std::abs(player.duration() - expected) <= 50,
                 qPrintable(QStringLiteral("%1 ms, the file holds %2 ms").arg(player.duration()).arg(expected)));
    }
    void anUnplayableSoundLeavesOneLogLineAndNothingElse_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::addColumn<QString>("logged");
        QTest::newRow("missing") << QByteArray() << "No sound file:";
        QTest::newRow("broken") << QByteArray(4096, 'x') << "Cannot play";
    }
    void anUnplayableSoundLeavesOneLogLineAndNothingElse()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, logged);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("sound.wav"));
        if (!content.isEmpty()) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        soundLines().clear();
        const QtMessageHandler previous = qInstallMessageHandler(collectSoundLines);
        previousHandler() = previous;
        {
            // A device is assumed, so that the backend itself meets the file.
            QtSoundPlayer player([] { return true; });
            // Nothing is thrown and nothing waits: the draw that asked goes on.
            player.playOnce(file);
            player.playLooping(file);
            // The line may come at once (no file) or when the player gives up on the stream.
            QTRY_COMPARE_WITH_TIMEOUT(takenSoundLines().size(), 2, 10000);
        }
        qInstallMessageHandler(previous);
        for (const QString& line : takenSoundLines())
            QVERIFY2(line.startsWith(logged) && line.contains(QStringLiteral("sound.wav")), qPrintable(line));
    }

    // Without a device nothing is played (a sink that does not pace would loop the file at full
    // speed), and that is said once, however many players and sounds ask.
    void withoutADeviceNothingPlaysAndItIsSaidOnce()
    {
        soundLines().clear();
        const QtMessageHandler previous = qInstallMessageHandler(collectSoundLines);
        previousHandler() = previous;
        {
            QtSoundPlayer board([] { return false; });
            QtSoundPlayer setup([] { return false; });
            for (QtSoundPlayer* player : {&board, &setup}) {
                player->playLooping(soundFile(QStringLiteral("roll.wav")));
                player->playOnce(soundFile(QStringLiteral("win.wav")));
                // The switch still knows what was asked for.
                QVERIFY(player->hasFile());
            }
        } // the players' threads end here, after every request
        qInstallMessageHandler(previous);
        QCOMPARE(takenSoundLines(), QStringList{QStringLiteral("No sound device: the program plays no sound.")});
    }

    // A backend that hangs in opening a file holds its own thread, never the caller's: every
    // request returns at once, and the switch goes on.
    void aHungBackendNeverHoldsTheCaller()
    {
        auto release = std::make_shared<QSemaphore>();
        auto* player = new QtSoundPlayer([release] {
            release->acquire(); // the backend hangs until the test ends
            return false;
        });
        player->playLooping(soundFile(QStringLiteral("music.wav")));
        player->playOnce(soundFile(QStringLiteral("win.wav")));
        player->stop();
        player->playLooping(soundFile(QStringLiteral("roll.wav")));
        QVERIFY(player->hasFile());
        player->stop();
        QVERIFY(!player->hasFile());
        release->release();
        delete player;
    }
};

QTEST_MAIN(TestShippedSounds)
#include "test_shippedsounds.moc"
