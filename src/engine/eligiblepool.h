#pragma once

#include <QString>
#include <QStringList>

class TFdata;

// The participants who can still win a prize: those of its list group ("00": every group) whose
// lock is empty after trimming, in pn_num order, with the photo file of each. Leaves the group
// filter on the participant dataset, where the stop finds its winners.
void buildEligiblePool(TFdata& data, const QString& group, QStringList& pool, QStringList& photos);
