/*
 * Tests the winner notice window that the operator opens over the draw screen, checking its cells,
 * headings, sounds, pointer, scrolling and filter dialog. NoticeFixture extends MainFixture: it
 * writes a settings file with the sound paths plus each test's own sections, reloads the display
 * settings, pins the notice's screen size and loads the project. Each test then runs draws with
 * the engine's calls, opens the notice through the main window's actions or NoticeActions
 * directly, and reads the window's cells and labels. The settings must be written before
 * LoadDisplaySettings runs, and draws must be made before the notice is opened, or there is
 * nothing to show.
 */
#include "app/mainfixture.h"

#include "engine/extraprizes.h"
#include "notice/noticeactions.h"
#include "notice/noticecell.h"
#include "notice/noticefilter.h"
#include "notice/noticequery.h"
#include "notice/noticewindow.h"
#include "board/effectlabel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QSqlQuery>
#include <QtTest>

namespace {

// A list of UTF-8 literals.
QStringList strings(std::initializer_list<const char*> texts)
{
    // Each literal is decoded with fromUtf8, so Chinese prize names such as 三等獎 written as narrow
    // literals become the same QString the notice renders.
    QStringList out;
    for (const char* t : texts)
        out << QString::fromUtf8(t);
    return out;
}

// The paths use backslashes and CRLF line ends, yet the tests expect the played files to end in
// Sound/notice.mp3 and Sound/bg.mp3 with forward slashes.
const QByteArray kSounds = "[sound]\r\nsound_bg=Sound\\bg.mp3\r\nsound_nt=Sound\\notice.mp3\r\n";

// Main-window fixture with a notice-ready settings file and the project loaded.
struct NoticeFixture : MainFixture
{
    // The extra settings are appended after the [sound] section, so a test's [win] or [area]
    // sections share the same file.
    explicit NoticeFixture(const QByteArray& settings = {})
    {
        // The file has to exist before LoadDisplaySettings reads it, or the test's settings would
        // not apply.
        folder.writeFile(QStringLiteral("cjstp.ini"), kSounds + settings);
        main->LoadDisplaySettings();
        // A fixed 1024 by 768 screen keeps the window's geometry checks independent of the
        // machine's display.
        notice().screen = QRect(0, 0, 1024, 768);
        load();
    }

    NoticeActions& notice() { return main->notice(); }
    TFnotice* window() { return notice().window(); }
    // Triggers at_sas, the space-bar action, and returns whether the trigger succeeded.
    bool press() { return main->trigger(QStringLiteral("at_sas")); }
    // Empty when nothing has played; tests clear sound->calls first, so this shows only the sound
    // started by the step under test.
    QString lastSound() const { return sound->calls.isEmpty() ? QString() : sound->calls.last(); }
    // The pointer counts as hidden only while an override cursor is set and its shape is
    // BlankCursor.
    bool pointerHidden() const
    {
        return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BlankCursor;
    }
    QStringList headingTexts()
    {
        QStringList out;
        // Heading labels come in the window's order, so the list compares directly with the
        // expected prize order.
        for (const NoticeCell* h : window()->headingLabels())
            out << h->text();
        return out;
    }
    // Draws every prize with the engine's own calls, moving on after each stop.
    void drawAll()
    {
        // The guard of 20 rounds makes a cycle that never reaches AllWinners fail on the later
        // checks instead of hanging the test.
        for (int guard = 0; guard < 20 && cycle().state().notice != RunState::AllWinners; ++guard) {
            drawOnce();
            cycle().at_nextExecute();
        }
    }
};

} // namespace

// The winner notice as the operator opens and closes it over the draw screen.
class TestNotice : public QObject
{
    Q_OBJECT

private slots:
    // One full space-bar round: NoticePending, press opens (state Stopped), press closes, press
    // again reaches Ready.
    void theSpaceBarShowsTheNoticeOfAStopAndClosesIt()
    {
        NoticeFixture f("[win]\r\nnotemode=3\r\n");
        f.drawOnce(); // the first draw of 三等獎, five winners
        QCOMPARE(f.cycle().state().button, int(RunState::NoticePending));
        // Cleared so the sound check below sees only what opening the notice plays.
        f.sound->calls.clear();

        QVERIFY(f.press());
        QVERIFY(f.notice().isOpen());
        QVERIFY(f.window() && f.window()->isVisible());
        QCOMPARE(f.window()->numberCells().size(), 5);
        // The heading names the draw: the board's prize title and the count of the draw.
        const QString title = f.main->findChild<EffectLabel*>(QStringLiteral("lblltylevel"))->text();
        // With five winners in the first draw, the single heading is the board's title followed by
        // "(5)".
        QCOMPARE(f.headingTexts(), QStringList{title + QStringLiteral("(5)")});
        QVERIFY(f.lastSound().endsWith(QStringLiteral("Sound/notice.mp3")));
        QVERIFY(f.pointerHidden());
        // The key moves on after the notice.
        QCOMPARE(f.cycle().state().button, int(RunState::Stopped));
        QCOMPARE(f.panel().partText(QStringLiteral("btnsas")), f.data->CatalogueText(QStringLiteral("0115")));
        // The shortcuts still reach the main window's actions over the notice.
        QVERIFY(f.window()->actions().contains(f.main->action(QStringLiteral("at_sas"))));
        QVERIFY(f.window()->actions().contains(f.main->action(QStringLiteral("at_fullclose"))));

        // Sound switched off and on again plays the notice's sound while it is open.
        QVERIFY(f.main->trigger(QStringLiteral("at_soundclose")));
        QVERIFY(f.main->trigger(QStringLiteral("at_soundopen")));
        QVERIFY(f.lastSound().endsWith(QStringLiteral("Sound/notice.mp3")));

        // A QPointer tracks the window so the test can see it deleted after closing.
        QPointer<TFnotice> window = f.window();
        QVERIFY(f.press());
        QVERIFY(!f.notice().isOpen());
        QVERIFY(f.lastSound().endsWith(QStringLiteral("Sound/bg.mp3")));
        QVERIFY(!f.pointerHidden());
        // The window is deleted through deferred deletion, so those events must be flushed before
        // the pointer can be null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(window.isNull());

        QVERIFY(f.press());
        QCOMPARE(f.cycle().state().button, int(RunState::Ready));
    }

    void theBandShowsTheBoardsLogo_data()
    {
        QTest::addColumn<bool>("shown");
        // One row with the board's logo visible and one with it hidden; the notice must copy that
        // visibility.
        QTest::newRow("shown on the board") << true;
        QTest::newRow("hidden on the board") << false;
    }

    void theBandShowsTheBoardsLogo()
    {
        QFETCH(bool, shown);
        NoticeFixture f;
        auto* logo = f.main->findChild<QLabel*>(QStringLiteral("imglogo"));
        QVERIFY(logo);
        // An 80 by 40 red picture, so the size check shows the notice copied the board's pixmap.
        QPixmap picture(80, 40);
        picture.fill(Qt::red);
        logo->setPixmap(picture);
        logo->setVisible(shown);
        f.notice().openForNoticeState(RunState::AllWinners);
        TFnotice* window = f.window();
        QCOMPARE(window->imglogo->isVisibleTo(window), shown);
        QCOMPARE(window->imglogo->pixmap().size(), picture.size());
        QCOMPARE(window->imglogo->x(), 20);
        // The sheet is centred in the window and the band has its settings' height.
        QCOMPARE(window->panshow->x(), (window->width() - window->panshow->width()) / 2);
        QCOMPARE(window->pantop->height(), 65);
        f.notice().at_noticecloseExecute();
    }

    void theSampleDrawsToTheEndWithTheSpaceBarAlone()
    {
        NoticeFixture f("[win]\r\nnotemode=3\r\n");
        QList<int> shown; // cells of each notice, in order
        for (int presses = 0; presses < 60; ++presses) {
            const RunState& s = f.cycle().state();
            // While the wheel rolls and the winners are not fixed yet, a timer tick advances it;
            // pressing then would not take the cycle forward.
            if (s.rolling && !s.winnersFixed) {
                f.cycle().timelotteryTimer();
                continue;
            }
            const bool wasOpen = f.notice().isOpen();
            QVERIFY(f.press());
            // Only a change from closed to open is recorded, so each notice is counted once
            // however many presses it takes.
            if (!wasOpen && f.notice().isOpen()) {
                shown << int(f.window()->numberCells().size());
                if (f.cycle().state().notice == RunState::AllWinners)
                    break;
            }
        }
        // 三等獎 in two draws (the first draw, then the finished prize), 二等獎, 一等獎, then all.
        QCOMPARE(shown, (QList<int>{5, 10, 3, 1, 14}));
        // The final notice lists all three prizes, each under its own heading.
        QCOMPARE(f.window()->headingLabels().size(), 3);
        // With every prize drawn the key keeps offering the notice.
        QVERIFY(f.press());
        QVERIFY(!f.notice().isOpen());
        QCOMPARE(f.cycle().state().button, int(RunState::NoticePending));
    }

    void theNoticeRightIsNeeded()
    {
        // Without noticeRight both the action and the space bar only prompt 0149 and open nothing;
        // verifyDone checks that both expected prompts were used.
        NoticeFixture f("[win]\r\nnotemode=3\r\n");
        f.drawOnce();
        f.data->noticeRight = false;
        f.prompter().expect(QStringLiteral("0149"));
        QVERIFY(f.main->trigger(QStringLiteral("at_noticeopen")));
        f.prompter().expect(QStringLiteral("0149"));
        QVERIFY(f.press());
        QVERIFY(!f.notice().isOpen());
        QCOMPARE(f.cycle().state().button, int(RunState::NoticePending));
        f.prompter().verifyDone();
    }

    void theFilterChoosesTheWinners_data()
    {
        // Columns: filter kind, prize index, batch number, expected cell count and expected
        // headings.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("prize");
        QTest::addColumn<int>("batch");
        QTest::addColumn<int>("cells");
        QTest::addColumn<QStringList>("headings");

        // All prizes give 10 + 3 + 1 = 14 cells; an unknown batch still opens the window, with no
        // cells and no headings.
        QTest::newRow("all") << int(NoticeQuery::Kind::All) << QString() << 0 << 14
                             << strings({"三等獎(10)(Goods)", "二等獎(3)(Goods)", "一等獎(1)(Goods)"});
        QTest::newRow("one prize") << int(NoticeQuery::Kind::Prize) << "A02" << 0 << 3
                                   << strings({"二等獎(3)(Goods)"});
        // Every heading shows the batch, its first level and that level's count.
        QTest::newRow("batch 2") << int(NoticeQuery::Kind::ChosenBatch) << QString() << 2 << 5
                                 << strings({"2,三等獎(5)"});
        QTest::newRow("batch 3") << int(NoticeQuery::Kind::ChosenBatch) << QString() << 3 << 3
                                 << strings({"3,二等獎(3)"});
        QTest::newRow("no such batch") << int(NoticeQuery::Kind::ChosenBatch) << QString() << 9 << 0
                                       << QStringList{};
    }

    void theFilterChoosesTheWinners()
    {
        QFETCH(int, kind);
        QFETCH(QString, prize);
        QFETCH(int, batch);
        QFETCH(int, cells);
        QFETCH(QStringList, headings);

        NoticeFixture f;
        f.drawAll();
        int asked = 0;
        // The lambda replaces the dialog, returns this row's choice and counts how often it is
        // asked.
        f.notice().chooseFilter = [&]() -> std::optional<TFnoticefilter::Choice> {
            ++asked;
            return TFnoticefilter::Choice{NoticeQuery::Kind(kind), prize, batch};
        };
        f.sound->calls.clear();
        QVERIFY(f.main->trigger(QStringLiteral("at_noticeopen")));
        QCOMPARE(asked, 1);
        QVERIFY(f.notice().isOpen());
        QCOMPARE(f.window()->numberCells().size(), cells);
        QCOMPARE(f.headingTexts(), headings);
        QVERIFY(f.lastSound().endsWith(QStringLiteral("Sound/notice.mp3")));
        // A second opening while one is shown does nothing.
        QVERIFY(f.main->trigger(QStringLiteral("at_noticeopen")));
        // Still 1: the open window makes the second trigger return before the filter is asked
        // again.
        QCOMPARE(asked, 1);
        // Esc closes it.
        QVERIFY(f.main->trigger(QStringLiteral("at_fullclose")));
        QVERIFY(!f.notice().isOpen());
    }

    // A prize whose draws were split by a temporary prize's shows under one heading, and a win
    // declared invalid is not announced: the notice names only those who take a prize home.
    void theNoticeShowsValidWinsUnderOneHeadingPerPrize()
    {
        NoticeFixture f;
        f.drawOnce(); // A03, the first five of ten
        // The extra-prize step must be accepted before the temporary prize is added and the cycle
        // is told about it with afterTemporaryPrize.
        QVERIFY(f.cycle().beforeExtraPrize(true));
        ExtraPrizes::TemporaryPrize temporary;
        temporary.level = QStringLiteral("臨時獎");
        temporary.quantity = 2;
        temporary.perDraw = 2;
        ExtraPrizes::addTemporaryPrize(*f.data, 1, temporary);
        f.cycle().afterTemporaryPrize(1);
        // This draw takes the temporary prize's two winners, so A03's first and second draws lie
        // on either side of it.
        f.drawOnce();
        f.cycle().at_nextExecute();
        f.drawAll();
        // Draw 1 is A03, draw 2 the temporary prize, so jw_idxtime=3 is A03's second draw; its
        // first winner is the one marked invalid.
        const QString invalid = f.data->scalar(QStringLiteral("select jw_num from win_rut where jw_lvidx='A03' "
                                                              "and jw_idxtime=3 order by jw_idxsort"))
                                    .toString();
        // The update matches by number alone, so every record of that number is flagged.
        f.data->exec(QStringLiteral("update win_rut set jw_invalid='Y' where jw_num=?"), {invalid});

        f.notice().openForNoticeState(RunState::AllWinners);
        QVERIFY(f.window());
        // A03's two draws, split by the temporary prize, appear under a single 三等獎 heading.
        QCOMPARE(f.headingTexts(), strings({"三等獎(10)(Goods)", "臨時獎(2)()", "二等獎(3)(Goods)", "一等獎(1)(Goods)"}));
        QStringList shown;
        for (const NoticeCell* c : f.window()->numberCells())
            shown << c->text();
        // Expected cells: records whose flag is not 'Y' (coalesce treats a null flag as valid),
        // ordered by the prize indexes in heading order, then by jw_idxsort.
        QSqlQuery valid = f.data->exec(QStringLiteral("select jw_num from win_rut where coalesce(jw_invalid,'')<>'Y' "
                                                      "order by case substr(jw_lvidx,1,3) when 'A03' then 1 "
                                                      "when 'B01' then 2 when 'A02' then 3 else 4 end, jw_idxsort"));
        QStringList expected;
        while (valid.next())
            expected << valid.value(0).toString();
        QCOMPARE(shown, expected);
        QVERIFY(!shown.contains(invalid));
        // The first heading is on screen at once, under the title band.
        const NoticeCell* first = f.window()->headingLabels().first();
        // The heading's top is mapped into pannotice's coordinates and must lie wholly inside it,
        // below the title band.
        const int top = first->mapTo(f.window()->pannotice, QPoint(0, 0)).y();
        QVERIFY(top >= 0 && top + first->height() <= f.window()->pannotice->height());
        f.notice().at_noticecloseExecute();
    }

    void cancellingTheFilterOpensNothing()
    {
        NoticeFixture f;
        // An empty optional means the dialog was cancelled: no window opens and the pointer stays
        // visible.
        f.notice().chooseFilter = [] { return std::optional<TFnoticefilter::Choice>(); };
        QVERIFY(f.main->trigger(QStringLiteral("at_noticeopen")));
        QVERIFY(!f.notice().isOpen());
        QVERIFY(!f.pointerHidden());
    }

    void theFilterDialogListsPrizesAndBatches()
    {
        NoticeFixture f;
        // Two draws make two batches, which the dialog lists newest first after the "--" entry.
        f.drawOnce();
        f.cycle().at_nextExecute();
        f.drawOnce();
        TFnoticefilter dialog(*f.data);
        auto* levels = dialog.findChild<QComboBox*>(QStringLiteral("cbcblevel"));
        auto* times = dialog.findChild<QComboBox*>(QStringLiteral("cbcbtime"));
        QVERIFY(levels && times);
        QStringList batches;
        for (int i = 0; i < times->count(); ++i)
            batches << times->itemText(i);
        QCOMPARE(batches, (strings({"--", "2", "1"})));
        // Four level entries for three prizes: entry 0 gives the default, empty choice, and
        // entries 2 and 3 hold A02 and A03.
        QCOMPARE(levels->count(), 4);
        QCOMPARE(levels->itemText(2), QStringLiteral("二等獎"));
        QCOMPARE(levels->itemData(2).toString(), QStringLiteral("A02"));
        QCOMPARE(dialog.choice(), TFnoticefilter::Choice{});

        // Picking a batch switches to the batch filter.
        times->setCurrentIndex(2);
        emit times->activated(2);
        QVERIFY(dialog.findChild<QRadioButton*>(QStringLiteral("rb2"))->isChecked());
        // Entry 2 of the batch list is "1", so the choice is batch 1.
        QCOMPARE(dialog.choice(), (TFnoticefilter::Choice{NoticeQuery::Kind::ChosenBatch, {}, 1}));
        levels->setCurrentIndex(3);
        emit levels->activated(3);
        QCOMPARE(dialog.choice(), (TFnoticefilter::Choice{NoticeQuery::Kind::Prize, QStringLiteral("A03"), 0}));
        levels->setCurrentIndex(0);
        emit levels->activated(0);
        QCOMPARE(dialog.choice(), TFnoticefilter::Choice{});
    }

    void scrollingOnceClosesAfterOnePass_data()
    {
        // The row names give the behaviour of each time setting: "2" closes after one pass, "1"
        // keeps scrolling.
        QTest::addColumn<QByteArray>("time");
        QTest::addColumn<bool>("closes");
        QTest::newRow("once") << QByteArray("2") << true;
        QTest::newRow("round and round") << QByteArray("1") << false;
    }

    void scrollingOnceClosesAfterOnePass()
    {
        QFETCH(QByteArray, time);
        QFETCH(bool, closes);
        NoticeFixture f("[win]\r\ntime=" + time + "\r\n");
        f.drawOnce();
        f.notice().openForNoticeState(RunState::AllWinners);
        TFnotice* window = f.window();
        QVERIFY(window);
        // area is the visible height and sheet the height of the scrolled content.
        const int area = window->pannotice->height();
        const int sheet = window->panshow->height();
        QCOMPARE(window->panshow->y(), 0); // the winners are seen as the notice opens
        // Enough ticks for one pass and a little more.
        const int pass = sheet / 8 + 1;
        for (int i = 0; i < pass + 5 && f.notice().isOpen(); ++i) {
            // Taken before the tick: if this tick closes the window, the sheet's bottom must still
            // have been on screen, and the scroll top must be back at area.
            const bool bottomStillShown = window->panshow->y() + sheet >= 0;
            window->timenoticeTimer();
            if (f.notice().isOpen())
                QCOMPARE(window->panshow->y(), window->scroll().top);
            else
                QVERIFY(bottomStillShown && window->scroll().top == area);
        }
        // The window has closed exactly when the row says it should.
        QCOMPARE(!f.notice().isOpen(), closes);
        // Once closed, background music must be playing again; when looping, the sheet has wrapped
        // below the area and moved up by fewer than six ticks.
        if (closes)
            QVERIFY(f.lastSound().endsWith(QStringLiteral("Sound/bg.mp3")));
        else
            QVERIFY(window->panshow->y() < area && window->panshow->y() > area - 8 * 6);
        f.notice().at_noticecloseExecute();
    }

    void photoCellsAreTallerAndShowTheirPhotos()
    {
        // Cells are height_num + height_img high, 30 + 90 = 120, as checked below.
        NoticeFixture f("[win]\r\nheight_num=30\r\nheight_img=90\r\n[area]\r\narea_picwin=0\r\n");
        QDir().mkpath(f.data->projectFolder() + QStringLiteral("number"));
        QImage photo(40, 60, QImage::Format_RGB32);
        photo.fill(Qt::blue);
        QVERIFY(photo.save(f.data->projectFolder() + QStringLiteral("number/0001.png")));
        f.data->exec(QStringLiteral("update cj_item set lt_mode='2'"));
        // Every person's photo path points to number\<number>.png inside the project folder.
        f.data->exec(QStringLiteral("update cj_person set pn_photopath='\\number\\', pn_photoname=pn_num || '.png'"));
        // Loaded again so the datasets pick up the changed mode and photo columns.
        f.load();
        f.drawOnce();
        f.cycle().at_nextExecute();
        f.drawOnce(); // ten of the 150 staff

        // Make sure one winner has the photo on disk.
        const QString winner = f.data->scalar(QStringLiteral("select jw_num from win_rut order by jw_idxsort")).toString();
        QVERIFY(QFile::rename(f.data->projectFolder() + QStringLiteral("number/0001.png"),
                              f.data->projectFolder() + QStringLiteral("number/") + winner + QStringLiteral(".png")));
        f.notice().openForNoticeState(RunState::AllWinners);
        QCOMPARE(f.window()->numberCells().size(), 10);
        int withPhoto = 0;
        for (const NoticeCell* cell : f.window()->numberCells()) {
            QCOMPARE(cell->height(), 120);
            QVERIFY(cell->text().isEmpty());
            QVERIFY(!cell->isTransparent());
            // A cell reports a photo file only when that file exists, so the other nine stay
            // empty.
            if (!cell->photoFile().isEmpty())
                ++withPhoto;
        }
        QCOMPARE(withPhoto, 1);
        QVERIFY(f.window()->numberCells().first()->photoFile().endsWith(winner + QStringLiteral(".png")));
        f.notice().at_noticecloseExecute();
    }
};

// QTEST_MAIN creates the application and runs each private slot; the moc include is needed because
// Q_OBJECT is declared in this .cpp.
QTEST_MAIN(TestNotice)
#include "test_notice.moc"
