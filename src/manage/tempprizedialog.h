#pragma once

#include "manage/prizechoices.h"

#include <QDialog>

#include <memory>

class Prompter;
class QLabel;
class TFdata;

namespace Ui {
class TFjxaddtmp;
}

// The temporary prize dialog: a prize invented on the spot ("B01", "B02" … of the project),
// with its level, goods, guest, picture, quantity, per-draw count, list group and cell font
// size. OK checks the input, writes the prize and closes; nothing is written before.
class TFjxaddtmp final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFjxaddtmp)

public:
    TFjxaddtmp(TFdata& data, Prompter& prompter, QWidget* parent = nullptr);
    ~TFjxaddtmp() override;

    // The dialog part of at_jx_addtmp: shows the project's summary and offers the picture of
    // the previous temporary prize (`lastPicture`, a stored path, when its file still exists).
    // Returns the new prize's number, 0 when cancelled; `lastPicture` becomes its picture.
    static int addTemporaryPrize(TFdata& data, Prompter& prompter, QString& lastPicture, QWidget* parent = nullptr);

    // What the caller gives before showing.
    void setProjectSummary(const QString& summary);
    void offerPicture(const QString& storedPath);

    // Counts the project's temporary prizes and names the new one (run when shown).
    void prepareNumber();
    // The new prize's number (the tag of edttmpcap); 0 before prepareNumber().
    int newNumber() const;
    // The picture to offer next time: the folder of the picture box followed by its text.
    QString chosenPicture() const;

    void btnjxtmpokClick();
    void btnaddpicClick();
    void ccbjxpicSelect(int index);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool accepts();
    bool handleKey(QWidget* field, int key);
    void showPicture(const QString& file);
    QString pictureFolder() const;
    QString pictureFile() const;

    std::unique_ptr<Ui::TFjxaddtmp> m_ui;
    TFdata& m_data;
    Prompter& m_prompter;
    QLabel* m_background = nullptr;
    QList<PrizeChoices::Choice> m_groups;
    QList<PrizeChoices::Choice> m_sizes;
    QList<QWidget*> m_fields; // Enter, Down and Up move along these
    QPoint m_grip;
};
