/*
 * Tests FormTexts, which puts texts from a localisation pack (cjpk_big5.ini here) into a window's
 * parts, keyed by the window's name. SampleWindow builds one part of each kind and calls
 * FormTexts::localise at the end of its constructor. The first localising creation writes the
 * window's design texts into the pack: object name plus _cap or _hint, or dataset name plus field
 * plus _field. Later creations read those keys back, so an edited pack value shows in the window,
 * and a missing key blanks or keeps the text depending on the kind of part.
 */
#include "common/testfolder.h"
#include "data/datamodule.h"
#include "data/inifile.h"
#include "i18n/formtexts.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

// Name of the sample's pack section, and also its key under the Formname and Caption sections.
const QString kWindow = QStringLiteral("Fsample");

// A window with one component of every kind, built as setupUi() would, localised at the end
// of its constructor as every window is.
class SampleWindow final : public QDialog
{
public:
    // Passing false gives a window with the design texts, which the localised windows are compared
    // against; it leaves the pack untouched.
    explicit SampleWindow(bool localise = true)
    {
        setWindowTitle(QStringLiteral("樣本視窗"));
        auto* layout = new QVBoxLayout(this);
        const auto add = [&](QWidget* w, const char* name) {
            w->setObjectName(QLatin1String(name));
            layout->addWidget(w);
        };
        auto* label = new QLabel(QStringLiteral("號碼："));
        label->setToolTip(QStringLiteral("參與者號碼"));
        add(label, "lblnum");
        auto* picture = new QLabel;
        picture->setToolTip(QStringLiteral("獎品圖片"));
        add(picture, "imgprize");
        auto* button = new QPushButton(QStringLiteral("確定(&X)"));
        button->setToolTip(QStringLiteral("儲存並關閉"));
        add(button, "btnok");
        add(new QToolButton, "btnspeed");
        // QToolButton has no constructor that takes a text, so the text is set once the button is
        // named and added.
        qobject_cast<QToolButton*>(findChild<QWidget*>(QStringLiteral("btnspeed")))->setText(QStringLiteral("快"));
        add(new QRadioButton(QStringLiteral("號碼模式")), "rbmode1");
        add(new QCheckBox(QStringLiteral("顯示獎品")), "ckbitemjp");
        auto* group = new QGroupBox(QStringLiteral("抽獎方式"));
        add(group, "grpmode");
        // Parented to the group box rather than added to the layout; lblinner_cap in sampleTexts
        // shows that such nested parts are localised too.
        auto* inner = new QLabel(QStringLiteral("組內標籤"), group);
        inner->setObjectName(QStringLiteral("lblinner"));
        auto* tabs = new QTabWidget;
        add(tabs, "pgcmain");
        auto* page = new QWidget;
        // The page's object name, not the tab widget's, gives the key of the tab text
        // (tsprize_cap); the tab widget itself gets no caption key.
        page->setObjectName(QStringLiteral("tsprize"));
        tabs->addTab(page, QStringLiteral("獎項"));
        // The action and the menu are children of the window but not in its layout; they still get
        // at_sas_cap, at_sas_hint (from the status tip) and menu_file_cap.
        auto* action = new QAction(QStringLiteral("開始(&S)"), this);
        action->setObjectName(QStringLiteral("at_sas"));
        action->setStatusTip(QStringLiteral("開始或停止抽獎"));
        auto* menu = new QMenu(QStringLiteral("檔案(&F)"), this);
        menu->setObjectName(QStringLiteral("menu_file"));
        menu->addAction(action);
        // This button shows the action, so its text comes from the action and btnbarsas_cap is
        // never written or applied.
        auto* bar = new QToolButton;
        bar->setDefaultAction(action);
        add(bar, "btnbarsas");
        auto* untouched = new QLabel(QStringLiteral("特效"));
        // Setting the localise property to false opts this label out: lblfancy_cap is neither
        // harvested nor applied.
        untouched->setProperty("localise", false);
        add(untouched, "lblfancy");
        // A child dialog counts as another window, so lblother gets no key in this window's
        // section.
        auto* child = new QDialog(this);
        auto* childLabel = new QLabel(QStringLiteral("另一視窗"), child);
        childLabel->setObjectName(QStringLiteral("lblother"));
        // Field display labels are localised too, under the dataset name, the field name and
        // _field, for example qy_listpn_num_field.
        people = new Dataset(QStringLiteral("qy_list"), {}, this);
        people->openInMemory({QStringLiteral("pn_num"), QStringLiteral("pn_name")});
        people->setDisplayLabel(QStringLiteral("pn_num"), QStringLiteral("號碼"));
        people->setDisplayLabel(QStringLiteral("pn_name"), QStringLiteral("姓名"));
        if (localise)
            FormTexts::localise(this, kWindow);
    }

    // Searches every descendant by object name and returns null if there is none or it has another
    // type; getters call through the result without a check.
    template<typename T>
    T* part(const char* name) const
    {
        return findChild<T*>(QLatin1String(name));
    }

    Dataset* people = nullptr;
};

using Getter = std::function<QString(const SampleWindow&)>;

// Every replaceable text of the sample, by its pack key.
QList<QPair<QString, Getter>> sampleTexts()
{
    return {
        {QStringLiteral("lblnum_cap"), [](const SampleWindow& w) { return w.part<QLabel>("lblnum")->text(); }},
        {QStringLiteral("lblnum_hint"), [](const SampleWindow& w) { return w.part<QLabel>("lblnum")->toolTip(); }},
        {QStringLiteral("imgprize_hint"), [](const SampleWindow& w) { return w.part<QLabel>("imgprize")->toolTip(); }},
        {QStringLiteral("btnok_cap"), [](const SampleWindow& w) { return w.part<QPushButton>("btnok")->text(); }},
        {QStringLiteral("btnok_hint"), [](const SampleWindow& w) { return w.part<QPushButton>("btnok")->toolTip(); }},
        {QStringLiteral("btnspeed_cap"), [](const SampleWindow& w) { return w.part<QToolButton>("btnspeed")->text(); }},
        {QStringLiteral("rbmode1_cap"), [](const SampleWindow& w) { return w.part<QRadioButton>("rbmode1")->text(); }},
        {QStringLiteral("ckbitemjp_cap"), [](const SampleWindow& w) { return w.part<QCheckBox>("ckbitemjp")->text(); }},
        {QStringLiteral("grpmode_cap"), [](const SampleWindow& w) { return w.part<QGroupBox>("grpmode")->title(); }},
        {QStringLiteral("lblinner_cap"), [](const SampleWindow& w) { return w.part<QLabel>("lblinner")->text(); }},
        {QStringLiteral("tsprize_cap"), [](const SampleWindow& w) { return w.part<QTabWidget>("pgcmain")->tabText(0); }},
        {QStringLiteral("at_sas_cap"), [](const SampleWindow& w) { return w.part<QAction>("at_sas")->text(); }},
        {QStringLiteral("at_sas_hint"), [](const SampleWindow& w) { return w.part<QAction>("at_sas")->statusTip(); }},
        {QStringLiteral("menu_file_cap"), [](const SampleWindow& w) { return w.part<QMenu>("menu_file")->title(); }},
        {QStringLiteral("qy_listpn_num_field"), [](const SampleWindow& w) { return w.people->displayLabel(QStringLiteral("pn_num")); }},
        {QStringLiteral("qy_listpn_name_field"), [](const SampleWindow& w) { return w.people->displayLabel(QStringLiteral("pn_name")); }},
    };
}

// Returns an empty function for an unknown key, and calling that throws std::bad_function_call, so
// only keys from sampleTexts may be passed.
Getter getterOf(const QString& key)
{
    for (const auto& [k, getter] : sampleTexts())
        if (k == key)
            return getter;
    return {};
}

} // namespace

// One TestFolder and its data module serve every test: it is made in initTestCase and freed in
// cleanupTestCase, and init resets the sample's pack entries before each test.
class TestFormTexts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void firstCreationHarvestsEveryText();
    void secondCreationReadsBackUnchanged();
    void editedPackTextIsApplied_data();
    void editedPackTextIsApplied();
    void missingKeyBlanksOrKeeps_data();
    void missingKeyBlanksOrKeeps();
    void otherKindsAreNotTouched_data();
    void otherKindsAreNotTouched();
    void listedNeedsANonBlankFormname_data();
    void listedNeedsANonBlankFormname();

private:
    std::unique_ptr<TestFolder> m_folder;
    // The data module's localisation pack, which tests read and write directly to plant values or
    // check what was harvested.
    IniFile* pack() const { return m_folder->data().localisationPack(); }
};

void TestFormTexts::initTestCase()
{
    m_folder = std::make_unique<TestFolder>(false);
    // Only the language is set, which gives the pack file the name cjpk_big5.ini that
    // secondCreationReadsBackUnchanged reads.
    m_folder->writeFile(QStringLiteral("cntcj.ini"), "[Setup]\r\nLanguage=big5\r\n");
    m_folder->createData();
}

// Every test starts with the sample never seen by the pack.
void TestFormTexts::init()
{
    // Erasing the section alone is not enough: the Formname and Caption sections also hold an
    // entry keyed by the window, and IsFormListed reads Formname.
    pack()->eraseSection(kWindow);
    pack()->deleteKey(QStringLiteral("Formname"), kWindow);
    pack()->deleteKey(QStringLiteral("Caption"), kWindow);
}

void TestFormTexts::cleanupTestCase()
{
    m_folder.reset();
}

void TestFormTexts::firstCreationHarvestsEveryText()
{
    QVERIFY(!FormTexts::IsFormListed(*pack(), kWindow));
    // Not localised, so it holds the design texts that the harvest is checked against.
    const SampleWindow design(false);
    const SampleWindow window;
    QVERIFY(FormTexts::IsFormListed(*pack(), kWindow));
    QCOMPARE(pack()->readString(QStringLiteral("Formname"), kWindow), kWindow);
    // The window title is stored under the Caption section, keyed by window name, apart from the
    // window's own section.
    QCOMPARE(pack()->readString(QStringLiteral("Caption"), kWindow), design.windowTitle());
    for (const auto& [key, getter] : sampleTexts()) {
        QVERIFY2(pack()->valueExists(kWindow, key), qPrintable(key));
        QCOMPARE(pack()->readString(kWindow, key), getter(design));
    }
}

void TestFormTexts::secondCreationReadsBackUnchanged()
{
    const SampleWindow design(false);
    { const SampleWindow first; }
    // Snapshot of the pack file's bytes right after the first creation has harvested.
    const QByteArray harvested = m_folder->readFile(QStringLiteral("cjpk_big5.ini"));
    const SampleWindow second;
    QCOMPARE(second.windowTitle(), design.windowTitle());
    for (const auto& [key, getter] : sampleTexts())
        QCOMPARE(getter(second), getter(design));
    // A creation that finds every key writes nothing back, so the file stays byte for byte the
    // same.
    QCOMPARE(m_folder->readFile(QStringLiteral("cjpk_big5.ini")), harvested);
}

void TestFormTexts::editedPackTextIsApplied_data()
{
    QTest::addColumn<QString>("key");
    for (const auto& [key, getter] : sampleTexts())
        QTest::newRow(qPrintable(key)) << key;
}

void TestFormTexts::editedPackTextIsApplied()
{
    QFETCH(QString, key);
    { const SampleWindow first; }
    // Each key of sampleTexts gets its own row, so every kind of part is checked for taking an
    // edited value.
    pack()->writeString(kWindow, key, QStringLiteral("譯文 ") + key);
    pack()->writeString(QStringLiteral("Caption"), kWindow, QStringLiteral("譯名"));
    const SampleWindow window;
    QCOMPARE(getterOf(key)(window), QStringLiteral("譯文 ") + key);
    QCOMPARE(window.windowTitle(), QStringLiteral("譯名"));
}

void TestFormTexts::missingKeyBlanksOrKeeps_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("kept");

    // Actions, labels and radio buttons keep their own text; the other kinds are blanked.
    const QStringList kept{QStringLiteral("lblnum_cap"), QStringLiteral("lblnum_hint"), QStringLiteral("lblinner_cap"),
                           QStringLiteral("rbmode1_cap"), QStringLiteral("at_sas_cap"), QStringLiteral("at_sas_hint"),
                           QStringLiteral("menu_file_cap")};
    for (const auto& [key, getter] : sampleTexts())
        QTest::newRow(qPrintable(key)) << key << kept.contains(key);
}

void TestFormTexts::missingKeyBlanksOrKeeps()
{
    QFETCH(QString, key);
    QFETCH(bool, kept);
    const SampleWindow design(false);
    { const SampleWindow first; }
    // The window stays listed, so the deleted key is read as missing instead of being harvested
    // again; most kinds then show blank, while actions, labels and radio buttons keep their design
    // text.
    pack()->deleteKey(kWindow, key);
    const SampleWindow window;
    // For a blanked _field key the label falls back to the field name: qy_listpn_num_field without
    // the 7-character dataset name and the 6-character _field gives pn_num.
    const QString expected = kept ? getterOf(key)(design) : QString();
    // A field without a label shows its name.
    if (key.endsWith(QLatin1String("_field")) && !kept)
        QCOMPARE(getterOf(key)(window), key.mid(7).chopped(6));
    else
        QCOMPARE(getterOf(key)(window), expected);
}

void TestFormTexts::otherKindsAreNotTouched_data()
{
    QTest::addColumn<QString>("key");

    QTest::newRow("button showing an action") << QStringLiteral("btnbarsas_cap");
    QTest::newRow("opted out") << QStringLiteral("lblfancy_cap");
    QTest::newRow("inside a child window") << QStringLiteral("lblother_cap");
    QTest::newRow("tab widget itself") << QStringLiteral("pgcmain_cap");
    QTest::newRow("a picture has no caption") << QStringLiteral("imgprize_cap");
    // A radio button gets no hint key and a picture no caption key, so values planted under those
    // keys must be ignored.
    QTest::newRow("a radio button has no hint") << QStringLiteral("rbmode1_hint");
}

void TestFormTexts::otherKindsAreNotTouched()
{
    QFETCH(QString, key);
    { const SampleWindow first; }
    // The first creation must not have harvested this key.
    QVERIFY(!pack()->valueExists(kWindow, key));
    // A value is planted under the key; any creation that applied it would show it in some part.
    pack()->writeString(kWindow, key, QStringLiteral("不應出現"));
    const SampleWindow window;
    const QList<QObject*> all = window.findChildren<QObject*>();
    for (const QObject* o : all) {
        // Checks text, title and toolTip on every descendant, the child dialog's label and the
        // action included; a property a class lacks reads as an invalid variant whose string is
        // empty.
        for (const char* property : {"text", "title", "toolTip"})
            QVERIFY(o->property(property).toString() != QLatin1String("不應出現"));
    }
}

void TestFormTexts::listedNeedsANonBlankFormname_data()
{
    QTest::addColumn<QString>("formname");
    QTest::addColumn<bool>("listed");

    QTest::newRow("the window name") << kWindow << true;
    QTest::newRow("any text") << QStringLiteral("x") << true;
    // A Formname of blanks only does not count as listed; it needs some non-blank text.
    QTest::newRow("blanks only") << QStringLiteral("   ") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestFormTexts::listedNeedsANonBlankFormname()
{
    QFETCH(QString, formname);
    QFETCH(bool, listed);
    pack()->writeString(QStringLiteral("Formname"), kWindow, formname);
    QCOMPARE(FormTexts::IsFormListed(*pack(), kWindow), listed);
    // The data module's IsFormListed must give the same answer as FormTexts::IsFormListed on its
    // pack.
    QCOMPARE(m_folder->data().IsFormListed(kWindow), listed);
}

QTEST_MAIN(TestFormTexts)
#include "test_formtexts.moc"
