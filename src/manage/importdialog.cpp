#include "manage/importdialog.h"
#include "ui_importdialog.h"

#include "data/datamodule.h"
#include "data/dberror.h"
#include "i18n/formtexts.h"
#include "i18n/windowregistry.h"
#include "manage/numbercheck.h"
#include "prompt/prompter.h"
#include "ui/guardedslot.h"

#include <QCoreApplication>
#include <QHeaderView>

#include <algorithm>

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
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(QLatin1Char('A').unicode() + (c - 1) % 26));
    return name;
}

} // namespace

TFmdimport::TFmdimport(TFdata& data, Prompter& prompter, ImportSource source, const QStringList& projectNumbers,
                       const QList<Group>& groups, const QString& selectedGroup, const QString& photoPath,
                       QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TFmdimport>()), m_data(data), m_prompter(prompter),
      m_source(std::move(source)), m_projectNumbers(projectNumbers), m_photoPath(photoPath)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Fmdimport"));
    FormTexts::localise(this, QStringLiteral("Fmdimport"));

    m_filling = true;
    for (const Group& group : groups)
        m_ui->cbcbteam->addItem(group.second, group.first);
    m_ui->cbcbteam->setCurrentIndex(std::max(0, m_ui->cbcbteam->findData(selectedGroup)));
    m_ui->cbcbencoding->addItem(QStringLiteral("UTF-8"), static_cast<int>(ImportCsv::Encoding::Utf8));
    m_ui->cbcbencoding->addItem(QStringLiteral("Big5"), static_cast<int>(ImportCsv::Encoding::Big5));
    m_ui->cbcbencoding->addItem(QStringLiteral("GBK"), static_cast<int>(ImportCsv::Encoding::Gbk));
    m_ui->cbcbencoding->addItem(QStringLiteral("UTF-16"), static_cast<int>(ImportCsv::Encoding::Utf16));
    const QLabel* names[] = {m_ui->lblnum, m_ui->lblverify, m_ui->lbltel, m_ui->lblphoto};
    for (int f = 0; f < ImportPlan::FieldCount; ++f)
        fieldBox(f)->setProperty("fieldName", names[f]->text().remove(QChar(0xFF1A)).remove(QLatin1Char(':')));
    m_filling = false;
    fillControls();

    m_ui->cgdtvpreview->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    m_ui->cgdtvpreview->horizontalHeader()->setStretchLastSection(true);
    m_ui->cgdtvpreview->horizontalHeader()->setMinimumSectionSize(90);
    m_ui->pbimport->setValue(0);

    connect(m_ui->cbcbencoding, &QComboBox::currentIndexChanged, this, [this] {
        if (m_filling)
            return;
        m_source.setEncoding(static_cast<ImportCsv::Encoding>(m_ui->cbcbencoding->currentData().toInt()));
        fillControls();
    });
    connect(m_ui->ckbheader, &QCheckBox::toggled, this, [this] { refresh(); });
    for (int f = 0; f < ImportPlan::FieldCount; ++f)
        connect(fieldBox(f), &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    Guarded::connect(m_ui->btnok, &QPushButton::clicked, this, m_prompter, [this] { btnokClick(); });
    connect(m_ui->btnno, &QPushButton::clicked, this, &QDialog::reject);
}

TFmdimport::~TFmdimport() = default;

QComboBox* TFmdimport::fieldBox(int field) const
{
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

// The choices and the guessed mapping for the rows as they are now read.
void TFmdimport::fillControls()
{
    m_filling = true;
    m_ui->lblfile->setText(m_source.file());
    m_ui->cbcbencoding->setEnabled(m_source.isText());
    m_ui->cbcbencoding->setCurrentIndex(m_ui->cbcbencoding->findData(static_cast<int>(m_source.encoding())));

    const ImportFile::Rows& rows = m_source.rows();
    qsizetype columns = 0;
    for (const QStringList& row : rows)
        columns = std::max(columns, row.size());
    const ImportPlan::Mapping guessed = ImportPlan::guess(rows);
    for (int f = 0; f < ImportPlan::FieldCount; ++f) {
        QComboBox* box = fieldBox(f);
        box->clear();
        box->addItem(m_data.CatalogueText(QStringLiteral("0200")), -1);
        for (int c = 0; c < columns; ++c) {
            QString label = m_data.CatalogueFormat(QStringLiteral("0201"), {columnName(c)});
            // The header names the column, when there is one.
            for (const QStringList& row : rows) {
                if (!row.join(QString()).trimmed().isEmpty()) {
                    if (guessed.header && c < row.size() && !row.at(c).trimmed().isEmpty())
                        label += QStringLiteral(" ") + row.at(c).trimmed();
                    break;
                }
            }
            box->addItem(label, c);
        }
        box->setCurrentIndex(std::max(0, box->findData(guessed.column[f])));
    }
    m_ui->ckbheader->setChecked(guessed.header);
    m_filling = false;
    refresh();
}

ImportPlan::Mapping TFmdimport::mapping() const
{
    ImportPlan::Mapping m;
    for (int f = 0; f < ImportPlan::FieldCount; ++f)
        m.column[f] = fieldBox(f)->currentData().isValid() ? fieldBox(f)->currentData().toInt() : -1;
    m.header = m_ui->ckbheader->isChecked();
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
    m_check = ImportPlan::check(m_source.rows(), mapping(), m_projectNumbers, m_data.codePage());
    showPreview();
    showCheck();
}

void TFmdimport::showPreview()
{
    const ImportFile::Rows& rows = m_source.rows();
    const ImportPlan::Mapping map = mapping();
    QTableWidget* grid = m_ui->cgdtvpreview;
    const int shown = static_cast<int>(std::min<qsizetype>(rows.size(), PreviewRows));
    int columns = 0;
    for (int r = 0; r < shown; ++r)
        columns = std::max(columns, static_cast<int>(rows.at(r).size()));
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
    for (int r = 0; r < shown; ++r) {
        const QStringList& row = rows.at(r);
        for (int c = 0; c < row.size(); ++c) {
            auto* item = new QTableWidgetItem(row.at(c));
            // The header row is not imported: shown greyed.
            if (map.header && r == 0)
                item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
            grid->setItem(r, c, item);
        }
    }
}

void TFmdimport::showCheck()
{
    const ImportPlan::Check& c = m_check;
    m_ui->lblcheck->setText(
        m_data.CatalogueFormat(QStringLiteral("0202"),
                               {c.rows, static_cast<int>(c.accepted.size()), c.emptyNumbers, NumberCheck::MaxLength,
                                c.tooLong, c.outsideCodePage, c.duplicatesInFile, c.duplicatesInProject}) +
        (c.firstProblemRow >= 0 ? QLatin1Char('\n') + m_data.CatalogueFormat(QStringLiteral("0207"),
                                                                             {c.firstProblemRow + 1, c.firstProblem})
                                : QString()));
}

void TFmdimport::btnokClick()
{
    refresh();
    const int accepted = static_cast<int>(m_check.accepted.size());
    if (accepted == 0 || targetGroup().isEmpty()) {
        m_prompter.message(Prompter::BoxKind::Warning, kCaptionTip, QStringLiteral("0203"));
        return;
    }
    if (m_check.refused() > 0 &&
        m_prompter.message(Prompter::BoxKind::WarningQuestionNoFirst, kCaptionConfirm, QStringLiteral("0204"),
                           {m_check.refused(), accepted}) != Prompter::Answer::Yes)
        return;
    writePersons();
    accept();
}

void TFmdimport::writePersons()
{
    const int accepted = static_cast<int>(m_check.accepted.size());
    m_ui->pbimport->setRange(0, accepted);
    m_ui->pbimport->setValue(0);
    // While the rows go in, nothing else of the dialog may be used.
    setEnabled(false);
    struct Enable
    {
        TFmdimport* dialog;
        ~Enable() { dialog->setEnabled(true); }
    } enable{this};
    const int total = static_cast<int>(m_projectNumbers.size()) + accepted;
    ImportPlan::write(m_data, m_data.currentProject, targetGroup(), m_photoPath, m_check.accepted, total,
                      [this](int done) {
                          m_ui->pbimport->setValue(done);
                          QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                      });
    m_written = accepted;
}
