#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The state of the prize in front of the audience and of its draw.
struct RunState
{
    // Which action the space bar and the start button run.
    enum ButtonState {
        BoardHidden = 0, // show the board
        Ready = 1,       // start a draw
        Rolling = 2,     // stop the draw
        Stopped = 3,     // next draw or next prize
        NoticePending = 4 // show the winner notice
    };
    // Which winners the notice shows.
    enum NoticeState { NoNotice = 0, LastDraw = 1, FinishedPrize = 2, AllWinners = 4 };

    QString formalIndex; // jx_index of the current formal prize
    QString extraIndex;  // jx_index of an active temporary or supplementary prize
    bool temporaryActive = false;
    bool supplementaryActive = false;
    bool extraFinished = false;

    QString level;           // jx_level
    QString group = QStringLiteral("00"); // jx_md
    bool presentOnly = false; // drawn among the guests checked in only
    int quantity = 0;        // jx_qty
    int perDraw = 0;         // jx_per, or the remainder on the last draw
    int draws = 0;           // jx_count
    int remainder = 0;       // jx_mod
    int fontSize = 0;        // jx_fontsize
    int drawNumber = 0;      // jx_lvltm, the next draw
    int drawn = 0;           // jx_lvlwin
    int winnersThisStop = 0;

    bool rolling = false;
    bool winnersFixed = false;
    int button = BoardHidden;
    int notice = NoNotice;

    QStringList pool;       // eligible pn_num values
    QStringList poolPhotos; // photo file of each pool entry
    QVector<int> poolRows;  // row of each pool entry in the participant dataset
    QStringList winners;    // this stop's winners, raw, in the order chosen
    QVector<int> winnerPicks; // the pool position of each winner
    // In the verifiable mode: the commitment the winners were computed under, and the restarts
    // before the draw; empty when they came from the system generator.
    QString seedSha256;
    int round = -1;
    QString winnersLine;    // this stop's line

    bool finished() const { return draws < drawNumber; }
    // The prize whose counters a stop advances.
    QString drawnIndex() const { return extraActive() ? extraIndex : formalIndex; }
    bool extraActive() const { return temporaryActive || supplementaryActive; }
};
