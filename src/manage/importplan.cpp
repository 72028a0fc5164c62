/*
 * Turns the rows read from a file into participants. guess finds a header row and maps its columns
 * to fields. check walks the data rows under that mapping and sorts each one into accepted or
 * refused with a reason, and refusedRowsFile writes the refused rows back out as CSV. assignGroups
 * gives each accepted person a group code, and write inserts the persons in one transaction. The
 * functions keep no state of their own: the caller hands the Mapping and the Check from step to
 * step, and assignGroups must run before write for team codes to be set.
 */
#include "manage/importplan.h"

#include "data/codepage.h"
#include "data/datamodule.h"
#include "data/schema.h"
#include "data/statement.h"
#include "data/statements.h"
#include "engine/auditlog.h"
#include "manage/numbercheck.h"
#include "manage/pastetext.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

#include <memory>
#include <vector>

namespace ImportPlan {

namespace {

// Reads the width of a cj_person column from the schema; gives 0 when the schema has no such
// column.
int columnLength(const char* field)
{
    const Schema::Column* c = Schema::column(QStringLiteral("cj_person"), QLatin1String(field));
    return c ? c->size : 0;
}

QString cellOf(const QStringList& row, int column)
{
    // A column of -1 (not mapped) or a row shorter than the column both give an empty cell instead
    // of an out-of-range access.
    return column >= 0 && column < row.size() ? row.at(column) : QString();
}

bool isBlank(const QStringList& row)
{
    // A row whose cells all trim to nothing counts as blank, and so does a row with no cells at
    // all.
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
        {Number,
         {QStringLiteral("號碼"), QStringLiteral("号码"), QStringLiteral("編號"), QStringLiteral("编号"),
          QStringLiteral("工號"), QStringLiteral("工号"), QStringLiteral("員工編號"), QStringLiteral("员工编号"),
          QStringLiteral("抽獎號碼"), QStringLiteral("抽奖号码"), QStringLiteral("number"), QStringLiteral("no"),
          QStringLiteral("no."), QStringLiteral("id")}},
        {Verify,
         {QStringLiteral("檢驗號"), QStringLiteral("检验号"), QStringLiteral("姓名"), QStringLiteral("名字"),
          QStringLiteral("名稱"), QStringLiteral("名称"), QStringLiteral("name"), QStringLiteral("verify")}},
        {Telephone,
         {QStringLiteral("電話"), QStringLiteral("电话"), QStringLiteral("手機"), QStringLiteral("手机"),
          QStringLiteral("電話號碼"), QStringLiteral("电话号码"), QStringLiteral("tel"), QStringLiteral("telephone"),
          QStringLiteral("phone"), QStringLiteral("mobile")}},
        {PhotoName,
         {QStringLiteral("圖片名稱"), QStringLiteral("图片名称"), QStringLiteral("圖片"), QStringLiteral("图片"),
          QStringLiteral("照片"), QStringLiteral("相片"), QStringLiteral("photo"), QStringLiteral("picture")}},
    };
    // Matching ignores case and surrounding space, so " No. " maps to Number. The fields are
    // searched in order, so the first list holding the text wins.
    const QString key = PasteText::trimmed(cell).toLower();
    for (const auto& [field, list] : names)
        if (list.contains(key))
            return field;
    return FieldCount;
}

Mapping guess(const ImportFile::Rows& rows)
{
    Mapping mapping;
    // Only the first kHeaderSearchRows rows are tried; a header further down is not found, and the
    // default mapping is returned.
    const qsizetype last = std::min<qsizetype>(rows.size(), kHeaderSearchRows);
    for (qsizetype r = 0; r < last; ++r) {
        Mapping named;
        named.column.fill(-1);
        bool any = false;
        const QStringList& head = rows.at(r);
        for (int c = 0; c < head.size(); ++c) {
            const Field field = fieldOfHeader(head.at(c));
            // When two cells name the same field, the leftmost one keeps it: "name" in column 2
            // and "姓名" in column 5 give Verify column 2.
            if (field != FieldCount && named.column[field] < 0) {
                named.column[field] = c;
                any = true;
            }
        }
        // A row naming no field is taken as a title or an empty row, and the search moves on.
        if (!any)
            continue;
        named.headerRow = static_cast<int>(r);
        named.firstRow = static_cast<int>(r) + 1;
        // A header without a number column: the numbers are still the first column.
        if (named.column[Number] < 0)
            named.column[Number] = 0;
        return named;
    }
    // No header found: the default Mapping takes numbers from column 0, starting at row 0, with no
    // other field.
    return mapping;
}

int headerAbove(const ImportFile::Rows& rows, int firstRow)
{
    // Starts just above firstRow, clamped to the row count, and walks upwards; a firstRow of 0
    // gives -1 at once.
    for (int r = std::min<int>(firstRow, static_cast<int>(rows.size())) - 1; r >= 0; --r)
        if (!isBlank(rows.at(r)))
            return r;
    return -1;
}

bool isScientific(const QString& number)
{
    // Accepts one leading digit, an optional fraction and a positive exponent, as in "1.38E+10" or
    // "5e+3". "12E+3" and "1.5E-3" do not match.
    static const QRegularExpression shape(QStringLiteral("^[0-9](\\.[0-9]+)?[eE]\\+[0-9]+$"));
    return shape.match(number).hasMatch();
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
    // Group names are cut to the schema's ct_team width, or to 20 characters when the schema has
    // no such column.
    const int groupLength = Schema::column(QStringLiteral("cj_psnteam"), QLatin1String("ct_team"))
                                ? Schema::column(QStringLiteral("cj_psnteam"), QLatin1String("ct_team"))->size
                                : 20;
    // Each refusal bumps its own counter and lists the row with its reason; only the first refused
    // row fills firstProblem and firstProblemRow.
    const auto refuse = [&result](int& counter, int row, const QString& what, Reason reason) {
        ++counter;
        result.refusedRows.append({row, reason});
        if (result.firstProblemRow < 0) {
            result.firstProblemRow = row;
            result.firstProblem = what;
        }
    };

    // The header's words: a row repeating them (a header printed again on every page, or the
    // header itself when the data are said to start above it) is not a participant.
    QStringList header;
    if (mapping.headerRow >= 0 && mapping.headerRow < rows.size())
        for (const QString& cell : rows.at(mapping.headerRow))
            header << PasteText::trimmed(cell);
    // Trailing empty header cells are dropped, so a data row as wide as the filled part of the
    // header can still be compared with it.
    while (!header.isEmpty() && header.constLast().isEmpty())
        header.removeLast();
    const auto repeatsHeader = [&](const QStringList& row, const QString& number) {
        // A number cell that is itself a header word, such as "號碼" or "id", marks the row as a
        // repeat whatever its other cells hold.
        if (fieldOfHeader(number) != FieldCount)
            return true;
        if (header.isEmpty() || row.size() < header.size())
            return false;
        // Otherwise every cell must equal the header's trimmed cell; cells past the header's end
        // compare with an empty text, so they must be empty.
        for (qsizetype c = 0; c < row.size(); ++c)
            if (PasteText::trimmed(row.at(c)) != header.value(c))
                return false;
        return true;
    };

    // A negative firstRow is treated as 0.
    for (qsizetype r = std::max(0, mapping.firstRow); r < rows.size(); ++r) {
        const QStringList& row = rows.at(r);
        // The header row is skipped even when firstRow lies above it.
        if (isBlank(row) || r == mapping.headerRow)
            continue;
        const int at = static_cast<int>(r);
        Person person;
        person.number = PasteText::trimmed(cellOf(row, mapping.column[Number]));
        if (repeatsHeader(row, person.number)) {
            ++result.headerRepeats;
            result.headerRepeatRows.append(at);
            continue;
        }
        // Joined after the repeat test, which saw only the first cell: "張偉" and "0123" become "張偉
        // 0123", and an empty first cell takes the second one alone.
        if (mapping.numberSecond >= 0) {
            const QString second = PasteText::trimmed(cellOf(row, mapping.numberSecond));
            if (!second.isEmpty())
                person.number = person.number.isEmpty() ? second : person.number + QLatin1Char(' ') + second;
        }
        person.groupName = PasteText::trimmed(cellOf(row, mapping.groupColumn)).left(groupLength);
        // Counted after blank rows and header repeats are left out but before any refusal, so each
        // counted row ends up exactly once among the accepted or the refused.
        ++result.rows;
        person.verify = PasteText::trimmed(cellOf(row, mapping.column[Verify])).left(verifyLength);
        person.telephone = PasteText::trimmed(cellOf(row, mapping.column[Telephone])).left(telLength);
        person.photoName = PasteText::trimmed(cellOf(row, mapping.column[PhotoName])).left(photoLength);
        // The checks run in a fixed order and the first failure decides the reason: empty, too
        // long, control character, in the project, then earlier in the file.
        if (person.number.isEmpty()) {
            // Without a number, the row's other cells tell the operator which one it is.
            QStringList cells;
            for (const QString& cell : row)
                if (!PasteText::trimmed(cell).isEmpty())
                    cells << PasteText::trimmed(cell);
            refuse(result.emptyNumbers, at, cells.join(QLatin1Char(',')), Reason::EmptyNumber);
            continue;
        }
        if (person.number.size() > NumberCheck::MaxLength) {
            refuse(result.tooLong, at, person.number, Reason::TooLong);
            continue;
        }
        // Any character below 0x20 (tab, line break, NUL) or DEL refuses the number.
        if (std::any_of(person.number.cbegin(), person.number.cend(),
                        [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; })) {
            refuse(result.controlCharacters, at, person.number, Reason::ControlCharacter);
            continue;
        }
        const QByteArray key = NumberCheck::key(person.number, codePage);
        // Project duplicates are tested first, and a refused key never enters seen, so every row
        // whose number the project already has is reported against the project.
        if (project.contains(key)) {
            refuse(result.duplicatesInProject, at, person.number, Reason::DuplicateInProject);
            continue;
        }
        if (seen.contains(key)) {
            refuse(result.duplicatesInFile, at, person.number, Reason::DuplicateInFile);
            continue;
        }
        // Only accepted keys enter seen: the first row with a number is kept, and later rows with
        // the same key are refused as duplicates in the file.
        seen.insert(key);
        // The post-increment stores only the first scientific number; such numbers are still
        // accepted.
        if (isScientific(person.number) && result.scientific++ == 0)
            result.firstScientific = person.number;
        result.accepted.append(person);
    }
    return result;
}

QByteArray refusedRowsFile(const ImportFile::Rows& rows, const Mapping& mapping, const Check& check,
                           const QString& reasonHeader, const std::function<QString(Reason)>& reasonText)
{
    // The width is the widest of the header and the refused rows, so every line has the same
    // number of cells before the reason; shorter rows are padded with empty cells.
    int width = 0;
    if (mapping.headerRow >= 0 && mapping.headerRow < rows.size())
        width = static_cast<int>(rows.at(mapping.headerRow).size());
    for (const RefusedRow& r : check.refusedRows)
        width = std::max(width, static_cast<int>(rows.value(r.row).size()));
    // A cell is quoted only when it holds a comma, a quote or a line break, and inner quotes are
    // doubled: a"b becomes "a""b".
    const auto quoted = [](const QString& cell) {
        if (!cell.contains(QLatin1Char(',')) && !cell.contains(QLatin1Char('"')) && !cell.contains(QLatin1Char('\n')) &&
            !cell.contains(QLatin1Char('\r')))
            return cell;
        return QLatin1Char('"') + QString(cell).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    };
    const auto line = [&](const QStringList& cells, const QString& last) {
        QStringList out;
        for (int c = 0; c < width; ++c)
            out << quoted(cells.value(c));
        out << quoted(last);
        return out.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    };
    QString text;
    if (mapping.headerRow >= 0 && mapping.headerRow < rows.size())
        text += line(rows.at(mapping.headerRow), reasonHeader);
    for (const RefusedRow& r : check.refusedRows)
        text += line(rows.value(r.row), reasonText(r.reason));
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

bool assignGroups(QList<Person>& persons, const QList<Group>& existing, const QString& chosen, QList<Group>* created)
{
    // created is cleared first, so it holds only the groups of this call; the caller must pass a
    // non-null list.
    created->clear();
    QHash<QString, QString> codes;
    int highest = 0;
    for (const Group& g : existing) {
        // Existing groups are looked up by name. highest is the largest code read as a number, and
        // a code that does not parse counts as 0.
        codes.insert(g.second, g.first);
        highest = std::max(highest, g.first.toInt());
    }
    int count = static_cast<int>(existing.size());
    for (const Person& p : persons) {
        if (p.groupName.isEmpty() || codes.contains(p.groupName))
            continue;
        // Fails when either the group count or the next code would go past kMaxGroups. For
        // example, 98 groups with a highest code of "99" fail on the code, although the count
        // would allow one more. created is emptied so no partial list is returned.
        if (++count > kMaxGroups || highest + 1 > kMaxGroups) {
            created->clear();
            return false;
        }
        // Codes are padded to two digits: a highest of 7 gives "08".
        const QString code = QString::number(++highest).rightJustified(2, QLatin1Char('0'));
        codes.insert(p.groupName, code);
        created->append({code, p.groupName});
    }
    // Teams are set only once every new group fits, so a failure leaves the persons untouched.
    for (Person& p : persons)
        p.team = p.groupName.isEmpty() ? chosen : codes.value(p.groupName);
    return true;
}

void write(TFdata& data, const QString& project, const QString& group, const QString& photoPath,
           const QList<Person>& persons, int projectTotal, const std::function<void(int)>& progress,
           const QList<Group>& newGroups)
{
    // Many rows to one statement: a long list spends its time in the database, not in
    // running a statement per person.
    constexpr qsizetype kRowsPerStatement = 100;
    const QString head = QStringLiteral("insert into cj_person (pn_file, pn_team, pn_num, pn_verify, pn_tel, pn_lock, "
                                        "pn_photoname, pn_photopath) values ");
    // Seven placeholders per person, matching the column list; pn_lock is written as an empty
    // text.
    const QString one = QStringLiteral("(?, ?, ?, ?, ?, '', ?, ?)");
    const auto statementFor = [&](qsizetype rows) {
        QStringList values;
        for (qsizetype i = 0; i < rows; ++i)
            values << one;
        return head + values.join(QLatin1Char(','));
    };
    // Built from an empty literal, so it is empty but, unlike QString(), not null.
    const QString empty = QString(QLatin1String(""));

    // The Transaction is opened before the first insert and committed only after the count and the
    // log entry are written.
    Transaction transaction(data);
    for (const Group& g : newGroups)
        data.exec(QStringLiteral("insert into cj_psnteam(ct_file, ct_team, ct_index) values(?, ?, ?)"),
                  {project, g.second, g.first});
    // The statement for a full batch of 100 rows is built once and reused; only a shorter last
    // batch gets its own statement.
    std::unique_ptr<Statement> full;
    QVariantList binds;
    for (qsizetype start = 0; start < persons.size(); start += kRowsPerStatement) {
        // With 250 persons the batches are 100, 100 and 50, and the last one gets a statement of
        // 50 row groups.
        const qsizetype rows = std::min(kRowsPerStatement, persons.size() - start);
        std::unique_ptr<Statement> tail;
        Statement* statement = nullptr;
        if (rows == kRowsPerStatement) {
            if (!full)
                full = std::make_unique<Statement>(data.database(), statementFor(rows), Statement::Rows::ForwardOnly);
            statement = full.get();
        } else {
            tail = std::make_unique<Statement>(data.database(), statementFor(rows), Statement::Rows::ForwardOnly);
            statement = tail.get();
        }
        binds.clear();
        for (qsizetype i = start; i < start + rows; ++i) {
            const Person& p = persons.at(i);
            // Binds must follow the column order. A person without a team goes to `group`, and the
            // photo path is bound only when the person names a photo.
            binds << project << (p.team.isEmpty() ? group : p.team) << p.number << p.verify << p.telephone << p.photoName
                  << (p.photoName.isEmpty() ? empty : photoPath);
        }
        statement->run(binds);
        // Reports after every 20th batch, that is every 2000 persons: the batch starting at 1900
        // reports 2000.
        if (progress && (start / kRowsPerStatement) % 20 == 19)
            progress(static_cast<int>(start + rows));
    }
    // The stored count is projectTotal exactly as the caller passes it; nothing here computes it.
    data.exec(Statements::setPersonCount, {projectTotal, project});
    // Once the project has been drawn the import is logged, as a save of the list is.
    AuditLog::appendChangeIfDrawn(data, AuditLog::Kind::ListChange);
    transaction.commit();
    // The final report comes after the commit and carries the full count.
    if (progress)
        progress(static_cast<int>(persons.size()));
}

QString reasonText(const TFdata& data, Reason reason)
{
    switch (reason) {
    case Reason::EmptyNumber:
        return data.CatalogueText(QStringLiteral("0443"));
    case Reason::TooLong:
        return data.CatalogueFormat(QStringLiteral("0444"), {NumberCheck::MaxLength});
    case Reason::ControlCharacter:
        return data.CatalogueText(QStringLiteral("0442"));
    case Reason::OutsideCodePage:
        return data.CatalogueText(QStringLiteral("0445"));
    case Reason::DuplicateInFile:
        return data.CatalogueText(QStringLiteral("0446"));
    case Reason::DuplicateInProject:
        return data.CatalogueText(QStringLiteral("0447"));
    }
    return {};
}

} // namespace ImportPlan
