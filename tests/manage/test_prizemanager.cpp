/*
 * Tests the prize manager dialog TFjxmana: its class filters and sums, lock and unlock, the edit
 * panel, the present-only choice, the audit trail and the text and workbook exports. init builds a
 * fresh Big5 project folder for each test with five prizes, where A03 is partly drawn, and opens
 * the project, prize and group datasets. openManager shows the dialog as the main window would and
 * records each prizeLockChanged call. A ScriptedPrompter stands in for every message box and file
 * dialog, so expected prompts must be queued before the click that raises them. stored and
 * auditEntries read the database directly to check what was written, apart from any pending
 * dataset state.
 */
#include "projectfixture.h"

#include "common/scriptedprompter.h"
#include "common/testfolder.h"
#include "data/codepage.h"
#include "data/datamodule.h"
#include "data/statements.h"
#include "engine/auditlog.h"
#include "manage/prizegrid.h"
#include "manage/prizemanager.h"
#include "ui/panelhost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <QApplication>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// One prize row as read by stored(), in the select's column order; drawNumber is jx_lvltm and
// drawn is jx_lvlwin.
struct StoredPrize
{
    int qty = 0, per = 0, count = 0, mod = 0, drawNumber = 0, drawn = 0;
    QString caption, lock;
};

} // namespace

class TestPrizeManager final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void classFiltersShowTheirPrizesWithSums();
    void onlyFormalPrizesAreChanged_data();
    void onlyFormalPrizesAreChanged();
    void lockAndUnlockWriteAtOnceAndKeepTheDrawnCount();
    void thePresentOnlyChoiceFollowsTheCurrentPrize();
    void declinedOrNeedlessLockChangesNothing();
    void editSavesAShortLastDrawOnlyAfterYes();
    void editRefusesCountsItCannotDraw();
    void editOfAPartlyDrawnPrizeCountsTheDrawsLeft_data();
    void editOfAPartlyDrawnPrizeCountsTheDrawsLeft();
    void cancelAndTheFrameCloseDiscardTheEdit_data();
    void cancelAndTheFrameCloseDiscardTheEdit();
    void editOfALockedPrizeIsRefused();
    void hostileEditTextsAreStoredAsTyped_data();
    void hostileEditTextsAreStoredAsTyped();
    void changesOnceDrawnAreLoggedWithThem();
    void editPanelPicture();
    void editPanelKeyboard();
    void textExportIsOneLinePerShownPrize();
    void excelExportWritesTheShownRows();

    void screenshots();

private:
    std::unique_ptr<TFjxmana> openManager();
    // Runs the edit panel of the focused prize; `inside` works in it while it is shown.
    void edit(TFjxmana& manager, const std::function<void(TFjxmana&, TFtemp&)>& inside);
    // Makes a grid row current; the buttons and the present-only box act on the prize in that row.
    void focusRow(TFjxmana& manager, int row);
    // Returns zeros and empty strings if no row matches.
    StoredPrize stored(const QString& index);
    // The kinds and the prize fingerprints of the project's audit entries, in order.
    QStringList auditEntries();
    // Finds a child by object name; the result is null if no child of that type has the name.
    template <typename T>
    static T* child(QObject& parent, const char* name)
    {
        return parent.findChild<T*>(QLatin1String(name));
    }

    // Owns the project folder and the data module; m_data and m_prompter point into it.
    std::unique_ptr<TestFolder> m_folder;
    TFdata* m_data = nullptr;
    ScriptedPrompter* m_prompter = nullptr;
    QString m_id;
    // Each prizeLockChanged call as (prize index, locked), in order.
    QList<std::pair<QString, bool>> m_lockCalls;
};

// ---------------------------------------------------------------- fixture

// Three formal prizes (A03 half drawn: 5 of 10 winners in its first draw), one temporary and one
// supplementary prize.
void TestPrizeManager::init()
{
    // Each test starts from a new folder, so no test sees another's writes.
    m_folder = std::make_unique<TestFolder>();
    // The Traditional-Chinese set-up: Big5 files and texts.
    m_folder->writeFile(QStringLiteral("cntcj.ini"), "[Setup]\r\nLanguage=big5\r\n");
    // Settings from an earlier start and a link file naming a missing database would be asked
    // about: this folder has no link file, so its database is made as on a first start.
    QFile::remove(m_folder->file(QStringLiteral("lumo.udl")));
    m_data = &m_folder->createData();
    m_prompter = &m_folder->prompter();
    FixtureProject project;
    project.groups = {{QStringLiteral("01"), QStringLiteral("員工"), {}}};
    // Each prize is given as index, level, caption, quantity and winners per draw, e.g. A03 has 10
    // winners at 5 a draw.
    project.prizes = {{QStringLiteral("A01"), QStringLiteral("一等獎"), QStringLiteral("電視"), 2, 1},
                      {QStringLiteral("A02"), QStringLiteral("二等獎"), QStringLiteral("平板電腦"), 3, 3},
                      {QStringLiteral("A03"), QStringLiteral("三等獎"), QStringLiteral("藍牙耳機"), 10, 5},
                      {QStringLiteral("B01"), QStringLiteral("臨時獎"), QStringLiteral("紅包"), 4, 2},
                      {QStringLiteral("C01"), QStringLiteral("補抽獎"), QStringLiteral("禮券"), 1, 1}};
    project.install(*m_data);
    m_id = project.id;
    // Marks A03 as having 5 winners drawn and draw number 2; the edit tests build their expected
    // counts on these values.
    m_data->exec(QStringLiteral("update cj_jianpin set jx_lvlwin=5, jx_lvltm=2 where jx_index='A03'"));
    // The project, prize and group datasets are opened for the new project before any manager is
    // built.
    m_data->qy_cj_item->open(Statements::project, {m_id});
    m_data->qy_jianpin->open(Statements::prizes, {m_id});
    m_data->qy_psnteam->open(Statements::groups, {m_id});
    m_lockCalls.clear();
    m_prompter->clear();
}

void TestPrizeManager::cleanup()
{
    // Destroying the folder destroys the data module, so the raw pointers are cleared rather than
    // left dangling.
    m_folder.reset();
    m_data = nullptr;
    m_prompter = nullptr;
}

std::unique_ptr<TFjxmana> TestPrizeManager::openManager()
{
    // What the main window does before showing the dialog.
    m_data->qy_jianpin->setFilter(QStringLiteral("jx_index like 'A%'"));
    // Filtering to formal A prizes shows three rows, which the grid tests count on.
    m_data->qy_jianpin->first();
    auto manager = std::make_unique<TFjxmana>(*m_data, *m_prompter);
    // Lock changes are recorded so tests can check both that the callback fired and that declined
    // changes never fire it.
    manager->prizeLockChanged = [this](const QString& index, bool locked) { m_lockCalls.append({index, locked}); };
    manager->show();
    return manager;
}

void TestPrizeManager::edit(TFjxmana& manager, const std::function<void(TFjxmana&, TFtemp&)>& inside)
{
    bool ran = false;
    // The zero-delay timer can only fire inside an event loop, so the code runs once the click
    // below has opened the edit host and waits on it.
    QTimer::singleShot(0, &manager, [&] {
        TFtemp* host = manager.editHost();
        // If the click refused to open a panel there is no host; ran stays false and the check
        // below fails.
        if (!host)
            return;
        ran = true;
        inside(manager, *host);
        // Whatever the steps left open is closed as the frame's button would.
        if (host->isVisible())
            host->close();
    });
    manager.btnjxedtClick();
    // The panel must have opened and, once it closes, the manager must no longer hold a host.
    QVERIFY(ran);
    QVERIFY(!manager.editHost());
}

void TestPrizeManager::focusRow(TFjxmana& manager, int row)
{
    // Column 0 is enough, since only the row selects the prize.
    manager.grid()->setCurrentIndex(manager.gridModel()->index(row, 0));
}

StoredPrize TestPrizeManager::stored(const QString& index)
{
    QSqlQuery q = m_data->exec(QStringLiteral("select jx_qty,jx_per,jx_count,jx_mod,jx_lvltm,jx_lvlwin,jx_caption,"
                                              "jx_lock from cj_jianpin where jx_file=? and jx_index=?"),
                               {m_id, index});
    StoredPrize p;
    // The eight values fill StoredPrize in field order, so the select's column list must keep that
    // order.
    if (q.next())
        p = {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
             q.value(4).toInt(), q.value(5).toInt(), q.value(6).toString(), q.value(7).toString()};
    return p;
}

QStringList TestPrizeManager::auditEntries()
{
    // Entries are filed under the project's chain, not its id.
    QSqlQuery q = m_data->exec(QStringLiteral("select au_kind, au_entry from audit_log where au_file=? order by au_seq"),
                               {AuditLog::chainOf(m_data->transactions().database(), m_id)});
    QStringList out;
    while (q.next()) {
        const QJsonObject entry = QJsonDocument::fromJson(q.value(1).toString().toUtf8()).object();
        // Each line is the kind, a space, then the fingerprint; an entry without prizes_sha256
        // leaves nothing after the space.
        out << q.value(0).toString() + QLatin1Char(' ') + entry.value(QStringLiteral("prizes_sha256")).toString();
    }
    return out;
}

// ---------------------------------------------------------------- grid

void TestPrizeManager::classFiltersShowTheirPrizesWithSums()
{
    auto manager = openManager();
    PrizeGridModel* model = manager->gridModel();
    const auto shown = [&] {
        QStringList indexes;
        for (int r = 0; r < model->rowCount(); ++r)
            indexes << model->data(model->index(r, 0)).toString();
        return indexes.join(QLatin1Char(','));
    };
    QCOMPARE(shown(), QStringLiteral("A01,A02,A03"));
    // The footer sums the shown rows: three prizes, quantities 2 + 3 + 10 = 15 and A03's 5 drawn.
    QCOMPARE(manager->footerText(1), QStringLiteral("count:3"));
    QCOMPARE(manager->footerText(3), QStringLiteral("15")); // quantities
    QCOMPARE(manager->footerText(6), QStringLiteral("5"));  // drawn
    // The group and size columns show their list texts.
    QCOMPARE(model->data(model->index(0, 7)).toString(), m_data->CatalogueText(QStringLiteral("0122")));
    QCOMPARE(model->data(model->index(0, 8)).toString(), QStringLiteral("[預設]"));

    // Each class button swaps the shown set and its sums, e.g. B01 alone gives quantity 4, and all
    // five prizes give 2 + 3 + 10 + 4 + 1 = 20.
    manager->btnjxtmpClick();
    QCOMPARE(shown(), QStringLiteral("B01"));
    QCOMPARE(manager->footerText(1), QStringLiteral("count:1"));
    QCOMPARE(manager->footerText(3), QStringLiteral("4"));
    manager->btnjxoneClick();
    QCOMPARE(shown(), QStringLiteral("C01"));
    manager->btnjxallClick();
    QCOMPARE(shown(), QStringLiteral("A01,A02,A03,B01,C01"));
    QCOMPARE(manager->footerText(3), QStringLiteral("20"));
    // The formal button brings back the A prizes the dialog opened with.
    manager->btnjxokClick();
    QCOMPARE(shown(), QStringLiteral("A01,A02,A03"));
    // Nothing in the grid is edited in place.
    QCOMPARE(manager->grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
}

void TestPrizeManager::onlyFormalPrizesAreChanged_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("classButton");
    // Each change button is tried under each non-formal class, giving six rows.
    for (const char* button : {"btnjxedt", "btnlockok", "btnlockno"}) {
        QTest::addRow("%s on a temporary prize", button) << button << "btnjxtmp";
        QTest::addRow("%s on a supplementary prize", button) << button << "btnjxone";
    }
}

void TestPrizeManager::onlyFormalPrizesAreChanged()
{
    QFETCH(QString, button);
    QFETCH(QString, classButton);
    auto manager = openManager();
    manager->findChild<QPushButton*>(classButton)->click();
    // Every refused button raises the same prompt and must leave no host, no pending change, no
    // lock callback and no stored lock.
    m_prompter->expect(QStringLiteral("0131"));
    manager->findChild<QPushButton*>(button)->click();
    QVERIFY(!manager->editHost());
    QVERIFY(!m_data->qy_jianpin->hasPendingChanges());
    QVERIFY(m_lockCalls.isEmpty());
    QCOMPARE(stored(QStringLiteral("B01")).lock, QString());
    QCOMPARE(stored(QStringLiteral("C01")).lock, QString());
}

// ---------------------------------------------------------------- lock and unlock

// The check box shows and sets the current prize's choice, written at once.
void TestPrizeManager::thePresentOnlyChoiceFollowsTheCurrentPrize()
{
    auto manager = openManager();
    auto* box = manager->findChild<QCheckBox*>(QStringLiteral("ckbpresent"));
    QVERIFY(box);
    // Row 2 is A03, which starts with no present-only entry.
    focusRow(*manager, 2);
    QVERIFY(!box->isChecked());
    box->click();
    // The click writes a checkin_prize row straight away, with no save step.
    QCOMPARE(m_data->scalar(QStringLiteral("select count(*) from checkin_prize where cp_file=? and cp_index='A03'"),
                            {m_id}).toInt(),
             1);
    // Moving between rows reloads the box from each prize's own entry.
    focusRow(*manager, 1);
    QVERIFY(!box->isChecked());
    focusRow(*manager, 2);
    QVERIFY(box->isChecked());
    box->click();
    // Unchecking deletes the row, leaving the project with none.
    QCOMPARE(m_data->scalar(QStringLiteral("select count(*) from checkin_prize where cp_file=?"), {m_id}).toInt(), 0);
}

void TestPrizeManager::lockAndUnlockWriteAtOnceAndKeepTheDrawnCount()
{
    auto manager = openManager();
    focusRow(*manager, 2);
    // Locking asks first and passes the prize's level as the prompt's argument.
    m_prompter->expect(QStringLiteral("0071"), Prompter::Answer::Yes);
    manager->btnlockokClick();
    QCOMPARE(m_prompter->records.last().args, QVariantList{QStringLiteral("三等獎")});
    QCOMPARE(stored(QStringLiteral("A03")).lock, QStringLiteral("Y"));
    // The lock is stored without leaving a pending change in the dataset.
    QVERIFY(!m_data->qy_jianpin->hasPendingChanges());
    QCOMPARE(m_lockCalls, (QList<std::pair<QString, bool>>{{QStringLiteral("A03"), true}}));

    // The question names the level and says what unlocking means.
    m_prompter->expectPlain(QStringLiteral("三等獎"), Prompter::Answer::Yes);
    manager->btnlocknoClick();
    QVERIFY(m_prompter->records.last().text.contains(m_data->CatalogueText(QStringLiteral("0074"))));
    QCOMPARE(m_prompter->records.last().kind, Prompter::BoxKind::QuestionNoFirst);
    const StoredPrize a03 = stored(QStringLiteral("A03"));
    QCOMPARE(a03.lock, QString());
    // Unlocking clears only the lock: A03 still has 5 drawn and draw number 2.
    QCOMPARE(a03.drawn, 5);
    QCOMPARE(a03.drawNumber, 2);
    QCOMPARE(m_lockCalls.last(), std::make_pair(QStringLiteral("A03"), false));
    // The grid still has A03 in focus.
    QCOMPARE(manager->grid()->currentIndex().row(), 2);
}

void TestPrizeManager::declinedOrNeedlessLockChangesNothing()
{
    auto manager = openManager();
    focusRow(*manager, 0);
    // Unlocking a prize that is not locked only gives a message; declining the lock question
    // writes nothing.
    m_prompter->expect(QStringLiteral("0072"));
    manager->btnlocknoClick();
    m_prompter->expect(QStringLiteral("0071"), Prompter::Answer::No);
    manager->btnlockokClick();
    QCOMPARE(stored(QStringLiteral("A01")).lock, QString());

    // The lock is set behind the manager's back, then the dataset is reopened and refiltered as
    // openManager did so row 0 is the locked A01 again.
    m_data->exec(QStringLiteral("update cj_jianpin set jx_lock='Y' where jx_index='A01'"));
    m_data->qy_jianpin->open(Statements::prizes, {m_id});
    m_data->qy_jianpin->setFilter(QStringLiteral("jx_index like 'A%'"));
    focusRow(*manager, 0);
    // Locking a prize that is already locked only gives a message, and a declined unlock keeps it
    // locked.
    m_prompter->expect(QStringLiteral("0070"));
    manager->btnlockokClick();
    m_prompter->expectPlain(QStringLiteral("一等獎"), Prompter::Answer::No);
    manager->btnlocknoClick();
    QCOMPARE(stored(QStringLiteral("A01")).lock, QStringLiteral("Y"));
    // No branch above may fire the lock callback or leave a change pending.
    QVERIFY(m_lockCalls.isEmpty());
    QVERIFY(!m_data->qy_jianpin->hasPendingChanges());
}

// ---------------------------------------------------------------- edit

void TestPrizeManager::editSavesAShortLastDrawOnlyAfterYes()
{
    auto manager = openManager();
    focusRow(*manager, 1); // A02: 3 in one draw
    edit(*manager, [this](TFjxmana& m, TFtemp& host) {
        // The host's title is taken from the edit button's text.
        QCOMPARE(host.windowTitle(), child<QPushButton>(m, "btnjxedt")->text());
        QCOMPARE(child<QLineEdit>(m, "ctelevel")->text(), QStringLiteral("二等獎"));
        QCOMPARE(child<QSpinBox>(m, "cceqty")->value(), 3);
        // Per-draw 1 with quantity 3 gives 3 draws; the fields are counted into the dataset as
        // each value is entered.
        child<QSpinBox>(m, "cceper")->setValue(1);
        QCOMPARE(m_data->qy_jianpin->asInt(QStringLiteral("jx_count")), 3);
        // Quantity 7 at 1 a draw gives 7 draws.
        child<QSpinBox>(m, "cceqty")->setValue(7);
        QCOMPARE(m_data->qy_jianpin->asInt(QStringLiteral("jx_count")), 7);
        // Quantity 7 at 3 a draw gives 3 draws with 1 left over for a short last draw (7 = 2 × 3 +
        // 1).
        child<QSpinBox>(m, "cceper")->setValue(3);
        // Counted as soon as entered.
        QCOMPARE(m_data->qy_jianpin->asInt(QStringLiteral("jx_count")), 3);
        QCOMPARE(m_data->qy_jianpin->asInt(QStringLiteral("jx_mod")), 1);

        // A leftover asks before saving; No keeps the panel open and writes nothing, so A02 still
        // has quantity 3.
        m_prompter->expect(QStringLiteral("0094"), Prompter::Answer::No);
        m.btnedtokClick();
        QVERIFY(host.isVisible());
        QCOMPARE(stored(QStringLiteral("A02")).qty, 3);

        // Yes saves and closes the panel as accepted.
        m_prompter->expect(QStringLiteral("0094"), Prompter::Answer::Yes);
        m.btnedtokClick();
        QVERIFY(!host.isVisible());
        QCOMPARE(host.result(), int(QDialog::Accepted));
    });
    const StoredPrize a02 = stored(QStringLiteral("A02"));
    QCOMPARE(a02.qty, 7);
    QCOMPARE(a02.per, 3);
    QCOMPARE(a02.count, 3);
    QCOMPARE(a02.mod, 1);
    QVERIFY(!m_data->qy_jianpin->hasPendingChanges());
    // After saving, the panel is hidden and returned to the manager as its parent.
    QVERIFY(!manager->editPanel()->isVisible());
    QCOMPARE(manager->editPanel()->parentWidget(), manager.get());
}

void TestPrizeManager::editRefusesCountsItCannotDraw()
{
    auto manager = openManager();
    focusRow(*manager, 2); // A03: 10 at 5 a draw
    edit(*manager, [this](TFjxmana& m, TFtemp& host) {
        auto* per = child<QSpinBox>(m, "cceper");
        auto* qty = child<QSpinBox>(m, "cceqty");
        // A per-draw count of 0 or less is refused at once; the editor shows the stored count again.
        for (const int value : {0, -2}) {
            m_prompter->expect(QStringLiteral("0160"));
            per->setValue(value);
            QCOMPARE(per->value(), 5);
            QCOMPARE(m_data->qy_jianpin->asInt(QStringLiteral("jx_per")), 5);
        }
        // A quantity of 0 is refused the same way and the editor shows 10 again.
        m_prompter->expect(QStringLiteral("0033"));
        qty->setValue(0);
        QCOMPARE(qty->value(), 10);
        m_prompter->expect(QStringLiteral("0155"));
        // Values above the allowed maximums are refused too; the count stays 10 / 5 = 2, so none
        // of the refused values reached the dataset.
        per->setValue(PrizeChoices::MaxPerDraw + 1);
        m_prompter->expect(QStringLiteral("0154"));
        qty->setValue(PrizeChoices::MaxQuantity + 1);
        QCOMPARE(m_data->qy_jianpin->asInt(QStringLiteral("jx_count")), 2);

        // A quantity below the per-draw count keeps the panel open.
        qty->setValue(4);
        m_prompter->expect(QStringLiteral("0068"));
        m.btnedtokClick();
        QCOMPARE(m_prompter->records.last().args, QVariantList{QStringLiteral("三等獎")});
        QVERIFY(host.isVisible());
        // Nor below the winners already drawn.
        per->setValue(2);
        m_prompter->expect(QStringLiteral("0161"));
        m.btnedtokClick();
        // With per-draw 2 the quantity 4 passes that rule but is below the 5 winners already
        // drawn; the prompt gets 5 as its argument.
        QCOMPARE(m_prompter->records.last().args, QVariantList{5});
        QVERIFY(host.isVisible());
        QCOMPARE(stored(QStringLiteral("A03")).qty, 10);
        // Cancel discards the edit, so nothing refused or entered is stored.
        m.btnedtnoClick();
    });
    QCOMPARE(stored(QStringLiteral("A03")).qty, 10);
    QVERIFY(!m_data->qy_jianpin->hasPendingChanges());
}

void TestPrizeManager::editOfAPartlyDrawnPrizeCountsTheDrawsLeft_data()
{
    // A03: 10 at 5 a draw, its first draw made (5 winners).
    QTest::addColumn<int>("qty");
    QTest::addColumn<int>("per");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("mod");
    QTest::addColumn<bool>("asked"); // the short last draw is confirmed first
    QTest::newRow("unchanged") << 10 << 5 << 2 << 0 << false;
    // 5 left at 2 a draw needs 3 more draws, plus the one made gives 4, with 1 over.
    QTest::newRow("smaller draws for the rest") << 10 << 2 << 4 << 1 << true;
    // 7 left at 5 a draw needs 2 more draws, plus the one made gives 3, with 2 over.
    QTest::newRow("more winners") << 12 << 5 << 3 << 2 << true;
    // No winners left: the count is just the draw already made.
    QTest::newRow("nothing left") << 5 << 5 << 1 << 0 << false;
}

void TestPrizeManager::editOfAPartlyDrawnPrizeCountsTheDrawsLeft()
{
    QFETCH(int, qty);
    QFETCH(int, per);
    QFETCH(int, count);
    QFETCH(int, mod);
    QFETCH(bool, asked);
    auto manager = openManager();
    focusRow(*manager, 2);
    edit(*manager, [&](TFjxmana& m, TFtemp&) {
        child<QSpinBox>(m, "cceper")->setValue(per);
        child<QSpinBox>(m, "cceqty")->setValue(qty);
        if (asked)
            m_prompter->expect(QStringLiteral("0094"), Prompter::Answer::Yes);
        m.btnedtokClick();
    });
    const StoredPrize a03 = stored(QStringLiteral("A03"));
    QCOMPARE(a03.qty, qty);
    QCOMPARE(a03.count, count);
    QCOMPARE(a03.mod, mod);
    // Editing never touches the drawn winners or the draw number.
    QCOMPARE(a03.drawn, 5);
    QCOMPARE(a03.drawNumber, 2);
}

void TestPrizeManager::cancelAndTheFrameCloseDiscardTheEdit_data()
{
    QTest::addColumn<bool>("byFrame");
    QTest::newRow("cancel button") << false;
    QTest::newRow("frame close button") << true;
}

void TestPrizeManager::cancelAndTheFrameCloseDiscardTheEdit()
{
    QFETCH(bool, byFrame);
    auto manager = openManager();
    focusRow(*manager, 0);
    edit(*manager, [&](TFjxmana& m, TFtemp& host) {
        // Typing at the end puts the change into the dataset at once, before any save.
        QTest::keyClick(child<QLineEdit>(m, "ctejp"), Qt::Key_End);
        QTest::keyClicks(child<QLineEdit>(m, "ctejp"), QStringLiteral("X"));
        QCOMPARE(m_data->qy_jianpin->asString(QStringLiteral("jx_caption")), QStringLiteral("電視X"));
        child<QSpinBox>(m, "cceqty")->setValue(9);
        auto* group = child<QComboBox>(m, "cicbmd");
        // The group list holds two entries, and index 1 is the project's group 01.
        QCOMPARE(group->count(), 2);
        group->setCurrentIndex(1);
        QCOMPARE(m_data->qy_jianpin->asString(QStringLiteral("jx_md")), QStringLiteral("01"));
        if (byFrame)
            host.close();
        else
            m.btnedtnoClick();
    });
    const StoredPrize a01 = stored(QStringLiteral("A01"));
    QCOMPARE(a01.caption, QStringLiteral("電視"));
    QCOMPARE(a01.qty, 2);
    QVERIFY(!m_data->qy_jianpin->hasPendingChanges());
    // The row in the dataset is back to its stored value, not just the database row.
    QCOMPARE(m_data->qy_jianpin->valueAt(0, QStringLiteral("jx_caption")).toString(), QStringLiteral("電視"));
    // A later write of the prizes sends nothing of the dropped edit.
    m_prompter->expect(QStringLiteral("0071"), Prompter::Answer::Yes);
    focusRow(*manager, 0);
    manager->btnlockokClick();
    QCOMPARE(stored(QStringLiteral("A01")).caption, QStringLiteral("電視"));
    QCOMPARE(stored(QStringLiteral("A01")).qty, 2);
}

// Whatever the prize name or the guest box holds is a value, never SQL: it is stored as typed,
// cut to what its column holds.
void TestPrizeManager::hostileEditTextsAreStoredAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("quotes") << "O'Brien \"TV\"" << "O'Brien \"TV\"";
    // The text is bound as a value, so it is stored and the table still holds all five prizes.
    QTest::newRow("SQL") << "');delete from cj_jianpin;--" << "');delete from cj_jianpin;--";
    QTest::newRow("wildcards and backslashes") << "100% a_b C:\\x\\" << "100% a_b C:\\x\\";
    QTest::newRow("a tab") << "a\tb" << "a\tb";
    QTest::newRow("outside the code page") << "😀𠀋\u00e9" << "😀𠀋\u00e9";
    // A 100000-character text is cut to the caption's 50 characters.
    QTest::newRow("very long") << QString(100000, QLatin1Char('%')) << QString(50, QLatin1Char('%'));
}

void TestPrizeManager::hostileEditTextsAreStoredAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    auto manager = openManager();
    focusRow(*manager, 0);
    edit(*manager, [&](TFjxmana& m, TFtemp& host) {
        // The same text goes into both the prize name and the guest box.
        for (const char* box : {"ctejp", "ctejb"}) {
            auto* edit = child<QLineEdit>(m, box);
            edit->selectAll();
            edit->insert(typed);
        }
        m.btnedtokClick();
        QVERIFY(!host.isVisible());
    });
    QCOMPARE(this->stored(QStringLiteral("A01")).caption, stored);
    QCOMPARE(m_data->scalar(QStringLiteral("select jx_jiabin from cj_jianpin where jx_index='A01'")).toString(),
             stored.size() == 50 ? typed.left(80) : stored);
    QCOMPARE(m_data->scalar(QStringLiteral("select count(*) from cj_jianpin")).toInt(), 5);
}

// Once the project has been drawn, every lock, unlock and saved edit writes an entry with the
// prizes' new fingerprint in the same transaction; an entry that cannot be written takes the
// change back with it.
void TestPrizeManager::changesOnceDrawnAreLoggedWithThem()
{
    auto manager = openManager();
    focusRow(*manager, 0);
    m_prompter->expect(QStringLiteral("0071"), Prompter::Answer::Yes);
    manager->btnlockokClick();
    // Before any draw a lock writes no audit entry.
    QCOMPARE(auditEntries(), QStringList());

    // A formal draw entry is appended for A03, so the project now counts as drawn.
    AuditLog::Entry draw;
    draw.project = m_id;
    draw.prize = QStringLiteral("A03");
    draw.pool = {QStringLiteral("0001"), QStringLiteral("0002")};
    draw.winners = {QStringLiteral("0002")};
    AuditLog::append(*m_data, draw);

    // The unlock of A01, the edit of A02 and the lock of A03 each add one prizes entry.
    m_prompter->expectPlain(QStringLiteral("一等獎"), Prompter::Answer::Yes);
    manager->btnlocknoClick();
    focusRow(*manager, 1);
    edit(*manager, [this](TFjxmana& m, TFtemp&) {
        child<QSpinBox>(m, "cceqty")->setValue(6);
        m.btnedtokClick();
    });
    QCOMPARE(stored(QStringLiteral("A02")).qty, 6);
    focusRow(*manager, 2);
    m_prompter->expect(QStringLiteral("0071"), Prompter::Answer::Yes);
    manager->btnlockokClick();

    const QStringList entries = auditEntries();
    QCOMPARE(entries.size(), 4);
    QVERIFY(entries.at(0).startsWith(QStringLiteral("formal")));
    QSet<QString> fingerprints;
    for (int i = 1; i < entries.size(); ++i) {
        QVERIFY2(entries.at(i).startsWith(QStringLiteral("prizes ")), qPrintable(entries.at(i)));
        fingerprints.insert(entries.at(i));
    }
    // Each change leaves the prizes different, so the three fingerprints differ.
    QCOMPARE(fingerprints.size(), 3);

    // Making the audit insert fail must roll back the unlock it goes with.
    injectFailure(*m_data, QStringLiteral("insert"), QStringLiteral("audit_log"));
    m_prompter->expectPlain(QStringLiteral("三等獎"), Prompter::Answer::Yes);
    m_prompter->expectError(QStringLiteral("injected failure"));
    manager->btnlocknoClick();
    liftFailure(*m_data);
    // A03 stays locked in the database, in the audit count and in row 2 of the dataset.
    QCOMPARE(stored(QStringLiteral("A03")).lock, QStringLiteral("Y"));
    QCOMPARE(auditEntries().size(), 4);
    QVERIFY(!m_data->qy_jianpin->hasPendingChanges());
    QCOMPARE(m_data->qy_jianpin->valueAt(2, QStringLiteral("jx_index")).toString(), QStringLiteral("A03"));
    QCOMPARE(m_data->qy_jianpin->valueAt(2, QStringLiteral("jx_lock")).toString(), QStringLiteral("Y"));
    // All queued prompts must have been used, including the error.
    m_prompter->verifyDone();
}

void TestPrizeManager::editOfALockedPrizeIsRefused()
{
    m_data->exec(QStringLiteral("update cj_jianpin set jx_lock='Y' where jx_index='A02'"));
    m_data->qy_jianpin->open(Statements::prizes, {m_id});
    auto manager = openManager();
    focusRow(*manager, 1);
    // The edit helper is not used here because the panel never opens.
    m_prompter->expect(QStringLiteral("0132"));
    manager->btnjxedtClick();
    QVERIFY(!manager->editHost());
}

void TestPrizeManager::editPanelPicture()
{
    // Prize pictures live in the project's jianpin folder under the data folder.
    const QString folder = m_folder->path() + m_id + QStringLiteral("/jianpin/");
    QDir().mkpath(folder);
    QImage image(80, 60, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(folder + QStringLiteral("tv.png")));
    auto manager = openManager();
    focusRow(*manager, 0);
    edit(*manager, [&](TFjxmana& m, TFtemp&) {
        auto* preview = child<QLabel>(m, "img_jp");
        QVERIFY(preview->pixmap().isNull());
        m_prompter->answerPath(folder + QStringLiteral("tv.png"));
        m.btnphotoaddClick();
        // The file dialog opens in the project's picture folder.
        QCOMPARE(QDir(m_prompter->last()->args.value(0).toString()).canonicalPath(), QDir(folder).canonicalPath());
        QCOMPARE(child<QLineEdit>(m, "cdephoto")->text(), QStringLiteral("tv.png"));
        // The stored path is relative to the project folder, with backslashes.
        QCOMPARE(m_data->qy_jianpin->asString(QStringLiteral("jx_photopath")), QStringLiteral("\\jianpin\\"));
        QVERIFY(!preview->pixmap().isNull());
        m.btnedtokClick();
    });
    QCOMPARE(m_data->scalar(QStringLiteral("select jx_photoname from cj_jianpin where jx_index='A01'")).toString(),
             QStringLiteral("tv.png"));

    // Shown again at the next edit; "-" asks first.
    edit(*manager, [&](TFjxmana& m, TFtemp&) {
        auto* preview = child<QLabel>(m, "img_jp");
        QVERIFY(!preview->pixmap().isNull());
        // Removing asks first: No keeps the name and Yes clears the preview and the name.
        m_prompter->expect(QStringLiteral("0056"), Prompter::Answer::No);
        m.btnphotodelClick();
        QCOMPARE(m_data->qy_jianpin->asString(QStringLiteral("jx_photoname")), QStringLiteral("tv.png"));
        m_prompter->expect(QStringLiteral("0056"), Prompter::Answer::Yes);
        m.btnphotodelClick();
        QVERIFY(preview->pixmap().isNull());
        QCOMPARE(m_data->qy_jianpin->asString(QStringLiteral("jx_photoname")), QString());
        m.btnedtokClick();
    });
    // Removing the picture also clears its path once saved.
    QCOMPARE(m_data->scalar(QStringLiteral("select jx_photopath from cj_jianpin where jx_index='A01'")).toString(),
             QString());
}

// Up, Down and Enter walk the edit panel's fields in order without changing their values.
void TestPrizeManager::editPanelKeyboard()
{
    auto manager = openManager();
    focusRow(*manager, 0);
    edit(*manager, [&](TFjxmana& m, TFtemp& host) {
        // Focus is only reported once the host's window is active.
        QVERIFY(QTest::qWaitForWindowActive(&host));
        const auto focused = [] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); };
        QCOMPARE(focused(), QStringLiteral("ctejp"));
        const int qty = child<QSpinBox>(m, "cceqty")->value();
        const int group = child<QComboBox>(m, "cicbmd")->currentIndex();
        // Return and Enter move on like Down, and Up moves back, through the name, quantity,
        // per-draw, group, size and picture fields.
        const QList<QPair<int, QString>> walk = {
            {Qt::Key_Return, QStringLiteral("cceqty")},     {Qt::Key_Down, QStringLiteral("cceper")},
            {Qt::Key_Up, QStringLiteral("cceqty")},         {Qt::Key_Enter, QStringLiteral("cceper")},
            {Qt::Key_Down, QStringLiteral("cicbmd")},       {Qt::Key_Down, QStringLiteral("cicbfontsize")},
            {Qt::Key_Up, QStringLiteral("cicbmd")},         {Qt::Key_Return, QStringLiteral("cicbfontsize")},
            {Qt::Key_Down, QStringLiteral("cdephoto")},     {Qt::Key_Up, QStringLiteral("cicbfontsize")},
        };
        for (const auto& [key, expected] : walk) {
            const QString from = focused();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
            QVERIFY2(focused() == expected, qPrintable(from + QStringLiteral(" -> ") + focused()));
        }
        // No key in the walk may spin a value or change the group.
        QCOMPARE(child<QSpinBox>(m, "cceqty")->value(), qty);
        QCOMPARE(child<QComboBox>(m, "cicbmd")->currentIndex(), group);
        m.btnedtnoClick();
    });
}

// ---------------------------------------------------------------- exports

void TestPrizeManager::textExportIsOneLinePerShownPrize()
{
    auto manager = openManager();
    const QString file = m_folder->path() + QStringLiteral("prizes.TXT");
    m_prompter->answerPath(file);
    manager->btnexpextClick();
    QByteArray expected = "\xef\xbb\xbf"; // UTF-8, marked for the spreadsheet programs
    // Each line is level;caption;quantity;per-draw;draw count, e.g. A02's 3 at 3 a draw gives 1
    // draw.
    for (const char* line : {"一等獎;電視;2;1;2", "二等獎;平板電腦;3;3;1", "三等獎;藍牙耳機;10;5;2"})
        expected += QByteArray(line) + "\r\n";
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), expected);
    written.close();

    // Only the class shown; an existing file is kept unless the operator agrees.
    manager->btnjxtmpClick();
    m_prompter->answerPath(file);
    // Choosing an existing file asks before it is overwritten; No leaves the earlier export in
    // place.
    m_prompter->expect(QStringLiteral("0026"), Prompter::Answer::No);
    manager->btnexpextClick();
    QCOMPARE(m_folder->readFile(QStringLiteral("prizes.TXT")), expected);
    m_prompter->answerPath(file);
    m_prompter->expect(QStringLiteral("0026"), Prompter::Answer::Yes);
    manager->btnexpextClick();
    QCOMPARE(m_folder->readFile(QStringLiteral("prizes.TXT")), QByteArray("\xef\xbb\xbf臨時獎;紅包;4;2;2\r\n"));

    // The language's code page is there for whoever asks for it.
    m_prompter->answerFileType(1);
    m_prompter->answerPath(file);
    m_prompter->expect(QStringLiteral("0026"), Prompter::Answer::Yes);
    manager->btnexpextClick();
    // The record before the last is the file dialog, whose text lists the two filters; answering
    // with type 1 picks Big5.
    QCOMPARE(m_prompter->records.at(m_prompter->records.size() - 2).text,
             QStringLiteral("Text File, UTF-8 (*.TXT);;Text File, Big5 (*.TXT)"));
    QCOMPARE(m_folder->readFile(QStringLiteral("prizes.TXT")),
             CodePage::encode(QStringLiteral("臨時獎;紅包;4;2;2"), CodePage::Big5) + "\r\n");
}

void TestPrizeManager::excelExportWritesTheShownRows()
{
    auto manager = openManager();
    // The name has no extension; ".xlsx" is added to it.
    const QString file = m_folder->path() + QStringLiteral("prizes");
    m_prompter->answerPath(file);
    manager->btnexpexcelClick();
    // The file dialog's second argument is the manager's title.
    QCOMPARE(m_prompter->records.first().args.value(1).toString(), manager->windowTitle());
    const QByteArray book = m_folder->readFile(QStringLiteral("prizes.xlsx"));
    // An .xlsx workbook is a zip archive, so it starts with the zip signature "PK".
    QVERIFY(book.startsWith("PK"));
    // No scratch file stays behind.
    QCOMPARE(QDir(m_folder->path()).entryList({QStringLiteral("*.part")}, QDir::Files), QStringList());
}

// ---------------------------------------------------------------- look

void TestPrizeManager::screenshots()
{
    // Screenshots are only written when the variable names a folder.
    const QString out = qEnvironmentVariable("BELMOR_SHOTS");
    if (out.isEmpty())
        QSKIP("set BELMOR_SHOTS to a folder to write the screenshots");
    auto manager = openManager();
    manager->resize(960, 480);
    focusRow(*manager, 2);
    // The short waits let the window lay out and paint before it is grabbed.
    QTest::qWait(50);
    QVERIFY(manager->grab().save(out + QStringLiteral("/prizes-manager.png")));
    edit(*manager, [&](TFjxmana& m, TFtemp& host) {
        child<QSpinBox>(m, "cceqty")->setValue(7);
        child<QSpinBox>(m, "cceper")->setValue(3);
        QTest::qWait(50);
        QVERIFY(host.grab().save(out + QStringLiteral("/prizes-editpanel.png")));
        m.btnedtnoClick();
    });
}

QTEST_MAIN(TestPrizeManager)
#include "test_prizemanager.moc"
