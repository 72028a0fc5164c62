#pragma once

#include "manage/importplan.h"
#include "manage/importsource.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <QStringList>

#include <functional>
#include <memory>

class Prompter;
class QComboBox;
class TFdata;

namespace Ui {
class TFmdimport;
}

// The preview of a participant file before it is imported: the first rows (the header, rows
// above the data and refused rows marked), the sheet of a workbook, the encoding and separator
// of a text file, the row the data start at, which column holds which field, the target group
// and the outcome of the checks. "匯入" writes the rows that passed in one transaction (asking
// first when rows are refused); cancelling writes nothing. A file is read again off the
// window's thread, with progress and a cancel.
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

    // Runs `read` off the calling thread while a progress window (shown when it takes a moment)
    // tells how far it is and offers to cancel; `read` hears the progress callback to pass on.
    // Reads the file into `source`, off the window's thread when it is large; false (after
    // telling the operator why, unless they cancelled) when it cannot be imported.
    static bool load(QWidget* parent, TFdata& data, Prompter& prompter, ImportSource& source, const QString& file);
    static bool readWithProgress(QWidget* parent, const QString& caption,
                                 const std::function<bool(const ImportFile::Progress&)>& read);

    const ImportPlan::Check& lastCheck() const { return m_check; }
    ImportPlan::Mapping mapping() const;
    QString targetGroup() const;
    int written() const { return m_written; }
    // How many groups the import created.
    qsizetype createdGroups() const { return m_createdGroups; }

public slots:
    void btnokClick();
    void btnrefusedClick();

private:
    void fillControls();
    // Reads the file again after a choice of sheet, encoding or separator.
    void reread(const std::function<bool(QString*, const ImportFile::Progress&)>& read);
    void refresh();
    void nameColumns(const ImportPlan::Mapping& map);
    void showPreview();
    void showCheck();
    QComboBox* fieldBox(int field) const;
    void writePersons(const QList<ImportPlan::Group>& newGroups);
    QComboBox* columnBox(int index) const;
    QString groupsText() const;

    const std::unique_ptr<Ui::TFmdimport> m_ui;
    TFdata& m_data;
    Prompter& m_prompter;
    ImportSource m_source;
    QStringList m_projectNumbers;
    QString m_photoPath;
    QList<Group> m_groups;
    ImportPlan::Check m_check;
    bool m_filling = false;
    int m_written = 0;
    qsizetype m_createdGroups = 0;
};
