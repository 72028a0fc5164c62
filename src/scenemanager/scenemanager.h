#pragma once

#include "scenemanager/scenelibrary.h"
#include "settings/fontsetting.h"

#include <QDialog>

#include <functional>

class DrawPanel;
class Prompter;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TFdata;

// The scene manager: background picture, the board's two fonts, the winners line's bottom gap,
// the hidden parts, and the scene in use with its files (new, copy, rename, delete, import,
// export). Apply and OK write cjstp.ini and bring the board up to date; Cancel only closes,
// and file commands done before stay done.
class TFdesignmana final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFdesignmana)

public:
    // What the window asks of the main window after Apply and after the hide list.
    struct Hooks
    {
        std::function<void()> applyScene;       // the scene in use again, with refresh
        std::function<void()> applyHiddenParts; // bu_hide read again
    };

    TFdesignmana(TFdata& data, Prompter& prompter, DrawPanel& board, Hooks hooks, QWidget* parent = nullptr);
    ~TFdesignmana() override;

    // Shows the window modally with the bottom gap and returns the gap it leaves.
    static int run(TFdata& data, Prompter& prompter, DrawPanel& board, Hooks hooks, int bottomGap, QWidget* parent);

    int bottomGap() const;
    void setBottomGap(int gap);
    SceneLibrary& library() { return m_library; }
    QString chosenBackgroundFile() const { return m_backgroundFile; }

public slots:
    void ccbcjpicChange();
    void ccbcjmodelChange();
    void btncjpiccustClick();
    void btnfontnumClick();
    void btnfontwinClick();
    void btncjedtClick();
    void btncjinsClick();
    void btncjdelClick();
    void at_newcopyExecute();
    void at_mbrenameExecute();
    void at_leadinExecute();
    void at_leadoutExecute();
    void btncjhideClick();
    void btnapplyClick();
    void btnokClick();

    void ShowScenePreview();
    void FillHideList();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void buildControls();
    void buildHidePanel();
    void FormCreate();
    void showBackgroundPreview();
    void showFont(bool number);
    void chooseColour(bool number);
    void selectScene(const QString& name);
    QString selectedScene() const;

    TFdata& m_data;
    Prompter& m_prompter;
    DrawPanel& m_board;
    Hooks m_hooks;
    SceneLibrary m_library;
    QString m_backgroundFile;
    QString m_backgroundInUse; // its file, which need not exist
    FontSetting m_numFont;
    FontSetting m_winFont;
    QPoint m_dragOffset;
    bool m_dragging = false;

    QComboBox* ccbcjpic = nullptr;
    QComboBox* ccbcjmodel = nullptr;
    QSpinBox* numfontsize = nullptr;
    QSpinBox* winfontsize = nullptr;
    QPushButton* numfontcolor = nullptr;
    QPushButton* winfontcolor = nullptr;
    QSpinBox* winbutton = nullptr;
    QTabWidget* cpccj = nullptr;
    QLabel* imgbgshow = nullptr;
    QLabel* imgcjshow = nullptr;
    QWidget* panbu = nullptr;
    QListWidget* cklbu = nullptr;
};
