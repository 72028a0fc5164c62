#include "manage/projectpanel.h"
#include "ui_projectpanel.h"

ProjectPanel::ProjectPanel(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::ProjectPanel>())
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground, true);
    // A new project starts empty: copying the current project's prizes and lists into it is
    // what the operator asks for, not what happens unnoticed.
    m_ui->ckbitemjp->setChecked(false);
    m_ui->ckbitemmd->setChecked(false);
    // The project number is made by the program: shown, never typed, and looking so.
    m_ui->edtfile->setReadOnly(true);
    m_ui->edtfile->setFocusPolicy(Qt::NoFocus);
    m_ui->edtfile->setFrame(false);
    m_ui->edtfile->setStyleSheet(QStringLiteral("background: transparent;"));
    connect(m_ui->btnok, &QPushButton::clicked, this, &ProjectPanel::okClicked);
    connect(m_ui->btnsave, &QPushButton::clicked, this, &ProjectPanel::cancelClicked);
    hide();
}

ProjectPanel::~ProjectPanel() = default;

void ProjectPanel::prepareNew(const QString& id, const QString& defaultName, const QString& defaultTitle)
{
    m_tag = NewProject;
    m_ui->edtfile->setText(id);
    m_ui->rbmode1->setChecked(true);
    m_ui->rbsort2->setChecked(true);
    // The copy boxes keep whatever the operator chose last time (none at first).
    m_ui->ckbitemjp->setVisible(true);
    m_ui->ckbitemmd->setVisible(true);
    m_ui->edtname->setText(defaultName);
    m_ui->edttitle->setText(defaultTitle);
    m_ui->edtremark->clear();
}

void ProjectPanel::prepareProperties(const QString& id, const ProjectStore::ProjectFields& fields)
{
    m_tag = Properties;
    m_ui->edtfile->setText(id);
    m_ui->ckbitemjp->setVisible(false);
    m_ui->ckbitemmd->setVisible(false);
    m_ui->edtname->setText(fields.name);
    m_ui->edttitle->setText(fields.title);
    m_ui->edtremark->setText(fields.remark);
    (fields.mode == QLatin1String("1") ? m_ui->rbmode1 : m_ui->rbmode2)->setChecked(true);
    (fields.sort == QLatin1String("1") ? m_ui->rbsort1 : m_ui->rbsort2)->setChecked(true);
}

QString ProjectPanel::projectId() const
{
    return m_ui->edtfile->text();
}

namespace {

// A box's text as whole characters: a box that stops at its length cuts a pasted character
// outside the Basic Multilingual Plane ("😀", "𠀋") in half, and half a character is no text.
QString wholeCharacters(const QLineEdit* box)
{
    QString text = box->text();
    if (!text.isEmpty() && text.back().isHighSurrogate())
        text.chop(1);
    return text.trimmed();
}

} // namespace

ProjectStore::ProjectFields ProjectPanel::fields() const
{
    ProjectStore::ProjectFields f;
    f.name = wholeCharacters(m_ui->edtname);
    f.title = wholeCharacters(m_ui->edttitle);
    f.remark = wholeCharacters(m_ui->edtremark);
    f.mode = m_ui->rbmode1->isChecked() ? QStringLiteral("1") : QStringLiteral("2");
    f.sort = m_ui->rbsort1->isChecked() ? QStringLiteral("1") : QStringLiteral("2");
    return f;
}

bool ProjectPanel::copyPrizes() const
{
    return m_ui->ckbitemjp->isChecked();
}

bool ProjectPanel::copyLists() const
{
    return m_ui->ckbitemmd->isChecked();
}

void ProjectPanel::focusName()
{
    m_ui->edtname->setFocus();
}

void ProjectPanel::focusTitle()
{
    m_ui->edttitle->setFocus();
}
