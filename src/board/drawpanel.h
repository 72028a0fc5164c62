#pragma once

#include "engine/board.h"
#include "settings/fontsetting.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QObject>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <memory>

struct DisplaySettings;
struct HiddenParts;
struct SceneDocument;
class CheckinCodeView;
class EffectLabel;
class FadeText;
class NumberCells;
class PrizeCard;
class QLabel;
class QPushButton;
class QWidget;

void setButtonTextColour(QPushButton* button, const QColor& colour);

// The draw screen on panmain: background, decorations, the board (a board picture and the
// labelled parts around the number area), the number cells and the scrolling winners line.
// A scene file places and styles the parts (sceneapply.cpp); until one is applied they sit at a
// built-in layout designed on 1024x768 and scaled to the panel. The draw engine drives it
// through the Board interface.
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
    void setPoolFingerprint(const QString& sha256, int size) override;
    void setChainHead(const QString& head) override;

    // --- display settings ---
    // The fonts of the number template and the winners line before any settings apply.
    FontSetting numberFont() const;
    FontSetting winnersLineFont() const;
    // Fonts, couplet delays, the background picture (empty: the built-in one) and the place of
    // the winners line.
    void applySettings(const DisplaySettings& settings, const QString& backgroundFile);
    // Places every part at the built-in layout for the current panel size.
    void applyDefaultLayout();

    // --- scenes (sceneapply.cpp) ---
    // Applies a scene file for a screen of `screen` pixels, painting frozen throughout. A file
    // that does not exist or is not a scene changes nothing and gives false. Parts the file
    // lacks keep their place and look; a design size of 0 places the parts as stored.
    // Without `captions` the texts stay as they are (the same scene placed for another screen).
    // `codePage` reads the texts of an older file that is not UTF-8.
    bool ApplyScene(const QString& file, QSize screen, int codePage, bool captions = true);
    // Applies a scene already read (and adapted to the screen).
    void applyScene(const SceneDocument& scene, const QList<int>& missingParts = {},
                    bool captions = true);
    bool hasScene() const { return m_sceneApplied; }
    // Places the scene applied last again for a screen of another size, texts and hidden parts
    // kept. With `now` false (numbers rolling or shown on the cells) it waits until the cells are
    // cleared or laid out anew.
    void fitSceneTo(QSize screen, bool now);
    // The file and the screen size of the last scene applied.
    QString sceneFile() const { return m_sceneFile; }
    QSize sceneScreen() const { return m_sceneScreen; }
    // Combines the hidden-parts list with what the scene left present; `lineOpen` is
    // speed_win_open, the scrolling line's presence.
    void ApplyHiddenParts(const HiddenParts& hidden, bool lineOpen);
    // Whether a part of the hidden-parts list is on screen as scene and list say (board parts
    // also need the board open).
    bool isPartPresent(const QString& name) const;
    bool isPartShownFlag(const QString& name) const;
    // The panel changed size: the built-in layout follows it, a scene's places stay.
    void fitToPanel();
    // Puts the scrolling line at the bottom of the panel, the bottom gap above the edge.
    void PlaceWinnersLine();
    int lineGap() const { return m_lineGap; }
    void setLineGap(int gap);
    int winnersLineHeight() const;
    // No mouse pointer over the board (full screen in front of the audience); dialogs opened
    // meanwhile keep theirs.
    void setPointerHidden(bool hidden);
    bool isPointerHidden() const { return m_pointerHidden; }
    // The line comes in again from the right edge (after the panel moved to another window).
    void restartWinnersLineFromRight();

    // --- the parts, read by name (for the tests and the scene designer) ---
    // The text a label, picture or button part shows; empty for an unknown name.
    QString partText(const QString& name) const;
    bool isPartVisible(const QString& name) const;
    const NumberCells& cells() const { return *m_cells; }
    const PrizeCard& prizeCard() const { return *m_card; }
    // Whether the prize card takes the number area while no numbers are shown (display settings).
    void setPrizeCardShown(bool on);
    // The colour the winners line is written in.
    QColor winnersLineColour() const { return m_lineColour; }
    // Parts the hidden-parts list keeps off the screen even when the board is open.
    void setPartShown(const QString& name, bool shown);

    // --- the check-in, shown only while it is open and where the scene shows its parts ---
    // The page's QR code (its modules, one pixel each) and address, and the count's text.
    void setCheckinCode(const QImage& modules, const QString& address);
    void setCheckinCount(const QString& text);
    void setCheckinOpen(bool open);
    bool isCheckinOpen() const { return m_checkinOpen; }
    const CheckinCodeView& checkinCode() const { return *qrcheckin; }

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
    void setWinnersLineColour(const QColor& colour);
    // The line's font from the settings, held to a size readable on the screen it is on.
    void applyWinnersLineFont();
    // The ten parts that open and close with the board, in order.
    QList<QWidget*> boardParts() const;
    bool isShownByScene(QWidget* part) const { return m_shown.value(part, true); }
    QRect cellArea(const CellLayout& layout) const;
    // The cells of a draw: the grid that shows the values largest, or the fixed grid.
    QVector<QRect> cellRects(const CellLayout& layout) const;
    // Width over height of the widest value in the number font (a photo cell: photo and name).
    qreal textAspect(const CellLayout& layout) const;
    QWidget* part(const QString& name) const;
    void applyPart(QWidget* part, const struct ScenePart& stored, bool captions);
    // Shows a picture part's picture as its stretch, proportion and transparency say.
    void showPicture(QLabel* picture);
    void setPicture(QLabel* picture, const QImage& image);
    void restartCouplets();
    // Shows the prize card when the board is open with no numbers on it, hides it otherwise.
    void updatePrizeCard();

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
    CheckinCodeView* qrcheckin = nullptr;
    EffectLabel* lblcheckin = nullptr;
    bool m_checkinOpen = false;
    QString m_checkinCount;
    // The check-in's parts present as the scene left them (the built-in layout shows both).
    QHash<QWidget*, bool> m_checkinPresence;
    void showCheckinParts();
    class QTimer* m_frameLog = nullptr; // only with BELMOR_FRAME_LOG set
    int m_framesPainted = 0;
    QLabel* lblpoolsha = nullptr; // the pool's fingerprint, top right in small type
    QLabel* lblchainhead = nullptr; // the audit log's head, top left in small type
    NumberCells* m_cells = nullptr;
    PrizeCard* m_card = nullptr; // the prize, large in the number area while no numbers are there
    bool m_cardOn = false;

    bool m_boardOpen = false;
    bool m_fitCells = true;
    QFont m_lineFont; // the winners line's font as the settings give it
    bool m_winnersSet = false; // winners were put on the cells since the last flush
    bool m_sceneApplied = false;
    bool m_pointerHidden = false;
    QString m_sceneFile;
    QSize m_sceneScreen;
    int m_sceneCodePage = 0;
    QSize m_pendingScreen;
    std::unique_ptr<HiddenParts> m_hidden; // as last applied
    bool m_lineOpen = true;
    void fitPendingScene();
    // Per part of the hidden-parts list: present as the scene left it, and shown (present and
    // not hidden).
    QHash<QWidget*, bool> m_presence;
    QHash<QWidget*, bool> m_shown;
    struct PictureLook
    {
        QImage image;
        bool proportional = true;
        bool stretch = true;
        bool transparent = false;
    };
    QHash<QLabel*, PictureLook> m_pictures;
    QString m_background;
    int m_lineGap = 8;
    QColor m_lineColour = QColor(255, 243, 196);
    int m_lineX = 20;
};
