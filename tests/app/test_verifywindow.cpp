#include "mainfixture.h"

#include "data/inifile.h"
#include "settings/displaysettings.h"
#include "engine/auditlog.h"
#include "engine/verifiablemode.h"
#include "verify/qrcodelabel.h"
#include "verify/verifywindow.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Triggers the main window's action and runs `inside` on the modal window it opens.
bool inVerifyWindow(MainFixture& f, const std::function<void(TFverify&)>& inside)
{
    bool ran = false;
    QTimer::singleShot(0, f.main.get(), [&] {
        auto* window = qobject_cast<TFverify*>(QApplication::activeModalWidget());
        if (!window)
            return;
        ran = true;
        inside(*window);
        window->reject();
    });
    f.main->action(QStringLiteral("at_md_verify"))->trigger();
    return ran;
}

QString storedSeed(MainFixture& f)
{
    return f.data->scalar(QStringLiteral("select vm_seed from verify_mode where vm_file=?"), {f.project}).toString();
}

} // namespace

class TestVerifyWindow : public QObject
{
    Q_OBJECT

private slots:
    // Switched on from the menu, the window shows the commitment as text and QR code and never
    // the seed; the draws of the board follow the seed; revealed before the last prize (asked
    // more carefully), the seed is shown and the exported log recomputes in the verifier.
    void theCommitmentThenTheSeed()
    {
        MainFixture f;
        f.load();
        QVERIFY(inVerifyWindow(f, [&](TFverify& w) {
            QCOMPARE(w.status().state, VerifiableMode::State::Off);
            QVERIFY(w.qrCode()->modules().isNull());
            f.prompter().expect(QStringLiteral("0233"), Prompter::Answer::Yes);
            w.btnonClick();
            QCOMPARE(w.status().state, VerifiableMode::State::On);
            const QString seed = storedSeed(f);
            QCOMPARE(seed.size(), 64);
            QVERIFY(w.shownText().contains(w.status().seedSha256));
            QVERIFY(w.shownText().contains(w.status().fingerprints.list));
            QVERIFY(w.shownText().contains(w.status().fingerprints.prizes));
            QVERIFY(!w.shownText().contains(seed));
            QCOMPARE(w.qrCode()->text(), w.shownText());
            QVERIFY(!w.qrCode()->modules().isNull());
            // Pressed again, the mode stays with its seed.
            f.prompter().expect(QStringLiteral("0236"));
            w.btnonClick();
            QCOMPARE(storedSeed(f), seed);
            screenshot(f, w, QStringLiteral("verify-commitment.png"));
        }));
        f.drawOnce();
        f.drawOnce();

        QVERIFY(inVerifyWindow(f, [&](TFverify& w) {
            f.prompter().expect(QStringLiteral("0234"), Prompter::Answer::No);
            w.btnrevealClick();
            QCOMPARE(w.status().state, VerifiableMode::State::On);
            f.prompter().expect(QStringLiteral("0234"), Prompter::Answer::Yes);
            w.btnrevealClick();
            QCOMPARE(w.status().state, VerifiableMode::State::Revealed);
            QVERIFY(w.shownText().contains(storedSeed(f)));
            QCOMPARE(w.qrCode()->text(), w.shownText());
            screenshot(f, w, QStringLiteral("verify-reveal.png"));
        }));
        f.prompter().verifyDone();

        const QString file = f.folder.file(QStringLiteral("verifiable.jsonl"));
        QCOMPARE(AuditLog::exportJsonLines(f.data->transactions().database(), f.project, file), 4);
        QProcess python;
        python.start(QStringLiteral("python3"), {QStringLiteral(VERIFY_AUDIT_SCRIPT), file});
        QVERIFY(python.waitForFinished(-1));
        const QString output = QString::fromUtf8(python.readAllStandardOutput());
        QVERIFY2(python.exitCode() == 0, qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("the winners of 2 draw(s) recomputed exactly")), qPrintable(output));
    }

    // A change of the list in the mode brings the window back with the new commitment; without a
    // change, or with the mode off, nothing opens.
    void aChangeShowsTheNewCommitment()
    {
        MainFixture f;
        f.load();
        auto change = [&] {
            f.data->exec(QStringLiteral("insert into cj_person(pn_file,pn_team,pn_num,pn_lock) values(?,'01',?,'')"),
                         {f.project, QStringLiteral("X%1").arg(TFverify::logPosition(*f.data))});
            Transaction transaction(*f.data);
            AuditLog::appendChangeIfDrawn(*f.data, AuditLog::Kind::ListChange);
            transaction.commit();
        };
        int before = TFverify::logPosition(*f.data);
        change();
        QVERIFY(!TFverify::showIfChanged(*f.data, f.prompter(), f.main.get(), before));

        const VerifiableMode::Status first = VerifiableMode::switchOn(*f.data);
        before = TFverify::logPosition(*f.data);
        QVERIFY(!TFverify::showIfChanged(*f.data, f.prompter(), f.main.get(), before));
        change();
        QString shownList;
        QString stateText;
        QTimer::singleShot(0, f.main.get(), [&] {
            if (auto* w = qobject_cast<TFverify*>(QApplication::activeModalWidget())) {
                shownList = w->status().fingerprints.list;
                stateText = w->findChild<QLabel*>(QStringLiteral("lblstate"))->text();
                QVERIFY(w->shownText().contains(shownList));
                w->reject();
            }
        });
        QVERIFY(TFverify::showIfChanged(*f.data, f.prompter(), f.main.get(), before));
        QVERIFY(!shownList.isEmpty());
        QVERIFY(shownList != first.fingerprints.list);
        QCOMPARE(stateText, f.data->CatalogueText(QStringLiteral("0240")));
    }

    // The board shows the fingerprint of the pool the next draw is made from, only when the
    // display settings ask for it, and a new one after each stop.
    void theBoardShowsThePoolFingerprintWhenAsked()
    {
        MainFixture f;
        f.load();
        auto* label = f.main->findChild<QLabel*>(QStringLiteral("lblpoolsha"));
        QVERIFY(label);
        QVERIFY(label->isHidden());
        {
            const auto ini = DisplaySettings::open(*f.data);
            ini->writeBool(QStringLiteral("area"), QStringLiteral("area_poolsha"), true);
        }
        f.main->LoadDisplaySettings();
        QVERIFY(!label->isHidden());
        const QString before = AuditLog::poolFingerprint(f.cycle().state().pool);
        QVERIFY(label->text().contains(before));
        f.drawOnce();
        const QString after = AuditLog::poolFingerprint(f.cycle().state().pool);
        QVERIFY(after != before);
        QVERIFY(label->text().contains(after));
        screenshot(f, *f.main, QStringLiteral("verify-board-fingerprint.png"));
        {
            const auto ini = DisplaySettings::open(*f.data);
            ini->writeBool(QStringLiteral("area"), QStringLiteral("area_poolsha"), false);
        }
        f.main->LoadDisplaySettings();
        QVERIFY(label->isHidden());
    }

private:
    // With BELMOR_SHOTS set (a folder), the screen as the operator sees it, the main window
    // behind the commitment window.
    static void screenshot(MainFixture& f, QWidget& w, const QString& name)
    {
        const QString out = qEnvironmentVariable("BELMOR_SHOTS");
        if (out.isEmpty())
            return;
        f.main->show();
        w.raise();
        w.activateWindow();
        QTest::qWait(300);
        QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
        if (shot.isNull() || QGuiApplication::platformName() == QLatin1String("offscreen"))
            shot = w.grab();
        shot.save(out + QLatin1Char('/') + name);
    }
};

QTEST_MAIN(TestVerifyWindow)
#include "test_verifywindow.moc"
