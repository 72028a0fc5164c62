#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

class TFdata;

// The participants who can still win a prize: those of its list group ("00": every group) whose
// lock is empty after trimming, in pn_num order, with the photo file of each. Leaves the group
// filter on the participant dataset, where the stop finds its winners; `rows` gets the row of
// each entry in that filtered dataset, so the stop needs no search. With `present`, only the
// participants whose numbers it holds (the guests checked in) are eligible.
void buildEligiblePool(TFdata& data, const QString& group, QStringList& pool, QStringList& photos,
                       QVector<int>& rows, const QSet<QString>* present = nullptr);

// Whether the current project's prize `index` is drawn among the guests present only. Throws DbError.
bool isPresentOnly(TFdata& data, const QString& index);
// The numbers of the current project's guests checked in. Throws DbError.
QSet<QString> presentNumbers(TFdata& data);

// On a shared server: reads the current project's participants again, so that those added at a
// desk take part and those who won at another station do not; connects again first when the
// server has dropped the connection. The list is read only when it has changed since this
// station read it, and not while it holds changes not yet saved. Nothing on SQLite, whose list
// this station alone changes. Throws DbError.
void refreshParticipants(TFdata& data);
// Reads the current project's participants again whatever has changed, keeping the filter.
// Throws DbError.
void rereadParticipants(TFdata& data);
