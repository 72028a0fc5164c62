#pragma once

class QCheckBox;

#include "manage/prizechoices.h"
#include "ui/panelhost.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>

class Dataset;
class GridFooter;
class Prompter;
class PrizeGridModel;
class QTableView;
class TFdata;

namespace Ui {
class TFjxmana;
}

// Prize management: every prize of the open project by class, the edit of a formal prize in a
// panel of its own, locking and unlocking formal prizes, and the text and Excel exports of the
// prizes shown. Works on the data module's prize dataset as its caller left it (filtered to the
// formal prizes). Edits stay in the dataset's cache until "儲存" writes them; "取消" or closing
// the edit frame discards them. Lock and unlock are written at once. Every handler runs guarded:
// a failure shows the error box, drops what it had begun and leaves the window usable.
class TFjxmana final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFjxmana)

public:
    TFjxmana(TFdata& data, Prompter& prompter, QWidget* parent = nullptr);
    ~TFjxmana() override;

    // The main window's entry, run after its own checks. `lockChanged` hears of every prize
    // locked (true) or unlocked (false) here, so that the prize menu follows.
    static void showManager(TFdata& data, Prompter& prompter, QWidget* parent,
                            std::function<void(const QString& index, bool locked)> lockChanged);

    std::function<void(const QString& index, bool locked)> prizeLockChanged;

    QTableView* grid() const;
    PrizeGridModel* gridModel() const { return m_model; }
    QString footerText(int column) const;
    QWidget* editPanel() const;
    // The frame the edit panel is shown in, while it is shown.
    TFtemp* editHost() const { return m_host; }

    // The lines of the text export of the prizes shown: "level;goods;qty;per;count".
    QStringList exportLines() const;

    // Handlers, public so that tests press the buttons as the operator does. They never throw.
    void btnjxokClick();
    void btnjxtmpClick();
    void btnjxoneClick();
    void btnjxallClick();
    void btnjxedtClick();
    void btnlockokClick();
    void btnlocknoClick();
    void btnexpexcelClick();
    void btnexpextClick();
    // The edit panel.
    void btnedtokClick();
    void btnedtnoClick();
    void btnphotoaddClick();
    void btnphotodelClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    Dataset& prizes() const;
    bool act(const std::function<void()>& handler);
    void setupGrid();
    void setupPanel();
    void connectControls();

    void showClass(const QString& filter);
    // Makes the grid's focused prize the dataset's current row; false when no prize is shown.
    bool focusPrize();
    bool refuseNotFormal();
    void updateFooter();

    void editPrize();
    void loadEditors();
    void setField(const QString& field, const QVariant& value);
    void enterCount(const QString& field, int value);
    void countFromDrawsMade();
    void restoreCounts();
    bool saveEdit();
    // Writes the pending prize edits and, once the project has been drawn, their audit entry,
    // in one transaction. Throws DbError.
    void applyLogged();
    void discardEdit();
    QString pictureFolder() const;
    void showPrizePicture();
    void addPicture();
    void removePicture();

    void lockPrize();
    void unlockPrize();
    void writeLock(const QString& value);

    void exportExcel();
    void exportTextFile();

    const std::unique_ptr<Ui::TFjxmana> m_ui;
    QCheckBox* m_present = nullptr;
    void showPresentOnly();
    TFdata& m_data;
    Prompter& m_prompter;
    PrizeGridModel* m_model = nullptr;
    GridFooter* m_footer = nullptr;
    QList<PrizeChoices::Choice> m_groups;
    QList<PrizeChoices::Choice> m_sizes;
    QPointer<TFtemp> m_host;
    bool m_loading = false;
    QPoint m_dragOffset;
};
