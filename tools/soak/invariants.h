#pragma once

#include <QString>
#include <QStringList>

class TFdata;

// What must hold of a project's stored draws whatever happened to the program in between: the
// winner records, the counters that summarise them, the participants' locks and count, and the
// winners files. The soak driver's --check and its tests read a database through these.
namespace SoakInvariants {

// How the winners files are judged. A file is written only after its draw is committed, so a
// crash in between leaves it missing until the project is loaded again and writes it from the
// records. A file ahead of the records (a draw that was never committed), or holding anything
// but its draw, is never right.
enum class Files {
    MayLag, // as the files stand after a crash
    Exact,  // after a load: every recorded draw's file holds exactly that draw
};

// One line per violation found in the project `project` of the data module's database; empty
// when everything holds. Throws DbError when the database cannot be read.
QStringList violations(TFdata& data, const QString& project, Files files);

// The draws (formal, temporary and supplementary stops) ever recorded in the database, from its
// audit log, which a restart leaves in place.
int recordedStops(TFdata& data);

} // namespace SoakInvariants
