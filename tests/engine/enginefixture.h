/*
 * Provides test doubles for driving the draw engine without a screen. FakeBoard stores every Board
 * call in public fields and counters that tests read back. EngineFixture builds a program folder
 * and a data module logged in as ADMIN with draw and notice rights, creates the sample project,
 * and wires a DrawCycle to the fake board, a recording sound and a seeded random source. A
 * QSignalSpy counts prize-setup requests instead of opening a window. drawOnce and drawEverything
 * press the engine's handlers in the order a user would.
 */
#pragma once

#include "common/steppingclock.h"
#include "common/recordingsound.h"
#include "common/sampleproject.h"
#include "common/scriptedprompter.h"
#include "common/testfolder.h"
#include "data/datamodule.h"
#include "data/inifile.h"
#include "engine/board.h"
#include "engine/drawcycle.h"
#include "engine/randomsource.h"
#include "settings/displaysettings.h"

#include <QSignalSpy>
#include <QVector>

#include <memory>

// A board that remembers what the engine told it.
class FakeBoard final : public Board
{
public:
    QString name, title, caption;
    QString level, goods, guests, picture, state, progress, message;
    QString startCaption;
    bool startEnabled = true;
    bool open = false;
    CellLayout layout;
    // Sized to the layout's count by layoutCells, and emptied by clearCells and by
    // showBoard(false).
    QVector<QString> cellTexts;
    QVector<QString> cellPhotos;
    // Counts the calls to flushCells only; it is never reset.
    int flushes = 0;
    // Holds only the flag of the last in-range setCell, not one flag per cell.
    bool cellsAreWinners = false;
    QStringList preparedPhotos;
    CellLayout preparedLayout;
    QString line;
    bool lineShown = false;
    // Counts restarts of the winners line; lineSteps counts its scroll steps.
    int lineRestarts = 0;
    int lineSteps = 0;

    // The comma operator assigns both fields in one statement.
    void setProjectTitles(const QString& n, const QString& t) override { name = n, title = t; }
    void setCaption(const QString& c) override { caption = c; }
    void setPrizeLevel(const QString& t) override { level = t; }
    void setPrizeGoods(const QString& t) override { goods = t; }
    void setPrizeGuests(const QString& t) override { guests = t; }
    void setPrizePicture(const QString& file) override { picture = file; }
    void setStateText(const QString& t) override { state = t; }
    void setProgressText(const QString& t) override { progress = t; }
    void setMessage(const QString& t) override { message = t; }
    void setStartCaption(const QString& c) override { startCaption = c; }
    void setStartEnabled(bool e) override { startEnabled = e; }
    void showBoard(bool o) override
    {
        open = o;
        // Closing the board also drops the cell contents; opening it keeps whatever is there.
        if (!o)
            clearCells();
    }
    bool isBoardOpen() const override { return open; }
    void layoutCells(const CellLayout& l) override
    {
        layout = l;
        // Reallocating resets every text and photo to empty for the new count.
        cellTexts = QVector<QString>(l.count);
        cellPhotos = QVector<QString>(l.count);
    }
    void preparePhotos(const QStringList& files, const CellLayout& l) override
    {
        preparedPhotos = files;
        preparedLayout = l;
    }
    void setCell(int i, const QString& text, const QString& photo, bool winner) override
    {
        // An index outside the laid-out cells is silently ignored, so a cell set before
        // layoutCells or after clearCells is lost.
        if (i >= 0 && i < cellTexts.size()) {
            cellTexts[i] = text;
            cellPhotos[i] = photo;
            cellsAreWinners = winner;
        }
    }
    void flushCells() override { ++flushes; }
    QString chainHead;
    void setChainHead(const QString& head) override { chainHead = head; }
    void clearCells() override
    {
        cellTexts.clear();
        cellPhotos.clear();
    }
    void restoreWideParts() override {}
    void setWinnersLine(const QString& t) override { line = t; }
    // Returns what setWinnersLine stored, so the engine reads back its own text.
    QString winnersLine() const override { return line; }
    void setWinnersLineShown(bool s) override { lineShown = s; }
    void restartWinnersLine() override { ++lineRestarts; }
    void scrollWinnersLine() override { ++lineSteps; }
};

// The draw engine alone: a program folder with the sample project, logged in as ADMIN, a fake
// board, a seeded chance and a recording sound.
struct EngineFixture
{
    TestFolder folder{false};
    TFdata* data = nullptr;
    FakeBoard board;
    RecordingSound sound;
    std::unique_ptr<SeededRandomSource> random;
    // Declared after the board, the sound and the random source it holds references to. Members
    // are destroyed in reverse order, so the engine goes first.
    std::unique_ptr<DrawCycle> engine;
    std::unique_ptr<QSignalSpy> prizeSetupAsked;
    QString project;

    explicit EngineFixture(std::uint64_t seed = 7)
    {
        data = &folder.createData();
        data->account = QStringLiteral("ADMIN");
        data->drawRight = true;
        data->noticeRight = true;
        project = SampleProject::create(*data);
        random = std::make_unique<SeededRandomSource>(seed);
        engine = std::make_unique<DrawCycle>(*data, folder.prompter(), board, sound, *random);
        // Hands the space-bar gate the clock made by hourlySteps.
        engine->sasGate().setClock(hourlySteps());
        // Made after the engine exists; it records each prizeSetupRequested emission.
        prizeSetupAsked = std::make_unique<QSignalSpy>(engine.get(), &DrawCycle::prizeSetupRequested);
        // Runs last, because it passes the settings to the engine built above.
        readSettings();
    }

    DrawCycle& cycle() { return *engine; }
    ScriptedPrompter& prompter() { return folder.prompter(); }
    int count(const QString& sql, const QVariantList& binds = {}) { return data->scalar(sql, binds).toInt(); }
    QString text(const QString& sql, const QVariantList& binds = {}) { return data->scalar(sql, binds).toString(); }

    // Reads cjstp.ini of the program folder into the engine.
    void readSettings()
    {
        DisplaySettings settings;
        // Reads the settings file in the data module's language.
        settings.read(*DisplaySettings::open(*data), data->language);
        engine->setSettings(settings);
    }
    void load() { engine->LoadProject(); }

    const PrizeButton* prizeButton(const QString& index) const
    {
        // A linear search by index; returns nullptr when no button matches.
        for (const PrizeButton& b : engine->prizeButtons())
            if (b.index == index)
                return &b;
        return nullptr;
    }

    // One whole draw: start, the first tick, stop. Returns the winners of the stop.
    QStringList drawOnce()
    {
        engine->at_startExecute();
        engine->timelotteryTimer();
        // Read between the tick and the stop, so these are the winners shown while rolling.
        const QStringList winners = engine->state().winners;
        engine->at_stopExecute();
        return winners;
    }

    // Presses the space bar until every prize is drawn; returns the prizes in the order they
    // became ready.
    QStringList drawEverything(int guard = 80)
    {
        QStringList seen;
        // Stops after guard presses or once the state reaches NoticePending. A prize's index is
        // recorded the first time it is seen Ready.
        for (int i = 0; i < guard && engine->state().button != RunState::NoticePending; ++i) {
            if (engine->state().button == RunState::Ready && !seen.contains(engine->state().formalIndex))
                seen << engine->state().formalIndex;
            engine->at_sasExecute();
            // When the press left the draw rolling, one tick runs, as drawOnce does between start
            // and stop.
            if (engine->state().rolling)
                engine->timelotteryTimer();
        }
        // If the guard runs out first, this returns only what was seen so far.
        return seen;
    }
};
