// The number builder panel and its worker.
#include "manage/participantlistsinternal.h"

#include "ui/guardedslot.h"

using namespace MdmanaInternal;

// ---------------------------------------------------------------- number builder

void TFmdmana::btnpbshowClick()
{
    m_ui->cgpsn->postEditor();
    m_ui->pbbuild->setValue(0);
    m_buildPanelOpen = true;
    TFtemp::showPanel(m_ui->panbuild, m_ui->btnpbshow->text(), this);
    // However the frame was closed, no build goes on behind it.
    if (m_building)
        stopBuild();
    m_buildPanelOpen = false;
    refreshPreview();
}

void TFmdmana::btnbuildClick()
{
    Ui::TFmdmana& ui = *m_ui;
    if (!persons().isOpen() || m_building)
        return;
    const QString startText = ui.edtbegin->text().trimmed();
    const QString endText = ui.edtend->text().trimmed();
    const auto refuse = [this](const char* code, QLineEdit* box) {
        m_prompter.message(Kind::Warning, kCaptionTip, QString::fromLatin1(code));
        box->setFocus();
    };
    // Not a whole number in the 32-bit range counts as not given.
    const std::optional<int> start = BuildSettings::toInt(startText);
    if (!start) {
        refuse("0075", ui.edtbegin);
        return;
    }
    const std::optional<int> end = BuildSettings::toInt(endText);
    if (!end) {
        refuse("0076", ui.edtend);
        return;
    }
    if (*start > *end) {
        refuse("0077", ui.edtend);
        return;
    }

    BuildSettings settings;
    settings.prefix = ui.edtqz->text().trimmed();
    settings.suffix = ui.edthz->text().trimmed();
    settings.startText = startText;
    settings.endText = endText;
    settings.zeroFill = ui.ckbauto->isChecked();
    const QCheckBox* boxes[10] = {ui.ckb0, ui.ckb1, ui.ckb2, ui.ckb3, ui.ckb4,
                                  ui.ckb5, ui.ckb6, ui.ckb7, ui.ckb8, ui.ckb9};
    for (size_t d = 0; d < 10; ++d)
        settings.digits[d] = boxes[d]->isChecked();

    m_buildStart = *start;
    m_buildSpan = qint64(*end) - *start + 1;
    m_progressDivisor = static_cast<int>(m_buildSpan / std::numeric_limits<int>::max() + 1);
    ui.pbbuild->setMaximum(static_cast<int>(m_buildSpan / m_progressDivisor));
    ui.pbbuild->setValue(0);

    // New rows go to the end of the list as it is shown, not into a sorted view.
    clearSorting();
    m_shownNumbers.clear();
    m_shownNumbers.reserve(persons().recordCount());
    for (int i = 0; i < persons().recordCount(); ++i)
        m_shownNumbers.insert(persons().valueAt(i, kNum).toString());

    const int generation = ++m_buildGeneration;
    auto* worker = new Tbuildnum(settings, this);
    // A batch that cannot be added stops the build; what earlier batches added stays.
    Guarded::connect(worker, &Tbuildnum::numbersBuilt, this, m_prompter,
                     [this, generation](const QStringList& numbers, qint64 last) {
                         try {
                             AddBuiltNumber(generation, numbers, last);
                         } catch (...) {
                             stopBuild();
                             throw;
                         }
                     });
    connect(worker, &QThread::finished, this, [this, generation] { buildEnded(generation); });
    m_worker = worker;
    m_building = true;
    ui.btnbuild->setEnabled(false);
    ui.btnstop->setEnabled(true);
    if (m_buildThreaded)
        worker->start();
}

bool TFmdmana::stepBuild()
{
    if (!m_building || m_buildThreaded || !m_worker)
        return false;
    const int generation = m_buildGeneration;
    m_worker->step();
    if (generation != m_buildGeneration || !m_building)
        return false; // the batch failed and stopped the build
    if (!m_worker->rangeDone())
        return true;
    buildEnded(generation);
    return false;
}

void TFmdmana::AddBuiltNumber(int generation, const QStringList& numbers, qint64 lastValue)
{
    if (generation != m_buildGeneration || !m_building)
        return; // from a build that was stopped: nothing after Stop
    {
        BulkEdit bulk(*this);
        Dataset& set = persons();
        const int before = set.recordCount();
        try {
            for (const QString& number : numbers) {
                if (m_shownNumbers.contains(number))
                    continue;
                set.append();
                set.setValue(kNum, number);
                set.post();
                m_shownNumbers.insert(number);
            }
        } catch (...) {
            // A batch comes in whole or not at all.
            dropAppendedRows(before);
            throw;
        }
    }
    setProgress(lastValue - m_buildStart + 1);
    if (m_worker)
        m_worker->batchTaken();
}

void TFmdmana::setProgress(qint64 done)
{
    m_ui->pbbuild->setValue(static_cast<int>(done / m_progressDivisor));
}

void TFmdmana::buildEnded(int generation)
{
    if (generation != m_buildGeneration || !m_building)
        return;
    releaseWorker();
    m_building = false;
    m_shownNumbers.clear();
    m_ui->btnstop->setEnabled(false);
    m_ui->btnbuild->setEnabled(true);
    emit buildFinished();
}

void TFmdmana::releaseWorker()
{
    if (!m_worker)
        return;
    m_worker->requestStop();
    m_worker->wait();
    // Later, not now: the worker may be the sender of the signal being handled.
    m_worker->deleteLater();
    m_worker = nullptr;
}

void TFmdmana::stopBuild()
{
    const bool wasBuilding = m_building;
    releaseWorker();
    ++m_buildGeneration; // whatever the stopped worker still sent is dropped
    m_building = false;
    m_shownNumbers.clear();
    m_ui->btnstop->setEnabled(false);
    m_ui->btnbuild->setEnabled(true);
    if (wasBuilding)
        emit buildFinished();
}

void TFmdmana::btnstopClick()
{
    stopBuild();
}

void TFmdmana::BitBtn1Click()
{
    if (m_building)
        stopBuild();
    closeHostOf(m_ui->panbuild);
}
