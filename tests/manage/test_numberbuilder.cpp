/*
 * Drives the list dialog's number builder and its worker, Tbuildnum, through QtTest. The worker
 * tests call step() or nextBatch() directly and read each batch from numbersBuilt, whose first
 * argument is the batch's numbers and second the last value counted. The panel tests turn
 * threading off in startEmpty, press btnbuild, then call stepBuild() until it returns false, so
 * every batch is added on the test's own thread in a known order. The last two panel tests turn
 * threading back on and wait on buildFinished instead. Each panel test works in a freshly created
 * group, so the view shows only what was built.
 */
#include "listfixture.h"

#include "data/dberror.h"
#include "manage/numberbuilder.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <numeric>

namespace {

// Builds an expected list from C string literals, each read as UTF-8.
QStringList list(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* i : items)
        out << QString::fromUtf8(i);
    return out;
}

// Builds the expected output of a build: every value from `from` to `to` inclusive whose last
// digit is not in skippedDigits, zero-padded to `width` and wrapped in prefix and suffix. For
// example range("A", 1, 12, 2) gives A01 to A12, and range({}, 1, 20, 2, {}, {4}) drops 04 and 14.
// A width of 1 pads nothing.
QStringList range(const QString& prefix, int from, int to, int width, const QString& suffix = {},
                  const QList<int>& skippedDigits = {})
{
    QStringList out;
    for (int v = from; v <= to; ++v)
        if (!skippedDigits.contains(v % 10))
            out << prefix + QString::number(v).rightJustified(width, QLatin1Char('0')) + suffix;
    return out;
}

} // namespace

// The number builder: its counting batch by batch without a thread, the list dialog's panel
// driven step by step, and the threaded path the program uses.
class TestNumberBuilder final : public QObject
{
    Q_OBJECT

    // A new, empty group, so the builder's rows are all the view shows. The builder counts
    // without its thread: a test adds batch by batch.
    static void startEmpty(ListFixture& f)
    {
        f.dialog().setBuildThreaded(false);
        // The new-group button asks for a name through the prompter, so "build" is queued as that
        // answer before the click. The prompter is cleared afterwards so a test's own expectations
        // start empty. The group made here gets code 03, as buildsTheRange checks.
        f.prompter().answerInput(QStringLiteral("build"));
        f.click("btnteamnew");
        f.prompter().clear();
    }
    static void setTexts(ListFixture& f, const QString& prefix, const QString& suffix, const QString& start,
                         const QString& end)
    {
        f.widget<QLineEdit>("edtqz")->setText(prefix);
        f.widget<QLineEdit>("edthz")->setText(suffix);
        f.widget<QLineEdit>("edtbegin")->setText(start);
        f.widget<QLineEdit>("edtend")->setText(end);
    }
    // Build, then every batch until the build ends by itself.
    static bool build(ListFixture& f)
    {
        // The spy exists before the click, so a build that ends during the click itself is still
        // counted.
        QSignalSpy finished(&f.dialog(), &TFmdmana::buildFinished);
        f.click("btnbuild");
        // Texts that are refused start no build; that counts as failure here instead of looping.
        if (!f.dialog().isBuilding())
            return false;
        // Each stepBuild() adds one batch and returns false once the range is done, so this empty
        // loop runs the build to its end.
        while (f.dialog().stepBuild()) {
        }
        // Exactly one buildFinished is required: a build that finished twice, or not at all, fails
        // the caller's QVERIFY.
        return finished.count() == 1 && !f.dialog().isBuilding();
    }

    static BuildSettings makeSettings(const QString& start, const QString& end)
    {
        // Only the two texts are set; zero fill and the admitted digits keep BuildSettings'
        // defaults, which anExpiredDeadlineHandsOverWhatIsReady shows pad "1" to "01" for an end
        // text of "10".
        BuildSettings s;
        s.startText = start;
        s.endText = end;
        return s;
    }

private slots:
    // ---------------------------------------------------------------- the counting itself

    void stepsHandOverFullBatchesInOrder_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<QList<int>>("admitted"); // last digits; empty: all
        QTest::addColumn<QList<int>>("sizes");
        QTest::addColumn<QList<qint64>>("lastValues");
        // The first row expects three batches out of 5000 values, so it holds only while 2 *
        // BatchLimit < 5000 <= 3 * BatchLimit.
        const int full = Tbuildnum::BatchLimit;
        QTest::newRow("two full batches and the rest") << "5000" << QList<int>{} << QList<int>{full, full, 5000 - 2 * full}
                                                       << QList<qint64>{full, 2 * full, 5000};
        QTest::newRow("exactly one batch") << QString::number(full) << QList<int>{} << QList<int>{full}
                                           << QList<qint64>{full};
        // Admitting only last digit 7 out of 1..100 leaves 7, 17, ..., 97: ten numbers, one batch,
        // last value 97.
        QTest::newRow("one digit admitted: one batch, ending on the last admitted value")
            << "100" << QList<int>{7} << QList<int>{10} << QList<qint64>{97};
        // -1 is no digit, so the list is non-empty yet admits none of 0..9; with every digit
        // refused the worker emits no batch at all.
        QTest::newRow("no digit admitted: nothing at all") << "100" << QList<int>{-1} << QList<int>{}
                                                           << QList<qint64>{};
    }
    void stepsHandOverFullBatchesInOrder()
    {
        QFETCH(QString, end);
        QFETCH(QList<int>, admitted);
        QFETCH(QList<int>, sizes);
        QFETCH(QList<qint64>, lastValues);
        BuildSettings s = makeSettings(QStringLiteral("1"), end);
        // Without zero fill each number equals QString::number of its value, which the last-number
        // comparison below relies on.
        s.zeroFill = false;
        // An empty list keeps the default digits; otherwise digit d is admitted only if it is
        // listed.
        if (!admitted.isEmpty())
            for (int d = 0; d < 10; ++d)
                s.digits[static_cast<size_t>(d)] = admitted.contains(d);
        Tbuildnum worker(s);
        QSignalSpy built(&worker, &Tbuildnum::numbersBuilt);
        QStringList all;
        // Each step() counts and emits one batch and returns false once nothing is left.
        while (worker.step()) {
        }
        QVERIFY(worker.rangeDone());
        QCOMPARE(built.count(), sizes.size());
        for (int i = 0; i < built.count(); ++i) {
            // Argument 0 of numbersBuilt is the batch, argument 1 the last value counted in it.
            const QStringList numbers = built.at(i).at(0).toStringList();
            QCOMPARE(numbers.size(), sizes.at(i));
            QCOMPARE(built.at(i).at(1).toLongLong(), lastValues.at(i));
            QCOMPARE(numbers.last(), QString::number(lastValues.at(i)));
            all += numbers;
        }
        // Nothing lost or repeated between batches.
        QCOMPARE(all.size(), std::accumulate(sizes.begin(), sizes.end(), 0));
        // A set as large as the list means no number was handed over twice across batches.
        QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), all.size());
        // Once the range is done, a further step does nothing.
        QVERIFY(!worker.step());
    }

    void anExpiredDeadlineHandsOverWhatIsReady()
    {
        // The thread cuts a batch after a while; past its deadline a batch holds one number.
        Tbuildnum worker(makeSettings(QStringLiteral("1"), QStringLiteral("10")));
        // QDeadlineTimer(0) has already expired, so the worker stops after one number; end text
        // "10" with default zero fill pads it to "01".
        const NumberBatch first = worker.nextBatch(Tbuildnum::BatchLimit, QDeadlineTimer(0));
        QCOMPARE(first.numbers, QStringList{QStringLiteral("01")});
        QCOMPARE(first.lastValue, 1);
        // Without a deadline the rest, 2 to 10, comes as a single batch of nine.
        const NumberBatch rest = worker.nextBatch(Tbuildnum::BatchLimit);
        QCOMPARE(rest.numbers.size(), 9);
        QCOMPARE(rest.numbers.first(), QStringLiteral("02"));
    }

    void aStopRequestEndsTheCount()
    {
        // 100000 values cannot fit one batch, so stopping after the first step leaves the range
        // unfinished.
        Tbuildnum worker(makeSettings(QStringLiteral("1"), QStringLiteral("100000")));
        QSignalSpy built(&worker, &Tbuildnum::numbersBuilt);
        QVERIFY(worker.step());
        worker.requestStop();
        // After requestStop neither step() nor nextBatch() yields more, and rangeDone stays false
        // because the stop, not the end of the range, ended the count.
        QVERIFY(!worker.step());
        QVERIFY(worker.nextBatch().numbers.isEmpty());
        QCOMPARE(built.count(), 1);
        QVERIFY(!worker.rangeDone());
    }

    // ---------------------------------------------------------------- the list's builder panel

    void buildsTheRange_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("zeroFill");
        QTest::addColumn<QList<int>>("unticked");
        QTest::addColumn<QStringList>("expected");
        // Each row gives prefix, suffix, start text, end text, zero fill, the digit boxes to
        // untick, and the list the view must show.
        QTest::newRow("A01 to A12") << "A" << "" << "1" << "12" << true << QList<int>{}
                                    << range(QStringLiteral("A"), 1, 12, 2);
        QTest::newRow("digit 4 unticked") << "" << "" << "1" << "20" << true << QList<int>{4}
                                          << range({}, 1, 20, 2, {}, {4});
        // The padding width comes from the end text's length, not its value: "100" pads to 3 here
        // and "0100" to 4 in the next row, both for the value 100.
        QTest::newRow("mask from the end text 100") << "" << "" << "001" << "100" << true << QList<int>{}
                                                    << range({}, 1, 100, 3);
        QTest::newRow("mask from the end text 0100") << "M" << "" << "1" << "0100" << true << QList<int>{}
                                                     << range(QStringLiteral("M"), 1, 100, 4);
        // Without zero fill, width 1 in range() leaves every number unpadded.
        QTest::newRow("zero-fill off") << "" << "" << "1" << "999" << false << QList<int>{}
                                       << range({}, 1, 999, 1);
        // As text "5" would sort after "12"; the build compares the values as numbers and gives
        // N05-X to N12-X.
        QTest::newRow("start 5 end 12 compare as numbers") << "N" << "-X" << "5" << "12" << true << QList<int>{}
                                                           << range(QStringLiteral("N"), 5, 12, 2, QStringLiteral("-X"));
        // Blanks are trimmed from all four texts, and unticking 1 and 0 drops 11 and 10 from
        // 8..11, leaving P08S and P09S.
        QTest::newRow("blanks around the texts") << " P " << " S " << " 8 " << " 11 " << true << QList<int>{1, 0}
                                                 << list({"P08S", "P09S"});
        // 2147483647 is the largest signed 32-bit value; the range ends there and yields exactly
        // two numbers.
        QTest::newRow("the largest 32-bit end") << "" << "" << "2147483646" << "2147483647" << true << QList<int>{}
                                                << list({"2147483646", "2147483647"});
        // Zero fill is off, so -2, -1, 0 and 1 appear as plain numbers with their minus sign.
        QTest::newRow("negative values keep their sign")
            << "" << "" << "-2" << "1" << false << QList<int>{} << list({"-2", "-1", "0", "1"});
    }
    void buildsTheRange()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, suffix);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(bool, zeroFill);
        QFETCH(QList<int>, unticked);
        QFETCH(QStringList, expected);
        ListFixture f;
        startEmpty(f);
        setTexts(f, prefix, suffix, start, end);
        f.widget<QCheckBox>("ckbauto")->setChecked(zeroFill);
        for (const int d : unticked)
            f.widget<QCheckBox>(QStringLiteral("ckb%1").arg(d).toLatin1().constData())->setChecked(false);
        QVERIFY(build(f));
        QCOMPARE(f.shown(), expected);
        // The result lands in the group startEmpty made, code 03, and the panel is ready for
        // another start.
        QCOMPARE(f.dialog().selectedGroupCode(), QStringLiteral("03"));
        QVERIFY(f.widget<QPushButton>("btnbuild")->isEnabled());
        QVERIFY(!f.widget<QPushButton>("btnstop")->isEnabled());
        // Pending like any other list edit.
        QVERIFY(f.stored(QStringLiteral("03")).isEmpty());
        QVERIFY(f.dialog().Save());
        QCOMPARE(f.stored(QStringLiteral("03")).size(), expected.size());
    }

    void typedPrefixAndSuffixBecomeUpperCase()
    {
        ListFixture f;
        startEmpty(f);
        setTexts(f, {}, {}, QStringLiteral("1"), QStringLiteral("3"));
        // Typed keys become upper case as they are entered: "ab" reads back as "AB".
        QTest::keyClicks(f.widget<QLineEdit>("edtqz"), QStringLiteral("ab"));
        QTest::keyClicks(f.widget<QLineEdit>("edthz"), QStringLiteral("z"));
        QCOMPARE(f.widget<QLineEdit>("edtqz")->text(), QStringLiteral("AB"));
        QVERIFY(build(f));
        // End text "3" is one character, so nothing is padded: AB1Z to AB3Z.
        QCOMPARE(f.shown(), (list({"AB1Z", "AB2Z", "AB3Z"})));
    }

    void refusesBadTexts_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("focus");
        // Each row gives the texts, the message code the prompter must see and the field that must
        // get focus: start problems focus edtbegin, end problems and a start after the end focus
        // edtend.
        QTest::newRow("no start") << " " << "9" << "0075" << "edtbegin";
        QTest::newRow("no end") << "1" << "" << "0076" << "edtend";
        QTest::newRow("start after end") << "12" << "5" << "0077" << "edtend";
        QTest::newRow("start not a number") << "abc" << "5" << "0075" << "edtbegin";
        QTest::newRow("start not whole") << "1.5" << "9" << "0075" << "edtbegin";
        // 2147483648 is one past the signed 32-bit maximum, and -2147483649 further down is one
        // below the minimum: both are refused.
        QTest::newRow("end beyond 32 bits") << "1" << "2147483648" << "0076" << "edtend";
        QTest::newRow("end with a letter") << "1" << "9x" << "0076" << "edtend";
        QTest::newRow("start below 32 bits") << "-2147483649" << "5" << "0075" << "edtbegin";
    }
    void refusesBadTexts()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, code);
        QFETCH(QString, focus);
        ListFixture f;
        startEmpty(f);
        setTexts(f, {}, {}, start, end);
        // The click must show exactly this message; another message, or none, fails the test.
        f.prompter().expect(code);
        f.click("btnbuild");
        QCOMPARE(f.dialog().focusWidget(), f.widget<QWidget>(focus.toLatin1().constData()));
        QVERIFY(!f.dialog().isBuilding());
        QVERIFY(f.shown().isEmpty());
    }

    void aSecondRunAddsNothing()
    {
        ListFixture f;
        startEmpty(f);
        setTexts(f, QStringLiteral("R"), {}, QStringLiteral("1"), QStringLiteral("50"));
        QVERIFY(build(f));
        QCOMPARE(f.shown().size(), 50);
        // The second run over the same range finds every number already present and adds nothing,
        // so R01 to R50 still appear once each.
        QVERIFY(build(f));
        QCOMPARE(f.shown(), range(QStringLiteral("R"), 1, 50, 2));
    }

    void numbersOfOtherGroupsAreLeftToSave()
    {
        ListFixture f;
        startEmpty(f);
        setTexts(f, {}, {}, QStringLiteral("1"), QStringLiteral("0003"));
        QVERIFY(build(f));
        QCOMPARE(f.shown(), (list({"0001", "0002", "0003"})));
        // The built rows are taken into the view, but Save refuses them with message 0029 and
        // returns false, so the conflict is found when saving, not while building.
        f.prompter().expect(QStringLiteral("0029"));
        QVERIFY(!f.dialog().Save());
    }

    void progressStopsShortWhenTheLastValuesAreNotAdmitted()
    {
        ListFixture f;
        startEmpty(f);
        setTexts(f, {}, {}, QStringLiteral("1"), QStringLiteral("20"));
        // Unticking 9 and 0 makes 18 the last admitted value of 1..20: the bar's maximum is the
        // range size, 20, while its value reaches only the last value counted, 18.
        for (const char* box : {"ckb9", "ckb0"})
            f.widget<QCheckBox>(box)->setChecked(false);
        QVERIFY(build(f));
        auto* bar = f.widget<QProgressBar>("pbbuild");
        QCOMPARE(bar->maximum(), 20);
        QCOMPARE(bar->value(), 18);
    }

    void stopKeepsWhatWasAddedAndStartBeginsAgain()
    {
        ListFixture f;
        startEmpty(f);
        const int end = 5000;
        setTexts(f, QStringLiteral("S"), {}, QStringLiteral("1"), QString::number(end));
        const QStringList all = range(QStringLiteral("S"), 1, end, 4);
        f.click("btnbuild");
        QVERIFY(f.dialog().isBuilding());
        // One step adds exactly the first BatchLimit numbers, from S0001 on, and moves the bar to
        // BatchLimit.
        QVERIFY(f.dialog().stepBuild());
        QCOMPARE(f.shown(), all.mid(0, Tbuildnum::BatchLimit));
        QCOMPARE(f.widget<QProgressBar>("pbbuild")->value(), Tbuildnum::BatchLimit);

        QSignalSpy finished(&f.dialog(), &TFmdmana::buildFinished);
        // Stop ends the build at once: buildFinished fires during the click, the buttons swap
        // back, and a later stepBuild() adds nothing.
        f.click("btnstop");
        QCOMPARE(finished.count(), 1);
        QVERIFY(!f.dialog().isBuilding());
        QVERIFY(f.widget<QPushButton>("btnbuild")->isEnabled());
        QVERIFY(!f.widget<QPushButton>("btnstop")->isEnabled());
        QVERIFY(!f.dialog().stepBuild());
        QCOMPARE(f.shown(), all.mid(0, Tbuildnum::BatchLimit));

        // Starting again adds what is missing, once.
        QVERIFY(build(f));
        QCOMPARE(f.shown(), all);
    }

    void exitStopsARunningBuild()
    {
        ListFixture f;
        startEmpty(f);
        setTexts(f, {}, {}, QStringLiteral("1"), QStringLiteral("100000"));
        bool closedWhileBuilding = false;
        // The panel's frame runs modally: act inside it once it is up.
        QTimer::singleShot(0, &f.dialog(), [&] {
            // This runs inside the modal loop of the frame btnpbshow opens, so the panel now lives
            // in that frame's window, not in the dialog.
            auto* panel = f.widget<QWidget>("panbuild");
            QVERIFY(panel->window() != &f.dialog());
            f.click("btnbuild");
            QVERIFY(f.dialog().stepBuild());
            closedWhileBuilding = f.dialog().isBuilding();
            // BitBtn1 closes the frame while the build is still running.
            f.click("BitBtn1");
        });
        // The click blocks in the frame's modal loop until the queued lambda closes it.
        f.click("btnpbshow");
        QVERIFY(closedWhileBuilding);
        QVERIFY(!f.dialog().isBuilding());
        // Once the frame is gone the panel is back in the dialog and hidden, the build stopped,
        // and only the first batch kept.
        QCOMPARE(f.widget<QWidget>("panbuild")->parentWidget(), &f.dialog());
        QVERIFY(f.widget<QWidget>("panbuild")->isHidden());
        QCOMPARE(f.shown().size(), Tbuildnum::BatchLimit);
        QVERIFY(!f.dialog().stepBuild());
        QCOMPARE(f.shown().size(), Tbuildnum::BatchLimit);
    }

    void aBatchTheListRefusesStopsTheBuild()
    {
        ListFixture f;
        startEmpty(f);
        const int end = 5000;
        setTexts(f, {}, {}, QStringLiteral("1"), QString::number(end));
        QSignalSpy finished(&f.dialog(), &TFmdmana::buildFinished);
        f.click("btnbuild");
        QVERIFY(f.dialog().stepBuild());

        // The persons' event rule refuses a row in the middle of the second batch.
        Dataset& persons = *f.data().qy_person;
        // The rule in place is kept so the wrapper can call it and the test can restore it.
        const auto rule = persons.beforePost;
        int posts = 0;
        persons.beforePost = [&posts, rule](Dataset& d) {
            // posts counts from the second batch on, since the first was added before the wrapper
            // went in, so the tenth row of the second batch throws.
            if (++posts == 10)
                throw DbError(QStringLiteral("injected failure"));
            if (rule)
                rule(d);
        };
        f.prompter().expectError(QStringLiteral("injected failure"));
        // The failing step reports the error, ends the build and emits buildFinished once; the
        // whole second batch is undone and the dataset is back in Browse, not left mid-insert.
        QVERIFY(!f.dialog().stepBuild());
        QVERIFY(!f.dialog().isBuilding());
        QCOMPARE(finished.count(), 1);
        QVERIFY(f.widget<QPushButton>("btnbuild")->isEnabled());
        QVERIFY(!f.widget<QPushButton>("btnstop")->isEnabled());
        // The first batch stays; of the refused one, nothing.
        const QStringList all = range({}, 1, end, 4);
        QCOMPARE(f.shown(), all.mid(0, Tbuildnum::BatchLimit));
        QCOMPARE(persons.state(), Dataset::State::Browse);

        // With the original rule back, a new build adds only what is missing.
        persons.beforePost = rule;
        QVERIFY(build(f));
        QCOMPARE(f.shown(), all);
    }

    // ---------------------------------------------------------------- on its thread, as in the program

    void theThreadedBuildAddsTheWholeRange()
    {
        ListFixture f;
        startEmpty(f);
        // Threaded as in the program: batches arrive by signal, so the test waits instead of
        // stepping.
        f.dialog().setBuildThreaded(true);
        const int end = 20000;
        setTexts(f, QStringLiteral("T"), {}, QStringLiteral("1"), QString::number(end));
        QSignalSpy finished(&f.dialog(), &TFmdmana::buildFinished);
        f.click("btnbuild");
        QVERIFY(f.dialog().isBuilding());
        // QSignalSpy::wait runs the event loop for up to 60 seconds, which is what delivers the
        // worker's batches meanwhile.
        QVERIFY(finished.wait(60000));
        QVERIFY(!f.dialog().isBuilding());
        // End text "20000" has five characters, so T00001 to T20000.
        QCOMPARE(f.shown(), range(QStringLiteral("T"), 1, end, 5));
        QCOMPARE(f.widget<QProgressBar>("pbbuild")->value(), end);
    }

    void nothingArrivesAfterStopEvenWhatWasOnItsWay()
    {
        ListFixture f;
        startEmpty(f);
        f.dialog().setBuildThreaded(true);
        // Two million values keep the worker busy long enough to stop it mid-range.
        const int end = 2000000;
        setTexts(f, {}, {}, QStringLiteral("1"), QString::number(end));
        // Waiting for the first reset of the persons' dataset waits for the first batch to land in
        // the list.
        QSignalSpy added(f.data().qy_person, &Dataset::reset);
        f.click("btnbuild");
        QVERIFY(added.wait(60000));
        f.click("btnstop");
        QVERIFY(!f.dialog().isBuilding());
        const QStringList kept = f.shown();
        // The worker has ended; whatever batches it had sent are delivered now, and dropped.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(f.shown(), kept);
        QVERIFY(kept.size() < end);
        // What was kept is an unbroken run from 1, padded to seven digits for end text "2000000",
        // with no batch missing in between.
        QCOMPARE(kept, range({}, 1, kept.size(), 7));
    }

    void workerFormatsWithTheMask_data()
    {
        QTest::addColumn<QString>("endText");
        QTest::addColumn<bool>("zeroFill");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("number");
        // Each row gives the end text, zero fill, a value and the text BuildSettings::format must
        // make of it.
        QTest::newRow("width of the end text") << "999" << true << 7 << "007";
        // A mask narrower than the value neither pads nor cuts: 1234 stays 1234.
        QTest::newRow("more digits than the mask") << "9" << true << 1234 << "1234";
        // A 13-character end text is past the twelve-character mask, and 5 comes out unpadded.
        QTest::newRow("twelve characters at most") << "1234567890123" << true << 5 << "5";
        QTest::newRow("zero-fill off") << "999" << false << 7 << "7";
    }
    void workerFormatsWithTheMask()
    {
        QFETCH(QString, endText);
        QFETCH(bool, zeroFill);
        QFETCH(int, value);
        QFETCH(QString, number);
        BuildSettings settings;
        settings.endText = endText;
        settings.zeroFill = zeroFill;
        // format uses only the end text and zero fill, so no worker or dialog is needed.
        QCOMPARE(settings.format(value), number);
    }
};

// QTEST_MAIN sets up the application object the widgets need and runs the slots in declaration
// order.
QTEST_MAIN(TestNumberBuilder)
#include "test_numberbuilder.moc"
