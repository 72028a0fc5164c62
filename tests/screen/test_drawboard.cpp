#include "screen/displaysettings.h"
#include "screen/drawpanel.h"
#include "screen/effectlabel.h"
#include "screen/numbercells.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

// The draw board's widgets: cells sized for their values, texts drawn once, colours from the
// display settings.
class TestDrawBoard : public QObject
{
    Q_OBJECT

private slots:
    void aLongValueShrinksOnlyItsOwnCell()
    {
        const QVector<QRect> rects{QRect(10, 10, 200, 80), QRect(220, 10, 200, 80)};
        NumberCells reference;
        reference.resize(440, 100);
        reference.layoutCells(rects, 40, false, QStringLiteral("0001"));

        NumberCells cells;
        cells.resize(440, 100);
        cells.layoutCells(rects, 40, false, QStringLiteral("0001"));
        const QString longValue(60, QLatin1Char('8'));
        cells.setCellText(0, QStringLiteral("0001"));
        cells.setCellText(1, longValue);
        QCOMPARE(cells.cellFont().pointSize(), reference.cellFont().pointSize());
        QCOMPARE(cells.cellTextScale(0), 1.0);
        QVERIFY(cells.cellTextScale(1) < 1.0);

        // Nothing of the long value spills out of its cell.
        QImage image(440, 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            cells.paintCells(painter);
        }
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) != 0)
                    QVERIFY2(rects[0].contains(x, y) || rects[1].contains(x, y), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
    }

    void aLabelDrawsItsTextOnceNotOnEveryRepaint()
    {
        EffectLabel label;
        label.resize(800, 70);
        TextEffect effect;
        effect.shadow.enabled = true;
        effect.shadow.blur = 3;
        effect.outline = true;
        label.setEffect(effect);
        label.setText(QString(10000, QChar(0x9577)));
        for (int i = 0; i < 5; ++i)
            label.grab();
        QCOMPARE(label.renderCount(), 1);
        label.setText(QStringLiteral("short"));
        label.grab();
        label.grab();
        QCOMPARE(label.renderCount(), 2);
        label.resize(400, 70);
        label.grab();
        QCOMPARE(label.renderCount(), 3);
    }

    void fontColoursOfTheSettingsReachTheBoard()
    {
        QWidget panmain;
        panmain.resize(1024, 768);
        DrawPanel board(&panmain);
        DisplaySettings settings;
        settings.fonts.num = board.numberFont();
        settings.fonts.win = board.winnersLineFont();
        settings.fonts.num.color = 0x0000FF; // red, as Windows writes colours (BGR)
        settings.fonts.win.color = 0xFF0000; // blue
        board.applySettings(settings, QString());
        QCOMPARE(board.cells().textColour(), QColor(255, 0, 0));
        QCOMPARE(board.winnersLineColour(), QColor(0, 0, 255));
        QCOMPARE(board.numberFont().color, 0x0000FF);
    }
};

QTEST_MAIN(TestDrawBoard)
#include "test_drawboard.moc"
