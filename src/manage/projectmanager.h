#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TFitemmana;
}
class DatasetModel;
class Prompter;
class TFdata;

// Project management: open, mark and unmark, delete (with a confirmation code).
class TFitemmana final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFitemmana)

public:
    TFitemmana(TFdata& data, Prompter& prompter, QWidget* parent = nullptr);
    ~TFitemmana() override;

    // The project the operator opened (after OK).
    QString openedProject() const { return m_opened; }
    void selectRow(int row);

public slots:
    void btnopenClick();
    void btnflagsetClick();
    void btnflagclearClick();
    void btndeleteClick();

private:
    QString selectedProject() const;
    void setFlag(bool on);

    const std::unique_ptr<Ui::TFitemmana> m_ui;
    TFdata& m_data;
    Prompter& m_prompter;
    DatasetModel* m_model;
    QString m_opened;
};
