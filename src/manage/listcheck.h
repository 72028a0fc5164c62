#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TFmdcheck;
}
class Dataset;
class GroupedGridModel;
class Prompter;
class TFdata;

// Every participant of the open project with its group, whether it has been drawn and, for the
// drawn ones, the winner record: counts of participants, drawn ones and invalid wins, grouping
// by list group and by drawn state, find by number, and the participant list with its draw
// state exported to Excel or to a text file. Every button runs guarded.
class TFmdcheck final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFmdcheck)

public:
    TFmdcheck(TFdata& data, Prompter& prompter, QWidget* parent = nullptr);
    ~TFmdcheck() override;

    // The main window's entry: runs the dialog modally over the current project.
    static void showAll(TFdata& data, Prompter& prompter, QWidget* parent);

    GroupedGridModel& gridModel() const { return *m_model; }
    Dataset& participants() const;

public slots:
    void ckb1Click();
    void ckb2Click();
    void btnfindClick();
    void btnexportClick();
    void btnexpextClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void connectControls();
    void regroup();

    const std::unique_ptr<Ui::TFmdcheck> m_ui;
    TFdata& m_data;
    Prompter& m_prompter;
    GroupedGridModel* m_model;
    bool m_shown = false;
};
