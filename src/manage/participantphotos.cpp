// Participant photos: change, remove, import a folder, resize.
#include "manage/participantlistsinternal.h"

using namespace MdmanaInternal;

// ---------------------------------------------------------------- photos

QString TFmdmana::defaultPhotoFolder() const
{
    // Looks up "number" in the project folder regardless of letter case. File boxes start there,
    // and the folder import offers it only when it is a directory.
    return Paths::findNoCase(m_data.projectFolder(), QStringLiteral("number"));
}

// Reads the row given, not the current position, so the resize loop can walk every row without
// moving the cursor. It returns empty when no name is stored or no file is found as stored or by a
// case-blind lookup; such rows are skipped by the resize and clear the preview.
QString TFmdmana::photoFileOfRow(int datasetRow) const
{
    const QString name = persons().valueAt(datasetRow, kPhotoName).toString();
    if (name.isEmpty())
        return {};
    const QString folder = persons().valueAt(datasetRow, kPhotoPath).toString();
    const QString file = m_data.ExistingPath(QLatin1Char('2'), folder + name);
    if (QFileInfo(file).isFile())
        return file;
    // Lists made on Windows do not always spell the file as it is on disk.
    const QFileInfo info(file);
    const QString found = Paths::findNoCase(info.path(), info.fileName());
    return QFileInfo(found).isFile() ? found : QString();
}

void TFmdmana::showPicture(const QString& file)
{
    if (file.isEmpty()) {
        m_ui->img_jp->clearPicture();
        return;
    }
    QImageReader reader(file);
    reader.setAutoTransform(true);
    // Decoding at the preview's size keeps scrolling through big photos quick.
    const QSize full = reader.size();
    const QSize room = m_ui->img_jp->contentsRect().size();
    if (full.isValid() && room.isValid() && (full.width() > room.width() || full.height() > room.height()))
        reader.setScaledSize(full.scaled(room, Qt::KeepAspectRatio));
    m_ui->img_jp->setPicture(reader.read());
}

void TFmdmana::refreshPreview()
{
    if (m_buildPanelOpen || !persons().isOpen())
        return;
    const int row = persons().position();
    showPicture(row >= 0 ? photoFileOfRow(row) : QString());
}

void TFmdmana::setPhotoOnRow(const QString& file, bool alsoNumber)
{
    const QFileInfo info(file);
    Dataset& set = persons();
    if (set.position() < 0)
        set.append(); // an empty list: the picture starts a row
    if (alsoNumber)
        set.setValue(kNum, info.completeBaseName());
    set.setValue(kPhotoName, info.fileName());
    set.setValue(kPhotoPath, m_data.RelativePath(QLatin1Char('2'), Paths::withTrailingSlash(info.path())));
    set.post();
    // Shown once the row holds it, so a failed change does not show a picture it did not store.
    showPicture(file);
}

namespace {

const QString kPictureFilter = QStringLiteral("Pictures (*.jpg *.jpeg *.png *.bmp);;All files (*)");

} // namespace

void TFmdmana::at_piccgeExecute()
{
    // Writes a pending grid edit first, so it is not lost when the photo change posts the row.
    m_ui->cgpsn->postEditor();
    if (!persons().isOpen() || persons().position() < 0)
        return;
    QString folder = persons().asString(kPhotoPath);
    // The stored folder is made absolute for the box; a row without a folder starts at the default
    // folder.
    folder = folder.isEmpty() ? defaultPhotoFolder() : m_data.AbsolutePath(QLatin1Char('2'), folder);
    const QString file = m_prompter.openFile(m_ui->at_piccge->text(), kPictureFilter, folder);
    if (file.isEmpty())
        return;
    setPhotoOnRow(file, false);
}

void TFmdmana::at_picdelExecute()
{
    m_ui->cgpsn->postEditor();
    if (!persons().isOpen() || persons().position() < 0)
        return;
    if (m_prompter.message(Kind::QuestionNoFirst, kCaptionConfirm, QStringLiteral("0084")) != Answer::Yes)
        return;
    // With the name empty, photoFileOfRow returns nothing for this row, so the preview and resize
    // skip it.
    persons().setValue(kPhotoName, QString(QLatin1String("")));
    persons().setValue(kPhotoPath, QString(QLatin1String("")));
    persons().post();
    m_ui->img_jp->clearPicture();
}

void TFmdmana::at_leadnumExecute()
{
    m_ui->cgpsn->postEditor();
    if (!persons().isOpen())
        return;
    const QString file = m_prompter.openFile(m_ui->at_leadnum->text(), kPictureFilter, defaultPhotoFolder());
    if (file.isEmpty())
        return;
    setPhotoOnRow(file, true);
}

void TFmdmana::at_leaddirectExecute()
{
    m_ui->cgpsn->postEditor();
    if (!persons().isOpen())
        return;
    const QString initial = defaultPhotoFolder();
    QString folder =
        m_prompter.folder(m_data.CatalogueText(QStringLiteral("0039")), QFileInfo(initial).isDir() ? initial : QString());
    if (folder.isEmpty())
        return;
    folder = Paths::withTrailingSlash(folder);
    if (m_prompter.message(Kind::Question, kCaptionConfirm, QStringLiteral("0081")) != Answer::Yes)
        return;

    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    const QString storedFolder = m_data.RelativePath(QLatin1Char('2'), folder);
    Dataset& set = persons();
    // Lives to the end of the function, through the catch as well, so repainting resumes on either
    // way out.
    BulkEdit bulk(*this);
    // The filter is cleared so the duplicate check covers every group; applyPersonFilter restores
    // the group view on both paths.
    set.clearFilter();
    // Rows from this index on are the appended ones that dropAppendedRows removes if a post fails.
    const int before = set.recordCount();
    try {
        // Every number of the project, drawn or not, so no photo becomes a second person.
        QSet<QString> known;
        known.reserve(set.recordCount() + static_cast<int>(entries.size()));
        for (int i = 0; i < set.recordCount(); ++i)
            known.insert(set.valueAt(i, kNum).toString());
        for (const QFileInfo& entry : entries) {
            const QString number = entry.completeBaseName();
            if (number.isEmpty() || known.contains(number))
                continue;
            set.append();
            set.setValue(kNum, number);
            set.setValue(kPhotoName, entry.fileName());
            set.setValue(kPhotoPath, storedFolder);
            set.post();
            known.insert(number);
        }
    } catch (...) {
        // The folder comes in whole or not at all.
        dropAppendedRows(before);
        applyPersonFilter();
        set.first();
        throw;
    }
    applyPersonFilter();
    set.first();
}

void TFmdmana::at_picbatchExecute()
{
    m_ui->cgpsn->postEditor();
    TFtemp::showPanel(m_ui->panimgbatch, m_ui->at_picbatch->text(), this);
    refreshPreview();
}

void TFmdmana::btnimgokClick()
{
    if (!persons().isOpen())
        return;
    PictureResize resize;
    // imgcrb2 chooses scaling by percent, otherwise the fixed width and height; imgsrb2 chooses
    // every row, otherwise only the current one.
    resize.mode = m_ui->imgcrb2->isChecked() ? PictureResize::Mode::Scale : PictureResize::Mode::Fixed;
    resize.width = m_ui->pic_wth->value();
    resize.height = m_ui->pic_hgh->value();
    resize.percent = m_ui->pic_scale->value();
    QString error;
    bool failed = false;
    if (m_ui->imgsrb2->isChecked()) {
        Dataset& set = persons();
        const int rows = set.recordCount();
        // At least 1, so an empty list still gives the bar a positive range.
        m_ui->pbimg->setMaximum(std::max(1, rows));
        m_ui->pbimg->setValue(0);
        {
            BulkEdit bulk(*this);
            // Stops at the first Failed; rows without a photo or with an unknown extension come
            // back Skipped and do not stop it. repaint updates the bar inside the loop, which
            // processes no events.
            for (int i = 0; i < rows && !failed; ++i) {
                failed = resize.resizeFile(photoFileOfRow(i), &error) == PictureResize::Outcome::Failed;
                m_ui->pbimg->setValue(i + 1);
                m_ui->pbimg->repaint();
            }
        }
        set.first();
    } else if (persons().position() >= 0) {
        failed = resize.resizeFile(photoFileOfRow(persons().position()), &error) == PictureResize::Outcome::Failed;
    }
    if (failed) {
        reportError(error);
    } else {
        // Shown whenever nothing failed, including when every row was skipped.
        m_prompter.message(Kind::Information, kCaptionTip, QStringLiteral("0147"));
    }
    refreshPreview();
}

void TFmdmana::closeHostOf(QWidget* panel)
{
    if (auto* host = qobject_cast<QDialog*>(panel->window()); host && host != this)
        host->reject();
}
