/*
 * Tests the four-step prize wizard TFjxaddok and the PrizeChoices helpers it relies on, driving
 * the wizard through its button slots, grid models and real cell editors. init gives each test a
 * fresh TestFolder, and createData installs a three-prize project in it and opens the prize, group
 * and project datasets. openWizard applies the filter and cursor position the wizard's caller sets
 * before showing it. ScriptedPrompter queues the expected messages and answers; checks then
 * compare what the dataset holds in memory with rows read straight from the database. The failure
 * tests make posts or statements throw, then lift the failure and show that the same changes save.
 */
#include "projectfixture.h"

#include "common/scriptedprompter.h"
#include "common/writefaults.h"
#include "common/testfolder.h"
#include "data/codepage.h"
#include "data/dberror.h"
#include "data/datamodule.h"
#include "data/inifile.h"
#include "data/statements.h"
#include "engine/auditlog.h"
#include "manage/prizewizard.h"
#include "manage/prizechoices.h"
#include "manage/prizegrid.h"

#include <QCheckBox>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <memory>

using PrizeChoices::CountResult;

namespace {

// Nine initials, one per position: DefaultLevelName puts character k before the suffix for k from
// 0 to 8. createData makes the catalogue return these same texts, so the expected names do not
// depend on the catalogue as loaded.
const QString kInitials = QStringLiteral("一二三四五六七八九");
// The suffix alone names the tenth prize onwards, as the defaultLevelName rows for k 9 and 39
// expect.
const QString kSuffix = QStringLiteral("等獎");

// One prize row as storedPrizes reads it from cj_jianpin; the fields follow that query's column
// order, so a new field has to be added to both.
struct PrizeRow
{
    QString index, level, caption;
    // Quantity, winners per draw, number of draws, and the remainder of quantity over per-draw, as
    // the recomputeDrawCount rows compute them.
    int qty = 0, per = 0, count = 0, mod = 0;
    QString photoName, photoPath;
};

} // namespace

// Each slot runs against a fresh project from init. The private helpers open the wizard the way
// its caller does and read back what reached the database without going through the dataset.
class TestPrizeWizard final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fontSizesKeepTheirOrder();
    void listGroupsStartWithAllGroups();
    void recomputeDrawCount_data();
    void recomputeDrawCount();
    void defaultLevelName_data();
    void defaultLevelName();

    void addingNamesTheFirstNineAndThenTheSuffix();
    void removingTakesTheLastAndAddingRefillsTheGap();
    void removingKeepsTheLastPrize();
    void addingStopsAtNinetyNine();
    void quantitiesDecideTheDrawsAndTheChecks_data();
    void quantitiesDecideTheDrawsAndTheChecks();
    void typedQuantityBelowOneStoresOne_data();
    void typedQuantityBelowOneStoresOne();
    void countsAboveTheirLimitsAreRefused_data();
    void countsAboveTheirLimitsAreRefused();
    void textEditorsStopAtTheColumnLength_data();
    void textEditorsStopAtTheColumnLength();
    void footersCountAndSum();
    void nextChecksTheStep_data();
    void nextChecksTheStep();
    void backDoesNotCheck();
    void finishWritesPrizesAndProjectCount();
    void thePresentOnlyChoiceCoversEveryFormalPrize();
    void hostilePrizeNames_data();
    void hostilePrizeNames();
    void declinedConfirmationSavesNothing();
    void cancelAfterAddingLeavesTheDatabase();
    void showWizardFiltersAndDiscards();
    void choosingAPictureFromTheList();
    void addingAPictureKeepsItInTheProject();
    void removingAPictureAsksFirst();

    void refusedFinishStoresNothing_data();
    void refusedFinishStoresNothing();
    void everyWriteOfFinishCanFail();
    void aChangeAfterADrawIsAudited();
    void refusedCellEditKeepsTheValue_data();
    void refusedCellEditKeepsTheValue();
    void refusedButtonKeepsThePrizes_data();
    void refusedButtonKeepsThePrizes();

    void screenshots();

private:
    // Makes the prize dataset refuse every row it is asked to post, as a failing dataset does;
    // returns the rule it replaced.
    std::function<void(Dataset&)> refusePrizeRows();
    void createData();
    // Returns a wizard that is already shown, over the filtered prize dataset; the test owns it.
    std::unique_ptr<TFjxaddok> openWizard();
    void clearPrizes();
    QList<PrizeRow> storedPrizes();
    int storedPrizeCount();
    // Clicks Next until the wizard reaches the given step; it never goes back.
    void goToStep(TFjxaddok& wizard, int step);
    bool editCell(TFjxaddok& wizard, int step, int row, const QString& field, const QVariant& value);
    QString pictureFolder() const { return m_folder->path() + m_id + QStringLiteral("/jianpin/"); }

    // Owns the database, the prompter and the files of one test; m_data and m_prompter point into
    // it and are cleared with it in cleanup.
    std::unique_ptr<TestFolder> m_folder;
    TFdata* m_data = nullptr;
    ScriptedPrompter* m_prompter = nullptr;
    // Project key set from FixtureProject::install; every helper query filters on it.
    QString m_id;
};

// ---------------------------------------------------------------- fixture

void TestPrizeWizard::init()
{
    // A new folder for each test, so no test sees another test's prizes, pictures or settings.
    m_folder = std::make_unique<TestFolder>();
    createData();
}

// The project of every test: three prizes drawn from all groups (A01 one winner, A02 three in
// one draw, A03 ten in two draws of five) and two list groups.
void TestPrizeWizard::createData()
{
    // createData can run twice in one test (screenshots does this), so the pointers are taken
    // again each time from the current folder.
    m_data = &m_folder->createData();
    m_prompter = &m_folder->prompter();
    FixtureProject project;
    // Two list groups, 01 and 02; listGroups puts the 00 entry for all groups in front of them.
    project.groups = {{QStringLiteral("01"), QStringLiteral("員工"), {}}, {QStringLiteral("02"), QStringLiteral("嘉賓"), {}}};
    // Each entry gives the quantity, then the per-draw count: A03's 10 by 5 gives two full draws.
    project.prizes = {{QStringLiteral("A01"), QStringLiteral("一等獎"), QStringLiteral("筆記型電腦"), 1, 1},
                      {QStringLiteral("A02"), QStringLiteral("二等獎"), QStringLiteral("平板電腦"), 3, 3},
                      {QStringLiteral("A03"), QStringLiteral("三等獎"), QStringLiteral("藍牙耳機"), 10, 5}};
    project.install(*m_data);
    m_id = project.id;
    // The catalogue texts the defaults are made of, whatever the shipped catalogue says.
    m_folder->setCatalogueText(QStringLiteral("0006"), kInitials);
    m_folder->setCatalogueText(QStringLiteral("0005"), kSuffix);
    // The label of the all-groups entry. Tests compare grid cells against CatalogueText, so this
    // is the text they see.
    m_folder->setCatalogueText(QStringLiteral("0122"), QStringLiteral("全部名單"));
    // The three datasets the wizard works on, opened for this project only. Tests that change the
    // table behind them reopen qy_jianpin so that it reloads.
    m_data->qy_jianpin->open(Statements::prizes, {m_id});
    m_data->qy_psnteam->open(Statements::groups, {m_id});
    m_data->qy_cj_item->open(Statements::project, {m_id});
    // Drops anything the install prompted, so each test's checks of the prompter records start
    // from empty.
    m_prompter->clear();
}

void TestPrizeWizard::cleanup()
{
    // Destroying the folder frees what the two raw pointers point to. Nulling them turns any later
    // use into a null access rather than a use of freed memory.
    m_folder.reset();
    m_data = nullptr;
    m_prompter = nullptr;
}

std::unique_ptr<TFjxaddok> TestPrizeWizard::openWizard()
{
    // What the caller does before showing the wizard.
    m_data->qy_jianpin->setFilter(QStringLiteral("jx_index like 'A%'"));
    m_data->qy_jianpin->first();
    auto wizard = std::make_unique<TFjxaddok>(*m_data, *m_prompter);
    wizard->show();
    return wizard;
}

void TestPrizeWizard::clearPrizes()
{
    // Deletes the project's prizes in the database and reopens the dataset; without the reopen the
    // dataset would still hold the deleted rows.
    m_data->exec(Statements::deletePrizes, {m_id});
    m_data->qy_jianpin->open(Statements::prizes, {m_id});
}

QList<PrizeRow> TestPrizeWizard::storedPrizes()
{
    QList<PrizeRow> rows;
    // Reads the table, not qy_jianpin, so the result is what was stored rather than what the
    // wizard holds. Ordering by jx_index makes row i the i-th prize.
    QSqlQuery q = m_data->exec(QStringLiteral("select jx_index,jx_level,jx_caption,jx_qty,jx_per,jx_count,jx_mod,"
                                              "jx_photoname,jx_photopath from cj_jianpin where jx_file=? "
                                              "order by jx_index"),
                               {m_id});
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt(),
                     q.value(4).toInt(), q.value(5).toInt(), q.value(6).toInt(), q.value(7).toString(),
                     q.value(8).toString()});
    return rows;
}

int TestPrizeWizard::storedPrizeCount()
{
    // lt_sumjx is the project's stored prize count that Finish writes; it is read from the table,
    // not from qy_cj_item.
    return m_data->scalar(QStringLiteral("select lt_sumjx from cj_item where lt_file=?"), {m_id}).toInt();
}

void TestPrizeWizard::goToStep(TFjxaddok& wizard, int step)
{
    // Nothing is clicked once the wizard is at or past the step. A Next refused by a step's check
    // leaves step() unchanged.
    while (wizard.step() < step) {
        const int before = wizard.step();
        wizard.btnnextClick();
        // Fails the test when Next did not move. This also ends the loop, instead of spinning
        // forever on a refused step.
        QCOMPARE_NE(wizard.step(), before);
    }
}

// Edits a cell the way the grid does when its editor is left.
bool TestPrizeWizard::editCell(TFjxaddok& wizard, int step, int row, const QString& field, const QVariant& value)
{
    // Each step has its own grid model, and editing it does not need the step on screen. A test
    // can therefore edit step 4's cells while the wizard is still on step 1.
    PrizeGridModel* model = wizard.gridModel(step);
    const int column = model->columnOf(field);
    // False both for a field the model has no column for and for an edit the model refuses, such
    // as one whose post throws.
    return column >= 0 && model->setData(model->index(row, column), value);
}

// ---------------------------------------------------------------- shared pieces

void TestPrizeWizard::fontSizesKeepTheirOrder()
{
    // The first eighteen values keep this fixed order, with 11 and 19 last; 0 stands for the
    // default size. Then come 24 to 70 by 2 (24 values), 75 to 120 by 5 (10) and 130 to 180 by 10
    // (6).
    QList<int> expected{0, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18, 20, 22, 11, 19};
    for (int s = 24; s <= 70; s += 2)
        expected << s;
    for (int s = 75; s <= 120; s += 5)
        expected << s;
    for (int s = 130; s <= 180; s += 10)
        expected << s;

    const auto sizes = PrizeChoices::fontSizes(*m_data);
    // 18 + 24 + 10 + 6 = 58 entries.
    QCOMPARE(sizes.size(), 58);
    QList<int> values;
    for (const auto& c : sizes)
        values << c.value.toInt();
    QCOMPARE(values, expected);
    // Only the 0 entry has a label of its own; every other entry's text is its number.
    QCOMPARE(sizes.first().text, QStringLiteral("[預設]"));
    for (int i = 1; i < sizes.size(); ++i)
        QCOMPARE(sizes.at(i).text, QString::number(expected.at(i)));
}

void TestPrizeWizard::listGroupsStartWithAllGroups()
{
    // A group added in the dialog lands at the end of the dataset but belongs in code order.
    Dataset& groups = *m_data->qy_psnteam;
    // 04 is posted before 03, so the dataset holds the two out of code order.
    groups.append();
    groups.setValue(QStringLiteral("ct_index"), QStringLiteral("04"));
    groups.setValue(QStringLiteral("ct_team"), QStringLiteral("四組"));
    groups.post();
    groups.append();
    groups.setValue(QStringLiteral("ct_index"), QStringLiteral("03"));
    groups.setValue(QStringLiteral("ct_team"), QStringLiteral("三組"));
    groups.post();

    const auto list = PrizeChoices::listGroups(*m_data);
    QStringList values, texts;
    for (const auto& c : list) {
        values << c.value.toString();
        texts << c.text;
    }
    // listGroups sorts by code and puts 00 first, whatever order the dataset has.
    QCOMPARE(values, (QStringList{QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("02"),
                                  QStringLiteral("03"), QStringLiteral("04")}));
    // The 00 entry is labelled with catalogue text 0122, as set in createData.
    QCOMPARE(texts.first(), m_data->CatalogueText(QStringLiteral("0122")));
    QCOMPARE(texts.at(3), QStringLiteral("三組"));
    // textOf finds a value in the list and returns the text beside it.
    QCOMPARE(PrizeChoices::textOf(list, QStringLiteral("04")), QStringLiteral("四組"));
}

void TestPrizeWizard::recomputeDrawCount_data()
{
    // Each row gives the starting quantity and per-draw count, the field edited and its new value,
    // and whether a value below one is replaced by one. It then gives the expected CountResult and
    // the four fields afterwards.
    QTest::addColumn<int>("qty");
    QTest::addColumn<int>("per");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("expectedQty");
    QTest::addColumn<int>("expectedPer");
    QTest::addColumn<int>("expectedCount");
    QTest::addColumn<int>("expectedMod");

    const QString q = QStringLiteral("jx_qty");
    const QString p = QStringLiteral("jx_per");
    const int stored = int(CountResult::Stored);
    // count is quantity over per-draw rounded up, and mod is the remainder: 10 by 3 gives 4 draws
    // with a remainder of 1.
    QTest::newRow("10 by 3: four draws, the last of one") << 1 << 3 << q << 10 << true << stored << 10 << 3 << 4 << 1;
    QTest::newRow("10 by 5: two full draws") << 10 << 1 << p << 5 << true << stored << 10 << 5 << 2 << 0;
    // When the quantity is below the per-draw count, the one draw is short and mod is the whole
    // quantity, here 2.
    QTest::newRow("2 by 5: one short draw") << 2 << 1 << p << 5 << true << stored << 2 << 5 << 1 << 2;
    QTest::newRow("quantity 0 becomes 1") << 4 << 2 << q << 0 << true << stored << 1 << 2 << 1 << 1;
    QTest::newRow("negative per-draw becomes 1") << 4 << 2 << p << -3 << true << stored << 4 << 1 << 4 << 0;
    // 32767 by 2 gives 16384 draws with a remainder of 1. In the next row 32768 is refused, and
    // the row keeps its 6 by 4: 2 draws, remainder 2.
    QTest::newRow("the column's largest value") << 1 << 2 << q << 32767 << true << stored << 32767 << 2 << 16384
                                                << 1;
    QTest::newRow("above the column: nothing stored")
        << 6 << 4 << q << 32768 << true << int(CountResult::TooLarge) << 6 << 4 << 2 << 2;
    QTest::newRow("below one without replacement: nothing stored")
        << 6 << 4 << p << 0 << false << int(CountResult::BelowOne) << 6 << 4 << 2 << 2;
    // 1000 per draw is the largest accepted: 3000 by 1000 gives 3 draws. In the next row 1001 is
    // refused, and 3000 by 4 keeps its 750 draws.
    QTest::newRow("per-draw as many as the board shows") << 3000 << 1 << p << 1000 << true << stored << 3000 << 1000
                                                         << 3 << 0;
    QTest::newRow("per-draw one above the board: nothing stored")
        << 3000 << 4 << p << 1001 << true << int(CountResult::PerDrawTooLarge) << 3000 << 4 << 750 << 0;
    // 40000 is over both the per-draw cap and the column; the per-draw result is the one reported.
    QTest::newRow("per-draw above the column is refused as a per-draw count")
        << 6 << 4 << p << 40000 << true << int(CountResult::PerDrawTooLarge) << 6 << 4 << 2 << 2;
    // The 1000 cap applies only to the per-draw count: a quantity of 1001 by 1 is stored as 1001
    // draws.
    QTest::newRow("a quantity above 1000 is no per-draw count") << 1 << 1 << q << 1001 << true << stored << 1001 << 1
                                                                << 1001 << 0;
}

void TestPrizeWizard::recomputeDrawCount()
{
    QFETCH(int, qty);
    QFETCH(int, per);
    QFETCH(QString, field);
    QFETCH(int, value);
    QFETCH(bool, replace);
    QFETCH(int, result);

    // The row starts with count and mod that agree with drawCount, so the refused rows can show
    // that nothing moved.
    Dataset& prizes = *m_data->qy_jianpin;
    prizes.first();
    prizes.setValue(QStringLiteral("jx_qty"), qty);
    prizes.setValue(QStringLiteral("jx_per"), per);
    const auto start = PrizeChoices::drawCount(qty, per);
    prizes.setValue(QStringLiteral("jx_count"), start.count);
    prizes.setValue(QStringLiteral("jx_mod"), start.mod);

    // RecomputeDrawCount writes into the current record, and post() stores it before the fields
    // are read. On a refused value the fields keep their starting values.
    QCOMPARE(int(PrizeChoices::RecomputeDrawCount(prizes, field, value, replace)), result);
    prizes.post();
    QTEST(prizes.asInt(QStringLiteral("jx_qty")), "expectedQty");
    QTEST(prizes.asInt(QStringLiteral("jx_per")), "expectedPer");
    QTEST(prizes.asInt(QStringLiteral("jx_count")), "expectedCount");
    QTEST(prizes.asInt(QStringLiteral("jx_mod")), "expectedMod");
}

void TestPrizeWizard::defaultLevelName_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("expected");

    // Both code pages expect the same names: positions 0 to 8 take their initial, 9 and beyond
    // only the suffix.
    for (const int cp : {CodePage::Big5, CodePage::Gbk}) {
        for (int k = 0; k < 9; ++k)
            QTest::addRow("cp%d prize %d", cp, k + 1) << cp << kSuffix << k << kInitials.mid(k, 1) + kSuffix;
        QTest::addRow("cp%d prize 10: suffix alone", cp) << cp << kSuffix << 9 << kSuffix;
        QTest::addRow("cp%d prize 40: suffix alone", cp) << cp << kSuffix << 39 << kSuffix;
    }
    // Ten bytes: the character and four of the suffix's characters, none split.
    QTest::newRow("cut to ten bytes") << CodePage::Big5 << QStringLiteral("等獎獎品大禮") << 1
                                      << QStringLiteral("二等獎獎品");
}

void TestPrizeWizard::defaultLevelName()
{
    QFETCH(int, codePage);
    QFETCH(QString, suffix);
    QFETCH(int, k);
    // DefaultLevelName takes the initials and the suffix as arguments, so it is tested without the
    // catalogue.
    QTEST(TFjxaddok::DefaultLevelName(kInitials, suffix, k, codePage), "expected");
}

// ---------------------------------------------------------------- step 1

void TestPrizeWizard::addingNamesTheFirstNineAndThenTheSuffix()
{
    // Starts with no prizes, so the new rows are numbered from A01.
    clearPrizes();
    auto wizard = openWizard();
    // Ten clicks cover the nine named positions and the first suffix-only one.
    for (int i = 0; i < 10; ++i)
        wizard->btnnewClick();

    const Dataset& prizes = *m_data->qy_jianpin;
    QCOMPARE(prizes.recordCount(), 10);
    for (int row = 0; row < 9; ++row) {
        // Each index is A followed by the position zero-padded to two digits: row 0 is A01, row 8
        // is A09.
        QCOMPARE(prizes.valueAt(row, QStringLiteral("jx_index")).toString(), QStringLiteral("A%1").arg(row + 1, 2, 10, QLatin1Char('0')));
        QCOMPARE(prizes.valueAt(row, QStringLiteral("jx_level")).toString(), kInitials.mid(row, 1) + kSuffix);
    }
    QCOMPARE(prizes.valueAt(9, QStringLiteral("jx_index")).toString(), QStringLiteral("A10"));
    QCOMPARE(prizes.valueAt(9, QStringLiteral("jx_level")).toString(), kSuffix);
    // The data module's defaults for new rows.
    QCOMPARE(prizes.valueAt(9, QStringLiteral("jx_md")).toString(), QStringLiteral("00"));
    QCOMPARE(prizes.valueAt(9, QStringLiteral("jx_qty")).toInt(), 1);
    // The grid shows the new row and its group by name.
    PrizeGridModel* model = wizard->gridModel(1);
    QCOMPARE(model->rowCount(), 10);
    QCOMPARE(model->index(9, model->columnOf(QStringLiteral("jx_md"))).data().toString(),
             m_data->CatalogueText(QStringLiteral("0122")));
    // The new row becomes the current row of the step-1 grid.
    QCOMPARE(wizard->grid(1)->currentIndex().row(), 9);
    // Adding below the limit never prompts.
    QVERIFY(m_prompter->records.isEmpty());
}

void TestPrizeWizard::removingTakesTheLastAndAddingRefillsTheGap()
{
    clearPrizes();
    auto wizard = openWizard();
    for (int i = 0; i < 3; ++i)
        wizard->btnnewClick();
    // The focus is on the first row; the last prize goes all the same.
    wizard->grid(1)->setCurrentIndex(wizard->gridModel(1)->index(0, 0));
    // btndelClick removes the last prize, A03, although row 0 is current; the new row after it
    // takes back the freed index.
    wizard->btndelClick();
    wizard->btnnewClick();

    QStringList indexes;
    for (int row = 0; row < m_data->qy_jianpin->recordCount(); ++row)
        indexes << m_data->qy_jianpin->valueAt(row, QStringLiteral("jx_index")).toString();
    QCOMPARE(indexes, (QStringList{QStringLiteral("A01"), QStringLiteral("A02"), QStringLiteral("A03")}));
    // The refilled A03 is named for the third position.
    QCOMPARE(m_data->qy_jianpin->valueAt(2, QStringLiteral("jx_level")).toString(), kInitials.mid(2, 1) + kSuffix);

    // The same over stored prizes: the stored A03 is replaced by a new one on Finish.
    m_data->qy_jianpin->clearFilter();
    wizard.reset();
    clearPrizes();
    // Three stored prizes with plain levels a, b and c, so the checks can tell the stored A03 from
    // the new one.
    m_data->exec(QStringLiteral("insert into cj_jianpin(jx_file,jx_index,jx_level,jx_caption,jx_qty,jx_per,jx_count,"
                                "jx_mod,jx_md) values(?,'A01','a','x',1,1,1,0,'00'),(?,'A02','b','y',1,1,1,0,'00'),"
                                "(?,'A03','c','z',1,1,1,0,'00')"),
                 {m_id, m_id, m_id});
    m_data->qy_jianpin->open(Statements::prizes, {m_id});
    wizard = openWizard();
    // Removes the stored A03 from the dataset; the new row reuses index A03 with the default
    // third-position name.
    wizard->btndelClick();
    wizard->btnnewClick();
    QVERIFY(editCell(*wizard, 2, 2, QStringLiteral("jx_caption"), QStringLiteral("新獎品")));
    goToStep(*wizard, 4);
    // Next on step 4 asks for confirmation 0098; answering Yes lets it save.
    m_prompter->expect(QStringLiteral("0098"), Prompter::Answer::Yes);
    wizard->btnnextClick();
    QCOMPARE(wizard->result(), int(QDialog::Accepted));
    const auto rows = storedPrizes();
    QCOMPARE(rows.size(), 3);
    // The table holds a single A03, the new one: its caption is the edited one and its level is
    // the default, not c.
    QCOMPARE(rows.at(2).index, QStringLiteral("A03"));
    QCOMPARE(rows.at(2).caption, QStringLiteral("新獎品"));
    QCOMPARE(rows.at(2).level, kInitials.mid(2, 1) + kSuffix);
}

void TestPrizeWizard::removingKeepsTheLastPrize()
{
    clearPrizes();
    auto wizard = openWizard();
    wizard->btnnewClick();
    // With one prize left, the removal is ignored without a message, so the list never becomes
    // empty.
    wizard->btndelClick();
    QCOMPARE(m_data->qy_jianpin->recordCount(), 1);
    QVERIFY(m_prompter->records.isEmpty());
}

void TestPrizeWizard::addingStopsAtNinetyNine()
{
    clearPrizes();
    auto wizard = openWizard();
    // 99 prizes fill the two-digit index, A01 to A99, without any message.
    for (int i = 0; i < 99; ++i)
        wizard->btnnewClick();
    QVERIFY(m_prompter->records.isEmpty());
    QCOMPARE(m_data->qy_jianpin->valueAt(98, QStringLiteral("jx_index")).toString(), QStringLiteral("A99"));
    // The hundredth click gets message 0097 and adds no row.
    m_prompter->expect(QStringLiteral("0097"));
    wizard->btnnewClick();
    QCOMPARE(m_data->qy_jianpin->recordCount(), 99);
}

// ---------------------------------------------------------------- step 4

void TestPrizeWizard::quantitiesDecideTheDrawsAndTheChecks_data()
{
    QTest::addColumn<int>("qty");
    QTest::addColumn<int>("per");
    QTest::addColumn<QString>("shownCount");
    QTest::addColumn<QString>("shownMod");
    QTest::addColumn<QStringList>("finishCodes");
    QTest::addColumn<bool>("saved");

    // ask, confirm and 0093 are the first message each row expects when Finish is clicked.
    const QString ask = QStringLiteral("0094");
    const QString confirm = QStringLiteral("0098");
    // 10 by 3 gives 4 draws with a last draw of 1, so Finish asks first.
    QTest::newRow("10 by 3 asks about the short last draw")
        << 10 << 3 << QStringLiteral("4") << QStringLiteral("1") << QStringList{ask} << false;
    QTest::newRow("10 by 5 goes straight to the confirmation")
        << 10 << 5 << QStringLiteral("2") << QStringLiteral("0") << QStringList{confirm} << true;
    // 2 by 5 gives a single draw of 2, below the per-draw count of 5, so Finish refuses before
    // asking anything.
    QTest::newRow("2 by 5 is refused naming the row")
        << 2 << 5 << QStringLiteral("1") << QStringLiteral("2") << QStringList{QStringLiteral("0093")} << false;
}

void TestPrizeWizard::quantitiesDecideTheDrawsAndTheChecks()
{
    QFETCH(int, qty);
    QFETCH(int, per);
    QFETCH(QStringList, finishCodes);
    QFETCH(bool, saved);

    const auto before = storedPrizes();
    auto wizard = openWizard();
    goToStep(*wizard, 4);
    // The second prize gets the quantities.
    QVERIFY(editCell(*wizard, 4, 1, QStringLiteral("jx_per"), 1));
    QVERIFY(editCell(*wizard, 4, 1, QStringLiteral("jx_qty"), qty));
    // The per-draw value is set last, so count and mod come from the final quantity and per-draw
    // pair.
    QVERIFY(editCell(*wizard, 4, 1, QStringLiteral("jx_per"), per));

    PrizeGridModel* model = wizard->gridModel(4);
    // mod is read from the grid, as it is shown, and count from the dataset, so both views are
    // seen to be recomputed.
    QTEST(model->index(1, model->columnOf(QStringLiteral("jx_mod"))).data().toString(), "shownMod");
    QTEST(m_data->qy_jianpin->valueAt(1, QStringLiteral("jx_count")).toString(), "shownCount");

    // Drops the prompts from the edits, so codes() below lists only what Finish asked.
    m_prompter->clear();
    // The short-draw question is declined; the confirmation accepted.
    m_prompter->expect(finishCodes.first(),
                       finishCodes.first() == QLatin1String("0094") ? Prompter::Answer::No : Prompter::Answer::Ok);
    wizard->btnnextClick();
    QCOMPARE(m_prompter->codes(), finishCodes);
    if (finishCodes.first() == QLatin1String("0093")) {
        // The refusal names the prize by its 1-based row number, 2 for row 1, and the grid moves
        // to that row.
        QCOMPARE(m_prompter->last()->args, QVariantList{2});
        QCOMPARE(wizard->grid(4)->currentIndex().row(), 1);
    }
    if (finishCodes.first() == QLatin1String("0094"))
        QCOMPARE(m_prompter->last()->kind, Prompter::BoxKind::WarningQuestionNoFirst);
    QCOMPARE(wizard->result() == QDialog::Accepted, saved);
    // A refused or declined Finish leaves the wizard on step 4 and the stored quantity as it was.
    if (!saved) {
        QCOMPARE(wizard->step(), 4);
        QCOMPARE(storedPrizes().at(1).qty, before.at(1).qty);
        return;
    }
    // After a save, count and mod in the table match what the grid showed.
    const auto rows = storedPrizes();
    QCOMPARE(rows.at(1).qty, qty);
    QCOMPARE(rows.at(1).per, per);
    QTEST(QString::number(rows.at(1).count), "shownCount");
    QTEST(QString::number(rows.at(1).mod), "shownMod");
}

void TestPrizeWizard::typedQuantityBelowOneStoresOne_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    // Typed values below one, zero or negative, for the quantity and the per-draw count.
    QTest::newRow("quantity 0") << QStringLiteral("jx_qty") << QStringLiteral("0");
    QTest::newRow("quantity -7") << QStringLiteral("jx_qty") << QStringLiteral("-7");
    QTest::newRow("per-draw 0") << QStringLiteral("jx_per") << QStringLiteral("0");
}

void TestPrizeWizard::typedQuantityBelowOneStoresOne()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    auto wizard = openWizard();
    goToStep(*wizard, 4);
    // Goes through the view's real spin-box editor rather than editCell, so the editor's own
    // handling of the typed text is covered.
    QTableView* view = wizard->grid(4);
    const QModelIndex cell = wizard->gridModel(4)->index(2, wizard->gridModel(4)->columnOf(field));
    view->setCurrentIndex(cell);
    view->edit(cell);
    auto* editor = view->findChild<QSpinBox*>();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the view closes its editor through a queued call

    // Row 2 is A03, 10 by 5. Quantity 0 is stored as 1 by 5, one draw with mod 1; per-draw 0 is
    // stored as 10 by 1, ten draws with mod 0. In both cases no message is shown.
    QCOMPARE(m_data->qy_jianpin->valueAt(2, field).toInt(), 1);
    const int qty = m_data->qy_jianpin->valueAt(2, QStringLiteral("jx_qty")).toInt();
    const int per = m_data->qy_jianpin->valueAt(2, QStringLiteral("jx_per")).toInt();
    const auto expected = PrizeChoices::drawCount(qty, per);
    QCOMPARE(m_data->qy_jianpin->valueAt(2, QStringLiteral("jx_count")).toInt(), expected.count);
    QCOMPARE(m_data->qy_jianpin->valueAt(2, QStringLiteral("jx_mod")).toInt(), expected.mod);
    QVERIFY(m_prompter->records.isEmpty());
}

void TestPrizeWizard::countsAboveTheirLimitsAreRefused_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("code"); // empty: stored
    QTest::addColumn<QVariantList>("args");
    const QString q = QStringLiteral("jx_qty");
    const QString p = QStringLiteral("jx_per");
    // 40000 overflows the 16-bit quantity column; message 0154 carries the largest allowed
    // quantity.
    QTest::newRow("quantity above the 16-bit column")
        << q << QStringLiteral("40000") << QStringLiteral("0154") << QVariantList{PrizeChoices::MaxQuantity};
    // The per-draw cap of 1000 is passed in message 0155; 1000 itself is accepted without a
    // message.
    QTest::newRow("per-draw one above what the board shows")
        << p << QStringLiteral("1001") << QStringLiteral("0155") << QVariantList{1000};
    QTest::newRow("per-draw above the column")
        << p << QStringLiteral("40000") << QStringLiteral("0155") << QVariantList{1000};
    QTest::newRow("per-draw as many as the board shows") << p << QStringLiteral("1000") << QString() << QVariantList{};
}

void TestPrizeWizard::countsAboveTheirLimitsAreRefused()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, code);
    QFETCH(QVariantList, args);
    auto wizard = openWizard();
    goToStep(*wizard, 4);
    Dataset& prizes = *m_data->qy_jianpin;
    // Row 0 is A01, 1 by 1. Its value and draw count are kept to show that a refused edit changes
    // neither.
    const int before = prizes.valueAt(0, field).toInt();
    const int countBefore = prizes.valueAt(0, QStringLiteral("jx_count")).toInt();
    // The expected message is queued before typing, since the message comes while the editor
    // closes.
    if (!code.isEmpty())
        m_prompter->expect(code);

    // Typed into the cell's editor, as the operator enters it.
    QTableView* view = wizard->grid(4);
    const QModelIndex cell = wizard->gridModel(4)->index(0, wizard->gridModel(4)->columnOf(field));
    view->setCurrentIndex(cell);
    view->edit(cell);
    auto* editor = view->findChild<QSpinBox*>();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the view closes its editor through a queued call

    if (code.isEmpty()) {
        QVERIFY(m_prompter->records.isEmpty());
        QCOMPARE(prizes.valueAt(0, field).toInt(), typed.toInt());
        return;
    }
    // Exactly one message, with the limit as its argument.
    QCOMPARE(m_prompter->codes(), QStringList{code});
    QCOMPARE(m_prompter->last()->args, args);
    QCOMPARE(prizes.valueAt(0, field).toInt(), before);
    QCOMPARE(prizes.valueAt(0, QStringLiteral("jx_count")).toInt(), countBefore);
    // The refused edit leaves the dataset in Browse state, so later edits and Finish do not start
    // from a half-edited record.
    QCOMPARE(prizes.state(), Dataset::State::Browse);
}

void TestPrizeWizard::textEditorsStopAtTheColumnLength_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("length");
    // Each text column's length. Typing ten more characters than that stores only the first length
    // of them.
    QTest::newRow("level") << 1 << QStringLiteral("jx_level") << 20;
    QTest::newRow("prize goods") << 2 << QStringLiteral("jx_caption") << 50;
    QTest::newRow("guest") << 3 << QStringLiteral("jx_jiabin") << 80;
}

void TestPrizeWizard::textEditorsStopAtTheColumnLength()
{
    QFETCH(int, step);
    QFETCH(QString, field);
    QFETCH(int, length);
    auto wizard = openWizard();
    goToStep(*wizard, step);
    QTableView* view = wizard->grid(step);
    const QModelIndex cell = wizard->gridModel(step)->index(1, wizard->gridModel(step)->columnOf(field));
    view->setCurrentIndex(cell);
    view->edit(cell);
    // The line-edit editor is searched for under the viewport, where the view puts its editors.
    auto* editor = view->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QString(length + 10, QLatin1Char('x')));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the view closes its editor through a queued call
    // The stored text is cut at the column length: 30 x's typed into the level keep 20.
    QCOMPARE(m_data->qy_jianpin->valueAt(1, field).toString(), QString(length, QLatin1Char('x')));
}

void TestPrizeWizard::footersCountAndSum()
{
    auto wizard = openWizard();
    // The sum is taken from the dataset rather than written out, so it follows the fixture's
    // quantities.
    int sum = 0;
    for (int row = 0; row < m_data->qy_jianpin->recordCount(); ++row)
        sum += m_data->qy_jianpin->valueAt(row, QStringLiteral("jx_qty")).toInt();
    // footerText(step, column): column 0 holds the row count, and column 1 on step 4 holds the
    // quantity total.
    QCOMPARE(wizard->footerText(1, 0), QStringLiteral("count:3"));
    wizard->btnnewClick();
    QCOMPARE(wizard->footerText(1, 0), QStringLiteral("count:4"));
    // The step-4 footer counts rows added on step 1, since both read one dataset.
    QCOMPARE(wizard->footerText(4, 0), QStringLiteral("count:4"));
    // A new prize's default quantity of 1 adds one to the sum; setting it to 20 makes the total
    // sum plus 20.
    QCOMPARE(wizard->footerText(4, 1), QString::number(sum + 1));
    QVERIFY(editCell(*wizard, 4, 3, QStringLiteral("jx_qty"), 20));
    QCOMPARE(wizard->footerText(4, 1), QString::number(sum + 20));
}

// ---------------------------------------------------------------- moving between steps

void TestPrizeWizard::nextChecksTheStep_data()
{
    // Each row gives whether to start with no prizes, the field blanked and its row (-1 for none),
    // and the step Next is pressed on. It then gives the expected message and its arguments.
    QTest::addColumn<bool>("empty");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("fromStep");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QVariantList>("args");

    QTest::newRow("no prize at all") << true << QString() << -1 << 1 << QStringLiteral("0099") << QVariantList{};
    QTest::newRow("second level blank")
        << false << QStringLiteral("jx_level") << 1 << 1 << QStringLiteral("0095") << QVariantList{2};
    QTest::newRow("third level only spaces")
        << false << QStringLiteral("jx_level") << 2 << 1 << QStringLiteral("0095") << QVariantList{3};
    QTest::newRow("first goods blank")
        << false << QStringLiteral("jx_caption") << 0 << 2 << QStringLiteral("0096") << QVariantList{1};
    QTest::newRow("guests may stay blank") << false << QStringLiteral("jx_jiabin") << 0 << 3 << QString()
                                           << QVariantList{};
}

void TestPrizeWizard::nextChecksTheStep()
{
    QFETCH(bool, empty);
    QFETCH(QString, field);
    QFETCH(int, row);
    QFETCH(int, fromStep);
    QFETCH(QString, code);
    QFETCH(QVariantList, args);

    if (empty)
        clearPrizes();
    auto wizard = openWizard();
    goToStep(*wizard, fromStep);
    if (row >= 0) {
        m_data->qy_jianpin->setPosition(row);
        // Row 2 gets three spaces rather than empty text, to show that blanks count as empty.
        m_data->qy_jianpin->setValue(field, row == 2 ? QStringLiteral("   ") : QString());
        m_data->qy_jianpin->post();
    }
    // Only messages from this Next are checked.
    m_prompter->clear();
    if (!code.isEmpty())
        m_prompter->expect(code);
    wizard->btnnextClick();
    if (code.isEmpty()) {
        QVERIFY(m_prompter->records.isEmpty());
        // Without a complaint, Next moves exactly one step on.
        QCOMPARE(wizard->step(), fromStep + 1);
        return;
    }
    // The message names the 1-based row and the step stays; the grid's current row becomes the
    // offending one.
    QCOMPARE(m_prompter->last()->args, args);
    QCOMPARE(wizard->step(), fromStep);
    if (row >= 0)
        QCOMPARE(wizard->grid(fromStep)->currentIndex().row(), row);
}

void TestPrizeWizard::backDoesNotCheck()
{
    auto wizard = openWizard();
    goToStep(*wizard, 3);
    // A blank caption would make Next from step 2 complain, but Back passes over it.
    m_data->qy_jianpin->first();
    m_data->qy_jianpin->setValue(QStringLiteral("jx_caption"), QString());
    m_data->qy_jianpin->post();
    wizard->btnpriorClick();
    QCOMPARE(wizard->step(), 2);
    wizard->btnpriorClick();
    QCOMPARE(wizard->step(), 1);
    // Back on the first step stays there without a message.
    wizard->btnpriorClick();
    QCOMPARE(wizard->step(), 1);
    QVERIFY(m_prompter->records.isEmpty());
}

// ---------------------------------------------------------------- ending

// The project's "present guests only" marks every formal prize present-only when it is switched
// on, and unmarks them when it is switched off; both are kept with the prizes.
void TestPrizeWizard::thePresentOnlyChoiceCoversEveryFormalPrize()
{
    // Counts the project's rows in checkin_prize; while the choice is on there are as many of them
    // as stored prizes.
    const auto presentOnly = [this] {
        return m_data->scalar(QStringLiteral("select count(*) from checkin_prize where cp_file=?"), {m_id}).toInt();
    };
    // Each pass opens a new wizard whose box shows what the previous pass stored: unchecked before
    // the first pass, checked before the second.
    for (const bool on : {true, false}) {
        auto wizard = openWizard();
        auto* box = wizard->findChild<QCheckBox*>(QStringLiteral("ckbpresent"));
        QVERIFY(box);
        QCOMPARE(box->isChecked(), !on);
        box->setChecked(on);
        goToStep(*wizard, 4);
        m_prompter->expect(QStringLiteral("0098"), Prompter::Answer::Yes);
        wizard->btnnextClick();
        QCOMPARE(wizard->result(), int(QDialog::Accepted));
        // Switched on, checkin_prize has one row per stored prize; switched off, none. The
        // project's cq_present follows the box.
        QCOMPARE(presentOnly(), on ? storedPrizeCount() : 0);
        QCOMPARE(m_data->scalar(QStringLiteral("select cq_present from checkin_project where cq_file=?"), {m_id}).toInt(),
                 on ? 1 : 0);
    }
}

void TestPrizeWizard::finishWritesPrizesAndProjectCount()
{
    auto wizard = openWizard();
    // Two new prizes, A04 and A05, in dataset rows 3 and 4.
    wizard->btnnewClick();
    wizard->btnnewClick();
    // These cells on steps 1 to 4 are edited while the wizard stays on step 1; goToStep then runs
    // each step's check on the new values.
    QVERIFY(editCell(*wizard, 1, 3, QStringLiteral("jx_md"), QStringLiteral("02")));
    QVERIFY(editCell(*wizard, 2, 3, QStringLiteral("jx_caption"), QStringLiteral("咖啡機")));
    QVERIFY(editCell(*wizard, 2, 4, QStringLiteral("jx_caption"), QStringLiteral("保溫杯")));
    QVERIFY(editCell(*wizard, 3, 4, QStringLiteral("jx_jiabin"), QStringLiteral("王總經理")));
    QVERIFY(editCell(*wizard, 4, 4, QStringLiteral("jx_qty"), 20));
    // A05 becomes 20 by 10, two full draws, which is checked below as count 2.
    QVERIFY(editCell(*wizard, 4, 4, QStringLiteral("jx_per"), 10));
    QVERIFY(editCell(*wizard, 4, 4, QStringLiteral("jx_fontsize"), 36));
    goToStep(*wizard, 4);
    m_prompter->expect(QStringLiteral("0098"), Prompter::Answer::Yes);
    wizard->btnnextClick();

    // The confirmation is an information question.
    QCOMPARE(m_prompter->last()->kind, Prompter::BoxKind::InformationQuestion);
    QCOMPARE(wizard->result(), int(QDialog::Accepted));
    // After Finish nothing waits in the dataset, and the in-memory project row agrees with the
    // table: five prizes.
    QVERIFY(!m_data->qy_jianpin->hasPendingChanges());
    QCOMPARE(storedPrizeCount(), 5);
    QCOMPARE(m_data->qy_cj_item->asInt(QStringLiteral("lt_sumjx")), 5);
    const auto rows = storedPrizes();
    QCOMPARE(rows.size(), 5);
    QCOMPARE(rows.at(3).index, QStringLiteral("A04"));
    QCOMPARE(rows.at(3).caption, QStringLiteral("咖啡機"));
    QCOMPARE(rows.at(4).caption, QStringLiteral("保溫杯"));
    QCOMPARE(rows.at(4).qty, 20);
    QCOMPARE(rows.at(4).count, 2);
    QCOMPARE(m_data->scalar(QStringLiteral("select jx_md from cj_jianpin where jx_file=? and jx_index='A04'"), {m_id})
                 .toString(),
             QStringLiteral("02"));
    QCOMPARE(m_data->scalar(QStringLiteral("select jx_fontsize from cj_jianpin where jx_file=? and jx_index='A05'"),
                            {m_id})
                 .toInt(),
             36);
    QCOMPARE(m_data->scalar(QStringLiteral("select jx_jiabin from cj_jianpin where jx_file=? and jx_index='A05'"),
                            {m_id})
                 .toString(),
             QStringLiteral("王總經理"));
}

// Prize names and goods are values, never SQL: stored as typed and cut to their columns. Any
// character is taken without a question: the winners files hold them all.
void TestPrizeWizard::hostilePrizeNames_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("stored"); // the stored name
    // Quotes, a statement terminator and a comment marker; all of them must come back exactly as
    // typed.
    QTest::newRow("quotes and SQL") << "O'Brien \"1\"" << "');drop table cj_jianpin;--" << "O'Brien \"1\"";
    QTest::newRow("wildcards and backslashes") << "100%_\\" << "a_b%\\'" << "100%_\\";
    QTest::newRow("a tab") << "a\tb" << "c\td" << "a\tb";
    QTest::newRow("emoji") << "😀獎" << "😀" << "😀獎";
    QTest::newRow("beyond Big5 and GBK") << "凃堃喆煊峯獎" << "黄温陈" << "凃堃喆煊峯獎";
    QTest::newRow("combining accent") << "Rene\u0301 prize" << "cafe\u0301" << "Rene\u0301 prize";
    // 100000 characters each: the level is cut to its 20 and the caption to its 50, as the checks
    // below compute.
    QTest::newRow("very long") << QString(100000, QLatin1Char('%')) << QString(100000, QLatin1Char('_'))
                               << QString(20, QLatin1Char('%'));
}

void TestPrizeWizard::hostilePrizeNames()
{
    QFETCH(QString, level);
    QFETCH(QString, caption);
    QFETCH(QString, stored);
    auto wizard = openWizard();
    wizard->btnnewClick();
    // New row 3 gets the level and the caption; no character is refused.
    QVERIFY(editCell(*wizard, 1, 3, QStringLiteral("jx_level"), level));
    QVERIFY(editCell(*wizard, 2, 3, QStringLiteral("jx_caption"), caption));
    // The level is not blank, so Next from step 1 reaches step 2 without a message.
    wizard->btnnextClick();
    QCOMPARE(wizard->step(), 2);
    goToStep(*wizard, 4);
    m_prompter->expect(QStringLiteral("0098"), Prompter::Answer::Yes);
    wizard->btnnextClick();
    QCOMPARE(wizard->result(), int(QDialog::Accepted));
    const auto rows = storedPrizes();
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.at(3).level, stored);
    QCOMPARE(rows.at(3).caption, caption.size() > 50 ? caption.left(50) : caption);
}

void TestPrizeWizard::declinedConfirmationSavesNothing()
{
    // Read before the wizard opens, to compare the table after the declined save.
    const auto before = storedPrizes();
    auto wizard = openWizard();
    wizard->btnnewClick();
    QVERIFY(editCell(*wizard, 2, 3, QStringLiteral("jx_caption"), QStringLiteral("咖啡機")));
    goToStep(*wizard, 4);
    // Answering No keeps the wizard on step 4 with its changes still pending in the dataset.
    m_prompter->expect(QStringLiteral("0098"), Prompter::Answer::No);
    wizard->btnnextClick();
    QCOMPARE(wizard->step(), 4);
    QVERIFY(m_data->qy_jianpin->hasPendingChanges());
    QCOMPARE(storedPrizes().size(), before.size());
}

void TestPrizeWizard::cancelAfterAddingLeavesTheDatabase()
{
    const auto before = storedPrizes();
    const int countBefore = storedPrizeCount();
    auto wizard = openWizard();
    // Two rows are added and the last one removed, so one new row remains among the unsaved
    // changes.
    wizard->btnnewClick();
    wizard->btnnewClick();
    wizard->btndelClick();
    // A stored row is changed on step 1 and step 4 as well, so cancel has edits, an addition and a
    // removal to throw away.
    QVERIFY(editCell(*wizard, 1, 0, QStringLiteral("jx_level"), QStringLiteral("特等獎")));
    QVERIFY(editCell(*wizard, 4, 1, QStringLiteral("jx_qty"), 9));
    goToStep(*wizard, 2);
    // An editor still open when the dialog closes stores nothing either.
    QTableView* view = wizard->grid(2);
    const QModelIndex cell = wizard->gridModel(2)->index(0, wizard->gridModel(2)->columnOf(QStringLiteral("jx_caption")));
    view->setCurrentIndex(cell);
    view->edit(cell);
    auto* editor = view->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->setText(QStringLiteral("不該儲存"));
    // The button itself is clicked while the caption editor is still open.
    wizard->findChild<QPushButton*>(QStringLiteral("btncancel"))->click();
    // Lets queued work after the click run before the checks, such as the view closing its editor.
    QApplication::processEvents();

    QCOMPARE(wizard->result(), int(QDialog::Rejected));
    QVERIFY(!m_data->qy_jianpin->hasPendingChanges());
    const auto after = storedPrizes();
    QCOMPARE(after.size(), before.size());
    for (int i = 0; i < after.size(); ++i) {
        QCOMPARE(after.at(i).level, before.at(i).level);
        QCOMPARE(after.at(i).caption, before.at(i).caption);
        QCOMPARE(after.at(i).qty, before.at(i).qty);
    }
    QCOMPARE(storedPrizeCount(), countBefore);
    // The dataset is back to the stored rows, with the new one gone.
    QCOMPARE(m_data->qy_jianpin->recordCount(), before.size());
}

void TestPrizeWizard::showWizardFiltersAndDiscards()
{
    // A temporary prize stays out of the wizard and is still there afterwards.
    m_data->exec(QStringLiteral("insert into cj_jianpin(jx_file,jx_index,jx_level,jx_qty,jx_per,jx_count,jx_mod) "
                                "values(?,'B01','tmp',1,1,1,0)"),
                 {m_id});
    // B01 does not match the A prefix, so the wizard's grid must not count it; the reopen loads it
    // into the dataset.
    m_data->qy_jianpin->open(Statements::prizes, {m_id});
    int rowsSeen = -1;
    // showWizard runs the dialog modally, so the checks are queued to run inside its event loop.
    // The timer fires once that loop runs, when the wizard is the active modal widget.
    QTimer::singleShot(0, this, [&] {
        auto* wizard = qobject_cast<TFjxaddok*>(QApplication::activeModalWidget());
        if (!wizard)
            return;
        rowsSeen = wizard->gridModel(1)->rowCount();
        wizard->btnnewClick();
        // Rejecting after adding a row makes showWizard return false.
        wizard->reject();
    });
    QVERIFY(!TFjxaddok::showWizard(*m_data, *m_prompter, nullptr));
    QCOMPARE(rowsSeen, 3);
    // Afterwards showWizard has dropped the filter and thrown away the unsaved row: four records,
    // the three A prizes and B01.
    QVERIFY(!m_data->qy_jianpin->isFiltered());
    QVERIFY(!m_data->qy_jianpin->hasPendingChanges());
    QCOMPARE(m_data->qy_jianpin->recordCount(), 4);
}

// ---------------------------------------------------------------- pictures

namespace {

void writePicture(const QString& path, const QColor& colour)
{
    // Creates the parent folder first, since QImage::save does not create folders.
    QDir().mkpath(QFileInfo(path).path());
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    // On failure QVERIFY ends only this helper, but the calling test is still marked failed.
    QVERIFY(image.save(path));
}

} // namespace

void TestPrizeWizard::choosingAPictureFromTheList()
{
    writePicture(pictureFolder() + QStringLiteral("tv.png"), Qt::red);
    // The names the step-2 picture list offers; the first entry is empty.
    m_data->prizePictureNames = {QString(), QStringLiteral("tv.png")};
    auto wizard = openWizard();
    goToStep(*wizard, 2);
    auto* preview = wizard->findChild<QLabel*>(QStringLiteral("img_jp"));
    QVERIFY(preview);
    // The fixture's prizes have no pictures, so the preview starts empty.
    QVERIFY(preview->pixmap().isNull());

    // Row 1 is made current first, so the preview follows the row being edited.
    wizard->grid(2)->setCurrentIndex(wizard->gridModel(2)->index(1, 1));
    QVERIFY(editCell(*wizard, 2, 1, QStringLiteral("jx_photoname"), QStringLiteral("tv.png")));
    QCOMPARE(m_data->qy_jianpin->valueAt(1, QStringLiteral("jx_photopath")).toString(), QStringLiteral("\\jianpin\\"));
    QVERIFY(!preview->pixmap().isNull());
    QCOMPARE(m_data->qy_jianpin->state(), Dataset::State::Browse);

    // Moving to a row without a picture clears the preview; coming back shows it again.
    wizard->grid(2)->setCurrentIndex(wizard->gridModel(2)->index(0, 1));
    QVERIFY(preview->pixmap().isNull());
    wizard->grid(2)->setCurrentIndex(wizard->gridModel(2)->index(1, 1));
    QVERIFY(!preview->pixmap().isNull());

    // Clearing the name clears the path and the preview as well.
    QVERIFY(editCell(*wizard, 2, 1, QStringLiteral("jx_photoname"), QString()));
    QCOMPARE(m_data->qy_jianpin->valueAt(1, QStringLiteral("jx_photopath")).toString(), QString());
    QVERIFY(preview->pixmap().isNull());
}

void TestPrizeWizard::addingAPictureKeepsItInTheProject()
{
    // A folder outside the project's picture folder.
    const QString outside = m_folder->path() + QStringLiteral("downloads/");
    writePicture(outside + QStringLiteral("cup.png"), Qt::blue);
    writePicture(pictureFolder() + QStringLiteral("mug.png"), Qt::green);
    auto wizard = openWizard();
    goToStep(*wizard, 2);

    // A picture outside the project is copied into the project's pictures and stored relative
    // to the project, so that the project folder moves with it; the original stays.
    m_prompter->answerPath(outside + QStringLiteral("cup.png"));
    wizard->btnaddpicClick(0);
    // The file chooser opens in the project's picture folder; canonicalPath compares the two
    // folders whatever their separators.
    QCOMPARE(m_prompter->last()->what, QStringLiteral("openFile"));
    QCOMPARE(QDir(m_prompter->last()->args.value(0).toString()).canonicalPath(), QDir(pictureFolder()).canonicalPath());
    QCOMPARE(m_data->qy_jianpin->valueAt(0, QStringLiteral("jx_photoname")).toString(), QStringLiteral("cup.png"));
    QCOMPARE(m_data->qy_jianpin->valueAt(0, QStringLiteral("jx_photopath")).toString(), QStringLiteral("\\jianpin\\"));
    // The blue pixel shows that the copy holds cup.png's own content, not the red or green
    // picture.
    QCOMPARE(QImage(pictureFolder() + QStringLiteral("cup.png")).pixel(0, 0), QColor(Qt::blue).rgb());
    QVERIFY(QFileInfo::exists(outside + QStringLiteral("cup.png")));
    QVERIFY(!wizard->findChild<QLabel*>(QStringLiteral("img_jp"))->pixmap().isNull());

    // A picture of the project's folder is stored relative to the project.
    m_prompter->answerPath(pictureFolder() + QStringLiteral("mug.png"));
    wizard->btnaddpicClick(1);
    QCOMPARE(m_data->qy_jianpin->valueAt(1, QStringLiteral("jx_photoname")).toString(), QStringLiteral("mug.png"));
    QCOMPARE(m_data->qy_jianpin->valueAt(1, QStringLiteral("jx_photopath")).toString(), QStringLiteral("\\jianpin\\"));

    // A cancelled chooser changes nothing.
    m_prompter->answerPath(QString());
    wizard->btnaddpicClick(1);
    QCOMPARE(m_data->qy_jianpin->valueAt(1, QStringLiteral("jx_photoname")).toString(), QStringLiteral("mug.png"));
}

void TestPrizeWizard::removingAPictureAsksFirst()
{
    writePicture(pictureFolder() + QStringLiteral("tv.png"), Qt::red);
    m_data->prizePictureNames = {QString(), QStringLiteral("tv.png")};
    auto wizard = openWizard();
    goToStep(*wizard, 2);
    // Gives A01 a picture, then clears the prompter so that last() below is the removal question.
    QVERIFY(editCell(*wizard, 2, 0, QStringLiteral("jx_photoname"), QStringLiteral("tv.png")));
    m_prompter->clear();

    // Message 0056 is asked with No as its first choice; No keeps the picture.
    m_prompter->expect(QStringLiteral("0056"), Prompter::Answer::No);
    wizard->btndelpicClick(0);
    QCOMPARE(m_prompter->last()->kind, Prompter::BoxKind::QuestionNoFirst);
    QCOMPARE(m_data->qy_jianpin->valueAt(0, QStringLiteral("jx_photoname")).toString(), QStringLiteral("tv.png"));

    // Yes clears the name, the path and the preview.
    m_prompter->expect(QStringLiteral("0056"), Prompter::Answer::Yes);
    wizard->btndelpicClick(0);
    QCOMPARE(m_data->qy_jianpin->valueAt(0, QStringLiteral("jx_photoname")).toString(), QString());
    QCOMPARE(m_data->qy_jianpin->valueAt(0, QStringLiteral("jx_photopath")).toString(), QString());
    QVERIFY(wizard->findChild<QLabel*>(QStringLiteral("img_jp"))->pixmap().isNull());
}

// ---------------------------------------------------------------- failures

std::function<void(Dataset&)> TestPrizeWizard::refusePrizeRows()
{
    Dataset& prizes = *m_data->qy_jianpin;
    // beforePost is kept so the test can put it back and show that the wizard recovers.
    auto rule = prizes.beforePost;
    // From here every post of the prize dataset throws DbError, the same way a refused database
    // write surfaces.
    prizes.beforePost = [](Dataset&) { throw DbError(QStringLiteral("injected failure")); };
    return rule;
}

void TestPrizeWizard::refusedFinishStoresNothing_data()
{
    // event and table choose the statement injectFailure makes fail: an insert, update or delete
    // on cj_jianpin, or the update of cj_item.
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("table");
    QTest::newRow("a new prize refused, after the removal and the change went through") << "insert" << "cj_jianpin";
    QTest::newRow("a changed prize refused, after the removal went through") << "update" << "cj_jianpin";
    QTest::newRow("a removed prize refused") << "delete" << "cj_jianpin";
    QTest::newRow("the project's prize count refused") << "update" << "cj_item";
}

// Every statement of Finish fails in turn (a removed, a changed and two new prizes, the
// project's count): the wizard stays on its last step with the changes, until a try goes through.
void TestPrizeWizard::everyWriteOfFinishCanFail()
{
    auto wizard = openWizard();
    wizard->btndelClick();
    wizard->btnnewClick();
    wizard->btnnewClick();
    QVERIFY(editCell(*wizard, 2, 0, QStringLiteral("jx_caption"), QStringLiteral("投影機")));
    QVERIFY(editCell(*wizard, 2, 2, QStringLiteral("jx_caption"), QStringLiteral("咖啡機")));
    QVERIFY(editCell(*wizard, 2, 3, QStringLiteral("jx_caption"), QStringLiteral("保溫杯")));
    goToStep(*wizard, 4);
    const int countBefore = storedPrizeCount();
    // WriteFaults wraps the database so that sweepWriteFaults can make Finish's writes fail one
    // after another. The check runs after each failed run until a run goes through, and the number
    // of failed runs is returned.
    WriteFaults faults(m_data->database());
    const int failures = sweepWriteFaults(
        faults, m_data->database(),
        [&] {
            // Each run queues the confirmation and an error message; the run that succeeds leaves
            // its error expectation unused.
            m_prompter->expect(QStringLiteral("0098"), Prompter::Answer::Yes);
            m_prompter->expectError();
            wizard->btnnextClick();
        },
        [&](int, const QString&) {
            // After each failure: an error message, the wizard open on step 4, the four prizes
            // still pending in the dataset, and the in-memory project count unchanged.
            QCOMPARE(m_prompter->last()->what, QStringLiteral("error"));
            QVERIFY(wizard->isVisible());
            QCOMPARE(wizard->step(), 4);
            QVERIFY(m_data->qy_jianpin->hasPendingChanges());
            QCOMPARE(m_data->qy_jianpin->recordCount(), 4);
            QCOMPARE(m_data->qy_cj_item->asInt(QStringLiteral("lt_sumjx")), countBefore);
        });
    // One unused expectation is left: the error queued for the run that went through.
    QCOMPARE(m_prompter->dropExpected(), 1);
    // At least four runs failed before the one that saved.
    QVERIFY(failures >= 4);
    QCOMPARE(wizard->result(), int(QDialog::Accepted));
    QStringList captions;
    for (const PrizeRow& row : storedPrizes())
        captions << row.caption;
    // A01 changed, A02 as it was, A03 and A04 new: the delete of the old A03 and both inserts all
    // took effect.
    QCOMPARE(captions, (QStringList{QStringLiteral("投影機"), QStringLiteral("平板電腦"), QStringLiteral("咖啡機"),
                                    QStringLiteral("保溫杯")}));
    QCOMPARE(storedPrizeCount(), 4);
}

void TestPrizeWizard::refusedFinishStoresNothing()
{
    QFETCH(QString, event);
    QFETCH(QString, table);
    const auto before = storedPrizes();
    const int countBefore = storedPrizeCount();
    auto wizard = openWizard();
    // A03 goes, A03 and A04 come new, A01 changes.
    wizard->btndelClick();
    wizard->btnnewClick();
    wizard->btnnewClick();
    QVERIFY(editCell(*wizard, 2, 0, QStringLiteral("jx_caption"), QStringLiteral("投影機")));
    QVERIFY(editCell(*wizard, 2, 2, QStringLiteral("jx_caption"), QStringLiteral("咖啡機")));
    QVERIFY(editCell(*wizard, 2, 3, QStringLiteral("jx_caption"), QStringLiteral("保溫杯")));
    goToStep(*wizard, 4);

    // From here the chosen statement throws with the text "injected failure" until liftFailure.
    injectFailure(*m_data, event, table);
    m_prompter->expect(QStringLiteral("0098"), Prompter::Answer::Yes);
    m_prompter->expectError(QStringLiteral("injected failure"));
    wizard->btnnextClick();
    // The wizard stays open on step 4, and the table holds exactly the prizes read before.
    QVERIFY(wizard->isVisible());
    QCOMPARE(wizard->step(), 4);
    const auto after = storedPrizes();
    QCOMPARE(after.size(), before.size());
    for (int i = 0; i < after.size(); ++i) {
        QCOMPARE(after.at(i).index, before.at(i).index);
        QCOMPARE(after.at(i).caption, before.at(i).caption);
    }
    QCOMPARE(storedPrizeCount(), countBefore);
    // The project row in memory says what the database says; the prizes wait to be saved.
    QCOMPARE(m_data->qy_cj_item->asInt(QStringLiteral("lt_sumjx")), countBefore);
    QVERIFY(m_data->qy_jianpin->hasPendingChanges());
    // The dataset still holds all four rows with their changes, ready for another Finish.
    QCOMPARE(m_data->qy_jianpin->recordCount(), 4);

    // Once the database takes them again, Finish stores the same changes.
    liftFailure(*m_data);
    m_prompter->expect(QStringLiteral("0098"), Prompter::Answer::Yes);
    wizard->btnnextClick();
    // The retry stores the same four captions without the prizes being entered again.
    QCOMPARE(wizard->result(), int(QDialog::Accepted));
    const auto rows = storedPrizes();
    QStringList captions;
    for (const PrizeRow& row : rows)
        captions << row.caption;
    QCOMPARE(captions, (QStringList{QStringLiteral("投影機"), QStringLiteral("平板電腦"), QStringLiteral("咖啡機"),
                                    QStringLiteral("保溫杯")}));
    QCOMPARE(storedPrizeCount(), 4);
}

// Once the project has audit entries, the prizes' change is one of them, stored with the prizes
// or not at all.
void TestPrizeWizard::aChangeAfterADrawIsAudited()
{
    m_data->currentProject = m_id;
    {
        // The entry is committed before the wizard opens, so the project already has audit entries
        // when Finish runs.
        Transaction transaction(*m_data);
        AuditLog::Entry drawn;
        drawn.kind = AuditLog::Kind::Restart;
        drawn.project = m_id;
        AuditLog::append(*m_data, drawn);
        transaction.commit();
    }
    const auto before = storedPrizes();
    auto wizard = openWizard();
    QVERIFY(editCell(*wizard, 2, 0, QStringLiteral("jx_caption"), QStringLiteral("投影機")));
    goToStep(*wizard, 4);

    // The audit insert fails, so the prize update that goes with it must not stay either.
    injectFailure(*m_data, QStringLiteral("insert"), QStringLiteral("audit_log"));
    m_prompter->expect(QStringLiteral("0098"), Prompter::Answer::Yes);
    m_prompter->expectError(QStringLiteral("injected failure"));
    wizard->btnnextClick();
    QVERIFY(wizard->isVisible());
    QCOMPARE(storedPrizes().at(0).caption, before.at(0).caption);
    // What the window holds is what the database holds.
    QVERIFY(!m_data->qy_jianpin->hasPendingChanges());
    const Dataset& shown = *m_data->qy_jianpin;
    QCOMPARE(shown.valueAt(0, shown.fieldIndex(QStringLiteral("jx_caption"))).toString(), before.at(0).caption);
    // No prizes entry reached the audit log.
    QCOMPARE(m_data->scalar(QStringLiteral("select count(*) from audit_log where au_kind='prizes'")).toInt(), 0);

    liftFailure(*m_data);
    // Unlike the refused prize writes above, this failed Finish left the dataset as stored, so the
    // edit is made again before the retry.
    QVERIFY(editCell(*wizard, 2, 0, QStringLiteral("jx_caption"), QStringLiteral("投影機")));
    goToStep(*wizard, 4);
    m_prompter->expect(QStringLiteral("0098"), Prompter::Answer::Yes);
    wizard->btnnextClick();
    QCOMPARE(wizard->result(), int(QDialog::Accepted));
    QCOMPARE(storedPrizes().at(0).caption, QStringLiteral("投影機"));
    // Exactly one prizes entry, written together with the change.
    QCOMPARE(m_data->scalar(QStringLiteral("select count(*) from audit_log where au_kind='prizes'")).toInt(), 1);
}

void TestPrizeWizard::refusedCellEditKeepsTheValue_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    // One row for each editable field of each step; the edit goes to row 2, A03.
    QTest::newRow("level name") << 1 << "jx_level" << QVariant(QStringLiteral("特等獎"));
    QTest::newRow("list group") << 1 << "jx_md" << QVariant(QStringLiteral("02"));
    QTest::newRow("goods") << 2 << "jx_caption" << QVariant(QStringLiteral("咖啡機"));
    QTest::newRow("picture from the list") << 2 << "jx_photoname" << QVariant(QStringLiteral("tv.png"));
    QTest::newRow("guest") << 3 << "jx_jiabin" << QVariant(QStringLiteral("王總經理"));
    QTest::newRow("quantity") << 4 << "jx_qty" << QVariant(20);
    QTest::newRow("per draw") << 4 << "jx_per" << QVariant(1);
}

void TestPrizeWizard::refusedCellEditKeepsTheValue()
{
    QFETCH(int, step);
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    // Lets tv.png be chosen from the picture list.
    m_data->prizePictureNames = {QString(), QStringLiteral("tv.png")};
    auto wizard = openWizard();
    goToStep(*wizard, step);
    Dataset& prizes = *m_data->qy_jianpin;
    const int row = 2;
    const QVariant old = prizes.valueAt(row, field);
    // The count is kept to show that a refused quantity edit does not recompute the draws.
    const int countBefore = prizes.valueAt(row, QStringLiteral("jx_count")).toInt();

    const auto rule = refusePrizeRows();
    m_prompter->expectError(QStringLiteral("injected failure"));
    // editCell returns false, and the error message shows the DbError text.
    QVERIFY(!editCell(*wizard, step, row, field, value));
    QCOMPARE(prizes.valueAt(row, field), old);
    QCOMPARE(prizes.valueAt(row, QStringLiteral("jx_count")).toInt(), countBefore);
    // The refused record is cancelled: the dataset is in Browse state with nothing pending.
    QCOMPARE(prizes.state(), Dataset::State::Browse);
    QVERIFY(!prizes.hasPendingChanges());
    QCOMPARE(wizard->step(), step);

    // The wizard goes on: the same edit is taken once the rows are.
    prizes.beforePost = rule;
    QVERIFY(editCell(*wizard, step, row, field, value));
    QCOMPARE(prizes.valueAt(row, field).toString(), value.toString());
}

void TestPrizeWizard::refusedButtonKeepsThePrizes_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("add a prize") << "new";
    QTest::newRow("choose a picture") << "addPicture";
    QTest::newRow("remove a picture") << "removePicture";
}

void TestPrizeWizard::refusedButtonKeepsThePrizes()
{
    QFETCH(QString, button);
    // One picture in the project folder serves both as the chooser's answer and as A02's stored
    // picture.
    const QString picture = pictureFolder() + QStringLiteral("tv.png");
    writePicture(picture, Qt::red);
    // A02 (row 1) gets a picture in the table, so removePicture has one to remove; the reopen
    // makes the dataset see it.
    m_data->exec(QStringLiteral("update cj_jianpin set jx_photoname='tv.png', jx_photopath='\\jianpin\\' "
                                "where jx_file=? and jx_index='A02'"),
                 {m_id});
    m_data->qy_jianpin->open(Statements::prizes, {m_id});
    auto wizard = openWizard();
    // Adding a prize is a step-1 button; the picture buttons are on step 2.
    goToStep(*wizard, button == QLatin1String("new") ? 1 : 2);
    Dataset& prizes = *m_data->qy_jianpin;
    // One string per row joining index, picture name and path, enough to see the effect of any of
    // the three buttons.
    const auto snapshot = [&] {
        QStringList out;
        for (int row = 0; row < prizes.recordCount(); ++row)
            out << prizes.valueAt(row, QStringLiteral("jx_index")).toString() +
                       prizes.valueAt(row, QStringLiteral("jx_photoname")).toString() +
                       prizes.valueAt(row, QStringLiteral("jx_photopath")).toString();
        return out;
    };
    // `failure`, when given, is the text of the error box the button is to end with.
    const auto press = [&](const QString& failure) {
        // The chooser answer or the Yes to 0056 is queued before the click that asks for it.
        if (button == QLatin1String("addPicture"))
            m_prompter->answerPath(picture);
        else if (button == QLatin1String("removePicture"))
            m_prompter->expect(QStringLiteral("0056"), Prompter::Answer::Yes);
        if (!failure.isEmpty())
            m_prompter->expectError(failure);
        // addPicture acts on row 0, which has no picture, and removePicture on row 1, which has
        // one.
        if (button == QLatin1String("new"))
            wizard->btnnewClick();
        else if (button == QLatin1String("addPicture"))
            wizard->btnaddpicClick(0);
        else
            wizard->btndelpicClick(1);
    };
    const QStringList before = snapshot();

    const auto rule = refusePrizeRows();
    // With posts refused, the button ends with the error message and the rows as they were.
    press(QStringLiteral("injected failure"));
    QCOMPARE(snapshot(), before);
    QCOMPARE(prizes.state(), Dataset::State::Browse);
    QVERIFY(!prizes.hasPendingChanges());
    QVERIFY(wizard->isVisible());

    prizes.beforePost = rule;
    // With posts restored, the same button changes the rows.
    press({});
    QVERIFY(snapshot() != before);
}

// ---------------------------------------------------------------- looking at it

// Renders each step into BELMOR_SCREENSHOTS (a folder) when it is set.
void TestPrizeWizard::screenshots()
{
    // Screenshots are written only when this environment variable names a folder; otherwise the
    // test is skipped.
    const QString out = qEnvironmentVariable("BELMOR_SCREENSHOTS");
    if (out.isEmpty())
        QSKIP("BELMOR_SCREENSHOTS names no folder");
    QDir().mkpath(out);
    // The Traditional-Chinese program, as shipped.
    m_data->settings().writeString(QStringLiteral("Setup"), QStringLiteral("Language"), QStringLiteral("big5"));
    // createData runs again after the language is written, so the project the wizard shows is
    // built with that setting.
    createData();
    // A 320 by 240 picture drawn in code and saved into the project's picture folder, so step 2
    // has a preview to show.
    QImage photo(320, 240, QImage::Format_RGB32);
    photo.fill(QColor(0xf4, 0xd0, 0x3f));
    {
        QPainter p(&photo);
        p.setBrush(QColor(0xc0, 0x39, 0x2b));
        p.drawRoundedRect(60, 50, 200, 140, 20, 20);
    }
    QDir().mkpath(pictureFolder());
    QVERIFY(photo.save(pictureFolder() + QStringLiteral("notebook.jpg")));
    m_data->prizePictureNames = {QString(), QStringLiteral("notebook.jpg")};

    auto wizard = openWizard();
    wizard->btnnewClick();
    wizard->btnnewClick();
    // The return values are not checked, since these edits only fill the pictures.
    editCell(*wizard, 1, 1, QStringLiteral("jx_md"), QStringLiteral("01"));
    editCell(*wizard, 1, 4, QStringLiteral("jx_md"), QStringLiteral("02"));
    editCell(*wizard, 2, 0, QStringLiteral("jx_photoname"), QStringLiteral("notebook.jpg"));
    editCell(*wizard, 2, 3, QStringLiteral("jx_caption"), QStringLiteral("咖啡機"));
    editCell(*wizard, 2, 4, QStringLiteral("jx_caption"), QStringLiteral("保溫杯"));
    editCell(*wizard, 3, 0, QStringLiteral("jx_jiabin"), QStringLiteral("王大明 總經理"));
    editCell(*wizard, 4, 4, QStringLiteral("jx_qty"), 10);
    editCell(*wizard, 4, 4, QStringLiteral("jx_per"), 3);
    editCell(*wizard, 4, 2, QStringLiteral("jx_fontsize"), 48);
    for (int step = 1; step <= 4; ++step) {
        goToStep(*wizard, step);
        // On step 2, row 0 is made current so the preview shows its picture.
        if (step == 2)
            wizard->grid(2)->setCurrentIndex(wizard->gridModel(2)->index(0, 1));
        // An open editor on the first step and the last.
        const QModelIndex open = step == 1 ? wizard->gridModel(1)->index(1, 1)
                                 : step == 4 ? wizard->gridModel(4)->index(4, 1)
                                             : QModelIndex();
        if (open.isValid()) {
            wizard->grid(step)->setCurrentIndex(open);
            wizard->grid(step)->edit(open);
        }
        // Lets the view lay out and open its editor before the grab.
        QApplication::processEvents();
        const QPixmap shot = wizard->grab();
        QVERIFY(!shot.isNull());
        // One file per step, jxaddok-step1.png to jxaddok-step4.png.
        QVERIFY(shot.save(QStringLiteral("%1/jxaddok-step%2.png").arg(out).arg(step)));
    }
}

// Creates the QApplication the widgets need and runs every slot above.
QTEST_MAIN(TestPrizeWizard)
#include "test_prizewizard.moc"
