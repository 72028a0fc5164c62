#include "manage/importplan.h"

#include "data/codepage.h"
#include "data/datamodule.h"
#include "data/schema.h"
#include "data/statement.h"
#include "data/statements.h"
#include "manage/numbercheck.h"
#include "manage/pastetext.h"

#include <QSet>

namespace ImportPlan {

namespace {

int columnLength(const char* field)
{
    const Schema::Column* c = Schema::column(QStringLiteral("cj_person"), QLatin1String(field));
    return c ? c->size : 0;
}

bool isAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

bool fitsCodePage(const QString& text, int codePage)
{
    return isAscii(text) || CodePage::decode(CodePage::encode(text, codePage), codePage) == text;
}

QString cellOf(const QStringList& row, int column)
{
    return column >= 0 && column < row.size() ? row.at(column) : QString();
}

bool isBlank(const QStringList& row)
{
    for (const QString& cell : row)
        if (!PasteText::trimmed(cell).isEmpty())
            return false;
    return true;
}

} // namespace

Field fieldOfHeader(const QString& cell)
{
    // The headers our own exports write first, then what spreadsheets from HR tend to say.
    static const QList<QPair<Field, QStringList>> names = {
        {Number, {QStringLiteral("號碼"), QStringLiteral("号码"), QStringLiteral("編號"), QStringLiteral("编号"),
                  QStringLiteral("工號"), QStringLiteral("工号"), QStringLiteral("員工編號"), QStringLiteral("员工编号"),
                  QStringLiteral("抽獎號碼"), QStringLiteral("抽奖号码"), QStringLiteral("number"), QStringLiteral("no"),
                  QStringLiteral("no."), QStringLiteral("id")}},
        {Verify, {QStringLiteral("檢驗號"), QStringLiteral("检验号"), QStringLiteral("姓名"), QStringLiteral("名字"),
                  QStringLiteral("名稱"), QStringLiteral("名称"), QStringLiteral("name"), QStringLiteral("verify")}},
        {Telephone, {QStringLiteral("電話"), QStringLiteral("电话"), QStringLiteral("手機"), QStringLiteral("手机"),
                     QStringLiteral("電話號碼"), QStringLiteral("电话号码"), QStringLiteral("tel"),
                     QStringLiteral("telephone"), QStringLiteral("phone"), QStringLiteral("mobile")}},
        {PhotoName, {QStringLiteral("圖片名稱"), QStringLiteral("图片名称"), QStringLiteral("圖片"), QStringLiteral("图片"),
                     QStringLiteral("照片"), QStringLiteral("相片"), QStringLiteral("photo"), QStringLiteral("picture")}},
    };
    const QString key = PasteText::trimmed(cell).toLower();
    for (const auto& [field, list] : names)
        if (list.contains(key))
            return field;
    return FieldCount;
}

Mapping guess(const ImportFile::Rows& rows)
{
    Mapping mapping;
    qsizetype first = 0;
    while (first < rows.size() && isBlank(rows.at(first)))
        ++first;
    if (first >= rows.size())
        return mapping;
    Mapping named;
    named.column.fill(-1);
    bool any = false;
    const QStringList& head = rows.at(first);
    for (int c = 0; c < head.size(); ++c) {
        const Field field = fieldOfHeader(head.at(c));
        if (field != FieldCount && named.column[field] < 0) {
            named.column[field] = c;
            any = true;
        }
    }
    if (!any)
        return mapping;
    named.header = true;
    // A header without a number column: the numbers are still the first column.
    if (named.column[Number] < 0)
        named.column[Number] = 0;
    return named;
}

Check check(const ImportFile::Rows& rows, const Mapping& mapping, const QStringList& projectNumbers, int codePage)
{
    Check result;
    QSet<QByteArray> project;
    project.reserve(projectNumbers.size());
    for (const QString& number : projectNumbers)
        project.insert(NumberCheck::key(PasteText::trimmed(number), codePage));
    QSet<QByteArray> seen;
    seen.reserve(rows.size());
    result.accepted.reserve(rows.size());

    const int verifyLength = columnLength("pn_verify");
    const int telLength = columnLength("pn_tel");
    const int photoLength = columnLength("pn_photoname");
    const auto refuse = [&result](int& counter, int row, const QString& what) {
        ++counter;
        if (result.firstProblemRow < 0) {
            result.firstProblemRow = row;
            result.firstProblem = what;
        }
    };

    qsizetype start = 0;
    if (mapping.header) {
        while (start < rows.size() && isBlank(rows.at(start)))
            ++start;
        ++start;
    }
    for (qsizetype r = start; r < rows.size(); ++r) {
        const QStringList& row = rows.at(r);
        if (isBlank(row))
            continue;
        ++result.rows;
        const int at = static_cast<int>(r);
        Person person;
        person.number = PasteText::trimmed(cellOf(row, mapping.column[Number]));
        person.verify = PasteText::trimmed(cellOf(row, mapping.column[Verify])).left(verifyLength);
        person.telephone = PasteText::trimmed(cellOf(row, mapping.column[Telephone])).left(telLength);
        person.photoName = PasteText::trimmed(cellOf(row, mapping.column[PhotoName])).left(photoLength);
        if (person.number.isEmpty()) {
            refuse(result.emptyNumbers, at, QString());
            continue;
        }
        if (person.number.size() > NumberCheck::MaxLength) {
            refuse(result.tooLong, at, person.number);
            continue;
        }
        if (!fitsCodePage(person.number, codePage) || !fitsCodePage(person.verify, codePage) ||
            !fitsCodePage(person.telephone, codePage) || !fitsCodePage(person.photoName, codePage)) {
            refuse(result.outsideCodePage, at, person.number);
            continue;
        }
        const QByteArray key = NumberCheck::key(person.number, codePage);
        if (project.contains(key)) {
            refuse(result.duplicatesInProject, at, person.number);
            continue;
        }
        if (seen.contains(key)) {
            refuse(result.duplicatesInFile, at, person.number);
            continue;
        }
        seen.insert(key);
        result.accepted.append(person);
    }
    return result;
}

void write(TFdata& data, const QString& project, const QString& group, const QString& photoPath,
           const QList<Person>& persons, int projectTotal, const std::function<void(int)>& progress)
{
    Transaction transaction(data);
    Statement insert(data.database(),
                     QStringLiteral("insert into cj_person (pn_file, pn_team, pn_num, pn_verify, pn_tel, pn_lock, "
                                    "pn_photoname, pn_photopath) values (?, ?, ?, ?, ?, '', ?, ?)"),
                     Statement::Rows::ForwardOnly);
    const QString empty = QString(QLatin1String(""));
    for (qsizetype i = 0; i < persons.size(); ++i) {
        const Person& p = persons.at(i);
        insert.run({project, group, p.number, p.verify, p.telephone, p.photoName,
                    p.photoName.isEmpty() ? empty : photoPath});
        if (progress && (i + 1) % 2000 == 0)
            progress(static_cast<int>(i + 1));
    }
    data.exec(Statements::setPersonCount, {projectTotal, project});
    transaction.commit();
    if (progress)
        progress(static_cast<int>(persons.size()));
}

} // namespace ImportPlan
