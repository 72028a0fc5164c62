/*
 * Edits the sys_user rows through qy_user: a DatasetModel exposes its columns, a UserGridModel
 * wraps it for the table, and the delegate limits the editors. Add and delete act on the dataset
 * at once. Save posts the edited row, checks every account name, then sends the pending changes
 * with applyUpdates. done cancels the edit and the pending changes for any other result.
 * at_file_userExecute opens the dataset before the dialog is built.
 */
#include "auth/userdialog.h"
#include "ui_userdialog.h"

#include "prompt/prompter.h"
#include "auth/accounts.h"
#include "auth/passwords.h"
#include "auth/usergridmodel.h"
#include "data/datamodule.h"
#include "i18n/formtexts.h"
#include "i18n/windowregistry.h"
#include "data/datasetmodel.h"
#include "data/statements.h"
#include "ui/guardedslot.h"

#include <QHeaderView>

#include <algorithm>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace {

// Text stops at what its column holds; a new password is typed without showing it.
class UserCellDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only line editors are changed: the password column hides what is typed, and a column with a
    // positive maximum length caps the input. Any other editor passes through as made.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        auto* line = qobject_cast<QLineEdit*>(editor);
        const auto* grid = qobject_cast<const UserGridModel*>(index.model());
        if (!line || !grid)
            return editor;
        if (grid->isPasswordColumn(index.column()))
            line->setEchoMode(QLineEdit::Password);
        else if (const int max = grid->maxLength(index.column()); max > 0)
            line->setMaxLength(max);
        return editor;
    }
};

} // namespace

BELMOR_REGISTER_WINDOW(Fuser, []() -> QWidget* {
    TFdata* data = TFdata::instance();
    return new TFuser(*data, *data->prompter());
})

TFuser::TFuser(TFdata& data, Prompter& prompter, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TFuser>())
    , m_data(data)
    , m_prompter(prompter)
    , m_model(new DatasetModel(data.qy_user, this))
    , m_grid(new UserGridModel(m_model, prompter, this))
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Fuser"));
    FormTexts::localise(this, QStringLiteral("Fuser"));
    m_model->setColumns({QStringLiteral("ur_no"), QStringLiteral("ur_name"), QStringLiteral("ur_pw"),
                         QStringLiteral("ur_flaglty"), QStringLiteral("ur_flagnote"), QStringLiteral("ur_remark"),
                         QStringLiteral("ur_stop")});
    m_ui->cgdtvuser->setModel(m_grid);
    m_ui->cgdtvuser->setItemDelegate(new UserCellDelegate(m_ui->cgdtvuser));
    m_ui->cgdtvuser->horizontalHeader()->setStretchLastSection(true);
    m_ui->cgdtvuser->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_ui->cgdtvuser->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                     QAbstractItemView::AnyKeyPressed);
    // A double-clicked cell calls the grid model's toggle, guarded like the buttons.
    Guarded::connect(m_ui->cgdtvuser, &QTableView::doubleClicked, m_grid, m_prompter, &UserGridModel::toggle);
    Guarded::connect(m_ui->btnadd, &QPushButton::clicked, this, m_prompter, &TFuser::btnaddClick);
    Guarded::connect(m_ui->btndel, &QPushButton::clicked, this, m_prompter, &TFuser::btndelClick);
    Guarded::connect(m_ui->btnok, &QPushButton::clicked, this, m_prompter, &TFuser::btnokClick);
    connect(m_ui->btncancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFuser::~TFuser() = default;

void TFuser::at_file_userExecute(TFdata& data, Prompter& prompter, QWidget* parent)
{
    if (data.account != Accounts::Admin) {
        prompter.message(Prompter::BoxKind::Warning, QStringLiteral("010"), QStringLiteral("0040"));
        return;
    }
    // Opening the dataset and moving to its first row run guarded, so a database failure shows its
    // box and no dialog opens.
    Guarded::run(prompter, [&] {
        data.qy_user->open(Statements::users);
        data.qy_user->first();
        TFuser dialog(data, prompter, parent);
        dialog.exec();
    });
}

void TFuser::btnaddClick()
{
    Dataset& users = *m_data.qy_user;
    // Hashed before the row starts, so a failure leaves no half-made row behind.
    const QString emptyPassword = Passwords::hash(QString());
    // The new row gets both flags set to 1, the stop flag 0 and the password hash made above
    // before it is posted.
    users.append();
    try {
        users.setValue(QStringLiteral("ur_flaglty"), 1);
        users.setValue(QStringLiteral("ur_flagnote"), 1);
        users.setValue(QStringLiteral("ur_stop"), 0);
        users.setValue(QStringLiteral("ur_pw"), emptyPassword);
        users.post();
    } catch (...) {
        // Any failure while filling or posting drops the new row, then rethrows to the guarded
        // slot.
        users.cancel();
        throw;
    }
    // The dataset position is used as the grid row, and the cursor goes to its first column.
    const QModelIndex cell = m_grid->index(users.position(), 0);
    m_ui->cgdtvuser->setCurrentIndex(cell);
    m_ui->cgdtvuser->setFocus();
}

void TFuser::btndelClick()
{
    Dataset& users = *m_data.qy_user;
    const QModelIndex current = m_ui->cgdtvuser->currentIndex();
    // The grid's current row becomes the dataset position; without a valid index the dataset keeps
    // its own, and a negative one means there is no row.
    if (current.isValid())
        users.setPosition(current.row());
    if (users.position() < 0)
        return;
    const QString account = users.asString(QStringLiteral("ur_no"));
    // The ADMIN row is never removed; a warning is shown instead.
    if (account == Accounts::Admin) {
        m_prompter.message(Prompter::BoxKind::Warning, QStringLiteral("011"), QStringLiteral("0087"));
        return;
    }
    if (m_prompter.message(Prompter::BoxKind::Question, QStringLiteral("011"), QStringLiteral("0088"), {account}) ==
        Prompter::Answer::Yes)
        users.remove();
}

void TFuser::btnokClick()
{
    // A failing batch stores nothing (it is one transaction) and throws; the changes stay in
    // the grid to be corrected or saved again.
    m_data.qy_user->post();
    if (!checkAccounts())
        return;
    m_data.qy_user->applyUpdates();
    accept();
}

bool TFuser::checkAccounts()
{
    // The account name is the key the login looks a user up by: a row needs one, and one the
    // login box can take back. The box ends the account at its first '-' (what follows is the
    // user's name) and its line cannot hold a tab, a line break or a NUL.
    const Dataset& users = *m_data.qy_user;
    for (int row = 0; row < users.recordCount(); ++row) {
        const QString account = users.valueAt(row, QStringLiteral("ur_no")).toString();
        const bool missing = account.trimmed().isEmpty();
        // For "AB-C" the login box would give back "AB", so such a name is refused.
        const bool untypable = std::any_of(account.cbegin(), account.cend(), [](QChar c) {
            return c == QLatin1Char('-') || c.category() == QChar::Other_Control;
        });
        if (!missing && !untypable)
            continue;
        // Only the first bad row is reported; it is selected and focused before the warning.
        m_ui->cgdtvuser->setCurrentIndex(m_grid->index(row, 0));
        m_ui->cgdtvuser->setFocus();
        if (missing)
            m_prompter.message(Prompter::BoxKind::Warning, QStringLiteral("010"), QStringLiteral("0010"));
        else
            m_prompter.message(Prompter::BoxKind::Warning, QStringLiteral("010"), QStringLiteral("0294"), {account});
        return false;
    }
    return true;
}

void TFuser::done(int result)
{
    // Accepted comes only from btnokClick after applyUpdates, so Cancel, Escape or the frame
    // cancel the open edit and drop every pending change.
    if (result != Accepted) {
        m_data.qy_user->cancel();
        m_data.qy_user->cancelUpdates();
    }
    QDialog::done(result);
}
