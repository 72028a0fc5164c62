#include "mainfixture.h"

#include "settings/soundplayer.h"
#include "ui/safeapplication.h"

#include <QAction>
#include <QTimer>
#include <QtTest>

#include <stdexcept>

namespace {

// A sound whose one-shot wave fails the way a broken backend might: by throwing.
class ThrowingSound final : public SoundPlayer
{
public:
    void playLooping(const QString& path) override { m_file = path; }
    void stop() override { m_file.clear(); }
    bool hasFile() const override { return !m_file.isEmpty(); }
    void playOnce(const QString&) override { throw std::runtime_error("sound backend gone"); }

private:
    QString m_file;
};

SafeApplication* app()
{
    return static_cast<SafeApplication*>(QCoreApplication::instance());
}

} // namespace

// The program's last resort: an exception that leaves a slot or a timer is shown and the
// program goes on.
class TestLastResort : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { app()->reportError = nullptr; }

    void aThrowingTimerSlotIsReportedAndTheLoopGoesOn()
    {
        QStringList reported;
        app()->reportError = [&](const QString& what) { reported << what; };
        QTimer failing;
        failing.setSingleShot(true);
        connect(&failing, &QTimer::timeout, this, [] { throw std::runtime_error("broken slot"); });
        failing.start(0);
        bool later = false;
        QTimer::singleShot(5, this, [&] { later = true; });
        QTRY_VERIFY(later);
        QCOMPARE(reported, QStringList{QStringLiteral("broken slot")});
    }

    // The automatic stop records, finishes the stop's state, and then the win sound throws out of
    // the timer: the draw is stopped once, and the next press moves on without recording again.
    void anAutomaticStopThatThrowsLeavesTheDrawStopped()
    {
        MainFixture f;
        f.main->setSoundPlayer(new ThrowingSound);
        f.folder.writeFile(QStringLiteral("cjstp.ini"), "[speed]\r\nspeed_auto_open=1\r\nspeed_auto=3\r\n");
        f.main->LoadDisplaySettings();
        f.load();
        QStringList reported;
        app()->reportError = [&](const QString& what) { reported << what; };
        f.main->action(QStringLiteral("at_sas"))->trigger();
        f.cycle().timelotteryTimer();
        QVERIFY(f.cycle().timeauto.isActive());
        f.cycle().timeauto.start(1);
        QTRY_COMPARE(reported, QStringList{QStringLiteral("sound backend gone")});
        QVERIFY(!f.cycle().state().rolling);
        QCOMPARE(f.cycle().state().button, int(RunState::Stopped));
        QCOMPARE(f.count(QStringLiteral("select count(*) from win_rut")), 5);
        f.main->action(QStringLiteral("at_sas"))->trigger();
        QCOMPARE(f.cycle().state().button, int(RunState::Ready));
        QCOMPARE(f.count(QStringLiteral("select count(*) from win_rut")), 5);
    }
};

int main(int argc, char** argv)
{
    SafeApplication application(argc, argv);
    TestLastResort test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_lastresort.moc"
