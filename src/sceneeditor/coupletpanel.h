#pragma once

#include "couplets.h"

#include <QWidget>

class Prompter;
class QListWidget;
class QPushButton;
class QTableWidget;
class SceneEdit;
class TFdata;

// The couplet panel `pandl`: the stock of couplet texts by group, the line grid `sgdl` of the
// two columns, and the buttons that show or hide both columns, place them beside the board,
// give both one text effect, add and delete line pairs, take the grid (確定) or leave (退出).
// Changes to the columns go through the editing model and can be undone.
class CoupletPanel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CoupletPanel)

public:
    CoupletPanel(SceneEdit& edit, TFdata& data, Prompter& prompter, QWidget* parent);
    ~CoupletPanel() override;

    // Fills the grid from the columns and works out the show state (at every opening).
    void prepare();

    QList<Couplets::Row> rows() const;
    QTableWidget* grid() const { return m_grid; }
    QListWidget* groups() const { return m_groups; }
    QListWidget* texts() const { return m_texts; }
    QPushButton* button(const char* name) const;

    void addText();    // 增加
    void deleteRow();  // 刪除
    void takeGrid();   // 確定
    void toggleShown(); // 顯示
    void placeBothSides(); // 置兩邊
    void editEffect(); // 特效字體

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The panel is done (確定 or 退出): the host window closes.
    void finished();

private:
    void showGroup(int row);
    void setRows(const QList<Couplets::Row>& rows);
    void updateShowCaption();

    SceneEdit& m_edit;
    TFdata& m_data;
    Prompter& m_prompter;
    QListWidget* m_groups = nullptr;
    QListWidget* m_texts = nullptr;
    QTableWidget* m_grid = nullptr;
};
