#include "mainfixture.h"

#include "data/inifile.h"
#include "notice/noticeactions.h"
#include "notice/noticewindow.h"
#include "settings/displaysettings.h"
#include "board/fullscreenhost.h"
#include "ui/qtprompter.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Full screen goes to the display `index` (0-based) of the two.
void chooseDisplay(MainFixture& f, int index)
{
    const QScreen* s = QGuiApplication::screens().at(index);
    DisplaySettings::open(*f.data)->writeString(QStringLiteral("position"), TFmain::fullScreenDisplayKey(),
                                                QStringLiteral("%1:%2").arg(index + 1).arg(s->name()));
}

} // namespace

// The board full screen on the audience's display (here the second of two), the operator at
// the main window on the first.
class TestProjector : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QCOMPARE(QGuiApplication::screens().size(), 2); }

    void boxesAndDialogsOpenOnTheOperatorsDisplay()
    {
        MainFixture f;
        f.load();
        f.main->show();
        QCOMPARE(f.main->screen(), QGuiApplication::screens().at(0));
        chooseDisplay(f, 1);
        f.main->at_fullscreenExecute();
        QCOMPARE(f.main->fullScreenHost()->screen(), QGuiApplication::screens().at(1));
        QCOMPARE(f.main->dialogParent(), f.main.get());

        // A box of the real prompter, asked while the full-screen board is the active window.
        QtPrompter prompter([](const QString& code) { return code; },
                            [](const QString& code, const QVariantList&) { return code; });
        prompter.setParentChooser([&] { return f.main->dialogParent(); });
        QApplication::setActiveWindow(f.main->fullScreenHost());
        QScreen* shownOn = nullptr;
        QWidget* owner = nullptr;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            shownOn = box->screen();
            owner = box->parentWidget();
            box->reject();
        });
        prompter.message(Prompter::BoxKind::QuestionNoFirst, QStringLiteral("013"), QStringLiteral("0110"));
        QCOMPARE(owner, f.main.get());
        QCOMPARE(shownOn, QGuiApplication::screens().at(0));
        f.main->at_fullexitExecute();

        // Full screen on the operator's own display: boxes show over the board.
        chooseDisplay(f, 0);
        f.main->at_fullscreenExecute();
        QCOMPARE(f.main->dialogParent(), static_cast<QWidget*>(f.main->fullScreenHost()));
        f.main->at_fullexitExecute();
        QCOMPARE(f.main->dialogParent(), f.main.get());
        f.main->hide();
    }

    void escDuringARollKeepsTheBoardFullScreen()
    {
        MainFixture f;
        f.load();
        chooseDisplay(f, 1);
        f.main->at_fullscreenExecute();
        f.cycle().at_sasExecute();
        f.cycle().timelotteryTimer();
        f.main->action(QStringLiteral("at_fullclose"))->trigger();
        QVERIFY(f.main->isFullScreenOn());
        QVERIFY(f.cycle().state().rolling);
        f.cycle().at_sasExecute();
        f.main->action(QStringLiteral("at_fullclose"))->trigger();
        QVERIFY(!f.main->isFullScreenOn());
    }

    void theFullScreenBoardHasNoCloseMark()
    {
        MainFixture f;
        f.load();
        f.main->show();
        const QString mark = QStringLiteral("lblltyclose");
        QVERIFY(f.panel().isPartVisible(mark));
        chooseDisplay(f, 1);
        f.main->at_fullscreenExecute();
        QVERIFY(!f.panel().isPartVisible(mark));
        // Nor does the board close by a click where it was, nor come back with the board.
        emit f.panel().closeClicked();
        QVERIFY(f.panel().isBoardOpen());
        f.cycle().at_lty_boardExecute();
        QVERIFY(!f.panel().isPartVisible(mark));
        f.main->at_fullexitExecute();
        QVERIFY(f.panel().isPartVisible(mark));
        f.main->hide();
    }

    void afterTheNoticeTheBoardIsFullScreenAgain()
    {
        MainFixture f;
        f.load();
        f.drawOnce();
        f.main->show();
        chooseDisplay(f, 1);
        f.main->at_fullscreenExecute();
        f.main->notice().chooseFilter = [] { return std::optional<TFnoticefilter::Choice>(TFnoticefilter::Choice{}); };
        f.main->action(QStringLiteral("at_noticeopen"))->trigger();
        QVERIFY(f.main->notice().isOpen());
        QVERIFY(!f.main->isFullScreenOn());
        // The audience sees the notice where the board was.
        QCOMPARE(f.main->notice().window()->screen(), QGuiApplication::screens().at(1));
        f.main->action(QStringLiteral("at_noticeclose"))->trigger();
        QTRY_VERIFY(f.main->isFullScreenOn());
        QCOMPARE(f.main->fullScreenHost()->screen(), QGuiApplication::screens().at(1));
        f.main->at_fullexitExecute();
        // A notice opened without full screen leaves it off.
        f.main->action(QStringLiteral("at_noticeopen"))->trigger();
        f.main->action(QStringLiteral("at_noticeclose"))->trigger();
        QCoreApplication::processEvents();
        QVERIFY(!f.main->isFullScreenOn());
        f.main->hide();
    }
};

// Two displays side by side: the platform's own configuration, set before the application.
int main(int argc, char** argv)
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(R"({"screens": [
        {"name": "operator", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "projector", "x": 1920, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
    ]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.toLocal8Bit());
    QApplication app(argc, argv);
    TestProjector test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_projector.moc"
