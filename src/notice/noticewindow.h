#pragma once

#include "notice/noticelayout.h"

#include <QList>
#include <QTimer>
#include <QWidget>

class EffectLabel;
class NoticeCell;
class QLabel;
class TFdata;

// The winner notice: a borderless window over the whole screen with a title band on top and,
// below it, a sheet of prize headings and winner cells that rises slowly like film credits.
// Built from the winners view (loaded by NoticeQuery::QueryNoticeWinners) and cjstp.ini when it
// is created; it scrolls while shown and is deleted when closed.
class TFnotice final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFnotice)

public:
    // `screen` is the area to cover; empty means the primary screen.
    TFnotice(TFdata& data, const QString& headingOverride, QWidget* parent = nullptr, const QRect& screen = {});
    ~TFnotice() override;

    // The main window's logo, shown in the band when it is shown on the board.
    void setLogo(const QPixmap& picture, bool visible);

    const NoticeLayout::Sheet& sheet() const { return m_sheet; }
    const QList<NoticeCell*>& headingLabels() const { return m_headings; }
    const QList<NoticeCell*>& numberCells() const { return m_cells; }
    const NoticeLayout::Scroll& scroll() const { return m_scroll; }
    bool scrollsOnce() const { return m_once; }

    // One step of the scroll; the timer's slot, callable by hand.
    void timenoticeTimer();

    QWidget* pantop = nullptr;
    QLabel* imgtop = nullptr;
    EffectLabel* notetitle = nullptr;
    QLabel* imglogo = nullptr;
    QWidget* pannotice = nullptr;
    QLabel* imgnote = nullptr;
    QWidget* panshow = nullptr;
    QTimer timenotice;

signals:
    // Scrolling once, the sheet has gone all the way up and off the top.
    void passFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildSheet(TFdata& data, const QString& headingOverride);
    void placeParts();

    QRect m_screen;
    NoticeLayout::Sheet m_sheet;
    NoticeLayout::Scroll m_scroll;
    QList<NoticeCell*> m_headings;
    QList<NoticeCell*> m_cells;
    bool m_once = false;
    int m_bandHeight = 65;
};
