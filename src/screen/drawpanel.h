#pragma once

#include "engine/board.h"
#include "screen/fontsetting.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <QRect>
#include <QStringList>

struct DisplaySettings;
class EffectLabel;
class FadeText;
class NumberCells;
class QLabel;
class QPushButton;
class QWidget;

// The draw screen on panmain: background, decorations, the board (a board picture and the
// labelled parts around the number area), the number cells and the scrolling winners line.
// Until a scene places them, the parts sit at a built-in layout designed on 1024x768 and scaled
// to the panel. The draw engine drives it through the Board interface.
class DrawPanel final : public QObject, public Board
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DrawPanel)

public:
    explicit DrawPanel(QWidget* panmain);
    ~DrawPanel() override;

    QWidget* panmain() const { return m_panmain; }

    // --- Board ---
    void setProjectTitles(const QString& name, const QString& title) override;
    void setCaption(const QString& caption) override;
    void setPrizeLevel(const QString& text) override;
    void setPrizeGoods(const QString& text) override;
    void setPrizeGuests(const QString& text) override;
    void setPrizePicture(const QString& file) override;
    void setStateText(const QString& text) override;
    void setProgressText(const QString& text) override;
    void setMessage(const QString& text) override;
    void setStartCaption(const QString& caption) override;
    void setStartEnabled(bool enabled) override;
    void showBoard(bool open) override;
    bool isBoardOpen() const override { return m_boardOpen; }
    void layoutCells(const CellLayout& layout) override;
    void preparePhotos(const QStringList& files, const CellLayout& layout) override;
    void setCell(int index, const QString& text, const QString& photo, bool winner) override;
    void flushCells() override;
    void clearCells() override;
    void restoreWideParts() override;
    void setWinnersLine(const QString& text) override;
    QString winnersLine() const override;
    void setWinnersLineShown(bool shown) override;
    void restartWinnersLine() override;
    void scrollWinnersLine() override;

    // --- display settings ---
    // The fonts of the number template and the winners line before any settings apply.
    FontSetting numberFont() const;
    FontSetting winnersLineFont() const;
    // Fonts, couplet delays, the background picture (empty: the built-in one) and the place of
    // the winners line.
    void applySettings(const DisplaySettings& settings, const QString& backgroundFile);
    // Places every part at the built-in layout for the current panel size.
    void applyDefaultLayout();

    // --- the parts, read by name (for the tests and the scene designer) ---
    // The text a label, picture or button part shows; empty for an unknown name.
    QString partText(const QString& name) const;
    bool isPartVisible(const QString& name) const;
    const NumberCells& cells() const { return *m_cells; }
    // The colour the winners line is written in.
    QColor winnersLineColour() const { return m_lineColour; }
    // Parts the hidden-parts list keeps off the screen even when the board is open.
    void setPartShown(const QString& name, bool shown);

signals:
    // The start button was clicked (the main window runs the start/stop action).
    void startClicked();
    void startEnabledChanged(bool enabled);
    void closeClicked();

protected:
    // The parts' hints name them for the scene designer; the audience never sees them.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EffectLabel* makeLabel(const QString& name, const QString& hint);
    QLabel* makePicture(const QString& name, const QString& hint);
    void paintDefaultBoard();
    void setBackground(const QString& path);
    // Puts the scrolling line at the bottom of the panel, the settings' gap above the edge.
    void placeWinnersLine();
    void setWinnersLineColour(const QColor& colour);
    // The ten parts that open and close with the board, in order.
    QList<QWidget*> boardParts() const;
    bool isShownByScene(QWidget* part) const { return m_shown.value(part, true); }
    QRect cellArea(const CellLayout& layout) const;

    QWidget* m_panmain;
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
    NumberCells* m_cells = nullptr;

    bool m_boardOpen = false;
    QHash<QWidget*, bool> m_shown;
    QString m_background;
    int m_lineGap = 8;
    QColor m_lineColour = QColor(255, 243, 196);
    int m_lineX = 20;
};
