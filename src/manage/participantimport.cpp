// Import of a participant file (CSV, text, Excel) into a group of the list.
#include "manage/importdialog.h"
#include "manage/importsource.h"
#include "manage/participantlistsinternal.h"

using namespace MdmanaInternal;

namespace {

const QString kListFilter =
    QStringLiteral("List files (*.csv *.txt *.xlsx *.xls);;CSV (*.csv *.txt);;Excel (*.xlsx *.xls);;All files (*)");

} // namespace

void TFmdmana::btnimportClick()
{
    if (!persons().isOpen() || !groups().isOpen() || groups().isEmpty())
        return;
    m_ui->cgpsn->postEditor();
    const QString file = m_prompter.openFile(m_ui->btnimport->text().remove(QLatin1Char('&')), kListFilter);
    if (file.isEmpty())
        return;
    importFile(file);
}

void TFmdmana::importFile(const QString& file)
{
    ImportSource source;
    if (!TFmdimport::load(this, m_data, m_prompter, source, file))
        return;
    // The import writes at once. Changes made in the list before are saved first, so the checks
    // see them and reloading the list afterwards loses none of them.
    Dataset& set = persons();
    set.post();
    if (set.hasPendingChanges()) {
        if (m_prompter.message(Kind::Question, kCaptionConfirm, QStringLiteral("0205")) != Answer::Yes)
            return;
        if (!Save())
            return;
    }

    QStringList numbers;
    QSqlQuery query =
        m_data.exec(QStringLiteral("select pn_num from cj_person where pn_file=?"), {m_data.currentProject});
    while (query.next())
        numbers.append(query.value(0).toString());
    QList<TFmdimport::Group> groupList;
    for (int i = 0; i < groups().recordCount(); ++i)
        groupList.append({groups().valueAt(i, kGroupCode).toString(), groups().valueAt(i, kGroupName).toString()});
    const QString photoPath = m_data.RelativePath(QLatin1Char('2'), Paths::withTrailingSlash(defaultPhotoFolder()));

    TFmdimport preview(m_data, m_prompter, std::move(source), numbers, groupList, selectedGroupCode(), photoPath, this);
    if (preview.exec() != QDialog::Accepted)
        return;
    m_saved = true;

    // Show what the database holds now, in the group the persons went to.
    clearSorting();
    if (preview.createdGroups() > 0)
        groups().open(Statements::groups, {m_data.currentProject});
    set.open(Statements::persons, {m_data.currentProject});
    Dataset& item = *m_data.qy_cj_item;
    if (item.isOpen())
        item.open(Statements::project, {m_data.currentProject});
    if (groups().locate(kGroupCode, preview.targetGroup()))
        selectGroupRow(groups().position());
    else
        applyPersonFilter();
    // The first person imported is the one in focus.
    if (!preview.lastCheck().accepted.isEmpty() && set.locate(kNum, preview.lastCheck().accepted.constFirst().number))
        focusNumberColumn();
    else
        set.first();
    m_prompter.message(Kind::Information, kCaptionTip, QStringLiteral("0206"), {preview.written()});
}
