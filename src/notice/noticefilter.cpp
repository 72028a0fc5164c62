/*
 * Lets the user pick which winners the tools-menu notice shows. The batch list runs from the
 * project's run count down to 1 and the prize list holds the prize dataset's rows, each headed by
 * "--". `choose` runs the dialog modally and turns the checked radio button and its list's current
 * data into a `Choice`. The window registry can also build the dialog on its own from the shared
 * data instance.
 */
#include "notice/noticefilter.h"

#include "ui_noticefilter.h"

#include "data/datamodule.h"
#include "i18n/formtexts.h"
#include "i18n/windowregistry.h"

#include <QMouseEvent>

BELMOR_REGISTER_WINDOW(Fnoticefilter, []() -> QWidget* {
    TFdata* data = TFdata::instance();
    // With no data instance there is nothing to fill the lists from, so the registry gets no
    // window.
    if (!data)
        return nullptr;
    return new TFnoticefilter(*data);
})

TFnoticefilter::TFnoticefilter(TFdata& data, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TFnoticefilter>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Fnoticefilter"));
    FormTexts::localise(this, QStringLiteral("Fnoticefilter"));
    fillLists(data);
    // Picking from a list means filtering by it.
    connect(m_ui->cbcblevel, &QComboBox::activated, m_ui->rb1, [this] { m_ui->rb1->setChecked(true); });
    connect(m_ui->cbcbtime, &QComboBox::activated, m_ui->rb2, [this] { m_ui->rb2->setChecked(true); });
    connect(m_ui->btnnf, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->btnexit, &QPushButton::clicked, this, &QDialog::reject);
}

TFnoticefilter::~TFnoticefilter() = default;

void TFnoticefilter::fillLists(TFdata& data)
{
    m_ui->cbcbtime->addItem(all(), all());
    const Dataset& project = *data.qy_cj_item;
    const int runs = project.isOpen() && !project.isEmpty() ? project.asInt(QStringLiteral("lt_run_count")) : 0;
    // A run count of 3 gives "--", "3", "2", "1". The latest batch comes first, and both text and
    // data hold the batch number.
    for (int batch = runs; batch >= 1; --batch)
        m_ui->cbcbtime->addItem(QString::number(batch), QString::number(batch));

    m_ui->cbcblevel->addItem(all(), all());
    const Dataset& prizes = *data.qy_jianpin;
    if (prizes.isOpen()) {
        const int level = prizes.fieldIndex(QStringLiteral("jx_level"));
        const int index = prizes.fieldIndex(QStringLiteral("jx_index"));
        for (int row = 0; row < prizes.recordCount(); ++row)
            m_ui->cbcblevel->addItem(prizes.valueAt(row, level).toString(), prizes.valueAt(row, index).toString());
    }
    m_ui->cbcblevel->setCurrentIndex(0);
    m_ui->cbcbtime->setCurrentIndex(0);
}

TFnoticefilter::Choice TFnoticefilter::choice() const
{
    Choice c;
    // Only one list counts: the prize list when `rb1` is checked, otherwise the batch list. "--"
    // in the counted list leaves the default, all winners.
    if (m_ui->rb1->isChecked()) {
        const QString value = m_ui->cbcblevel->currentData().toString();
        if (value != all()) {
            c.kind = NoticeQuery::Kind::Prize;
            c.prize = value;
        }
    } else {
        const QString value = m_ui->cbcbtime->currentData().toString();
        if (value != all()) {
            c.kind = NoticeQuery::Kind::ChosenBatch;
            c.batch = value.toInt();
        }
    }
    return c;
}

std::optional<TFnoticefilter::Choice> TFnoticefilter::choose(TFdata& data, QWidget* parent)
{
    TFnoticefilter dialog(data, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

void TFnoticefilter::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QDialog::mousePressEvent(event);
}

void TFnoticefilter::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_dragOffset);
    QDialog::mouseMoveEvent(event);
}
