// The draw itself: start, the rolling ticks that fix the winners, the stop with its recording,
// cancelling, the number cells and the sound.
#include "drawcycle.h"

#include "data/datamodule.h"
#include "data/dberror.h"
#include "engine/board.h"
#include "engine/drawrecord.h"
#include "engine/eligiblepool.h"
#include "engine/numbergrid.h"
#include "engine/randomsource.h"
#include "engine/verifiablemode.h"
#include "i18n/messagecatalogue.h"
#include "prompt/prompter.h"
#include "settings/soundplayer.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QHash>

#include <algorithm>
#include <exception>
#include <vector>

DrawCycle::DrawCycle(TFdata& data, Prompter& prompter, Board& board, SoundPlayer& sound, RandomSource& random,
                     QObject* parent)
    : QObject(parent)
    , m_data(data)
    , m_prompter(prompter)
    , m_board(board)
    , m_sound(sound)
    , m_random(random)
    , m_winnersFiles(data, prompter)
{
    timelottery.setObjectName(QStringLiteral("timelottery"));
    timeauto.setObjectName(QStringLiteral("timeauto"));
    timerunwth.setObjectName(QStringLiteral("timerunwth"));
    connect(&timelottery, &QTimer::timeout, this, &DrawCycle::timelotteryTimer);
    connect(&timeauto, &QTimer::timeout, this, &DrawCycle::timeautoTimer);
    connect(&timerunwth, &QTimer::timeout, this, &DrawCycle::timerunwthTimer);
    setSettings(DisplaySettings());
}

DrawCycle::~DrawCycle() = default;

void DrawCycle::setSettings(const DisplaySettings& settings)
{
    m_settings = settings;
    timelottery.setInterval(m_settings.speed.rollingInterval());
    timeauto.setInterval(m_settings.speed.autoStopInterval());
    timerunwth.setInterval(m_settings.speed.winLineInterval());
    m_sasGate.setTimes(m_settings.sas.sas_roll, m_settings.sas.sas_show);
    showPoolFingerprint();
}

void DrawCycle::showPoolFingerprint()
{
    // Sorting and hashing a big pool costs a little: only when it is shown.
    if (m_settings.area.area_poolsha && !m_run.pool.isEmpty())
        m_board.setPoolFingerprint(AuditLog::poolFingerprint(m_run.pool), int(m_run.pool.size()));
    else
        m_board.setPoolFingerprint(QString(), 0);
}

// ---------------------------------------------------------------- masks

QString DrawCycle::MaskRolling(const QString& value) const
{
    const PrivacyMask mask = m_settings.number.rolling();
    return PrivacyMask::replace(value, mask.start, mask.sum, mask.text);
}

QString DrawCycle::MaskResult(const QString& value) const
{
    const PrivacyMask mask = m_settings.number.winning();
    return PrivacyMask::replace(value, mask.start, mask.sum, mask.text);
}

// ---------------------------------------------------------------- cells

void DrawCycle::CreateNumberCells(int count)
{
    m_cellCapacity = std::max(m_cellCapacity, std::max(count, 0));
    m_board.clearCells();
}

Board::CellLayout DrawCycle::cellLayout() const
{
    Board::CellLayout layout;
    layout.count = m_run.perDraw;
    layout.fontSize = m_run.fontSize;
    layout.photos = isPhotoDraw();
    layout.wide = layout.count > m_settings.area.area_max;
    layout.hideGoods = m_settings.area.area_jpn;
    layout.hidePicture = m_settings.area.area_jpi;
    layout.hideGuests = m_settings.area.area_jb;
    // The cells are sized for the values as they usually are: one very long value among them is
    // shrunk in its own cell rather than making every number small.
    QString widest = typicalWidest(m_run.pool);
    if (m_settings.number.num_privacy_open || m_settings.number.num_lottery_open) {
        const QString rolling = m_settings.number.num_privacy_open ? MaskRolling(widest) : widest;
        const QString result = m_settings.number.num_lottery_open ? MaskResult(widest) : widest;
        widest = rolling.size() > result.size() ? rolling : result;
    }
    layout.widest = widest;
    return layout;
}

void DrawCycle::LayoutNumberCells()
{
    const Board::CellLayout layout = cellLayout();
    if (layout.photos)
        m_board.preparePhotos(m_run.poolPhotos, layout);
    m_board.layoutCells(layout);
}

void DrawCycle::preparePhotos()
{
    if (isPhotoDraw() && m_run.perDraw > 0)
        m_board.preparePhotos(m_run.poolPhotos, cellLayout());
}

QString DrawCycle::typicalWidest(const QStringList& values)
{
    if (values.isEmpty())
        return {};
    std::vector<qsizetype> lengths;
    lengths.reserve(static_cast<size_t>(values.size()));
    for (const QString& v : values)
        lengths.push_back(v.size());
    // The length 95 in 100 values do not exceed (rounded up, so a small pool takes its longest).
    const size_t at = (lengths.size() * 95 + 99) / 100 - 1;
    std::nth_element(lengths.begin(), lengths.begin() + static_cast<std::ptrdiff_t>(at), lengths.end());
    const qsizetype typical = lengths[at];
    for (const QString& v : values)
        if (v.size() == typical)
            return v;
    return values.first();
}

void DrawCycle::setStartEnabled(bool enabled)
{
    m_board.setStartEnabled(enabled);
}

// ---------------------------------------------------------------- start

void DrawCycle::at_startExecute()
{
    if (m_run.rolling)
        return;
    // On a shared server every draw starts from the list as it is now.
    if (m_data.isOnServer()) {
        if (!refreshPool())
            return;
        // The prize too: another station may have drawn on it since this board last showed it.
        // A prize this board already showed as finished is refused as such (0053) below.
        const bool knownFinished = !m_run.extraActive() && m_run.finished();
        bool open = true;
        try {
            open = readPrizeAgain();
        } catch (const DbError&) {
            return warn("0250");
        }
        RefreshPrizeStatus();
        if (!open && !knownFinished)
            return prizeFinishedElsewhere();
        fillPool();
        preparePhotos();
        showPoolFingerprint();
    } else if (m_run.presentOnly) {
        // Guests keep checking in while the prize is on the board: each draw takes those present now.
        fillPool();
        preparePhotos();
        showPoolFingerprint();
    }
    if (m_run.pool.isEmpty())
        return warn("0058");
    if (!m_run.extraActive() && m_run.finished())
        return warn("0053");
    if (m_run.formalIndex.isEmpty() && !m_run.temporaryActive) {
        warn("0059");
        emit prizeSetupRequested();
        return;
    }
    if (m_run.pool.size() < m_run.perDraw || m_run.perDraw < 1)
        return warn("0060");
    if (m_run.perDraw > NumberGrid::MaxCells)
        return warn("0155", {NumberGrid::MaxCells});

    m_run.winners.clear();
    m_run.winnerPicks.clear();
    m_run.winnersLine.clear();
    if (m_cellCapacity < m_run.perDraw)
        CreateNumberCells(m_run.perDraw);
    LayoutNumberCells();

    m_run.rolling = true;
    m_run.winnersFixed = false;
    m_sasGate.rollingStarted();
    // Nobody can stop the draw before its winners are fixed.
    setStartEnabled(false);
    SwitchSound('2', m_soundOn);
    timelottery.start();
    if (m_settings.speed.speed_auto_open)
        timeauto.start();
    m_board.setMessage(m_data.CatalogueFormat(
        QStringLiteral("0118"),
        {m_run.perDraw, m_settings.words.value_edt_notewin, m_settings.words.value_edt_notelty}));
    setButtonCaption(text("0114"));
    m_run.button = RunState::Rolling;
}

// ---------------------------------------------------------------- rolling

void DrawCycle::timelotteryTimer()
{
    if (!m_run.rolling)
        return;
    const int n = std::min<int>(m_run.perDraw, static_cast<int>(m_run.pool.size()));
    const int poolSize = static_cast<int>(m_run.pool.size());
    const bool photos = isPhotoDraw();
    const PrivacyMask rolling = m_settings.number.rolling();

    // Distinct random pool entries on the cells.
    const QVector<int> shown = distinctPicks(m_random, poolSize, n, m_taken);
    for (int i = 0; i < shown.size(); ++i) {
        const int pick = shown.at(i);
        QString value = m_run.pool.at(pick);
        QString photo;
        if (photos) {
            photo = m_run.poolPhotos.value(pick);
            if (!m_settings.area.area_picnum)
                value.clear();
        }
        if (rolling.open)
            value = MaskRolling(value);
        m_board.setCell(i, value, photo, false);
    }
    m_board.flushCells();
    if (m_run.winnersFixed)
        return;

    // The first tick fixes the winners: distinct, uniformly chosen from the pool; in the
    // verifiable mode computed from the project's seed and the draw's identity.
    QVector<int> picks;
    m_run.seedSha256.clear();
    m_run.round = -1;
    try {
        if (const auto verifiable =
                VerifiableMode::pick(m_data, m_run.drawnIndex(), m_run.drawNumber, m_run.pool, n)) {
            picks = verifiable->indexes;
            m_run.seedSha256 = verifiable->seedSha256;
            m_run.round = verifiable->round;
        } else {
            picks = distinctPicks(m_random, poolSize, n, m_taken);
        }
    } catch (const DbError& e) {
        CancelRolling();
        m_prompter.error(e.message());
        return;
    }
    QStringList shownValues;
    for (int pick : std::as_const(picks)) {
        const QString& winner = m_run.pool.at(pick);
        m_run.winners << winner;
        m_run.winnerPicks << pick;
        shownValues << (m_settings.number.num_lottery_open ? MaskResult(winner) : winner);
        ++m_run.winnersThisStop;
    }
    m_run.winnersLine = shownValues.join(QLatin1Char(' '));
    m_run.winnersFixed = true;
    setStartEnabled(true);
}

void DrawCycle::timeautoTimer()
{
    if (m_run.winnersFixed)
        at_stopExecute();
}

// ---------------------------------------------------------------- stop

void DrawCycle::at_stopExecute()
{
    if (!m_run.rolling || !m_run.winnersFixed)
        return;
    if (m_settings.speed.speed_auto_open)
        timeauto.stop();
    const int drawnBefore = m_run.drawn;
    const int drawNumberBefore = m_run.drawNumber;
    m_run.drawn += m_run.perDraw;
    m_run.drawNumber += 1;

    // The line everyone sees: "<level><word><0116>[<n><unit>]<congratulations>:" and the values.
    auto heading = [this](int count) {
        return MessageCatalogue::formatPattern(QStringLiteral("%s%s%s[%d%s]%s:"),
                                               {m_run.level, m_settings.words.value_edt_notewin, text("0116"), count,
                                                m_settings.words.value_edt_unit, m_settings.words.value_edt_gongxi});
    };

    DrawRecord::Stop stop;
    stop.prizeIndex = m_run.drawnIndex();
    stop.formalIndex = m_run.extraActive() ? QString() : m_run.formalIndex;
    stop.level = m_run.level;
    stop.newDrawNumber = m_run.drawNumber;
    stop.newDrawn = m_run.drawn;
    stop.draws = m_run.draws;
    stop.quantity = m_run.quantity;
    stop.kind = m_run.supplementaryActive ? AuditLog::Kind::Supplementary
                : m_run.temporaryActive   ? AuditLog::Kind::Temporary
                                          : AuditLog::Kind::Formal;
    // The winners as the engine holds them now (they change when some must be drawn again).
    auto takeWinners = [&] {
        stop.winners = m_run.winners;
        stop.rows.clear();
        for (int pick : std::as_const(m_run.winnerPicks))
            stop.rows << m_run.poolRows.value(pick, -1);
        stop.winnersLine = heading(static_cast<int>(m_run.winners.size())) + m_run.winnersLine;
        stop.pool = m_run.pool;
        stop.seedSha256 = m_run.seedSha256;
        stop.round = m_run.round;
    };
    takeWinners();
    const int fixedCount = static_cast<int>(m_run.winners.size());
    DrawRecord::Recorded recorded;
    try {
        for (int attempt = 1;; ++attempt) {
            try {
                DrawRecord::recordWinners(m_data, stop, &recorded);
                break;
            } catch (const DrawRecord::WinnersTaken& taken) {
                // Another station recorded some of these meanwhile: others take their places.
                if (attempt >= 10 || !redrawTaken(taken.numbers))
                    throw;
                takeWinners();
            } catch (const DrawRecord::NotEnoughLeft& short_) {
                // Another station drew on this prize meanwhile: only what is left is drawn.
                if (short_.left <= 0 || attempt >= 10)
                    throw;
                m_run.drawNumber = short_.drawNumber + 1;
                stop.newDrawNumber = m_run.drawNumber;
                takeFewerWinners(short_.left, short_.drawNumber);
                takeWinners();
            }
        }
    } catch (const DrawRecord::NotEnoughLeft&) {
        // The prize was drawn to its end at another station: nobody of this stop has won. The
        // board shows the prize as the database has it, finished.
        m_run.drawn = drawnBefore;
        m_run.drawNumber = drawNumberBefore;
        CancelRolling();
        try {
            readPrizeAgain();
        } catch (const DbError&) {
        }
        prizeFinishedElsewhere();
        return;
    } catch (const DbError& e) {
        // Nothing of this stop is in the database, so nobody has won: the counters go back,
        // the drawn numbers stay in the pool and are never shown as winners, and the space bar
        // starts the draw again. A full disk and a read-only database are named, so that the
        // operator knows what to mend before the next try.
        m_run.drawn = drawnBefore;
        m_run.drawNumber = drawNumberBefore;
        CancelRolling();
        // A disk nearly full fails a write in more ways than SQLite's "full" (its journal, a
        // short write): what is free on the database's disk says it.
        DbError::Cause cause = e.cause();
        if (cause == DbError::Cause::Other && !m_data.isOnServer()) {
            const QStorageInfo disk(QFileInfo(m_data.databaseFile()).absolutePath());
            if (disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < 1024 * 1024)
                cause = DbError::Cause::DiskFull;
        }
        switch (cause) {
        case DbError::Cause::DiskFull:
            warn("0290");
            break;
        case DbError::Cause::ReadOnly:
            warn("0291");
            break;
        case DbError::Cause::Other:
            warn("0019");
            break;
        }
        return;
    }
    // The counters as recorded: on a shared server they are the database's.
    m_run.drawNumber = recorded.drawNumber + 1;
    m_run.drawn = recorded.drawn;
    if (recorded.finished && !m_run.finished())
        m_run.drawNumber = m_run.draws + 1;
    const bool finishedNow = recorded.finished;
    // The chain's head after this stop, small on the board and in its winners file.
    m_chainHead = recorded.chainHead;
    m_board.setChainHead(m_chainHead);
    finishStop(stop.prizeIndex);
    // A formal prize finished now: its menu button is released and disabled.
    if (finishedNow && stop.prizeIndex.startsWith(QLatin1Char('A')))
        setPrizeButton(stop.prizeIndex, false, false);
    if (static_cast<int>(stop.winners.size()) < fixedCount)
        warn("0401", {m_run.level, int(stop.winners.size()), fixedCount, int(stop.winners.size())});
    emit stopped();
}

void DrawCycle::finishStop(const QString& prizeIndex)
{
    // The stop is in the database. Its state is finished first, in memory alone, so that
    // nothing shown, played or written afterwards can leave the draw rolling: a press after a
    // failure there moves on and never records these winners again.
    timelottery.stop();
    timeauto.stop();
    const QStringList winners = m_run.winners;
    QStringList photos;
    for (int pick : std::as_const(m_run.winnerPicks))
        photos << m_run.poolPhotos.value(pick);
    removeWinnersFromPool();
    m_run.winners.clear();
    m_run.winnersThisStop = 0;
    m_run.rolling = false;
    m_run.winnersFixed = false;
    m_run.button = RunState::Stopped;
    if (m_run.supplementaryActive) {
        m_run.supplementaryActive = false;
        m_run.extraFinished = true;
    } else if (m_run.temporaryActive && m_run.finished()) {
        m_run.temporaryActive = false;
        m_run.extraFinished = true;
    }
    const auto noteMode = m_settings.win.notemode;
    const bool everyStop = noteMode == DisplaySettings::NoticeTrigger::EveryStop;
    const bool finished = m_run.finished();
    const bool prizeNotice = finished && noteMode != DisplaySettings::NoticeTrigger::AllDrawn;
    if (everyStop) {
        m_run.button = RunState::NoticePending;
        m_run.notice = RunState::LastDraw;
    }
    if (prizeNotice) {
        m_run.button = RunState::NoticePending;
        m_run.notice = RunState::FinishedPrize;
    }
    m_sasGate.winnersShown();
    setStartEnabled(true);

    // What the audience sees and hears.
    revealWinners(winners, photos);
    m_board.setStateText(text("0024"));
    showProgress();
    if (!m_subtitlesShown) {
        m_board.setWinnersLine(m_data.qy_cj_item->asString(QStringLiteral("lt_run_result")));
        m_board.restartWinnersLine();
    }
    setButtonCaption(text("0115"));
    m_board.setMessage(text("0119"));
    if (everyStop) {
        setButtonCaption(noteButtonCaption());
        m_board.setMessage(text("0052"));
    }
    if (finished) {
        m_board.setMessage(m_data.CatalogueFormat(QStringLiteral("0120"), {m_run.level}));
        setButtonCaption(text("0117"));
        if (prizeNotice) {
            setButtonCaption(noteButtonCaption());
            m_board.setMessage(text("0052"));
        }
    }
    writeWinnersFile(winners, prizeIndex);
    if (m_soundOn) {
        SwitchSound('2', false);
        if (!m_settings.sound.sound_win.isEmpty())
            m_sound.playOnce(m_data.ExistingPath(QLatin1Char('1'), m_settings.sound.sound_win));
    }
}

void DrawCycle::writeWinnersFile(const QStringList& winners, const QString& prizeIndex)
{
    // The winners file comes only after the stop's commit. A crash before it leaves the records
    // without their file, and the next load writes it from the records (WinnersFiles::restore).
    // Written before the commit, a crash could leave a file naming winners the database never
    // recorded. Whatever fails here is told and leaves the stop as it is.
    QString file = m_data.currentProject + QStringLiteral("/win/");
    QString failure;
    try {
        file = m_winnersFiles.pathOfStop(m_data.qy_cj_item->asInt(QStringLiteral("lt_run_count")), prizeIndex);
        const bool written = winnersFileWriter ? winnersFileWriter(file, m_run.level, winners)
                                               : m_winnersFiles.write(file, m_run.level, winners, m_chainHead);
        if (!written)
            failure = QDir::toNativeSeparators(file);
    } catch (const DbError& e) {
        failure = QDir::toNativeSeparators(file) + QLatin1Char('\n') + e.message();
    } catch (const std::exception& e) {
        failure = QDir::toNativeSeparators(file) + QLatin1Char('\n') + QString::fromUtf8(e.what());
    }
    if (!failure.isEmpty())
        m_prompter.error(m_data.CatalogueText(QStringLiteral("0300")) + QLatin1Char('\n') + failure);
}

void DrawCycle::revealWinners(const QStringList& winners, const QStringList& winnerPhotos)
{
    const bool photos = isPhotoDraw();
    for (int i = 0; i < winners.size(); ++i) {
        const QString& winner = winners.at(i);
        QString value = m_settings.number.num_lottery_open ? MaskResult(winner) : winner;
        QString photo;
        if (photos) {
            photo = winnerPhotos.value(i);
            if (!m_settings.area.area_picwin)
                value.clear();
        }
        m_board.setCell(i, value, photo, true);
    }
    m_board.flushCells();
}

bool DrawCycle::redrawTaken(const QStringList& taken)
{
    refreshParticipants(m_data);
    fillPool();
    const int poolSize = static_cast<int>(m_run.pool.size());
    QHash<QString, int> position;
    position.reserve(poolSize);
    for (int i = 0; i < poolSize; ++i)
        position.insert(m_run.pool.at(i), i);
    if (m_taken.size() < static_cast<size_t>(poolSize))
        m_taken.assign(static_cast<size_t>(poolSize), 0);

    const int count = static_cast<int>(m_run.winners.size());
    if (!m_run.seedSha256.isEmpty()) {
        // A verifiable draw is computed again as a whole from the list as it is now: the pool
        // changed, so the draw's identity did, and the winners recorded are exactly those the
        // stored pool gives. Keeping some winners of the old pool could not be checked.
        if (poolSize < count)
            return false;
        const auto verifiable = VerifiableMode::pick(m_data, m_run.drawnIndex(), m_run.drawNumber - 1, m_run.pool, count);
        m_redraws += static_cast<int>(taken.size());
        if (verifiable) {
            setWinnerPicks(verifiable->indexes);
            m_run.seedSha256 = verifiable->seedSha256;
            m_run.round = verifiable->round;
            return true;
        }
        // The seed was revealed at another station meanwhile: this draw is an ordinary one.
        m_run.seedSha256.clear();
        m_run.round = -1;
        setWinnerPicks(distinctPicks(m_random, poolSize, count, m_taken));
        return true;
    }

    // The winners nobody else has keep their places; the others are drawn again.
    QVector<int> picks(m_run.winners.size(), -1);
    int missing = 0;
    for (int k = 0; k < m_run.winners.size(); ++k) {
        const int at = taken.contains(m_run.winners.at(k)) ? -1 : position.value(m_run.winners.at(k), -1);
        picks[k] = at;
        if (at < 0)
            ++missing;
        else
            m_taken[static_cast<size_t>(at)] = 1;
    }
    const int kept = static_cast<int>(picks.size()) - missing;
    m_redraws += missing;
    if (poolSize - kept < missing) {
        for (int at : std::as_const(picks))
            if (at >= 0)
                m_taken[static_cast<size_t>(at)] = 0;
        return false;
    }
    const QVector<int> fresh = distinctPicks(m_random, poolSize, missing, m_taken);
    for (int at : std::as_const(picks))
        if (at >= 0)
            m_taken[static_cast<size_t>(at)] = 0;
    int next = 0;
    for (int& pick : picks)
        if (pick < 0)
            pick = fresh.at(next++);
    setWinnerPicks(picks);
    return true;
}

void DrawCycle::takeFewerWinners(int count, int drawNumber)
{
    if (!m_run.seedSha256.isEmpty()) {
        // A verifiable draw's winners belong to its draw: computed again for the draw it is now.
        if (const auto verifiable = VerifiableMode::pick(m_data, m_run.drawnIndex(), drawNumber, m_run.pool, count)) {
            setWinnerPicks(verifiable->indexes);
            m_run.seedSha256 = verifiable->seedSha256;
            m_run.round = verifiable->round;
            return;
        }
        // The seed was revealed at another station meanwhile: this draw is an ordinary one.
        m_run.seedSha256.clear();
        m_run.round = -1;
    }
    setWinnerPicks(m_run.winnerPicks.mid(0, count));
}

void DrawCycle::setWinnerPicks(const QVector<int>& picks)
{
    m_run.winners.clear();
    QStringList shownValues;
    for (int pick : picks) {
        m_run.winners << m_run.pool.at(pick);
        shownValues << (m_settings.number.num_lottery_open ? MaskResult(m_run.winners.last()) : m_run.winners.last());
    }
    m_run.winnerPicks = picks;
    m_run.winnersLine = shownValues.join(QLatin1Char(' '));
    preparePhotos();
    // The pool read again is the one the stop records.
    showPoolFingerprint();
}

void DrawCycle::removeWinnersFromPool()
{
    // The winners' pool positions are known: one pass moves the rest together.
    const int size = static_cast<int>(m_run.pool.size());
    std::vector<char> gone(static_cast<size_t>(size), 0);
    for (int pick : std::as_const(m_run.winnerPicks))
        if (pick >= 0 && pick < size)
            gone[static_cast<size_t>(pick)] = 1;
    int kept = 0;
    for (int i = 0; i < size; ++i) {
        if (gone[static_cast<size_t>(i)])
            continue;
        if (kept != i) {
            m_run.pool[kept] = std::move(m_run.pool[i]);
            m_run.poolPhotos[kept] = std::move(m_run.poolPhotos[i]);
            m_run.poolRows[kept] = m_run.poolRows[i];
        }
        ++kept;
    }
    m_run.pool.resize(kept);
    m_run.poolPhotos.resize(kept);
    m_run.poolRows.resize(kept);
    m_run.winnerPicks.clear();
    showPoolFingerprint();
}

void DrawCycle::timerunwthTimer()
{
    m_board.scrollWinnersLine();
}

// ---------------------------------------------------------------- cancel

void DrawCycle::CancelRolling()
{
    SwitchSound('0', false);
    timelottery.stop();
    timeauto.stop();
    m_run.winners.clear();
    m_run.winnerPicks.clear();
    m_run.rolling = false;
    m_run.winnersFixed = false;
    setStartEnabled(true);
    m_run.button = RunState::Ready;
    m_run.winnersThisStop = 0;
    m_board.clearCells();
    setButtonCaption(text("0113"));
    m_board.setMessage(
        m_data.CatalogueFormat(QStringLiteral("0121"), {m_run.perDraw, m_settings.words.value_edt_notewin}));
    m_board.restoreWideParts();
}

// ---------------------------------------------------------------- sound

void DrawCycle::SwitchSound(char kind, bool play)
{
    if (m_sound.hasFile())
        m_sound.stop();
    if (!play)
        return;
    QString path;
    switch (kind) {
    case '1':
        path = m_settings.sound.sound_bg;
        break;
    case '2':
        path = m_settings.sound.sound_pdr;
        break;
    case '3':
        path = m_settings.sound.sound_nt;
        break;
    default:
        return;
    }
    if (!path.isEmpty())
        m_sound.playLooping(m_data.ExistingPath(QLatin1Char('1'), path));
}
