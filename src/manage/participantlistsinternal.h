#pragma once

// Shared by the files of the participant list dialog: its field names, box captions and the
// bulk-edit guard. Not for use outside the dialog.

#include "manage/participantlists.h"
#include "ui_participantlists.h"

#include "ui/panelhost.h"
#include "prompt/prompter.h"
#include "data/codepage.h"
#include "data/datamodule.h"
#include "data/datasetfilter.h"
#include "data/datasetmodel.h"
#include "data/dberror.h"
#include "data/paths.h"
#include "data/schema.h"
#include "data/statements.h"
#include "i18n/formtexts.h"
#include "i18n/windowregistry.h"
#include "manage/numberbuilder.h"
#include "manage/numbercheck.h"
#include "manage/pastetext.h"
#include "manage/persongridmodel.h"
#include "manage/pictureresize.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImageReader>
#include <QMenu>
#include <QMimeData>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QShowEvent>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <limits>

namespace MdmanaInternal {

inline const QString kNum = QStringLiteral("pn_num");
inline const QString kVerify = QStringLiteral("pn_verify");
inline const QString kTel = QStringLiteral("pn_tel");
inline const QString kLock = QStringLiteral("pn_lock");
inline const QString kTeam = QStringLiteral("pn_team");
inline const QString kPhotoName = QStringLiteral("pn_photoname");
inline const QString kPhotoPath = QStringLiteral("pn_photopath");
inline const QString kGroupName = QStringLiteral("ct_team");
inline const QString kGroupCode = QStringLiteral("ct_index");

inline const QString kCaptionTip = QStringLiteral("010");
inline const QString kCaptionConfirm = QStringLiteral("011");
inline const QString kCaptionSafety = QStringLiteral("013");

inline constexpr int kGroupNameBytes = 30;  // what the input box keeps
inline constexpr int kGroupNameChars = 20;  // what ct_team holds
inline constexpr int kConfirmBytes = 18;

using Kind = Prompter::BoxKind;
using Answer = Prompter::Answer;

// The first `maxBytes` bytes of the text in the code page, cut between characters; the
// characters themselves are kept as typed (the database holds Unicode).
inline QString cutToBytes(const QString& text, int maxBytes, int codePage)
{
    int used = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype step = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const int bytes = static_cast<int>(CodePage::encode(text.mid(i, step), codePage).size());
        if (used + bytes > maxBytes)
            break;
        used += bytes;
        i += step;
    }
    return text.left(i);
}

// The characters a text column of the persons holds.
inline int personColumnLength(const QString& field)
{
    const Schema::Column* c = Schema::column(QStringLiteral("cj_person"), field);
    return c ? c->size : 0;
}

inline QString withExtension(const QString& file, const QString& extension)
{
    const QFileInfo info(file);
    const QString base = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
    return info.dir().filePath(base + extension);
}

} // namespace MdmanaInternal

// Suspends the grid's repainting and groups the persons' change notices into one, for as long
// as it lives; every way out of a bulk operation resumes both.
class TFmdmana::BulkEdit final
{
public:
    explicit BulkEdit(TFmdmana& dialog)
        : m_dialog(dialog)
    {
        m_dialog.m_ui->cgpsn->setUpdatesEnabled(false);
        ++m_dialog.m_bulkDepth;
        m_dialog.persons().beginBulk();
    }
    ~BulkEdit()
    {
        --m_dialog.m_bulkDepth;
        m_dialog.persons().endBulk();
        m_dialog.m_ui->cgpsn->setUpdatesEnabled(true);
    }
    BulkEdit(const BulkEdit&) = delete;
    BulkEdit& operator=(const BulkEdit&) = delete;

private:
    TFmdmana& m_dialog;
};
