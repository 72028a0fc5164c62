/*
 * Builds and runs the couplet panel: two lists for picking a stock text by group from the data
 * module, a two-column grid of left and right lines, and a row of buttons wired to the panel's
 * actions. The grid is a working copy. prepare fills it from the scene's leftLines and rightLines,
 * addText and deleteRow rebuild it through rows and setRows, and only takeGrid writes it back.
 * Every scene change copies the current SceneDocument, edits the copy and hands it to
 * SceneEdit::changeScene with a label. Enter in the grid moves to the next cell whether or not a
 * cell editor is open.
 */
#include "coupletpanel.h"

#include "data/codepage.h"
#include "data/datamodule.h"
#include "data/dataset.h"
#include "partview.h"
#include "prompt/prompter.h"
#include "sceneedit.h"
#include "settings/scenelook.h"
#include "setup/effectdialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

using Couplets::Row;

namespace {

// True only for a key press of Return or keypad Enter; key releases and other keys are passed on.
bool isEnter(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// In the line grid Enter moves on to the next cell as Tab does, in the cell editor too.
class NextCellOnEnter final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The delegate filters its own cell editors. On Enter it commits the text first, then closes
    // the editor with EditNextItem so the view opens the next cell, and it consumes the key so the
    // editor does not handle it too.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (auto* editor = qobject_cast<QWidget*>(object); editor && isEnter(event)) {
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::EditNextItem);
            return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }
};

// Buttons are not auto-default, so focusing one does not make it react to Enter. The object name
// is what CoupletPanel::button uses to find it.
QPushButton* makeButton(const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

CoupletPanel::CoupletPanel(SceneEdit& edit, TFdata& data, Prompter& prompter, QWidget* parent)
    : QWidget(parent)
    , m_edit(edit)
    , m_data(data)
    , m_prompter(prompter)
{
    setObjectName(QStringLiteral("pandl"));
    setAutoFillBackground(true);
    resize(646, 411);

    m_groups = new QListWidget;
    m_groups->setObjectName(QStringLiteral("cgdirect"));
    m_groups->setMinimumWidth(185);
    m_texts = new QListWidget;
    m_texts->setObjectName(QStringLiteral("cgdlmsg"));
    auto* splitter = new QSplitter;
    splitter->addWidget(m_groups);
    splitter->addWidget(m_texts);

    // The grid starts with one empty row of two columns until prepare fills it.
    m_grid = new QTableWidget(1, 2);
    m_grid->setObjectName(QStringLiteral("sgdl"));
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setDefaultSectionSize(250);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->setItemDelegate(new NextCellOnEnter(m_grid));
    // The panel filters the grid's own events so that it can handle Enter when no editor is open.
    m_grid->installEventFilter(this);

    auto* buttons = new QHBoxLayout;
    const std::pair<const char*, QString> names[] = {
        {"btndlshow", QStringLiteral("顯示")},   {"btndllr", QStringLiteral("置兩邊")},
        {"btndleft", QStringLiteral("特效字體")}, {"btndlins", QStringLiteral("增加")},
        {"btndldel", QStringLiteral("刪除")},    {"btndlok", QStringLiteral("確定")},
        {"btndlno", QStringLiteral("退出")}};
    for (const auto& [name, caption] : names)
        buttons->addWidget(makeButton(name, caption));

    // Setting the layout on the panel here makes the buttons its children. The button lookups in
    // the connects below depend on that; before this point they would find nothing.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    // The stock of couplet texts, in key order as the data module keeps it.
    const Dataset& groups = *m_data.qy_dl_direct;
    for (int i = 0; i < groups.recordCount(); ++i)
        m_groups->addItem(groups.valueAt(i, QStringLiteral("dr_value")).toString());
    connect(m_groups, &QListWidget::currentRowChanged, this, &CoupletPanel::showGroup);
    connect(m_texts, &QListWidget::itemDoubleClicked, this, &CoupletPanel::addText);
    connect(button("btndlshow"), &QPushButton::clicked, this, &CoupletPanel::toggleShown);
    connect(button("btndllr"), &QPushButton::clicked, this, &CoupletPanel::placeBothSides);
    connect(button("btndleft"), &QPushButton::clicked, this, &CoupletPanel::editEffect);
    connect(button("btndlins"), &QPushButton::clicked, this, &CoupletPanel::addText);
    connect(button("btndldel"), &QPushButton::clicked, this, &CoupletPanel::deleteRow);
    connect(button("btndlok"), &QPushButton::clicked, this, &CoupletPanel::takeGrid);
    connect(button("btndlno"), &QPushButton::clicked, this, &CoupletPanel::finished);
    // setCurrentRow is called after the connection so that the first group's texts are listed when
    // the panel opens.
    if (m_groups->count() > 0)
        m_groups->setCurrentRow(0);
}

CoupletPanel::~CoupletPanel() = default;

bool CoupletPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Enter on a cell that is not being edited (the cell editor keeps its own): the next cell,
    // ready for typing.
    if (watched == m_grid && isEnter(event)) {
        // Cells are numbered row by row. With two columns, row 1 column 1 is cell 3, and the next
        // cell is row 2 column 0. With no current cell the position counts as 0, so Enter goes to
        // row 0 column 1. On the last cell nothing moves, but the key is still consumed.
        const int cells = m_grid->rowCount() * m_grid->columnCount();
        const int at = qMax(0, m_grid->currentRow() * m_grid->columnCount() + m_grid->currentColumn());
        if (at + 1 < cells) {
            m_grid->setCurrentCell((at + 1) / m_grid->columnCount(), (at + 1) % m_grid->columnCount());
            m_grid->editItem(m_grid->currentItem());
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QPushButton* CoupletPanel::button(const char* name) const
{
    // Finds a button by object name among the panel's descendants; an unknown name gives null.
    return findChild<QPushButton*>(QLatin1String(name));
}

void CoupletPanel::showGroup(int row)
{
    // The text list is cleared first, so a row of -1, as when the group list is emptied, leaves it
    // empty.
    m_texts->clear();
    if (row < 0)
        return;
    const QString group = m_groups->item(row)->text();
    const Dataset& texts = *m_data.qy_dl_msg;
    // Texts belong to a group when their dm_direct equals the shown group name exactly.
    for (int i = 0; i < texts.recordCount(); ++i)
        if (texts.valueAt(i, QStringLiteral("dm_direct")).toString() == group)
            m_texts->addItem(texts.valueAt(i, QStringLiteral("dm_msg")).toString());
    if (m_texts->count() > 0)
        m_texts->setCurrentRow(0);
}

void CoupletPanel::prepare()
{
    const SceneDocument& scene = m_edit.scene();
    // rowsFromLines always yields at least one row, so the grid never opens empty.
    setRows(Couplets::rowsFromLines(scene.leftLines, scene.rightLines));
    updateShowCaption();
}

QList<Row> CoupletPanel::rows() const
{
    QList<Row> out;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        // A cell without an item reads as an empty line.
        auto cell = [&](int c) {
            const QTableWidgetItem* item = m_grid->item(r, c);
            return item ? item->text().toUtf8() : QByteArray();
        };
        out.append({cell(0), cell(1)});
    }
    return out;
}

void CoupletPanel::setRows(const QList<Row>& rows)
{
    // clearContents deletes the old items before the count changes; an empty list leaves zero
    // rows.
    m_grid->clearContents();
    m_grid->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        m_grid->setItem(r, 0, new QTableWidgetItem(QString::fromUtf8(rows.at(r).first)));
        m_grid->setItem(r, 1, new QTableWidgetItem(QString::fromUtf8(rows.at(r).second)));
    }
}

void CoupletPanel::updateShowCaption()
{
    // The caption follows the left column only; toggleShown always sets both columns the same.
    const bool shown = m_edit.part(Couplets::LeftColumn).visible;
    button("btndlshow")->setText(m_data.CatalogueText(shown ? QStringLiteral("0125") : QStringLiteral("0124")));
}

void CoupletPanel::addText()
{
    QListWidgetItem* item = m_texts->currentItem();
    if (!item)
        return;
    QList<Row> all = rows();
    // The chosen text is cut and split at its first space into one new line pair, which is
    // appended after the existing rows. The grid is then rebuilt and the new row's left cell
    // selected.
    all.append(Couplets::splitText(item->text(), m_data.codePage()));
    setRows(all);
    m_grid->setCurrentCell(static_cast<int>(all.size()) - 1, 0);
}

void CoupletPanel::deleteRow()
{
    // With no current row, the first row is the one asked about and deleted. The row handed to the
    // prompt is this zero-based index.
    const int row = qMax(0, m_grid->currentRow());
    if (m_prompter.message(Prompter::BoxKind::QuestionNoFirst, QStringLiteral("011"), QStringLiteral("0123"), {row})
        != Prompter::Answer::Yes)
        return;
    QList<Row> all = rows();
    // Couplets::deleteRow blanks the last remaining row instead of removing it, so the selection
    // below is never below row 0.
    Couplets::deleteRow(all, row);
    setRows(all);
    m_grid->setCurrentCell(qMin(row, static_cast<int>(all.size()) - 1), 0);
    m_grid->setFocus();
}

void CoupletPanel::takeGrid()
{
    // Lines are taken from the grid as they are, empty pairs included. The whole scene goes to the
    // edit model as one change before the panel reports finished.
    SceneDocument scene = m_edit.scene();
    Couplets::linesFromRows(rows(), scene.leftLines, scene.rightLines);
    m_edit.changeScene(scene, tr("Couplets"));
    emit finished();
}

void CoupletPanel::toggleShown()
{
    SceneDocument scene = m_edit.scene();
    // Both columns get the opposite of the left column's visibility, so columns that differed end
    // up equal.
    const bool show = !scene.part(Couplets::LeftColumn).visible;
    scene.part(Couplets::LeftColumn).visible = show;
    scene.part(Couplets::RightColumn).visible = show;
    m_edit.changeScene(scene, show ? tr("Show couplets") : tr("Hide couplets"));
    updateShowCaption();
}

void CoupletPanel::placeBothSides()
{
    SceneDocument scene = m_edit.scene();
    // The layout is applied to the copy using the edit model's screen width; the scene changes
    // only once changeScene takes the copy.
    Couplets::placeBothSides(scene, m_edit.screenWidth());
    m_edit.changeScene(scene, tr("Couplets on both sides"));
}

void CoupletPanel::editEffect()
{
    const ScenePart& left = m_edit.part(Couplets::LeftColumn);
    // The dialog starts from the left column's effect and font; the right column's current look is
    // not consulted.
    TFeffectfont dialog(textEffectOf(left.effect), fontSettingOf(left), m_prompter, this);
    dialog.offerFont();
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Both columns share one effect and one font.
    SceneDocument scene = m_edit.scene();
    for (int column : {Couplets::LeftColumn, Couplets::RightColumn}) {
        ScenePart& part = scene.part(column);
        part.effect = sceneEffectOf(dialog.effect());
        setFontOf(part, dialog.font());
    }
    m_edit.changeScene(scene, tr("Couplet effect"));
}
