/*
 * Runs the dialog that adds one temporary prize to the project. addTemporaryPrize builds the
 * dialog, gives it the project summary and the previous picture, and runs it. When the dialog is
 * shown, prepareNumber takes the next 'B' number from ExtraPrizes and keeps it as the "tag"
 * property of the level field, where newNumber reads it back. The picture box holds its folder in
 * its tool tip and the file name in its text; offerPicture, pictureFile, chosenPicture and the OK
 * handler all split or join those two parts. OK checks the fields, writes the prize through
 * ExtraPrizes and accepts, and an event filter moves the focus along m_fields and lets the
 * background and the picture drag the window.
 */
#include "manage/tempprizedialog.h"
#include "ui_tempprizedialog.h"

#include "data/datamodule.h"
#include "data/dberror.h"
#include "data/paths.h"
#include "engine/extraprizes.h"
#include "i18n/formtexts.h"
#include "i18n/windowregistry.h"
#include "manage/extradialoglook.h"
#include "manage/prizepicture.h"
#include "prompt/prompter.h"
#include "ui/guardedslot.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QLineEdit>

// The factory yields nullptr unless there is a data module that has a prompter, so the window is
// never built without both.
BELMOR_REGISTER_WINDOW(Fjxaddtmp, []() -> QWidget* {
    TFdata* data = TFdata::instance();
    if (!data || !data->prompter())
        return nullptr;
    return new TFjxaddtmp(*data, *data->prompter());
})

namespace {

const QString kNumberTag = QStringLiteral("tag");
// The folder put in the tool tip when a picture is taken from the list; it uses backslashes, which
// splitPath accepts as well as '/'.
const QString kProjectPictures = QStringLiteral("\\jianpin\\");

// The folder and the name of a stored or file-system path, split at its last separator; the
// folder keeps the separator.
QPair<QString, QString> splitPath(const QString& path)
{
    // Example: "a\b/c.jpg" has '\' at 1 and '/' at 3, so at is 3 and the result is {"a\b/",
    // "c.jpg"}. With no separator both searches give -1, so the folder is empty and the name is
    // the whole path.
    const qsizetype at = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return {path.left(at + 1), path.mid(at + 1)};
}

} // namespace

TFjxaddtmp::TFjxaddtmp(TFdata& data, Prompter& prompter, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TFjxaddtmp>())
    , m_data(data)
    , m_prompter(prompter)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Fjxaddtmp"));
    FormTexts::localise(this, QStringLiteral("Fjxaddtmp"));
    setStyleSheet(QLatin1String(ExtraDialogLook::styleSheet()));
    m_background = ExtraDialogLook::addBackground(this, "imgwintmp");

    // Groups and font sizes keep their value as item data; OK writes currentData, not the shown
    // text.
    m_groups = PrizeChoices::listGroups(m_data);
    for (const PrizeChoices::Choice& c : std::as_const(m_groups))
        m_ui->cicbmd->addItem(c.text, c.value);
    m_ui->cicbmd->setCurrentIndex(0);
    m_sizes = PrizeChoices::fontSizes(m_data);
    for (const PrizeChoices::Choice& c : std::as_const(m_sizes))
        m_ui->cicbfontsize->addItem(c.text, c.value);
    m_ui->cicbfontsize->setCurrentIndex(0);

    // The pictures collected from the project's jianpin folder at load, the first one empty.
    QStringList names = m_data.prizePictureNames;
    // With no pictures, one empty entry is added so that index 0 exists for the selection below.
    if (names.isEmpty())
        names << QString();
    m_ui->ccbjxpic->addItems(names);
    m_ui->ccbjxpic->setCurrentIndex(0);
    // The text is cleared after selecting index 0, so the box starts with no picture: pictureFile
    // returns empty for empty text, and the empty tool tip means no folder.
    m_ui->ccbjxpic->setEditText(QString());
    m_ui->ccbjxpic->setToolTip(QString());
    m_ui->ccbjxpic->lineEdit()->setMaxLength(50);

    Guarded::connect(m_ui->btnjxtmpok, &QPushButton::clicked, this, m_prompter, &TFjxaddtmp::btnjxtmpokClick);
    Guarded::connect(m_ui->btnaddpic, &QPushButton::clicked, this, m_prompter, &TFjxaddtmp::btnaddpicClick);
    connect(m_ui->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // Only a picture taken from the list, never typed text, changes the folder and the preview.
    connect(m_ui->ccbjxpic, &QComboBox::activated, this, &TFjxaddtmp::ccbjxpicSelect);

    // This order is the order Enter, Down and Up move in. The OK button is last, and handleKey
    // returns before stepping past it, so at + 1 never runs off the end.
    m_fields = {m_ui->edttmpname, m_ui->edttmpjb,  m_ui->ccbjxpic,     m_ui->spetmpqty,
                m_ui->spetmpper,  m_ui->cicbmd,    m_ui->cicbfontsize, m_ui->btnjxtmpok};
    for (QWidget* field : std::as_const(m_fields))
        field->installEventFilter(this);
    // Typing goes to the combo's line edit rather than to the combo, so the edit is filtered too;
    // eventFilter maps its keys back to the combo.
    m_ui->ccbjxpic->lineEdit()->installEventFilter(this);
    m_ui->img_jp->installEventFilter(this);
    // The background and the picture are filtered for mouse presses and moves only, to drag the
    // window.
    m_background->installEventFilter(this);
    m_ui->edttmpname->setFocus();
}

TFjxaddtmp::~TFjxaddtmp() = default;

int TFjxaddtmp::addTemporaryPrize(TFdata& data, Prompter& prompter, QString& lastPicture, QWidget* parent)
{
    // The dialog lives on the stack, and lastPicture changes only when the dialog is accepted.
    TFjxaddtmp dialog(data, prompter, parent);
    dialog.setProjectSummary(data.qy_cj_item->asString(QStringLiteral("lt_remark")));
    dialog.offerPicture(lastPicture);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    lastPicture = dialog.chosenPicture();
    return dialog.newNumber();
}

void TFjxaddtmp::setProjectSummary(const QString& summary)
{
    m_ui->lblitemrmk->setText(summary);
}

void TFjxaddtmp::offerPicture(const QString& storedPath)
{
    const auto [folder, name] = splitPath(storedPath);
    // The picture is offered only when its stored path resolves through ExistingPath to an
    // existing file; otherwise the box stays empty.
    if (name.isEmpty() || !QFileInfo(m_data.ExistingPath(QLatin1Char('2'), storedPath)).isFile())
        return;
    m_ui->ccbjxpic->setEditText(name);
    m_ui->ccbjxpic->setToolTip(folder);
    showPicture(pictureFile());
}

void TFjxaddtmp::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The number is prepared only while it is still 0, so a second show keeps the first number.
    if (newNumber() == 0)
        Guarded::run(m_prompter, [this] { prepareNumber(); });
}

void TFjxaddtmp::prepareNumber()
{
    const int number = ExtraPrizes::nextNumber(m_data, QLatin1Char('B'));
    // The number is padded to at least two digits: 7 gives "07", 12 gives "12", 123 gives "123".
    // The integer itself goes into the tag, which is what newNumber and the write use.
    m_ui->edttmpcap->setText(m_data.CatalogueText(QStringLiteral("0025")) +
                             QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')));
    m_ui->edttmpcap->setProperty("tag", number);
}

int TFjxaddtmp::newNumber() const
{
    return m_ui->edttmpcap->property("tag").toInt();
}

QString TFjxaddtmp::chosenPicture() const
{
    // Example: tool tip "\jianpin\" and text "cup.png" give "\jianpin\cup.png".
    return m_ui->ccbjxpic->toolTip() + m_ui->ccbjxpic->currentText();
}

QString TFjxaddtmp::pictureFolder() const
{
    return m_data.projectFolder() + QStringLiteral("jianpin/");
}

QString TFjxaddtmp::pictureFile() const
{
    const QString name = m_ui->ccbjxpic->currentText();
    if (name.isEmpty())
        return {};
    // The folder and the name are resolved through ExistingPath, and the result's folder and file
    // name are then passed to Paths::findNoCase.
    const QString path = m_data.ExistingPath(QLatin1Char('2'), m_ui->ccbjxpic->toolTip() + name);
    const QFileInfo info(path);
    return Paths::findNoCase(info.path(), info.fileName());
}

void TFjxaddtmp::showPicture(const QString& file)
{
    QImage picture;
    if (!file.isEmpty() && QFileInfo(file).isFile()) {
        QImageReader reader(file);
        // Auto transform applies the image file's orientation tag, so the preview is shown
        // upright.
        reader.setAutoTransform(true);
        picture = reader.read();
    }
    // An empty or missing file sets an empty image, which clears the preview.
    m_ui->img_jp->setPicture(picture);
}

void TFjxaddtmp::ccbjxpicSelect(int)
{
    // Any pick from the list is taken as a picture of the project folder, whatever folder was set
    // before.
    m_ui->ccbjxpic->setToolTip(kProjectPictures);
    showPicture(pictureFile());
}

void TFjxaddtmp::btnaddpicClick()
{
    const QString file = m_prompter.openFile(m_ui->btnaddpic->text(),
                                             QStringLiteral("Pictures (*.jpg *.jpeg *.png *.bmp);;All files (*)"),
                                             pictureFolder());
    if (file.isEmpty())
        return;
    // A picture from outside the project is copied into it, so that the project keeps it.
    const PrizePicture::Stored stored = PrizePicture::bringIn(m_data, file);
    if (!stored.error.isEmpty()) {
        m_prompter.error(stored.error);
        return;
    }
    const QFileInfo info(stored.file);
    // Index -1 unselects every list entry, so the text shown is the copied file's name. The folder
    // gets a trailing '/' because chosenPicture and pictureFile join the folder and the name with
    // no separator.
    m_ui->ccbjxpic->setCurrentIndex(-1);
    m_ui->ccbjxpic->setEditText(info.fileName());
    m_ui->ccbjxpic->setToolTip(info.absolutePath() + QLatin1Char('/'));
    showPicture(stored.file);
}

bool TFjxaddtmp::accepts()
{
    // Checks run in order: level, goods, per-draw not above quantity, the uneven-quantity question
    // (No first), then the final confirmation naming level, quantity, per-draw and group. A failed
    // check puts the focus on its field. Example: quantity 10 with per-draw 3 leaves remainder 1
    // and asks 0094 first, while 10 with 5 goes straight to 0036.
    const QString level = m_ui->edttmpcap->text().trimmed();
    if (level.isEmpty()) {
        m_prompter.message(Prompter::BoxKind::Warning, QStringLiteral("010"), QStringLiteral("0031"));
        m_ui->edttmpcap->setFocus();
        return false;
    }
    if (m_ui->edttmpname->text().trimmed().isEmpty()) {
        m_prompter.message(Prompter::BoxKind::Warning, QStringLiteral("010"), QStringLiteral("0032"));
        m_ui->edttmpname->setFocus();
        return false;
    }
    const int quantity = m_ui->spetmpqty->value();
    const int per = m_ui->spetmpper->value();
    if (per > quantity) {
        m_prompter.message(Prompter::BoxKind::Warning, QStringLiteral("010"), QStringLiteral("0033"));
        m_ui->spetmpper->setFocus();
        return false;
    }
    if (quantity % per != 0 &&
        m_prompter.message(Prompter::BoxKind::WarningQuestionNoFirst, QStringLiteral("011"), QStringLiteral("0094")) !=
            Prompter::Answer::Yes)
        return false;
    return m_prompter.message(Prompter::BoxKind::WarningQuestion, QStringLiteral("011"), QStringLiteral("0036"),
                              {level, quantity, per, m_ui->cicbmd->currentText()}) == Prompter::Answer::Yes;
}

void TFjxaddtmp::btnjxtmpokClick()
{
    // The number is prepared here as well, in case the show did not set it.
    if (newNumber() == 0)
        prepareNumber();
    // The index has room for three digits: a thousandth temporary prize cannot be stored.
    if (newNumber() > ExtraPrizes::highestNumber()) {
        m_prompter.message(Prompter::BoxKind::Warning, QStringLiteral("010"), QStringLiteral("0463"),
                           {ExtraPrizes::highestNumber()});
        return;
    }
    if (!accepts())
        return;
    ExtraPrizes::TemporaryPrize prize;
    prize.level = m_ui->edttmpcap->text();
    prize.caption = m_ui->edttmpname->text();
    prize.guest = m_ui->edttmpjb->text();
    prize.photoName = m_ui->ccbjxpic->currentText();
    // A stored path is written only with a picture name; the tool-tip folder is made relative with
    // RelativePath('2').
    prize.photoPath = prize.photoName.isEmpty() ? QString() : m_data.RelativePath(QLatin1Char('2'), m_ui->ccbjxpic->toolTip());
    prize.quantity = m_ui->spetmpqty->value();
    prize.perDraw = m_ui->spetmpper->value();
    prize.group = m_ui->cicbmd->currentData().toString();
    prize.fontSize = m_ui->cicbfontsize->currentData().toInt();
    // This is the only write. It comes after every check, and accept() then lets addTemporaryPrize
    // return newNumber.
    ExtraPrizes::addTemporaryPrize(m_data, newNumber(), prize);
    accept();
}

void TFjxaddtmp::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    ExtraDialogLook::fitBackground(m_background);
}

void TFjxaddtmp::mousePressEvent(QMouseEvent* event)
{
    // drag returns true when it took the event; m_grip carries the grip point from the press to
    // the moves.
    if (!ExtraDialogLook::drag(this, event, m_grip))
        QDialog::mousePressEvent(event);
}

void TFjxaddtmp::mouseMoveEvent(QMouseEvent* event)
{
    if (!ExtraDialogLook::drag(this, event, m_grip))
        QDialog::mouseMoveEvent(event);
}

bool TFjxaddtmp::handleKey(QWidget* field, int key)
{
    // Only the fields in m_fields are steered. Example: Enter in cicbfontsize (index 6) focuses
    // btnjxtmpok (index 7), while Up in edttmpname (index 0) keeps the focus there but still takes
    // the key.
    const qsizetype at = m_fields.indexOf(field);
    if (at < 0)
        return false;
    auto* combo = qobject_cast<QComboBox*>(field);
    if (combo && combo->view()->isVisible())
        return false; // an open list keeps its keys
    // Page Down opens a closed combo's list.
    if (combo && key == Qt::Key_PageDown) {
        combo->showPopup();
        return true;
    }
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (field == m_ui->btnjxtmpok)
        return false; // Enter presses the button
    if (enter || key == Qt::Key_Down) {
        m_fields.at(at + 1)->setFocus();
        return true;
    }
    if (key == Qt::Key_Up) {
        if (at > 0)
            m_fields.at(at - 1)->setFocus();
        return true;
    }
    return false;
}

bool TFjxaddtmp::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        // Keys typed in the picture box's line edit are handled as the combo's.
        QObject* field = watched == m_ui->ccbjxpic->lineEdit() ? m_ui->ccbjxpic : watched;
        if (handleKey(qobject_cast<QWidget*>(field), static_cast<QKeyEvent*>(event)->key()))
            return true;
    } else if ((watched == m_background || watched == m_ui->img_jp) &&
               (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove)) {
        // A press or move on the background or on the picture drags the window and is not passed
        // on.
        if (ExtraDialogLook::drag(this, static_cast<QMouseEvent*>(event), m_grip))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
