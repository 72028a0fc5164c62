/*
 * Previews a participant file and imports the rows that pass its checks. Reading the file, whether
 * at first or after a change of sheet, encoding or separator, goes through ImportSource, and on a
 * worker thread with a progress window when the file is 2 MiB or larger. fillControls rebuilds
 * every choice box from the rows and the guessed mapping. Every later change of a control calls
 * refresh, which turns the controls into a Mapping, runs ImportPlan::check into m_check, and
 * redraws the preview grid and summary. The OK button re-checks, assigns groups and writes the
 * accepted persons, and m_filling keeps signals raised while boxes are refilled from starting
 * nested refreshes.
 */
#include "manage/importdialog.h"
#include "ui_importdialog.h"

#include "data/datamodule.h"
#include "data/dberror.h"
#include "i18n/formtexts.h"
#include "i18n/windowregistry.h"
#include "manage/importwrite.h"
#include "manage/numbercheck.h"
#include "prompt/prompter.h"
#include "ui/guardedslot.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QHash>
#include <QHeaderView>
#include <QProgressDialog>
#include <QSaveFile>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>

// The registry factory gives no window when there is no data instance or prompter; otherwise it
// opens the dialog with an empty source and no project numbers, groups, selected group or photo
// path.
BELMOR_REGISTER_WINDOW(Fmdimport, []() -> QWidget* {
    TFdata* data = TFdata::instance();
    if (!data || !data->prompter())
        return nullptr;
    return new TFmdimport(*data, *data->prompter(), ImportSource(), {}, {}, {}, {});
})

namespace {

const QString kCaptionTip = QStringLiteral("010");
const QString kCaptionConfirm = QStringLiteral("011");

// Spreadsheet column names: A ... Z, AA ...
QString columnName(int column)
{
    QString name;
    // Bijective base 26: column 0 gives c=1 and "A"; column 27 gives c=28, so (27 % 26)=1 prepends
    // "B", then c=27/26=1 prepends "A", making "AB".
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(QLatin1Char('A').unicode() + (c - 1) % 26));
    return name;
}

// Files below this size are read at once; larger ones off the window's thread with progress.
constexpr qint64 kReadAtOnceBytes = 2 * 1024 * 1024;

// Paired by index with ImportCsv::kSeparators in the constructor, so both lists must keep the same
// order and length.
const char* const kSeparatorCodes[] = {"0450", "0451", "0452"};

} // namespace

bool TFmdimport::readWithProgress(QWidget* parent, const QString& caption,
                                  const std::function<bool(const ImportFile::Progress&)>& read)
{
    // Shared between the worker, which stores progress and reads the cancel flag, and the window's
    // thread, whose timer and cancel button use them.
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
    std::atomic<bool> cancel{false};
    bool ok = false;
    QEventLoop loop;
    // Every capture is a local of this frame, so the worker must have ended before the function
    // returns; `ok` is written only by the worker and read only after wait().
    std::unique_ptr<QThread> thread(QThread::create([&] {
        ok = read([&](qint64 d, qint64 t) {
            done = d;
            total = t;
            return !cancel.load();
        });
    }));
    // Connected before start(), so the loop cannot miss the finished signal and hang.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    // Range 0..1000 gives tenths of a percent. The cancel text is set only when a data instance
    // exists.
    QProgressDialog progress(caption, QString(), 0, 1000, parent);
    if (TFdata* data = TFdata::instance())
        progress.setCancelButtonText(data->CatalogueText(QStringLiteral("0453")));
    progress.setWindowModality(Qt::WindowModal);
    // With automatic reset and close off, the window stays as it is until it is destroyed with
    // this frame; the timer also never reports more than 999.
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    // A read that ends within 300 ms never shows the window.
    progress.setMinimumDuration(300);
    // Cancelling only raises the flag: the read learns of it the next time it reports progress and
    // the callback returns false, and the loop keeps running until the thread ends.
    QObject::connect(&progress, &QProgressDialog::canceled, &loop, [&cancel] { cancel = true; });
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &progress, [&] {
        const qint64 t = total.load();
        // Example: done 500 of total 2000 gives 500*1000/2000 = 250. A total of 0 (nothing
        // reported yet) shows 0 rather than dividing by zero.
        progress.setValue(t > 0 ? static_cast<int>(std::min<qint64>(999, done.load() * 1000 / t)) : 0);
    });
    tick.start(100);
    thread->start();
    // Runs until the worker's finished signal. wait() then makes sure the thread has fully stopped
    // before the locals it uses are destroyed.
    loop.exec();
    thread->wait();
    return ok;
}

bool TFmdimport::load(QWidget* parent, TFdata& data, Prompter& prompter, ImportSource& source, const QString& file)
{
    // Set before loading so that refusal messages from the source are formatted from the
    // catalogue.
    source.setTexts([&data](const QString& code, const QVariantList& args) { return data.CatalogueFormat(code, args); });
    QString error;
    bool ok = false;
    // A file QFileInfo cannot size reports 0 and is read at once, so the source itself reports the
    // failure.
    if (QFileInfo(file).size() < kReadAtOnceBytes)
        ok = source.load(file, &error);
    else
        ok = readWithProgress(parent, data.CatalogueFormat(QStringLiteral("0448"), {file}),
                              [&](const ImportFile::Progress& progress) { return source.load(file, &error, progress); });
    // A cancel is not an error to warn about; any other refusal shows the text the source put in
    // `error`.
    if (!ok && source.refusal().code != ImportFile::kCancelled)
        prompter.plainMessage(Prompter::BoxKind::Warning, data.CatalogueText(kCaptionTip), error);
    return ok;
}

TFmdimport::TFmdimport(TFdata& data, Prompter& prompter, ImportSource source, const QStringList& projectNumbers,
                       const QList<Group>& groups, const QString& selectedGroup, const QString& photoPath,
                       QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TFmdimport>()), m_data(data), m_prompter(prompter),
      m_source(std::move(source)), m_projectNumbers(projectNumbers), m_photoPath(photoPath), m_groups(groups)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Fmdimport"));
    FormTexts::localise(this, QStringLiteral("Fmdimport"));

    m_filling = true;
    for (const Group& group : groups)
        m_ui->cbcbteam->addItem(group.second, group.first);
    // Selects the group whose code is `selectedGroup`; when none matches, findData gives -1 and
    // the first group is chosen.
    m_ui->cbcbteam->setCurrentIndex(std::max(0, m_ui->cbcbteam->findData(selectedGroup)));
    // Each item holds the enum as an int, which fillControls matches with findData to show the
    // source's encoding.
    m_ui->cbcbencoding->addItem(QStringLiteral("UTF-8"), static_cast<int>(ImportCsv::Encoding::Utf8));
    m_ui->cbcbencoding->addItem(QStringLiteral("Big5"), static_cast<int>(ImportCsv::Encoding::Big5));
    m_ui->cbcbencoding->addItem(QStringLiteral("GBK"), static_cast<int>(ImportCsv::Encoding::Gbk));
    m_ui->cbcbencoding->addItem(QStringLiteral("UTF-16"), static_cast<int>(ImportCsv::Encoding::Utf16));
    for (int i = 0; i < ImportCsv::kSeparators.size(); ++i)
        m_ui->cbcbseparator->addItem(m_data.CatalogueText(QString::fromLatin1(kSeparatorCodes[i])),
                                     QVariant::fromValue(ImportCsv::kSeparators.at(i)));
    // Given again to the moved-in source, so texts made on a reread come from the catalogue too.
    m_source.setTexts([&data](const QString& code, const QVariantList& args) {
        return data.CatalogueFormat(code, args);
    });
    // Must follow the field order used by fieldBox. Each field box keeps its label text without
    // the full-width or ASCII colon as "fieldName", which showPreview puts under the column
    // letter.
    const QLabel* names[] = {m_ui->lblnum, m_ui->lblverify, m_ui->lbltel, m_ui->lblphoto};
    for (int f = 0; f < ImportPlan::FieldCount; ++f)
        fieldBox(f)->setProperty("fieldName", names[f]->text().remove(QChar(0xFF1A)).remove(QLatin1Char(':')));
    m_filling = false;
    // Called after m_filling is cleared, because fillControls sets and clears it itself and ends
    // with a refresh that needs it false.
    fillControls();

    m_ui->cgdtvpreview->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    m_ui->cgdtvpreview->horizontalHeader()->setStretchLastSection(true);
    m_ui->cgdtvpreview->horizontalHeader()->setMinimumSectionSize(90);
    m_ui->pbimport->setValue(0);

    // A new encoding, separator or sheet means reading the file again, after which fillControls
    // guesses the mapping afresh.
    connect(m_ui->cbcbencoding, &QComboBox::currentIndexChanged, this, [this] {
        if (m_filling)
            return;
        const auto encoding = static_cast<ImportCsv::Encoding>(m_ui->cbcbencoding->currentData().toInt());
        reread([this, encoding](QString* error, const ImportFile::Progress& progress) {
            return m_source.setEncoding(encoding, error, progress);
        });
    });
    connect(m_ui->cbcbseparator, &QComboBox::currentIndexChanged, this, [this] {
        if (m_filling)
            return;
        const QChar separator = m_ui->cbcbseparator->currentData().value<QChar>();
        reread([this, separator](QString* error, const ImportFile::Progress& progress) {
            return m_source.setSeparator(separator, error, progress);
        });
    });
    connect(m_ui->cbcbsheet, &QComboBox::currentIndexChanged, this, [this](int sheet) {
        // Clearing the sheet box reports index -1; that is not a sheet to read.
        if (m_filling || sheet < 0)
            return;
        reread([this, sheet](QString* error, const ImportFile::Progress& progress) {
            return m_source.setSheet(sheet, error, progress);
        });
    });
    // These choices change only the mapping, so they recheck the rows already read without reading
    // again.
    connect(m_ui->ckbheader, &QCheckBox::toggled, this, [this] { refresh(); });
    connect(m_ui->spbstart, &QSpinBox::valueChanged, this, [this] { refresh(); });
    for (int f = 0; f < ImportPlan::FieldCount; ++f)
        connect(fieldBox(f), &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    for (QComboBox* box : {m_ui->cbcbnum2, m_ui->cbcbgroupcol})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    Guarded::connect(m_ui->btnok, &QPushButton::clicked, this, m_prompter, [this] { btnokClick(); });
    Guarded::connect(m_ui->btnrefused, &QPushButton::clicked, this, m_prompter, [this] { btnrefusedClick(); });
    connect(m_ui->btnno, &QPushButton::clicked, this, &QDialog::reject);
}

TFmdimport::~TFmdimport() = default;

// The field boxes, then the second number column and the group column.
QComboBox* TFmdimport::columnBox(int index) const
{
    // Loops that run to FieldCount + 2 use these two extra indices for the second number column
    // and the group column.
    if (index == ImportPlan::FieldCount)
        return m_ui->cbcbnum2;
    if (index == ImportPlan::FieldCount + 1)
        return m_ui->cbcbgroupcol;
    return fieldBox(index);
}

QComboBox* TFmdimport::fieldBox(int field) const
{
    // Any index other than the first three, including out-of-range ones, gives the photo box.
    switch (field) {
    case ImportPlan::Number:
        return m_ui->cbcbnum;
    case ImportPlan::Verify:
        return m_ui->cbcbverify;
    case ImportPlan::Telephone:
        return m_ui->cbcbtel;
    default:
        return m_ui->cbcbphoto;
    }
}

// Follows the same size rule and refusal handling as load, but reports against this dialog.
void TFmdimport::reread(const std::function<bool(QString*, const ImportFile::Progress&)>& read)
{
    QString error;
    bool ok = false;
    if (QFileInfo(m_source.file()).size() < kReadAtOnceBytes)
        ok = read(&error, {});
    else
        ok = readWithProgress(this, m_data.CatalogueFormat(QStringLiteral("0448"), {m_source.file()}),
                              [&](const ImportFile::Progress& progress) { return read(&error, progress); });
    // A refused choice leaves no rows: the preview shows why, and another choice may be made.
    if (!ok && m_source.refusal().code != ImportFile::kCancelled)
        m_prompter.plainMessage(Prompter::BoxKind::Warning, m_data.CatalogueText(kCaptionTip), error);
    // Runs whatever the outcome, so the controls always show what the source now holds, including
    // a refused read with no rows.
    fillControls();
}

// The choices and the guessed mapping for the rows as they are now read.
void TFmdimport::fillControls()
{
    // While set, the clear() and setCurrentIndex() calls below raise signals that return early; a
    // single refresh follows at the end.
    m_filling = true;
    m_ui->lblfile->setText(m_source.file());
    m_ui->cbcbencoding->setEnabled(m_source.isText());
    // Workbooks keep their box disabled but still show the source's encoding.
    m_ui->cbcbencoding->setCurrentIndex(m_ui->cbcbencoding->findData(static_cast<int>(m_source.encoding())));
    m_ui->cbcbseparator->setEnabled(m_source.isText());
    m_ui->cbcbseparator->setCurrentIndex(
        std::max(0, m_ui->cbcbseparator->findData(QVariant::fromValue(m_source.separator()))));
    m_ui->cbcbsheet->clear();
    for (int i = 0; i < m_source.sheets().size(); ++i)
        m_ui->cbcbsheet->addItem(m_data.CatalogueFormat(QStringLiteral("0449"), {i + 1, m_source.sheets().at(i)}));
    m_ui->cbcbsheet->setCurrentIndex(m_source.sheet());
    // The sheet choice is enabled only when a workbook has more than one sheet.
    m_ui->cbcbsheet->setEnabled(m_source.sheets().size() > 1);

    const ImportFile::Rows& rows = m_source.rows();
    // The widest row of the whole file, not only of the preview, decides how many columns can be
    // chosen.
    qsizetype columns = 0;
    for (const QStringList& row : rows)
        columns = std::max(columns, row.size());
    const ImportPlan::Mapping guessed = ImportPlan::guess(rows);
    for (int f = 0; f < ImportPlan::FieldCount + 2; ++f) {
        QComboBox* box = columnBox(f);
        box->clear();
        // Item 0 means "no column" with data -1; item i+1 holds column i. Labels are left empty
        // here because nameColumns writes them.
        box->addItem(m_data.CatalogueText(QStringLiteral("0200")), -1);
        for (int c = 0; c < columns; ++c)
            box->addItem(QString(), c);
        // A field box takes the guessed column, falling back to item 0 when it is not found. The
        // second number and group boxes always start unmapped.
        box->setCurrentIndex(f < ImportPlan::FieldCount ? std::max(0, box->findData(guessed.column[f])) : 0);
    }
    // The spin box counts from 1; its maximum stays at least 1 even when there are no rows.
    m_ui->spbstart->setMaximum(std::max(1, static_cast<int>(rows.size())));
    m_ui->spbstart->setValue(guessed.firstRow + 1);
    m_ui->ckbheader->setChecked(guessed.hasHeader());
    m_filling = false;
    refresh();
}

// The columns named by the header, when there is one.
void TFmdimport::nameColumns(const ImportPlan::Mapping& map)
{
    // value() gives an empty list for a header row of -1 or one out of range, so labels then carry
    // only the column letter.
    const QStringList header = map.hasHeader() ? m_source.rows().value(map.headerRow) : QStringList();
    for (int f = 0; f < ImportPlan::FieldCount + 2; ++f) {
        QComboBox* box = columnBox(f);
        for (int i = 1; i < box->count(); ++i) {
            const int c = box->itemData(i).toInt();
            // Example: column 2 with the header cell " Tel " becomes the catalogue text for "C"
            // followed by " Tel".
            QString label = m_data.CatalogueFormat(QStringLiteral("0201"), {columnName(c)});
            const QString name = header.value(c).trimmed();
            if (!name.isEmpty())
                label += QLatin1Char(' ') + name;
            box->setItemText(i, label);
        }
    }
}

ImportPlan::Mapping TFmdimport::mapping() const
{
    ImportPlan::Mapping m;
    for (int f = 0; f < ImportPlan::FieldCount; ++f)
        m.column[f] = fieldBox(f)->currentData().isValid() ? fieldBox(f)->currentData().toInt() : -1;
    m.numberSecond = m_ui->cbcbnum2->currentData().isValid() ? m_ui->cbcbnum2->currentData().toInt() : -1;
    m.groupColumn = m_ui->cbcbgroupcol->currentData().isValid() ? m_ui->cbcbgroupcol->currentData().toInt() : -1;
    // The spin box counts from 1, while the mapping counts rows from 0.
    m.firstRow = m_ui->spbstart->value() - 1;
    // The header row is searched above the first data row only when the box is checked; otherwise
    // there is none.
    m.headerRow = m_ui->ckbheader->isChecked() ? ImportPlan::headerAbove(m_source.rows(), m.firstRow) : -1;
    return m;
}

QString TFmdimport::targetGroup() const
{
    return m_ui->cbcbteam->currentData().toString();
}

void TFmdimport::refresh()
{
    if (m_filling)
        return;
    const ImportPlan::Mapping map = mapping();
    // m_check is the single result that the preview, the summary, the refused-rows file and the
    // import all read.
    m_check = ImportPlan::check(m_source.rows(), map, m_projectNumbers, m_data.codePage());
    // Relabelling is done with m_filling set, so any signal it raises returns early instead of
    // refreshing again.
    m_filling = true;
    nameColumns(map);
    m_filling = false;
    showPreview();
    showCheck();
}

void TFmdimport::showPreview()
{
    const ImportFile::Rows& rows = m_source.rows();
    const ImportPlan::Mapping map = mapping();
    QTableWidget* grid = m_ui->cgdtvpreview;
    // At most PreviewRows (20) rows are shown, whatever the file's size.
    const int shown = static_cast<int>(std::min<qsizetype>(rows.size(), PreviewRows));
    int columns = 0;
    for (int r = 0; r < shown; ++r)
        columns = std::max(columns, static_cast<int>(rows.at(r).size()));
    // The "no column" item is left out of the count, so the grid is at least as wide as the widest
    // row of the whole file.
    columns = std::max(columns, fieldBox(0)->count() - 1);
    grid->clear();
    grid->setRowCount(shown);
    grid->setColumnCount(columns);
    QStringList headers;
    for (int c = 0; c < columns; ++c) {
        QString header = columnName(c);
        for (int f = 0; f < ImportPlan::FieldCount; ++f)
            if (map.column[f] == c)
                header += QLatin1Char('\n') + fieldBox(f)->property("fieldName").toString();
        headers << header;
    }
    grid->setHorizontalHeaderLabels(headers);
    QHash<int, ImportPlan::Reason> refused;
    for (const ImportPlan::RefusedRow& r : m_check.refusedRows) {
        // Stops at the first refused row past the preview, which relies on refusedRows being in
        // row order.
        if (r.row >= shown)
            break;
        refused.insert(r.row, r.reason);
    }
    const QColor grey = palette().color(QPalette::Disabled, QPalette::Text);
    const QColor refusedBack(0xFF, 0xD6, 0xD6);
    for (int r = 0; r < shown; ++r) {
        const QStringList& row = rows.at(r);
        const auto reason = refused.constFind(r);
        // Rows not imported are greyed: the header bold, rows above the data plain; a refused
        // row is marked with its reason.
        for (int c = 0; c < row.size(); ++c) {
            auto* item = new QTableWidgetItem(row.at(c));
            if (r == map.headerRow) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
                item->setForeground(grey);
            } else if (r < map.firstRow || m_check.headerRepeatRows.contains(r)) {
                item->setForeground(grey);
            } else if (reason != refused.cend()) {
                item->setBackground(refusedBack);
                item->setToolTip(ImportPlan::reasonText(m_data, *reason));
            }
            grid->setItem(r, c, item);
        }
        if (reason != refused.cend()) {
            // The row number shown is 1-based, followed by a cross mark whose tooltip gives the
            // reason.
            auto* mark = new QTableWidgetItem(QString::number(r + 1) + QStringLiteral(" ✕"));
            mark->setToolTip(ImportPlan::reasonText(m_data, *reason));
            grid->setVerticalHeaderItem(r, mark);
        }
    }
}

void TFmdimport::showCheck()
{
    const ImportPlan::Check& c = m_check;
    // The main line is always shown; every other line is added only when its count is above zero
    // or a problem row exists. The problem row is shown counting from 1.
    m_ui->lblcheck->setText(
        m_data.CatalogueFormat(QStringLiteral("0202"),
                               {c.rows, static_cast<int>(c.accepted.size()), c.emptyNumbers, NumberCheck::MaxLength,
                                c.tooLong, c.outsideCodePage, c.duplicatesInFile, c.duplicatesInProject}) +
        (c.controlCharacters > 0
             ? QLatin1Char('\n') + m_data.CatalogueText(QStringLiteral("0442")) + QStringLiteral("：%1").arg(c.controlCharacters)
             : QString()) +
        (c.headerRepeats > 0 ? QLatin1Char('\n') + m_data.CatalogueFormat(QStringLiteral("0441"), {c.headerRepeats})
                             : QString()) +
        (c.firstProblemRow >= 0 ? QLatin1Char('\n') + m_data.CatalogueFormat(QStringLiteral("0207"),
                                                                             {c.firstProblemRow + 1, c.firstProblem})
                                : QString()) +
        (c.scientific > 0 ? QLatin1Char('\n') + m_data.CatalogueFormat(QStringLiteral("0440"),
                                                                       {c.scientific, c.firstScientific})
                          : QString()) +
        groupsText());
    // Refused rows can be saved only when there are some.
    m_ui->btnrefused->setEnabled(!c.refusedRows.isEmpty());
    m_ui->lblboard->setText(c.accepted.isEmpty() ? QString()
                                                 : m_data.CatalogueFormat(QStringLiteral("0456"),
                                                                          {c.accepted.constFirst().number}));
}

QString TFmdimport::groupsText() const
{
    // Without a mapped group column every person goes to the target group, so there is nothing to
    // report.
    if (mapping().groupColumn < 0)
        return {};
    // Works on a copy so the preview leaves m_check.accepted without group assignments.
    QList<ImportPlan::Person> persons = m_check.accepted;
    QList<ImportPlan::Group> created;
    if (!ImportPlan::assignGroups(persons, m_groups, targetGroup(), &created)) {
        // The count given is the number of distinct group names in the file, shown next to
        // kMaxGroups.
        QSet<QString> names;
        for (const ImportPlan::Person& p : persons)
            names.insert(p.groupName);
        return QLatin1Char('\n') + m_data.CatalogueFormat(QStringLiteral("0455"),
                                                          {static_cast<int>(names.size()), ImportPlan::kMaxGroups});
    }
    if (created.isEmpty())
        return {};
    QStringList names;
    for (const ImportPlan::Group& g : created)
        names << g.second;
    return QLatin1Char('\n') + m_data.CatalogueFormat(QStringLiteral("0454"),
                                                      {static_cast<int>(created.size()), names.join(QStringLiteral("、"))});
}

void TFmdimport::btnrefusedClick()
{
    if (m_check.refusedRows.isEmpty())
        return;
    const QString file = m_prompter.saveFile(m_ui->btnrefused->text().remove(QStringLiteral("…")),
                                             QStringLiteral("CSV (*.csv)"), QStringLiteral("csv"));
    if (file.isEmpty())
        return;
    // The file holds the source rows that were refused, each with its reason text.
    const QByteArray bytes = ImportPlan::refusedRowsFile(
        m_source.rows(), mapping(), m_check, m_data.CatalogueText(QStringLiteral("0457")),
        [this](ImportPlan::Reason reason) { return ImportPlan::reasonText(m_data, reason); });
    // QSaveFile replaces the target only on commit, so a write that fails partway leaves any
    // earlier file as it was.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        m_prompter.message(Prompter::BoxKind::Warning, kCaptionTip, QStringLiteral("0225"), {file});
        return;
    }
    m_prompter.message(Prompter::BoxKind::Information, kCaptionTip, QStringLiteral("0458"),
                       {static_cast<int>(m_check.refusedRows.size()), file});
}

void TFmdimport::btnokClick()
{
    // Rechecks so the import uses exactly what the controls show now.
    refresh();
    const int accepted = static_cast<int>(m_check.accepted.size());
    if (accepted == 0 || targetGroup().isEmpty()) {
        m_prompter.message(Prompter::BoxKind::Warning, kCaptionTip, QStringLiteral("0203"));
        return;
    }
    QList<ImportPlan::Group> created;
    // Assigns groups on m_check.accepted itself, not a copy, so the persons written carry their
    // groups.
    if (mapping().groupColumn >= 0 && !ImportPlan::assignGroups(m_check.accepted, m_groups, targetGroup(), &created)) {
        QSet<QString> names;
        for (const ImportPlan::Person& p : m_check.accepted)
            names.insert(p.groupName);
        m_prompter.message(Prompter::BoxKind::Warning, kCaptionTip, QStringLiteral("0455"),
                           {static_cast<int>(names.size()), ImportPlan::kMaxGroups});
        return;
    }
    // With refused rows the operator must answer yes, and the question starts on No; anything else
    // leaves the dialog open.
    if (m_check.refused() > 0 &&
        m_prompter.message(Prompter::BoxKind::WarningQuestionNoFirst, kCaptionConfirm, QStringLiteral("0204"),
                           {m_check.refused(), accepted}) != Prompter::Answer::Yes)
        return;
    writePersons(created);
    accept();
}

void TFmdimport::writePersons(const QList<ImportPlan::Group>& newGroups)
{
    const int accepted = static_cast<int>(m_check.accepted.size());
    m_ui->pbimport->setRange(0, accepted);
    m_ui->pbimport->setValue(0);
    // While the rows go in, nothing else of the dialog may be used.
    setEnabled(false);
    // Whenever this scope ends, including through an exception from the write, the destructor
    // enables the dialog again.
    struct Enable
    {
        TFmdimport* dialog;
        ~Enable() { dialog->setEnabled(true); }
    } enable{this};
    const int total = static_cast<int>(m_projectNumbers.size()) + accepted;
    // The total passed counts the project's existing numbers plus the rows being added.
    ImportWrite::write(m_data, m_data.currentProject, targetGroup(), m_photoPath, m_check.accepted, total,
                      [this](int done) {
                          m_ui->pbimport->setValue(done);
                          // User input is left out, so the progress bar repaints while no click
                          // can reach the disabled dialog.
                          QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                      },
                      newGroups);
    // These counts are set only after the write returns.
    m_createdGroups = newGroups.size();
    m_written = accepted;
}
