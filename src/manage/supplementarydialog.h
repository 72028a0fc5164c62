#pragma once

#include "manage/prizechoices.h"

#include <QDialog>

#include <memory>

class Prompter;
class QLabel;
class TFdata;

namespace Ui {
class TFjxaddone;
}

// The supplementary prize dialog: one more draw of a formal prize that is already finished
// ("C01", "C02" … of the project), with the formal prize's texts and picture, a chosen number
// of winners, list group and cell font size. The formal prize itself is left as it is.
class TFjxaddone final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFjxaddone)

public:
    TFjxaddone(TFdata& data, Prompter& prompter, QWidget* parent = nullptr);
    ~TFjxaddone() override;

    // The dialog part of at_lty_addone. Returns the new prize's number, 0 when cancelled.
    static int addSupplementaryPrize(TFdata& data, Prompter& prompter, QWidget* parent = nullptr);

    // The new prize's number (the tag of cbcbjx); 0 until a prize was added.
    int newNumber() const;

    // Chooses the group and the size of the prize at `index` of the list.
    void cbcbjxSelect(int index);
    void btnaddClick();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool handleKey(QWidget* field, int key);

    std::unique_ptr<Ui::TFjxaddone> m_ui;
    TFdata& m_data;
    Prompter& m_prompter;
    QLabel* m_background = nullptr;
    QList<PrizeChoices::Choice> m_groups;
    QList<PrizeChoices::Choice> m_sizes;
    QPoint m_grip;
};
