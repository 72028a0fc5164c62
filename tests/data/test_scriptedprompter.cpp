/*
 * Exercises ScriptedPrompter, which answers message boxes and choosers from declarations made
 * before the code under test runs. A test declares the boxes it expects and queues answers for
 * choosers; each box or chooser shown takes the next matching declaration in order. A box shown
 * with no matching declaration, or declared with an answer its box cannot give, is reported
 * through the onUnexpected callback and still gets a fixed answer by box kind. Declarations left
 * over are reported by verifyDone, or by the destructor if nothing consumed them first. Each test
 * routes those reports into its own list, so they are counted instead of failing the run.
 */
#include "common/scriptedprompter.h"

#include <QTest>

// The prompter every other test relies on to notice a box it did not ask for.
class TestScriptedPrompter : public QObject
{
    Q_OBJECT

    using Kind = Prompter::BoxKind;
    using Answer = Prompter::Answer;

    // A prompter whose complaints are collected here instead of failing this test.
    struct Watched
    {
        ScriptedPrompter prompter;
        QStringList complaints;
        Watched()
        {
            // The callback keeps this object's address, so each Watched is used in place within
            // one test and never copied.
            prompter.onUnexpected = [this](const QString& text) { complaints << text; };
        }
    };

private slots:
    void expectedBoxGetsItsAnswer_data()
    {
        // Rows pair a box kind, the answer declared for it and the answer message must return; a
        // question box declared with Ok returns Yes, the other rows return what was declared.
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Answer>("given");
        QTest::addColumn<Answer>("returned");
        QTest::newRow("warning") << Kind::Warning << Answer::Ok << Answer::Ok;
        QTest::newRow("information") << Kind::Information << Answer::Ok << Answer::Ok;
        QTest::newRow("question ok is yes") << Kind::Question << Answer::Ok << Answer::Yes;
        QTest::newRow("question no") << Kind::QuestionNoFirst << Answer::No << Answer::No;
        QTest::newRow("warning question yes") << Kind::WarningQuestionNoFirst << Answer::Yes << Answer::Yes;
        QTest::newRow("three-way cancel") << Kind::ThreeWay << Answer::Cancel << Answer::Cancel;
        QTest::newRow("three-way no") << Kind::ThreeWay << Answer::No << Answer::No;
    }
    void expectedBoxGetsItsAnswer()
    {
        QFETCH(Kind, kind);
        QFETCH(Answer, given);
        QFETCH(Answer, returned);
        Watched w;
        // The declaration names only the code; message must find it by that code.
        w.prompter.expect(QStringLiteral("0058"), given);
        QCOMPARE(w.prompter.message(kind, QStringLiteral("010"), QStringLiteral("0058"), {3}), returned);
        // pending() being false shows the declaration was consumed; codes() and last() record each
        // box shown with its arguments, here the single value 3.
        QVERIFY(!w.prompter.pending());
        QVERIFY2(w.complaints.isEmpty(), qPrintable(w.complaints.join(QLatin1Char('\n'))));
        QCOMPARE(w.prompter.codes(), QStringList{QStringLiteral("0058")});
        QCOMPARE(w.prompter.last()->args, QVariantList{3});
    }

    void boxesFollowTheDeclaredOrder()
    {
        // Three kinds of declaration in one queue; each call below must take the next one, and
        // expect without an answer suits the Warning box, which returns Ok.
        Watched w;
        w.prompter.expect(QStringLiteral("0001"), Answer::No);
        w.prompter.expectError(QStringLiteral("disk"));
        w.prompter.expectPlain(QStringLiteral("failure"));
        w.prompter.expect(QStringLiteral("0002"));
        QCOMPARE(w.prompter.message(Kind::Question, QStringLiteral("010"), QStringLiteral("0001")), Answer::No);
        // The declared error text "disk" matches a shown error containing it, as the declared
        // plain text "failure" matches "Open failure!".
        w.prompter.error(QStringLiteral("the disk is full"));
        QCOMPARE(w.prompter.plainMessage(Kind::Warning, QStringLiteral("tip"), QStringLiteral("Open failure!")),
                 Answer::Ok);
        QCOMPARE(w.prompter.message(Kind::Warning, QStringLiteral("010"), QStringLiteral("0002")), Answer::Ok);
        QVERIFY2(w.complaints.isEmpty(), qPrintable(w.complaints.join(QLatin1Char('\n'))));
        QVERIFY(!w.prompter.pending());
    }

    // Each box arrives when something else (or nothing) was declared: a complaint naming it,
    // and the answer that changes nothing.
    void undeclaredBoxComplainsAndChangesNothing_data()
    {
        QTest::addColumn<QString>("declared"); // "", "message:<code>", "error:<text>", "plain:<text>"
        QTest::addColumn<QString>("shown");    // "message", "error", "plain"
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Answer>("returned");
        // With nothing matching, an OK box returns Ok, a yes/no box No and a three-way box Cancel;
        // error returns nothing, so answer keeps its starting Ok.
        QTest::newRow("warning, nothing declared") << QStringLiteral("") << QStringLiteral("message") << Kind::Warning << Answer::Ok;
        QTest::newRow("question, nothing declared") << QStringLiteral("") << QStringLiteral("message") << Kind::Question << Answer::No;
        QTest::newRow("three-way, nothing declared") << QStringLiteral("") << QStringLiteral("message") << Kind::ThreeWay << Answer::Cancel;
        QTest::newRow("other code") << QStringLiteral("message:0059") << QStringLiteral("message") << Kind::WarningQuestion << Answer::No;
        QTest::newRow("message where error declared") << QStringLiteral("error:") << QStringLiteral("message") << Kind::Question << Answer::No;
        QTest::newRow("error, nothing declared") << QStringLiteral("") << QStringLiteral("error") << Kind::Warning << Answer::Ok;
        QTest::newRow("error, other text") << QStringLiteral("error:locked") << QStringLiteral("error") << Kind::Warning << Answer::Ok;
        QTest::newRow("error where message declared") << QStringLiteral("message:0058") << QStringLiteral("error") << Kind::Warning << Answer::Ok;
        QTest::newRow("plain, nothing declared") << QStringLiteral("") << QStringLiteral("plain") << Kind::Warning << Answer::Ok;
        QTest::newRow("plain where error declared") << QStringLiteral("error:") << QStringLiteral("plain") << Kind::Question << Answer::No;
    }
    void undeclaredBoxComplainsAndChangesNothing()
    {
        QFETCH(QString, declared);
        QFETCH(QString, shown);
        QFETCH(Kind, kind);
        QFETCH(Answer, returned);
        Watched w;
        // declared splits at its first colon into kind and text; an empty string declares nothing.
        const QString what = declared.section(QLatin1Char(':'), 0, 0);
        const QString text = declared.section(QLatin1Char(':'), 1);
        if (what == QLatin1String("message"))
            w.prompter.expect(text, Answer::Yes);
        else if (what == QLatin1String("error"))
            w.prompter.expectError(text);

        // The shown text is the code 0058 in every row, so each complaint can be checked for it; a
        // message complaint must also name the argument X12.
        const QString code = QStringLiteral("0058");
        Answer answer = Answer::Ok;
        if (shown == QLatin1String("message"))
            answer = w.prompter.message(kind, QStringLiteral("010"), code, {QStringLiteral("X12")});
        else if (shown == QLatin1String("plain"))
            answer = w.prompter.plainMessage(kind, QStringLiteral("tip"), code);
        else
            w.prompter.error(code);

        QCOMPARE(answer, returned);
        QCOMPARE(w.complaints.size(), 1);
        QVERIFY2(w.complaints.first().contains(shown) && w.complaints.first().contains(code),
                 qPrintable(w.complaints.first()));
        if (shown == QLatin1String("message"))
            QVERIFY(w.complaints.first().contains(QStringLiteral("X12")));
        // The declaration still waits for its box.
        QCOMPARE(w.prompter.pending(), !declared.isEmpty());
        // After clearing the list, verifyDone must add one complaint for the declaration still
        // waiting, or none when nothing was declared.
        w.complaints.clear();
        w.prompter.verifyDone();
        QCOMPARE(w.complaints.size(), declared.isEmpty() ? 0 : 1);
    }

    void answerThatTheBoxCannotGiveComplains_data()
    {
        // Each row pairs a box kind with an answer it has no button for.
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Answer>("given");
        QTest::newRow("yes on an OK box") << Kind::Warning << Answer::Yes;
        QTest::newRow("no on an OK box") << Kind::Information << Answer::No;
        QTest::newRow("cancel on a yes/no box") << Kind::Question << Answer::Cancel;
    }
    void answerThatTheBoxCannotGiveComplains()
    {
        QFETCH(Kind, kind);
        QFETCH(Answer, given);
        Watched w;
        w.prompter.expect(QStringLiteral("0094"), given);
        // The code matches, so the single complaint expected comes from the answer alone.
        w.prompter.message(kind, QStringLiteral("010"), QStringLiteral("0094"));
        QCOMPARE(w.complaints.size(), 1);
    }

    void choosersAnswerFromTheirQueues()
    {
        Watched w;
        // Each chooser kind has its own queue, taken in order: the two path answers serve openFile
        // and then folder, an empty path stands for a cancelled chooser, and std::nullopt does the
        // same for the font.
        w.prompter.answerInput(QStringLiteral("typed"));
        w.prompter.answerPath(QStringLiteral("/tmp/a.txt"));
        w.prompter.answerPath(QString()); // cancelled
        w.prompter.answerColour(QColor(Qt::red));
        w.prompter.answerFont(std::nullopt);
        QCOMPARE(w.prompter.input(QStringLiteral("010"), QStringLiteral("0037")), QStringLiteral("typed"));
        QCOMPARE(w.prompter.openFile(QStringLiteral("Open"), QStringLiteral("*.txt")), QStringLiteral("/tmp/a.txt"));
        QCOMPARE(w.prompter.folder(QStringLiteral("Folder")), QString());
        QCOMPARE(w.prompter.colour(Qt::black), QColor(Qt::red));
        QCOMPARE(w.prompter.font(QFont()), std::nullopt);
        QVERIFY2(w.complaints.isEmpty(), qPrintable(w.complaints.join(QLatin1Char('\n'))));
        QVERIFY(!w.prompter.pending());
    }

    void inputHandlerAnswersInputBoxes()
    {
        Watched w;
        // With no input queued, inputHandler builds the answer from the box's arguments: "1234"
        // becomes "1234!".
        w.prompter.inputHandler = [](const QVariantList& args) {
            return std::optional<QString>(args.value(0).toString() + QStringLiteral("!"));
        };
        QCOMPARE(w.prompter.input(QStringLiteral("010"), QStringLiteral("0037"), {QStringLiteral("1234")}),
                 QStringLiteral("1234!"));
        QVERIFY(w.complaints.isEmpty());
    }

    void chooserWithNothingQueuedComplains_data()
    {
        QTest::addColumn<QString>("chooser");
        for (const char* c : {"input", "openFile", "saveFile", "folder", "font", "colour"})
            QTest::newRow(c) << QString::fromLatin1(c);
    }
    void chooserWithNothingQueuedComplains()
    {
        QFETCH(QString, chooser);
        Watched w;
        // chose starts true so that only a chooser reporting no choice can pass the check below.
        bool chose = true;
        if (chooser == QLatin1String("input"))
            chose = w.prompter.input(QStringLiteral("010"), QStringLiteral("0037")).has_value();
        else if (chooser == QLatin1String("openFile"))
            chose = !w.prompter.openFile(QStringLiteral("t"), QStringLiteral("*")).isEmpty();
        else if (chooser == QLatin1String("saveFile"))
            chose = !w.prompter.saveFile(QStringLiteral("t"), QStringLiteral("*"), QStringLiteral("txt")).isEmpty();
        else if (chooser == QLatin1String("folder"))
            chose = !w.prompter.folder(QStringLiteral("t")).isEmpty();
        else if (chooser == QLatin1String("font"))
            chose = w.prompter.font(QFont()).has_value();
        else
            chose = w.prompter.colour(Qt::black).has_value();
        QVERIFY(!chose);
        QCOMPARE(w.complaints.size(), 1);
        // The single complaint must name the chooser that was called.
        QVERIFY2(w.complaints.first().contains(chooser), qPrintable(w.complaints.first()));
    }

    void leftoversComplainOnceAndAreDropped()
    {
        Watched w;
        // Two leftovers of different kinds: one box and one path.
        w.prompter.expect(QStringLiteral("0014"));
        w.prompter.answerPath(QStringLiteral("/tmp/x"));
        // One verifyDone call reports both in a single complaint that names the box code, and
        // drops them; the second call finds nothing and adds no complaint.
        w.prompter.verifyDone();
        QCOMPARE(w.complaints.size(), 1);
        QVERIFY2(w.complaints.first().contains(QStringLiteral("0014")), qPrintable(w.complaints.first()));
        QVERIFY(!w.prompter.pending());
        w.prompter.verifyDone();
        QCOMPARE(w.complaints.size(), 1);
    }

    void destructorChecksLeftovers()
    {
        // The list outlives the prompter, so the destructor can still append to it through the
        // reference the callback captured.
        QStringList complaints;
        {
            ScriptedPrompter prompter;
            prompter.onUnexpected = [&complaints](const QString& text) { complaints << text; };
            // Still waiting when the scope ends, the declaration must be reported once by the
            // destructor.
            prompter.expect(QStringLiteral("0040"), Answer::Yes);
        }
        QCOMPARE(complaints.size(), 1);
        QVERIFY(complaints.first().contains(QStringLiteral("0040")));
    }
};

// QTEST_MAIN sets up a GUI application object, which the QColor and QFont values passed to the
// choosers need.
QTEST_MAIN(TestScriptedPrompter)
#include "test_scriptedprompter.moc"
