#pragma once

#include "manage/importplan.h"
#include "manage/importsource.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <QStringList>

#include <memory>

class Prompter;
class QComboBox;
class TFdata;

namespace Ui {
class TFmdimport;
}

// The preview of a participant file before it is imported: the first rows, the encoding of a
// text file, which column holds which field, the target group and the outcome of the checks.
// "匯入" writes the rows that passed in one transaction (asking first when rows are refused);
// cancelling writes nothing.
class TFmdimport final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFmdimport)

public:
    using Group = QPair<QString, QString>; // code, name

    // `projectNumbers` are every number of the project, for the duplicate check; `photoPath` is
    // where imported photo names are looked for (stored form).
    TFmdimport(TFdata& data, Prompter& prompter, ImportSource source, const QStringList& projectNumbers,
               const QList<Group>& groups, const QString& selectedGroup, const QString& photoPath,
               QWidget* parent = nullptr);
    ~TFmdimport() override;

    // How many rows the preview shows.
    static constexpr int PreviewRows = 20;

    const ImportPlan::Check& lastCheck() const { return m_check; }
    ImportPlan::Mapping mapping() const;
    QString targetGroup() const;
    int written() const { return m_written; }

public slots:
    void btnokClick();

private:
    void fillControls();
    void refresh();
    void showPreview();
    void showCheck();
    QComboBox* fieldBox(int field) const;
    void writePersons();

    const std::unique_ptr<Ui::TFmdimport> m_ui;
    TFdata& m_data;
    Prompter& m_prompter;
    ImportSource m_source;
    QStringList m_projectNumbers;
    QString m_photoPath;
    ImportPlan::Check m_check;
    bool m_filling = false;
    int m_written = 0;
};
