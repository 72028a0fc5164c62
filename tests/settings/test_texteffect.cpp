/*
 * Exercises TextEffect's load, save, per-field value access, INI key names and scene property
 * names against a cjstp.ini in a temporary folder. Before each test function and data row, init
 * gives a new IniFile on a file that does not exist yet. writeRaw then replaces the file's bytes
 * directly, so rows can plant text the IniFile writer would never produce. Fields are addressed
 * through the Field enum and travel through the data table as int.
 */
#include "data/inifile.h"
#include "settings/texteffect.h"

#include <QTemporaryDir>
#include <QtTest>

using Field = TextEffect::Field;

// The text-effect record and its INI section.
class TestTextEffect : public QObject
{
    Q_OBJECT

private:
    // The folder lives as long as the test object, so the file path stays the same for every row;
    // only the file inside is replaced.
    QTemporaryDir m_dir;
    std::unique_ptr<IniFile> m_ini;
    const QString m_section = QStringLiteral("win_eft_note");

    // writeRaw truncates and writes bytes without going through IniFile, so junk values and an
    // upper-case section name reach the file unchanged.
    void writeRaw(const QByteArray& content)
    {
        QFile f(m_ini->path());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }

private slots:
    void init()
    {
        // A fresh file for each row: remove first, so the reader never keeps the last row's text.
        QFile::remove(m_dir.filePath(QStringLiteral("cjstp.ini")));
        m_ini = std::make_unique<IniFile>(m_dir.filePath(QStringLiteral("cjstp.ini")));
    }

    void storedValues_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("expected");

        const auto row = [](const char* name, const char* stored, Field f, int expected) {
            // Field is passed as int because that is the column's type; storedValues casts it
            // back.
            QTest::newRow(name) << QByteArray(stored) << static_cast<int>(f) << expected;
        };
        // An enum value out of range reads as the first value, 0, rather than the nearest one: 9
        // and -1 give style 0, and texture mode 7 gives 0.
        row("gradient style 9 reads as the first style", "GradualStyle=9", Field::GradualStyle, 0);
        row("gradient style -1 reads as the first style", "GradualStyle=-1", Field::GradualStyle, 0);
        row("the last gradient style is kept", "GradualStyle=5", Field::GradualStyle, 5);
        row("texture mode 7 reads as tiled", "TextureMode=7", Field::TextureMode, 0);
        row("the last texture mode is kept", "TextureMode=3", Field::TextureMode, 3);
        // Plain numbers are clamped instead: Alpha 250 becomes 100, Angle -999 becomes -360,
        // ShadowOffsetX 99 becomes 20, while Noise allows up to 255.
        row("alpha above 100 is held at 100", "Alpha=250", Field::Alpha, 100);
        row("angle below -360 is held at -360", "Angle=-999", Field::Angle, -360);
        row("shadow offset is held at 20", "ShadowOffsetX=99", Field::ShadowOffsetX, 20);
        row("noise keeps its wide range", "Noise=255", Field::Noise, 255);
        // Booleans treat any non-zero integer as on, negatives included.
        row("any non-zero integer switches on", "Shadow=-3", Field::ShadowEnabled, 1);
        row("zero switches off", "Outline=0", Field::Outline, 0);
        // Colours are not range-checked; a negative value is kept exactly as stored, the same way
        // as 16711680.
        row("a colour is kept as stored", "ShadowColor=16711680", Field::ShadowColor, 0xFF0000);
        row("a system colour is kept as stored", "GradualEndColor=-16777201", Field::GradualEndColor, -16777201);
        // Text that does not parse, or an empty value, leaves whatever the effect held before
        // load, here the default.
        row("junk text keeps the current value", "Blur=soft", Field::Blur, TextEffect().blur);
        row("an empty value keeps the current value", "Angle=", Field::Angle, TextEffect().angle);
    }

    void storedValues()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, field);
        QFETCH(int, expected);
        // The section is written as WIN_EFT_NOTE and read as win_eft_note, so the lookup of
        // section names must ignore case.
        writeRaw("[WIN_EFT_NOTE]\r\n" + stored + "\r\n");
        TextEffect effect;
        effect.load(*m_ini, m_section);
        QCOMPARE(effect.value(static_cast<Field>(field)), expected);
    }

    // load changes only the keys the file holds; every other field keeps the value set before the
    // call.
    void missingKeysKeepTheCurrentValues()
    {
        writeRaw("[win_eft_note]\r\nBlur=7\r\n");
        TextEffect effect;
        effect.alpha = 40;
        effect.shadow.enabled = true;
        effect.gradual.style = TextEffect::GradualStyle::BottomToTop;
        // The expected copy is taken before load and only blur is changed in it, so any other
        // field that load touched fails the comparison.
        TextEffect expected = effect;
        expected.blur = 7;
        effect.load(*m_ini, m_section);
        QCOMPARE(effect, expected);
    }

    void saveThenLoadRoundTrips()
    {
        // A value different from the default in every field, each inside its range.
        TextEffect saved;
        saved.alpha = 55;
        saved.blur = 12;
        saved.noise = 200;
        saved.spray = 33;
        saved.angle = -45;
        saved.outline = true;
        saved.horzMirror = true;
        saved.vertMirror = true;
        saved.shadow = {true, 90, 8, 0x123456, -20, 17};
        saved.gradual = {
            true,
            0x00FF00,
            -16777211,
            TextEffect::GradualStyle::CenterToTopBottom,
        };
        saved.texture.enabled = true;
        saved.texture.mode = TextEffect::TextureMode::Normal;
        for (int i = 0; i < TextEffect::FieldCount; ++i)
            QVERIFY2(saved.value(TextEffect::field(i)) != TextEffect().value(TextEffect::field(i)),
                     qPrintable(TextEffect::iniKey(TextEffect::field(i))));

        QVERIFY(saved.save(*m_ini, m_section));
        // A second IniFile on the same path makes the check go through the file rather than
        // through m_ini.
        const IniFile again(m_ini->path());
        TextEffect loaded;
        loaded.load(again, m_section);
        QCOMPARE(loaded, saved);
    }

    void theSectionHoldsTheEffectKeys()
    {
        QVERIFY(TextEffect().save(*m_ini, m_section));
        const QStringList expected = {
            QStringLiteral("Alpha"),           QStringLiteral("Blur"),
            QStringLiteral("Noise"),           QStringLiteral("Spray"),
            QStringLiteral("Angle"),           QStringLiteral("Outline"),
            QStringLiteral("HorzMirror"),      QStringLiteral("VertMirror"),
            QStringLiteral("Shadow"),          QStringLiteral("ShadowAlpha"),
            QStringLiteral("ShadowBlur"),      QStringLiteral("ShadowColor"),
            QStringLiteral("ShadowOffsetX"),   QStringLiteral("ShadowOffsetY"),
            QStringLiteral("Gradual"),         QStringLiteral("GradualStartColor"),
            QStringLiteral("GradualEndColor"), QStringLiteral("GradualStyle"),
            QStringLiteral("Texture"),         QStringLiteral("TextureMode"),
        };
        // keys() returns the keys in the order save wrote them, so the order is checked as well as
        // the names.
        QCOMPARE(m_ini->keys(m_section), expected);
        // Booleans as 1/0, colours as decimal integers.
        QCOMPARE(m_ini->readString(m_section, QStringLiteral("Outline")), QStringLiteral("0"));
        QCOMPARE(m_ini->readString(m_section, QStringLiteral("GradualStartColor")), QStringLiteral("16777215"));
    }

    // Fields inside a group get "Group.Member" names; HorzMirror, which has no group, keeps its
    // bare name.
    void scenePropertyNames()
    {
        QCOMPARE(TextEffect::propertyName(Field::ShadowEnabled), QStringLiteral("Shadow.Enabled"));
        QCOMPARE(TextEffect::propertyName(Field::GradualStartColor), QStringLiteral("Gradual.StartColor"));
        QCOMPARE(TextEffect::propertyName(Field::TextureMode), QStringLiteral("Texture.Mode"));
        QCOMPARE(TextEffect::propertyName(Field::HorzMirror), QStringLiteral("HorzMirror"));
    }
};

// No application object is needed, since nothing here uses widgets or an event loop.
QTEST_APPLESS_MAIN(TestTextEffect)
#include "test_texteffect.moc"
