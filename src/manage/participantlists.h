#pragma once

#include <QDialog>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

namespace Ui {
class TFmdmana;
}
class DatasetModel;
class QCheckBox;
class QLabel;
class PersonGridModel;
class Prompter;
class Tbuildnum;
class TFdata;
class Dataset;

// The participant lists of the open project: list groups, the drawn values with their
// verification texts, telephone numbers and photos, pastes from the clipboard, exports, photo
// imports and resizing, and the number builder. Group changes are written at once; person
// changes stay in the persons' cache until Save, and leaving with "No" drops them. Every button,
// menu action and grid edit runs guarded: a failure shows the error box, drops the half-made
// edit and leaves the dialog usable. Called directly, the slots may throw DbError.
class TFmdmana final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFmdmana)

public:
    TFmdmana(TFdata& data, Prompter& prompter, QWidget* parent = nullptr);
    ~TFmdmana() override;

    // The main window's entry: runs the dialog modally over the datasets of the current project
    // (groups, persons, prizes opened). Returns true when persons or groups were written.
    static bool showList(TFdata& data, Prompter& prompter, QWidget* parent);

    // Save: the empty, length and duplicate checks over every person of the project, then the batch
    // and the project's person count in one transaction. False when a check or the database
    // refused (the error box has been shown); the changes then stay to be corrected.
    bool Save();
    bool anythingSaved() const { return m_saved; }
    bool isBuilding() const { return m_building; }
    QString selectedGroupCode() const;

    // The builder counts on a thread of its own. With the thread off, Build only prepares the
    // count and stepBuild() adds one batch at a time on the calling thread (tests drive a build
    // batch by batch this way).
    void setBuildThreaded(bool threaded) { m_buildThreaded = threaded; }
    // Adds the next batch of a build started with the thread off. False once no build runs:
    // this call ended it (buildFinished has been emitted), or none was started.
    bool stepBuild();

public slots:
    void btnteamnewClick();
    void btnteamedtClick();
    void btnteamdelClick();
    void btnaddClick();
    void btndelClick();
    void btnfindClick();
    void btnpasterClick();
    void btnpasternameClick();
    void btnpastertelClick();
    void btnokClick();
    void btnclearClick();
    void btnexportexcelClick();
    void btnexporttxtClick();
    void btnimportClick();
    void btnpbshowClick();
    void at_leadnumExecute();
    void at_leaddirectExecute();
    void at_piccgeExecute();
    void at_picdelExecute();
    void at_picbatchExecute();
    void btnimgokClick();
    // The desk's check-in: marks the person of the grid row present or not (at once, in the
    // table every station counts), and the view of those not yet arrived.
    void togglePresent(int gridRow);
    void ckbabsentClick();
    // Reads again who is present (check-ins at other stations too) and the count.
    void refreshPresent();
    // Number builder panel.
    void btnbuildClick();
    void btnstopClick();
    void BitBtn1Click();

signals:
    // A build ended, by itself or by Stop.
    void buildFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    class BulkEdit;

    Dataset& persons() const;
    Dataset& groups() const;
    void FormShow();
    void connectControls();
    // Runs `action`; should it throw, the half-made person or group edit is dropped before the
    // exception goes on (to the error box of the guarded slot).
    void undoOnFailure(const std::function<void()>& action);
    void setupGrids();

    // --- groups ---
    void selectGroupRow(int row);
    void applyPersonFilter();
    QString groupName() const;
    int groupRowOfName(const QString& name) const;
    QString askGroupName(const QString& promptCode, const QVariantList& args);
    bool writeGroups();

    // --- person grid ---
    void syncGridToDataset();
    void clearSorting();
    int focusedGridRow() const;
    void focusNumberColumn();
    void updateCount();
    void personButtonClicked(int gridRow, int column);
    // With "not yet arrived" on, the rows of those present are hidden.
    void applyAbsentFilter();

    // --- pastes ---
    QString clipboardText() const;
    void pasteNumbers(const QString& text);
    // False, with the operator told, when a paste has more rows than a list takes at once.
    bool pasteFits(const QStringList& tokens);
    // Drops the rows appended since the view held `count` rows (an append that failed half-way).
    void dropAppendedRows(int count);
    void pasteColumn(const QString& field, const QString& questionCode);

    // --- photos ---
    QString defaultPhotoFolder() const;
    QString photoFileOfRow(int datasetRow) const;
    void refreshPreview();
    void showPicture(const QString& file);
    void setPhotoOnRow(const QString& file, bool alsoNumber);

    // --- exports ---
    QString askExportFile(const QString& title, const QString& filter, const QString& suffix, const QString& proposed);
    QStringList shownColumnValues(const QString& field) const;
    bool writeExcel(const QString& file, QString* error) const;
    // The import: a file read and checked in its preview, written at once in one transaction.
    void importFile(const QString& file);

    bool saveList();
    // Selects the group and focuses the shown row holding `number`, for a box about that row.
    void showPerson(const QString& groupCode, const QString& number);
    void writeList();
    // What closing asks and does; false when the dialog stays open.
    bool mayClose();
    void releaseDatasets();
    void reportError(const QString& text);

    // --- builder ---
    void AddBuiltNumber(int generation, const QStringList& numbers, qint64 lastValue);
    void buildEnded(int generation);
    void stopBuild();
    void releaseWorker();
    void setProgress(qint64 done);
    void closeHostOf(QWidget* panel);

    const std::unique_ptr<Ui::TFmdmana> m_ui;
    TFdata& m_data;
    Prompter& m_prompter;
    DatasetModel* m_groupModel;
    PersonGridModel* m_personModel;
    QCheckBox* ckbabsent = nullptr;
    QLabel* lblpresent = nullptr;
    bool m_syncing = false;
    int m_bulkDepth = 0;
    bool m_saved = false;
    bool m_closing = false;
    bool m_buildPanelOpen = false;

    QPointer<Tbuildnum> m_worker;
    bool m_buildThreaded = true;
    bool m_building = false;
    int m_buildGeneration = 0;
    qint64 m_buildStart = 0;
    qint64 m_buildSpan = 0;
    int m_progressDivisor = 1;
    QSet<QString> m_shownNumbers; // what the builder must not add twice
};
