/*
 * Drives the temporary prize dialog (TFjxaddtmp) and the supplementary prize dialog (TFjxaddone)
 * through their widgets against a project written fresh for each test, then checks what reached
 * the cj_jianpin table, the prize dataset and the scripted prompter. init() builds a new folder,
 * sets the catalogue texts the dialogs format into captions, installs the project and clears the
 * prompter's records, so each test sees only its own boxes. Each expected box is queued on the
 * prompter before the click that shows it, and its answer decides whether the dialog writes.
 * Stored rows are compared as pipe-joined text through storedPrize(), and write failures are
 * forced either with a database trigger or with a write-fault sweep.
 */
#include "projectfixture.h"

#include "common/scriptedprompter.h"
#include "common/writefaults.h"
#include "common/testfolder.h"
#include "data/datamodule.h"
#include "data/statements.h"
#include "manage/picturelabel.h"
#include "manage/supplementarydialog.h"
#include "manage/tempprizedialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

using Answer = Prompter::Answer;

namespace {

// A stored prize row as text, the columns the dialogs write.
QString storedPrize(TFdata& data, const QString& index)
{
    // Reads fourteen written columns in a fixed order, so expected strings in the tests read
    // level|caption|guest|picture name|picture path|qty|per|count|mod|group|font
    // size|lvltm|lvlwin|lock. Only jx_index filters the row; install() deletes every other project
    // first, so the index alone picks one prize here.
    QSqlQuery q = data.exec(QStringLiteral("select jx_level,jx_caption,jx_jiabin,jx_photoname,jx_photopath,jx_qty,"
                                           "jx_per,jx_count,jx_mod,jx_md,jx_fontsize,jx_lvltm,jx_lvlwin,jx_lock "
                                           "from cj_jianpin where jx_index=?"),
                            {index});
    // A prize that was never written gives an empty string, which compares unequal to any expected
    // row text.
    if (!q.next())
        return {};
    QStringList values;
    for (int i = 0; i < 14; ++i)
        values << q.value(i).toString();
    // Empty columns become empty fields, so a prize without a picture shows as adjacent
    // separators, as in '王總|||1'.
    return values.join(QLatin1Char('|'));
}

// Looks up a named child widget of any type and stops the whole run with qFatal when it is
// missing, so callers dereference the result without checks and a renamed widget fails with its
// name instead of a null access.
template <typename T>
T* child(QWidget& window, const char* name)
{
    T* found = window.findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

} // namespace

// The temporary and supplementary prize dialogs, driven through their widgets.
class TestExtraPrizeDialogs final : public QObject
{
    Q_OBJECT

private:
    // Recreated by init() before every test function and every data row, so no prize written by
    // one test is seen by another.
    std::unique_ptr<TestFolder> m_folder;
    // Valid only between init() and cleanup(), since the folder owns the data it points at.
    TFdata* m_data = nullptr;
    // The installed project's id, used as the dataset parameter and as the first part of the
    // picture folder path.
    QString m_id;

    ScriptedPrompter& prompter() { return m_folder->prompter(); }
    // The project's own picture folder; its relative form '\jianpin\' is what the dialogs store in
    // jx_photopath.
    QString pictureFolder() const { return m_folder->path() + m_id + QStringLiteral("/jianpin/"); }

    // A1 finished and locked, A02 open, A03 finished in group 02 with size 48.
    void install()
    {
        // Group 02 holds G0001…G0005, the default width of four applied after the prefix; A03
        // draws 10 units 5 at a time, so its draw count is 2, as the supplementary list is
        // expected to show.
        FixtureProject project;
        project.groups = {{QStringLiteral("01"), QStringLiteral("員工"), FixtureProject::numbers(20)},
                          {QStringLiteral("02"), QStringLiteral("嘉賓"), FixtureProject::numbers(5, QStringLiteral("G"))}};
        project.prizes = {{QStringLiteral("A01"), QStringLiteral("一等獎"), QStringLiteral("電視"), 1, 1},
                          {QStringLiteral("A02"), QStringLiteral("二等獎"), QStringLiteral("耳機"), 3, 3},
                          {QStringLiteral("A03"), QStringLiteral("三等獎"), QStringLiteral("紅包"), 10, 5,
                           QStringLiteral("02")}};
        project.install(*m_data);
        m_id = project.id;
        // Marks A01 and A03 finished: locked, jx_lvltm one past jx_count and every unit won. A02
        // stays open, so a list of finished prizes must leave it out.
        m_data->exec(QStringLiteral("update cj_jianpin set jx_lock='Y', jx_lvltm=jx_count+1, jx_lvlwin=jx_qty "
                                    "where jx_index in ('A01','A03')"));
        // Gives A03 a guest, a font size and a picture, so supplementary prizes made from it can
        // be checked for copying them.
        m_data->exec(QStringLiteral("update cj_jianpin set jx_fontsize=48, jx_jiabin='王總', "
                                    "jx_photoname='pack.jpg', jx_photopath='\\jianpin\\' where jx_index='A03'"));
        // The dialogs read the project, prizes and groups from these datasets, so they are opened
        // after the rows are final; tests that change rows later reopen the dataset they need.
        m_data->qy_cj_item->open(Statements::project, {m_id});
        m_data->qy_jianpin->open(Statements::prizes, {m_id});
        m_data->qy_psnteam->open(Statements::groups, {m_id});
        QDir().mkpath(pictureFolder());
        // A 160x120 picture, so a later test can tell this file apart from the 80x60 one it copies
        // in under the same name.
        QImage picture(160, 120, QImage::Format_RGB32);
        picture.fill(QColor(0xc0, 0x39, 0x2b));
        picture.save(pictureFolder() + QStringLiteral("pack.jpg"));
        // Known picture names with an empty entry first; tests that pick pack.jpg choose index 1
        // of the picture combo.
        m_data->prizePictureNames = {QString(), QStringLiteral("pack.jpg")};
    }

    // Shown so that visibility, focus and closing on accept can be checked; the caller owns the
    // dialog.
    std::unique_ptr<TFjxaddtmp> openTemporary()
    {
        auto dialog = std::make_unique<TFjxaddtmp>(*m_data, prompter());
        dialog->show();
        return dialog;
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<TestFolder>();
        m_data = &m_folder->createData();
        // The dialogs build captions from these entries: 0025 gives 臨時獎01, 0135 gives 三等獎補抽1 and
        // 0023 formats each supplementary list entry, so the expected strings below rest on them.
        m_folder->setCatalogueText(QStringLiteral("0025"), QStringLiteral("臨時獎"));
        m_folder->setCatalogueText(QStringLiteral("0135"), QStringLiteral("補抽"));
        m_folder->setCatalogueText(QStringLiteral("0122"), QStringLiteral("全部名單"));
        m_folder->setCatalogueText(QStringLiteral("0023"), QStringLiteral("共%d次,已抽%d次"));
        install();
        // Drops the records left by setup, so codes() and last() reflect only the test's own
        // boxes.
        prompter().clear();
    }
    void cleanup() { m_folder.reset(); }

    // ------------------------------------------------------------ temporary prize

    void temporaryPrizesAreNumberedB01ThenB02()
    {
        // The second pass shows numbering follows what is stored: with B01 written, the next
        // number is 2 and the caption ends in 02.
        for (int n : {1, 2}) {
            auto dialog = openTemporary();
            const QString level = QStringLiteral("臨時獎%1").arg(n, 2, 10, QLatin1Char('0'));
            QCOMPARE(child<QLineEdit>(*dialog, "edttmpcap")->text(), level);
            QCOMPARE(dialog->newNumber(), n);
            QVERIFY(child<QLineEdit>(*dialog, "edttmpcap")->isReadOnly());
            QCOMPARE(child<QLineEdit>(*dialog, "edttmpcap")->focusPolicy() & Qt::TabFocus, 0);
            // Padded input shows that name and guest are trimmed before they are stored.
            child<QLineEdit>(*dialog, "edttmpname")->setText(QStringLiteral("  咖啡機 "));
            child<QLineEdit>(*dialog, "edttmpjb")->setText(QStringLiteral(" 王總 "));
            // Index 2 of the group list is stored as jx_md '02', whose group name 嘉賓 the
            // confirmation box receives.
            child<QComboBox>(*dialog, "cicbmd")->setCurrentIndex(2);
            child<QComboBox>(*dialog, "cicbfontsize")->setCurrentText(QStringLiteral("36"));
            prompter().expect(QStringLiteral("0036"), Answer::Yes);
            dialog->btnjxtmpokClick();
            QCOMPARE(dialog->result(), int(QDialog::Accepted));
            // A temporary prize is stored as qty 1, per 1, count 1, mod 0, jx_lvltm 1, jx_lvlwin
            // 0, no lock and, here, no picture.
            QCOMPARE(storedPrize(*m_data, QStringLiteral("B%1").arg(n, 2, 10, QLatin1Char('0'))),
                     level + QStringLiteral("|咖啡機|王總|||1|1|1|0|02|36|1|0|"));
            // The confirmation gets the level, quantity, amount per draw and the group's name.
            QCOMPARE(prompter().last()->args,
                     (QVariantList{level, 1, 1, QStringLiteral("嘉賓")}));
        }
    }

    void okChecksInOrder_data()
    {
        QTest::addColumn<QString>("goods");
        QTest::addColumn<int>("quantity");
        QTest::addColumn<int>("perDraw");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QString>("stored"); // qty|per|count|mod, empty: nothing stored
        QTest::addColumn<QString>("focus");
        // Each row lists the boxes expected in order with their answers; a failed check returns
        // focus to the field at fault, e.g. spetmpper when 3 per draw exceeds a quantity of 2.
        QTest::newRow("no goods") << QStringLiteral("  ") << 3 << 1 << QStringList{QStringLiteral("0032")}
                                  << QList<int>{int(Answer::Ok)} << QString() << QStringLiteral("edttmpname");
        QTest::newRow("more per draw than quantity") << QStringLiteral("x") << 2 << 3
                                                     << QStringList{QStringLiteral("0033")} << QList<int>{int(Answer::Ok)}
                                                     << QString() << QStringLiteral("spetmpper");
        // 5 is not a multiple of 2, so 0094 asks first; once both are accepted the row stores
        // count 3 (two draws of 2 and one of 1) and mod 1, the remainder of 5 by 2.
        QTest::newRow("5 by 2, asked twice") << QStringLiteral("x") << 5 << 2
                                             << QStringList{QStringLiteral("0094"), QStringLiteral("0036")}
                                             << QList<int>{int(Answer::Yes), int(Answer::Yes)} << QStringLiteral("5|2|3|1")
                                             << QString();
        QTest::newRow("5 by 2, not a multiple refused") << QStringLiteral("x") << 5 << 2
                                                        << QStringList{QStringLiteral("0094")}
                                                        << QList<int>{int(Answer::No)} << QString() << QString();
        // 4 by 4 divides evenly, so 0094 is not asked: count 1, mod 0.
        QTest::newRow("4 by 4") << QStringLiteral("x") << 4 << 4 << QStringList{QStringLiteral("0036")}
                                << QList<int>{int(Answer::Yes)} << QStringLiteral("4|4|1|0") << QString();
        // 4 by 2 is also a multiple, so only 0036 is asked; refusing it stores nothing and leaves
        // the dialog open.
        QTest::newRow("confirmation refused") << QStringLiteral("x") << 4 << 2 << QStringList{QStringLiteral("0036")}
                                              << QList<int>{int(Answer::No)} << QString() << QString();
    }
    void okChecksInOrder()
    {
        QFETCH(QString, goods);
        QFETCH(int, quantity);
        QFETCH(int, perDraw);
        QFETCH(QStringList, boxes);
        QFETCH(QList<int>, answers);
        QFETCH(QString, stored);
        QFETCH(QString, focus);
        auto dialog = openTemporary();
        // Focus checks need the dialog to be the active window first.
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        child<QLineEdit>(*dialog, "edttmpname")->setText(goods);
        child<QSpinBox>(*dialog, "spetmpqty")->setValue(quantity);
        child<QSpinBox>(*dialog, "spetmpper")->setValue(perDraw);
        for (int i = 0; i < boxes.size(); ++i)
            prompter().expect(boxes.at(i), Answer(answers.at(i)));
        // A mouse click on the button, so the path a user's click takes runs rather than the slot
        // alone.
        QTest::mouseClick(child<QPushButton>(*dialog, "btnjxtmpok"), Qt::LeftButton);
        // Exact list equality: an extra or missing box fails, which shows the checks stop at the
        // first refusal.
        QCOMPARE(prompter().codes(), boxes);
        QSqlQuery q = m_data->exec(
            QStringLiteral("select jx_qty||'|'||jx_per||'|'||jx_count||'|'||jx_mod from cj_jianpin where jx_index='B01'"));
        // An empty expectation means no B01 row; the dialog is expected to close exactly when a
        // row was stored.
        QCOMPARE(q.next() ? q.value(0).toString() : QString(), stored);
        QCOMPARE(dialog->isVisible(), stored.isEmpty());
        if (!focus.isEmpty())
            QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    }

    void aFailedWriteKeepsTheDialogOpen_data()
    {
        QTest::addColumn<bool>("supplementary");
        QTest::newRow("temporary") << false;
        QTest::newRow("supplementary") << true;
    }
    void aFailedWriteKeepsTheDialogOpen()
    {
        QFETCH(bool, supplementary);
        std::unique_ptr<QDialog> dialog;
        std::function<void()> ok;
        // Captured by reference, so clearing it before the second ok() drops the error expectation
        // for the retry.
        bool failing = true;
        if (supplementary) {
            auto* d = new TFjxaddone(*m_data, prompter());
            dialog.reset(d);
            ok = [this, d, &failing] {
                prompter().expect(QStringLiteral("0127"), Answer::Yes);
                if (failing)
                    prompter().expectError(QStringLiteral("injected failure"));
                QTest::mouseClick(child<QPushButton>(*d, "btnadd"), Qt::LeftButton);
            };
        } else {
            auto* d = new TFjxaddtmp(*m_data, prompter());
            dialog.reset(d);
            // A name is typed once; without one the goods check would stop at 0032 before any
            // write.
            child<QLineEdit>(*d, "edttmpname")->setText(QStringLiteral("x"));
            ok = [this, d, &failing] {
                prompter().expect(QStringLiteral("0036"), Answer::Yes);
                if (failing)
                    prompter().expectError(QStringLiteral("injected failure"));
                QTest::mouseClick(child<QPushButton>(*d, "btnjxtmpok"), Qt::LeftButton);
            };
        }
        dialog->show();
        // The trigger refuses the next insert into cj_jianpin, so the write fails only after the
        // question has been answered Yes.
        injectFailure(*m_data, QStringLiteral("insert"), QStringLiteral("cj_jianpin"));
        ok();
        QVERIFY(dialog->isVisible());
        // A refused write is undone in the prize dataset as well as in the table.
        QVERIFY(!m_data->qy_jianpin->hasPendingChanges());
        liftFailure(*m_data);
        failing = false;
        ok();
        QVERIFY(!dialog->isVisible());
        // Each row drives one dialog, so only one of B01 and C01 can exist and a count of 1 means
        // the retry wrote exactly one prize.
        QCOMPARE(m_data->scalar(QStringLiteral("select count(*) from cj_jianpin where jx_index in ('B01','C01')")).toInt(),
                 1);
    }

    void everyWriteCanFail_data()
    {
        QTest::addColumn<bool>("supplementary");
        QTest::newRow("temporary") << false;
        QTest::newRow("supplementary") << true;
    }
    void everyWriteCanFail()
    {
        QFETCH(bool, supplementary);
        std::unique_ptr<QDialog> dialog;
        std::function<void()> ok;
        if (supplementary) {
            auto* d = new TFjxaddone(*m_data, prompter());
            dialog.reset(d);
            ok = [this, d] {
                prompter().expect(QStringLiteral("0127"), Answer::Yes);
                // Every run queues the Yes answer and an error box of any text, since which write
                // fails changes from run to run.
                prompter().expectError();
                QTest::mouseClick(child<QPushButton>(*d, "btnadd"), Qt::LeftButton);
            };
        } else {
            auto* d = new TFjxaddtmp(*m_data, prompter());
            dialog.reset(d);
            child<QLineEdit>(*d, "edttmpname")->setText(QStringLiteral("x"));
            ok = [this, d] {
                prompter().expect(QStringLiteral("0036"), Answer::Yes);
                prompter().expectError();
                QTest::mouseClick(child<QPushButton>(*d, "btnjxtmpok"), Qt::LeftButton);
            };
        }
        dialog->show();
        // The dataset's count before the sweep, which each failed attempt must leave as it is.
        const int prizes = m_data->qy_jianpin->recordCount();
        WriteFaults faults(m_data->database());
        // The second lambda is the check made after a failed attempt: an error box was shown, the
        // dialog stayed open and the dataset took nothing.
        const int failures = sweepWriteFaults(faults, m_data->database(), ok, [&](int, const QString&) {
            QCOMPARE(prompter().last()->what, QStringLiteral("error"));
            QVERIFY(dialog->isVisible());
            QVERIFY(!m_data->qy_jianpin->hasPendingChanges());
            QCOMPARE(m_data->qy_jianpin->recordCount(), prizes);
        });
        // The one expectation left over is the error box queued for the final run, which
        // succeeded.
        QCOMPARE(prompter().dropExpected(), 1);
        QVERIFY(failures >= 1);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(m_data->scalar(QStringLiteral("select count(*) from cj_jianpin where jx_index in ('B01','C01')")).toInt(),
                 1);
        // The successful run added exactly one record to the open dataset as well as to the table.
        QCOMPARE(m_data->qy_jianpin->recordCount(), prizes + 1);
    }

    void aPictureFromTheListIsStoredInTheProject()
    {
        auto dialog = openTemporary();
        auto* pictures = child<QComboBox>(*dialog, "ccbjxpic");
        // A new dialog opened this way starts with no picture chosen.
        QCOMPARE(pictures->currentText(), QString());
        QCOMPARE(pictures->maxVisibleItems(), 20);
        // Typed text changes nothing but the name.
        pictures->setEditText(QStringLiteral("pack.jpg"));
        QVERIFY(!child<PictureLabel>(*dialog, "img_jp")->hasPicture());
        // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
        // test emits it to take the path a user's pick takes.
        pictures->setCurrentIndex(1);
        emit pictures->activated(1);
        // The tooltip shows the relative folder that is stored with the picture name.
        QCOMPARE(pictures->toolTip(), QStringLiteral("\\jianpin\\"));
        QVERIFY(child<PictureLabel>(*dialog, "img_jp")->hasPicture());
        child<QLineEdit>(*dialog, "edttmpname")->setText(QStringLiteral("x"));
        prompter().expect(QStringLiteral("0036"), Answer::Yes);
        dialog->btnjxtmpokClick();
        QVERIFY(storedPrize(*m_data, QStringLiteral("B01")).contains(QStringLiteral("|pack.jpg|\\jianpin\\|")));
        // chosenPicture joins the stored path and name.
        QCOMPARE(dialog->chosenPicture(), QStringLiteral("\\jianpin\\pack.jpg"));
    }

    // A chosen picture ends up in the project's picture folder and is stored relative to the
    // project, so that the project moves with it: one inside stays where it is, one from
    // elsewhere is copied in, under a new name when another picture has its name there.
    void aChosenFileIsKeptInTheProject_data()
    {
        QTest::addColumn<QString>("folderName"); // "" for the project's pictures
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("storedName");
        // A file already in the picture folder keeps its name; one copied in keeps it unless it is
        // taken, as pack.jpg is, when it becomes pack(2).jpg.
        QTest::newRow("in the project's pictures") << "" << "new.png" << "new.png";
        QTest::newRow("elsewhere") << "elsewhere" << "new.png" << "new.png";
        QTest::newRow("elsewhere, name taken") << "elsewhere" << "pack.jpg" << "pack(2).jpg";
    }
    void aChosenFileIsKeptInTheProject()
    {
        QFETCH(QString, folderName);
        QFETCH(QString, fileName);
        QFETCH(QString, storedName);
        // An empty folder name puts the new picture directly in the project's picture folder.
        const QString folder = folderName.isEmpty() ? pictureFolder() : m_folder->path() + folderName + QLatin1Char('/');
        QDir().mkpath(folder);
        QImage picture(80, 60, QImage::Format_RGB32);
        picture.fill(Qt::yellow);
        QVERIFY(picture.save(folder + fileName));
        auto dialog = openTemporary();
        // The scripted prompter answers the file dialog opened by the add-picture button with this
        // path.
        prompter().answerPath(folder + fileName);
        dialog->btnaddpicClick();
        QCOMPARE(child<QComboBox>(*dialog, "ccbjxpic")->currentText(), storedName);
        QVERIFY(child<PictureLabel>(*dialog, "img_jp")->hasPicture());
        child<QLineEdit>(*dialog, "edttmpname")->setText(QStringLiteral("x"));
        prompter().expect(QStringLiteral("0036"), Answer::Yes);
        dialog->btnjxtmpokClick();
        QVERIFY2(storedPrize(*m_data, QStringLiteral("B01")).contains(QStringLiteral("|") + storedName + QStringLiteral("|\\jianpin\\|")),
                 qPrintable(storedPrize(*m_data, QStringLiteral("B01"))));
        // A yellow first pixel shows the file under storedName holds the new picture and not the
        // earlier pack.jpg.
        QCOMPARE(QImage(pictureFolder() + storedName).pixel(0, 0), QColor(Qt::yellow).rgb());
        QVERIFY(m_data->prizePictureNames.contains(storedName));
        // The picture that had the name first is left as it was.
        QCOMPARE(QImage(pictureFolder() + QStringLiteral("pack.jpg")).size(), QSize(160, 120));
    }

    void theNextTemporaryPrizeOffersThePreviousPicture()
    {
        QString last;
        // addTemporaryPrize runs the dialog modally, so the zero-delay timer fires inside its
        // loop, finds the dialog as the active modal widget and acts on it there.
        auto run = [&](const std::function<void(TFjxaddtmp&)>& act) {
            QTimer::singleShot(0, this, [&] {
                auto* dialog = qobject_cast<TFjxaddtmp*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                act(*dialog);
            });
            // last is passed in and updated, carrying the chosen picture from one call to the
            // next.
            return TFjxaddtmp::addTemporaryPrize(*m_data, prompter(), last, nullptr);
        };
        // The remark is changed and the project dataset reopened, so the dialog's remark label can
        // be checked against the new text.
        m_data->exec(QStringLiteral("update cj_item set lt_remark='年終晚會' where lt_file=?"), {m_id});
        m_data->qy_cj_item->open(Statements::project, {m_id});
        const int first = run([&](TFjxaddtmp& d) {
            QCOMPARE(child<QLabel>(d, "lblitemrmk")->text(), QStringLiteral("年終晚會"));
            auto* pictures = child<QComboBox>(d, "ccbjxpic");
            pictures->setCurrentIndex(1);
            emit pictures->activated(1);
            child<QLineEdit>(d, "edttmpname")->setText(QStringLiteral("x"));
            prompter().expect(QStringLiteral("0036"), Answer::Yes);
            d.btnjxtmpokClick();
        });
        QCOMPARE(first, 1);
        QCOMPARE(last, QStringLiteral("\\jianpin\\pack.jpg"));
        const int second = run([&](TFjxaddtmp& d) {
            QCOMPARE(child<QComboBox>(d, "ccbjxpic")->currentText(), QStringLiteral("pack.jpg"));
            QVERIFY(child<PictureLabel>(d, "img_jp")->hasPicture());
            d.reject();
        });
        // A rejected dialog returns 0 and writes nothing; the count at the end finds only the one
        // B prize.
        QCOMPARE(second, 0);
        // A picture whose file is gone is not offered.
        QFile::remove(pictureFolder() + QStringLiteral("pack.jpg"));
        run([&](TFjxaddtmp& d) {
            QCOMPARE(child<QComboBox>(d, "ccbjxpic")->currentText(), QString());
            d.reject();
        });
        QCOMPARE(m_data->scalar(QStringLiteral("select count(*) from cj_jianpin where jx_index like 'B%'")).toInt(), 1);
    }

    void temporaryKeyboard()
    {
        auto dialog = openTemporary();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        // Reports an empty name while no widget has focus, so lost focus shows up in the failure
        // message instead of a null access.
        auto focused = [] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); };
        auto press = [&](int key) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(key)); };
        QCOMPARE(focused(), QStringLiteral("edttmpname"));
        // Each pair is a key pressed where focus is and the widget that must have it next: Return
        // and Down move forward, Up moves back.
        const QList<QPair<int, QString>> walk = {
            {Qt::Key_Return, QStringLiteral("edttmpjb")},   {Qt::Key_Down, QStringLiteral("ccbjxpic")},
            {Qt::Key_Down, QStringLiteral("spetmpqty")},    {Qt::Key_Return, QStringLiteral("spetmpper")},
            {Qt::Key_Up, QStringLiteral("spetmpqty")},      {Qt::Key_Down, QStringLiteral("spetmpper")},
            {Qt::Key_Down, QStringLiteral("cicbmd")},       {Qt::Key_Up, QStringLiteral("spetmpper")},
            {Qt::Key_Down, QStringLiteral("cicbmd")},       {Qt::Key_Return, QStringLiteral("cicbfontsize")},
            {Qt::Key_Up, QStringLiteral("cicbmd")},         {Qt::Key_Down, QStringLiteral("cicbfontsize")},
            {Qt::Key_Down, QStringLiteral("btnjxtmpok")},
        };
        for (const auto& [key, expected] : walk) {
            const QString from = focused();
            press(key);
            // The message names the move, e.g. 'spetmpqty -> spetmpqty' when focus stayed put.
            QVERIFY2(focused() == expected, qPrintable(from + QStringLiteral(" -> ") + focused()));
        }
        // The spin boxes and the lists keep their values while the keys walk.
        QCOMPARE(child<QSpinBox>(*dialog, "spetmpqty")->value(), 1);
        QCOMPARE(child<QSpinBox>(*dialog, "spetmpper")->value(), 1);
        QCOMPARE(child<QComboBox>(*dialog, "cicbmd")->currentIndex(), 0);
        QCOMPARE(child<QComboBox>(*dialog, "cicbfontsize")->currentIndex(), 0);
        // PageDown opens a list; Up in the picture box goes back to the guest.
        auto* groups = child<QComboBox>(*dialog, "cicbmd");
        groups->setFocus();
        // QTRY_VERIFY polls, because the popup may become visible only after the key event has
        // returned.
        press(Qt::Key_PageDown);
        QTRY_VERIFY(groups->view()->isVisible());
        // Closing the popup gives keys back to the dialog for the next check.
        groups->hidePopup();
        child<QComboBox>(*dialog, "ccbjxpic")->setFocus();
        press(Qt::Key_Up);
        QCOMPARE(focused(), QStringLiteral("edttmpjb"));
    }

    // ------------------------------------------------------------ supplementary prize

    void onlyFinishedFormalPrizesAreOffered()
    {
        // Only A01 and A03 were locked, so two entries are expected, each its level with 0023
        // filled in and its index as data; the drawn figure reads one less than jx_lvltm, e.g. 2
        // for A03 whose jx_lvltm is 3.
        TFjxaddone dialog(*m_data, prompter());
        auto* prizes = child<QComboBox>(dialog, "cbcbjx");
        QStringList entries;
        for (int i = 0; i < prizes->count(); ++i)
            entries << prizes->itemText(i) + QLatin1Char('=') + prizes->itemData(i).toString();
        QCOMPARE(entries, (QStringList{QStringLiteral("一等獎,共1次,已抽1次=A01"), QStringLiteral("三等獎,共2次,已抽2次=A03")}));
        QCOMPARE(prizes->maxVisibleItems(), 15);
        // The first comes with its own group and size; choosing another brings its own.
        QCOMPARE(child<QComboBox>(dialog, "cicbmd")->currentData().toString(), QStringLiteral("00"));
        prizes->setCurrentIndex(1);
        QCOMPARE(child<QComboBox>(dialog, "cicbmd")->currentData().toString(), QStringLiteral("02"));
        QCOMPARE(child<QComboBox>(dialog, "cicbfontsize")->currentText(), QStringLiteral("48"));
        QCOMPARE(child<QSpinBox>(dialog, "cse")->maximum(), 100);
    }

    void withNothingFinishedThereIsNothingToDraw()
    {
        // Unlocking every prize leaves none finished, so the list is expected to be empty.
        m_data->exec(QStringLiteral("update cj_jianpin set jx_lock=''"));
        TFjxaddone dialog(*m_data, prompter());
        dialog.show();
        QCOMPARE(child<QComboBox>(dialog, "cbcbjx")->count(), 0);
        // Adding with an empty list shows 0066 and writes nothing, so the three installed prizes
        // remain.
        prompter().expect(QStringLiteral("0066"));
        QTest::mouseClick(child<QPushButton>(dialog, "btnadd"), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        QCOMPARE(m_data->scalar(QStringLiteral("select count(*) from cj_jianpin")).toInt(), 3);
    }

    void twoSupplementaryDrawsOfOnePrize()
    {
        const QString before = storedPrize(*m_data, QStringLiteral("A03"));
        // Queued before the dialog exists; refusing 0127 writes nothing and leaves newNumber at 0.
        prompter().expect(QStringLiteral("0127"), Answer::No);
        {
            TFjxaddone dialog(*m_data, prompter());
            child<QComboBox>(dialog, "cbcbjx")->setCurrentIndex(1);
            dialog.btnaddClick();
            QCOMPARE(dialog.newNumber(), 0);
        }
        QCOMPARE(m_data->scalar(QStringLiteral("select count(*) from cj_jianpin where jx_index like 'C%'")).toInt(), 0);
        for (int n : {1, 2}) {
            TFjxaddone dialog(*m_data, prompter());
            dialog.show();
            child<QComboBox>(dialog, "cbcbjx")->setCurrentIndex(1);
            // Drawing 3 at once stores qty 3, per 3, count 1, mod 0, while caption, guest,
            // picture, group 02 and font size 48 come from A03.
            child<QSpinBox>(dialog, "cse")->setValue(3);
            prompter().expect(QStringLiteral("0127"), Answer::Yes);
            dialog.btnaddClick();
            // The question names the prize, not the list entry with its draws.
            QCOMPARE(prompter().last()->args,
                     (QVariantList{QStringLiteral("三等獎"), QStringLiteral("3"), QStringLiteral("嘉賓")}));
            QCOMPARE(prompter().last()->kind, Prompter::BoxKind::QuestionNoFirst);
            QCOMPARE(dialog.newNumber(), n);
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            // Levels read 三等獎補抽1 and 三等獎補抽2, A03's level with catalogue 0135 and an unpadded
            // number, while the indexes are C01 and C02.
            QCOMPARE(storedPrize(*m_data, QStringLiteral("C0%1").arg(n)),
                     QStringLiteral("三等獎補抽%1|紅包|王總|pack.jpg|\\jianpin\\|3|3|1|0|02|48|1|0|").arg(n));
        }
        // A03 itself is left unchanged by both supplementary draws.
        QCOMPARE(storedPrize(*m_data, QStringLiteral("A03")), before);
    }

    // Indexes have room for three digits: the thousandth prize of a class is refused with a
    // message before anything is asked or written.
    void theThousandthExtraPrizeIsRefused_data()
    {
        QTest::addColumn<QString>("prizeClass");
        QTest::newRow("temporary") << QStringLiteral("B");
        QTest::newRow("supplementary") << QStringLiteral("C");
    }
    void theThousandthExtraPrizeIsRefused()
    {
        QFETCH(QString, prizeClass);
        // Writes 999 finished prizes of the class: printf('%02d') gives 01…99 and then 100…999
        // after the class letter, so the next number would need four digits.
        m_data->exec(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<999) "
                                    "insert into cj_jianpin(jx_file,jx_index,jx_level,jx_md,jx_qty,jx_per,jx_count,"
                                    "jx_mod,jx_lvltm,jx_lvlwin,jx_fontsize,jx_lock) select ?, ?||printf('%02d',i), "
                                    "'x', '00', 1, 1, 1, 0, 2, 1, 0, 'Y' from n"),
                     {m_id, prizeClass});
        // Reopened so the dialogs see the 999 new rows.
        m_data->qy_jianpin->open(Statements::prizes, {m_id});
        const auto stored = [this] { return m_data->scalar(QStringLiteral("select count(*) from cj_jianpin")).toInt(); };
        const int before = stored();
        // 0463 is the only box queued; the temporary case types a name so that the goods check
        // passes and the limit check is what stops the add.
        prompter().expect(QStringLiteral("0463"));
        if (prizeClass == QLatin1String("B")) {
            auto dialog = openTemporary();
            child<QLineEdit>(*dialog, "edttmpname")->setText(QStringLiteral("x"));
            dialog->btnjxtmpokClick();
        } else {
            TFjxaddone dialog(*m_data, prompter());
            child<QComboBox>(dialog, "cbcbjx")->setCurrentIndex(0);
            dialog.btnaddClick();
            QCOMPARE(dialog.newNumber(), 0);
        }
        // The box is given the highest number a class can hold.
        QCOMPARE(prompter().last()->args, QVariantList{999});
        QCOMPARE(stored(), before);
    }

    void supplementaryKeyboard()
    {
        TFjxaddone dialog(*m_data, prompter());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto focused = [] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); };
        // The prize list is expected to have focus as soon as the dialog opens.
        QCOMPARE(focused(), QStringLiteral("cbcbjx"));
        // Each entry gives the widget to focus first, the key and where focus must go, so the
        // moves do not depend on each other; from the prize list Return and Down go straight to
        // cse.
        const QList<QPair<QString, QPair<int, QString>>> moves = {
            {QStringLiteral("cbcbjx"), {Qt::Key_Return, QStringLiteral("cse")}},
            {QStringLiteral("cbcbjx"), {Qt::Key_Down, QStringLiteral("cse")}},
            {QStringLiteral("cicbmd"), {Qt::Key_Up, QStringLiteral("cbcbjx")}},
            {QStringLiteral("cicbmd"), {Qt::Key_Return, QStringLiteral("cicbfontsize")}},
            {QStringLiteral("cicbfontsize"), {Qt::Key_Up, QStringLiteral("cicbmd")}},
            {QStringLiteral("cicbfontsize"), {Qt::Key_Down, QStringLiteral("cse")}},
            {QStringLiteral("cse"), {Qt::Key_Return, QStringLiteral("btnadd")}},
        };
        for (const auto& [from, move] : moves) {
            child<QWidget>(dialog, from.toLatin1().constData())->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(move.first));
            QVERIFY2(focused() == move.second, qPrintable(from + QStringLiteral(" -> ") + focused()));
        }
        // The keys pressed on the prize list moved focus without changing its selection.
        QCOMPARE(child<QComboBox>(dialog, "cbcbjx")->currentIndex(), 0);
        // Enter on the button asks, as a click does.
        prompter().expect(QStringLiteral("0127"), Answer::No);
        // Focus is on btnadd after the last move, so Return there must raise 0127; answering No
        // keeps the dialog open.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(dialog.isVisible());
    }

    void screenshots()
    {
        // Without a folder in this variable the test is skipped, so ordinary runs write no images.
        const QString out = qEnvironmentVariable("BELMOR_SCREENSHOTS");
        if (out.isEmpty())
            QSKIP("BELMOR_SCREENSHOTS names no folder");
        QDir().mkpath(out);
        auto temporary = openTemporary();
        child<QLineEdit>(*temporary, "edttmpname")->setText(QStringLiteral("咖啡機"));
        child<QLineEdit>(*temporary, "edttmpjb")->setText(QStringLiteral("王大明 總經理"));
        auto* pictures = child<QComboBox>(*temporary, "ccbjxpic");
        pictures->setCurrentIndex(1);
        emit pictures->activated(1);
        // The remark label is set directly, to show a longer text in the image.
        child<QLabel>(*temporary, "lblitemrmk")->setText(QStringLiteral("二〇二六年終晚會,全體員工與嘉賓參加。"));
        // Waiting until the window is exposed lets grab() capture the painted dialog.
        QVERIFY(QTest::qWaitForWindowExposed(temporary.get()));
        QVERIFY(temporary->grab().save(out + QStringLiteral("/extras-tempprize.png")));
        // The supplementary dialog is grabbed as it opens, with its first finished prize selected.
        TFjxaddone supplementary(*m_data, prompter());
        supplementary.show();
        QVERIFY(QTest::qWaitForWindowExposed(&supplementary));
        QVERIFY(supplementary.grab().save(out + QStringLiteral("/extras-supplementary.png")));
    }
};

QTEST_MAIN(TestExtraPrizeDialogs)
#include "test_extraprizedialogs.moc"
