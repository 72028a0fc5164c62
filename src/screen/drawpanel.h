#pragma once

#include <QHash>
#include <QObject>
#include <QRect>
#include <QStringList>

class EffectLabel;
class FadeText;
class NumberCells;
class QLabel;
class QPushButton;
class QWidget;

// The parts of the draw screen on panmain: background, decorations, the board (a board picture
// and the labelled parts around the number area) and the scrolling winners line. Until a scene
// places them, the parts sit at a built-in layout designed on 1024x768 and scaled to the panel.
class DrawPanel final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DrawPanel)

public:
    explicit DrawPanel(QWidget* panmain);
    ~DrawPanel() override;

    QWidget* panmain() const { return m_panmain; }

    // The parts by name.
    QLabel* imgmain = nullptr;
    QWidget* panmb = nullptr;
    QLabel* imgmb = nullptr;
    EffectLabel* Numshow = nullptr;
    EffectLabel* lblltyname = nullptr;
    EffectLabel* lbltitle = nullptr;
    QLabel* imglogo = nullptr;
    EffectLabel* lblby1 = nullptr;
    EffectLabel* lblby2 = nullptr;
    QLabel* imgby1 = nullptr;
    QLabel* imgby2 = nullptr;
    FadeText* fttltyleft = nullptr;
    FadeText* fttltyright = nullptr;
    EffectLabel* lblltylevel = nullptr;
    EffectLabel* lblltystate = nullptr;
    EffectLabel* lblltyjangpin = nullptr;
    QLabel* imgltypic = nullptr;
    EffectLabel* lblltyjianbin = nullptr;
    EffectLabel* lblltymsg = nullptr;
    EffectLabel* lblltyqinkuan = nullptr;
    QPushButton* btnsas = nullptr;
    EffectLabel* lblltyclose = nullptr;
    QLabel* lblwinhint = nullptr;
    NumberCells* cells = nullptr;

    // The ten parts that open and close with the board, in order.
    QList<QWidget*> boardParts() const;
    bool isBoardOpen() const { return m_boardOpen; }
    // Opens or closes the board (hidden parts stay hidden).
    void ShowBoard(bool open);
    // Parts the hidden-parts list keeps off the screen even when the board is open.
    void setPartShown(QWidget* part, bool shown);
    bool isPartShown(QWidget* part) const { return m_shown.value(part, true); }

    // Places every part at the built-in layout for the current panel size.
    void applyDefaultLayout();
    // A background picture file (empty: the built-in festive background).
    void setBackground(const QString& path);
    // Puts the scrolling line at the bottom of the panel, `gap` pixels above the edge.
    void PlaceWinnersLine(int gap);
    // The board rectangle (bounds of imgmb) and the number template's rectangle.
    QRect boardRect() const;
    QRect numberArea() const;

signals:
    void closeClicked();

protected:
    // The parts' hints name them for the scene designer; the audience never sees them.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EffectLabel* makeLabel(const QString& name, const QString& hint);
    QLabel* makePicture(const QString& name, const QString& hint);
    void paintDefaultBoard();

    QWidget* m_panmain;
    bool m_boardOpen = false;
    QHash<QWidget*, bool> m_shown;
    QString m_background;
};
