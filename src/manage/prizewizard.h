#pragma once

class QCheckBox;

#include "manage/prizechoices.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>

class GridFooter;
class Prompter;
class PrizeGridDelegate;
class PrizeGridModel;
class QTableView;
class TFdata;

namespace Ui {
class TFjxaddok;
}

// The formal prize wizard: level names and list groups, goods and pictures, guests, quantities
// and display size, in four steps over the formal rows of the prize dataset. Nothing reaches the
// database before Finish on the last step; closing otherwise discards every pending prize change.
// Every handler and grid edit runs guarded: a failure shows the error box, drops the edit it had
// begun and leaves the wizard on its step.
class TFjxaddok final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFjxaddok)

public:
    TFjxaddok(TFdata& data, Prompter& prompter, QWidget* parent = nullptr);
    ~TFjxaddok() override;

    // The dialog part of at_jx_addok, run after the caller's rights and run-state checks: shows
    // the formal prizes only, runs the wizard, discards the prize changes unless it finished,
    // and lifts the filter again. Returns whether the prizes were saved.
    static bool showWizard(TFdata& data, Prompter& prompter, QWidget* parent = nullptr);

    // The default level name of the prize added after `k` others: the (k+1)-th two-byte
    // character of `initials` (catalogue 0006) for the first nine, then `suffix` (catalogue
    // 0005); cut to 10 bytes of the code page.
    static QString DefaultLevelName(const QString& initials, const QString& suffix, int k, int codePage);

    int step() const; // 1 to 4
    QTableView* grid(int step) const;
    PrizeGridModel* gridModel(int step) const { return m_models.at(static_cast<size_t>(step - 1)); }
    QString footerText(int step, int column) const;

    // Handlers, public so that tests drive the steps as the buttons do. They never throw.
    void btnnewClick();
    void btndelClick();
    void btnnextClick();
    void btnpriorClick();
    void btnaddpicClick(int row); // "+" of a step-2 row
    void btndelpicClick(int row); // "-" of a step-2 row

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs a handler guarded; after a failure the prize row it had begun is dropped.
    bool act(const std::function<void()>& handler);
    void nextStep();
    void addPrize();
    void removeLastPrize();
    void addPicture(int row);
    void removePicture(int row);

    void FormCreate();
    void setupGrids();
    void setupLook();
    void showStep(int step);
    // Stores a value still being typed into a cell of the visible step.
    void commitPendingEdits();
    bool CheckPrizeTexts(const QString& field, const QString& code, int step);
    bool CheckPrizeCounts();
    bool Finish();
    // The prizes and the project's prize count in one transaction; throws DbError.
    void savePrizes();
    // The project's present-only choice, written with the prizes.
    void savePresentOnly();

    bool storeQuantity(int row, const QString& field, const QVariant& value);
    bool storePicture(int row, const QVariant& name);
    void ShowPrizePicture(int row);
    void showPictureFile(const QString& path);
    void clearPicture();
    // The project's jianpin folder, with a trailing '/': where the chooser opens and where the
    // pictures of the list are. A chosen picture is used where it lies: stored relative to the
    // project when it is in this folder, else by its full path.
    QString pictureFolder() const;

    int formalCount() const;
    void updateFooters();
    void focusCell(int step, int row, const QString& field);

    std::unique_ptr<Ui::TFjxaddok> m_ui;
    QCheckBox* m_present = nullptr;
    bool m_presentBefore = false;
    TFdata& m_data;
    Prompter& m_prompter;
    QString m_initials; // catalogue 0006 as read at creation
    QList<PrizeChoices::Choice> m_groups;
    QList<PrizeChoices::Choice> m_pictures;
    QList<PrizeChoices::Choice> m_sizes;
    std::array<PrizeGridModel*, 4> m_models{};
    std::array<PrizeGridDelegate*, 4> m_delegates{};
    GridFooter* m_footer1 = nullptr;
    GridFooter* m_footer4 = nullptr;
    QWidget* m_stepBar = nullptr;
    bool m_storing = false; // a box shown while storing must not store the same cell again
    bool m_closing = false;
};
