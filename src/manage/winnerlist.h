#pragma once

#include "data/datasetfilter.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TFmdwin;
}
class Dataset;
class GroupedGridModel;
class Prompter;
class TFdata;

// The winner list of the open project: every winner record with its verification text, shown
// whole or for one prize level or one draw, optionally grouped by prize; find by number,
// declaring a number's wins invalid, and the exports (the shown grid to Excel, every winner
// record to a text file). Every button runs guarded: a failure shows the error box and leaves
// the dialog usable. Called directly, the slots may throw DbError.
class TFmdwin final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFmdwin)

public:
    TFmdwin(TFdata& data, Prompter& prompter, QWidget* parent = nullptr);
    ~TFmdwin() override;

    // The main window's entry: runs the dialog modally over the current project. Returns true
    // when a win was declared invalid, so that the caller reloads the winner records it holds.
    static bool showWinners(TFdata& data, Prompter& prompter, QWidget* parent);

    bool anyInvalidated() const { return m_invalidated; }
    GroupedGridModel& gridModel() const { return *m_model; }
    Dataset& winners() const;
    // The number of the focused winner row; empty on a group row or an empty view.
    QString focusedNumber() const;

public slots:
    void cbcblevelChange(int item);
    void cbcbtimeChange(int item);
    void ckb1Click();
    void btnfindClick();
    void btninvalidClick();
    void btnexpexcelClick();
    void btnexpextClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void connectControls();
    void openWinners();
    // The prize and draw lists set one filter between them: the latest choice replaces it.
    void applyFilter(const DatasetFilter& filter);
    void focusFirstRow();
    void focusDatasetRow(int row);
    void focusNumber(const QString& number);

    const std::unique_ptr<Ui::TFmdwin> m_ui;
    TFdata& m_data;
    Prompter& m_prompter;
    GroupedGridModel* m_model;
    DatasetFilter m_filter;
    bool m_shown = false;
    bool m_invalidated = false;
};
