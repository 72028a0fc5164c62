#include "projectstore.h"

#include "data/datamodule.h"
#include "data/dberror.h"
#include "data/statements.h"
#include "engine/auditlog.h"
#include "engine/randomsource.h"

#include <QFileInfo>

namespace ProjectStore {

QString nextProjectId(TFdata& data, const QDate& day)
{
    const QString year = QString::number(day.year()).rightJustified(4, QLatin1Char('0'));
    const QVariant last = data.scalar(Statements::lastSerialOfYear, {year});
    bool ok = false;
    const int serial = last.isNull() ? 0 : last.toString().trimmed().toInt(&ok);
    // A folder left by a project of another (or a lost) database keeps its id: the new project
    // must not take over its pictures and winners files.
    int next = (ok ? serial : 0) + 1;
    auto id = [&year](int n) { return year + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); };
    while (next < 999 && QFileInfo::exists(data.programFolder + id(next)))
        ++next;
    return id(next);
}

void createProject(TFdata& data, const QString& id, const ProjectFields& fields, bool copyPrizes, bool copyLists)
{
    const QString source = data.currentProject;
    // The counts of the model project, read before anything changes (0 without one).
    int sourcePrizes = 0;
    int sourcePersons = 0;
    if (!source.isEmpty()) {
        QSqlQuery q = data.exec(QStringLiteral("select lt_sumjx, lt_sumpsn from cj_item where lt_file=?"), {source});
        if (q.next()) {
            sourcePrizes = q.value(0).toInt();
            sourcePersons = q.value(1).toInt();
        }
    }

    Dataset& projects = *data.qy_itemmana;
    try {
        // The transaction ends inside the try: when the list is read again below, the rollback
        // has already happened.
        Transaction transaction(data);
        if (!projects.isOpen())
            projects.open(Statements::allProjects);
        projects.append();
        projects.setValue(QStringLiteral("lt_file"), id);
        projects.setValue(QStringLiteral("lt_name"), fields.name.trimmed());
        projects.setValue(QStringLiteral("lt_title"), fields.title.trimmed());
        projects.setValue(QStringLiteral("lt_remark"), fields.remark.trimmed());
        projects.setValue(QStringLiteral("lt_mode"), fields.mode);
        projects.setValue(QStringLiteral("lt_sort"), fields.sort);
        projects.setValue(QStringLiteral("lt_sumpsn"), 0);
        projects.setValue(QStringLiteral("lt_sumjx"), 0);
        projects.setValue(QStringLiteral("lt_sumwin"), 0);
        // The new project is the current one: the login offers it from now on.
        projects.setValue(QStringLiteral("lt_currflag"), true);
        projects.setValue(QStringLiteral("lt_run_lvidx"), QString(QLatin1String("")));
        projects.setValue(QStringLiteral("lt_run_count"), 0);
        projects.setValue(QStringLiteral("lt_run_result"), QString(QLatin1String("")));
        projects.post();
        projects.applyUpdates();

        data.exec(QStringLiteral("update cj_item set lt_currflag=0 where lt_file<>?"), {id});

        for (const QString* sql : {&Statements::deleteWinners, &Statements::deletePrizes, &Statements::deleteGroups,
                                   &Statements::deletePersons, &Statements::deleteAuditChain})
            data.exec(*sql, {id});

        if (copyPrizes) {
            data.exec(Statements::copyFormalPrizes, {id, source});
            data.exec(Statements::setPrizeCount, {source.isEmpty() ? 0 : sourcePrizes, id});
        }

        if (copyLists) {
            data.exec(Statements::copyGroups, {id, source});
            data.exec(Statements::copyPersons, {id, source});
            data.exec(Statements::setPersonCount, {source.isEmpty() ? 0 : sourcePersons, id});
        }
        // A project always has a list group: "default" when none was copied.
        if (data.scalar(Statements::groupCount, {id}).toInt() == 0)
            data.exec(Statements::insertDefaultGroup, {id});
        transaction.commit();
    } catch (...) {
        // The row is gone from the database with the rollback; drop it from the local set too.
        projects.cancelUpdates();
        try {
            projects.open(Statements::allProjects);
        } catch (const DbError&) {
        }
        throw;
    }
    // The other projects lost their mark: the list reads them again.
    projects.open(Statements::allProjects);
}

QString createNewProject(TFdata& data, const QString& wanted, const ProjectFields& fields, bool copyPrizes,
                         bool copyLists)
{
    auto taken = [&data](const QString& id) {
        return data.scalar(QStringLiteral("select count(*) from cj_item where lt_file=?"), {id}).toInt() > 0;
    };
    QString id = wanted;
    for (int attempt = 1;; ++attempt) {
        if (taken(id)) {
            id = nextProjectId(data);
            if (taken(id))
                throw DbError(QStringLiteral("No free project id after %1").arg(id));
        }
        try {
            createProject(data, id, fields, copyPrizes, copyLists);
            return id;
        } catch (const DbError&) {
            // Another station created a project under this id between the look and the write.
            if (attempt >= 20 || !taken(id))
                throw;
        }
    }
}

void deleteProject(TFdata& data, const QString& id)
{
    Transaction transaction(data);
    // The deletion ends the project's chain in the log; a later project under this id begins
    // one of its own.
    if (!AuditLog::chainOf(data.transactions().database(), id).isEmpty()) {
        AuditLog::Entry entry;
        entry.kind = AuditLog::Kind::Deletion;
        entry.project = id;
        AuditLog::append(data, entry);
    }
    data.exec(Statements::deleteAuditChain, {id});
    for (const QString* sql : {&Statements::deletePrizes, &Statements::deleteWinners, &Statements::deletePersons,
                               &Statements::deleteGroups, &Statements::deleteVerifyMode, &Statements::deleteCheckins,
                               &Statements::deleteCheckinPrizes, &Statements::deleteCheckinProject,
                               &Statements::deleteProject})
        data.exec(*sql, {id});
    transaction.commit();
}

QString confirmationCode()
{
    SystemRandomSource random;
    QString code;
    for (int i = 0; i < 4; ++i)
        code += QChar(QLatin1Char('0').unicode() + random.index(9));
    return code;
}

} // namespace ProjectStore
