#pragma once

#include "notice/noticequery.h"

#include <QDialog>
#include <QPoint>

#include <memory>
#include <optional>

class TFdata;

namespace Ui {
class TFnoticefilter;
}

// Chooses the winners of a notice opened from the tools menu: all of them, one prize's, or one
// draw batch's. Both lists start on "--", which means all winners.
class TFnoticefilter final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFnoticefilter)

public:
    struct Choice
    {
        NoticeQuery::Kind kind = NoticeQuery::Kind::All;
        QString prize; // jx_index for Kind::Prize
        int batch = 0; // for Kind::ChosenBatch
        bool operator==(const Choice&) const = default;
    };

    // The prize list holds every row of the prize dataset; the batch list the project's batches
    // from the latest (lt_run_count) down to 1.
    TFnoticefilter(TFdata& data, QWidget* parent = nullptr);
    ~TFnoticefilter() override;

    // What the dialog's state asks for.
    Choice choice() const;

    // Shows the dialog; nothing when cancelled.
    static std::optional<Choice> choose(TFdata& data, QWidget* parent);

    static QString all() { return QStringLiteral("--"); }

protected:
    // The dialog is dragged by its background.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void fillLists(TFdata& data);

    const std::unique_ptr<Ui::TFnoticefilter> m_ui;
    QPoint m_dragOffset;
};
