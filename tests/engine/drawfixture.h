#pragma once

#include "app/mainwindow.h"
#include "common/scriptedprompter.h"
#include "common/testfolder.h"
#include "data/datamodule.h"
#include "engine/drawcycle.h"
#include "engine/randomsource.h"
#include "screen/drawpanel.h"
#include "screen/soundplayer.h"

#include <memory>

// Records what the draw asked of the sound.
class RecordingSound final : public SoundPlayer
{
public:
    QStringList calls;
    void playLooping(const QString& path) override
    {
        calls << QStringLiteral("loop:") + path;
        m_file = path;
    }
    void stop() override
    {
        calls << QStringLiteral("stop");
        m_file.clear();
    }
    bool hasFile() const override { return !m_file.isEmpty(); }
    void playOnce(const QString& path) override { calls << QStringLiteral("once:") + path; }

private:
    QString m_file;
};

// A program folder with the demo project, logged in as ADMIN, and a main window whose draw
// uses a seeded chance and a recording sound.
struct DrawFixture
{
    TestFolder folder{false};
    TFdata* data = nullptr;
    std::unique_ptr<TFmain> main;
    RecordingSound* sound = nullptr;
    QString project;
    int wizardOpened = 0;

    explicit DrawFixture(std::uint64_t seed = 7)
    {
        data = &folder.createData();
        data->account = QStringLiteral("ADMIN");
        data->drawRight = true;
        data->noticeRight = true;
        project = data->scalar(QStringLiteral("select lt_file from cj_item")).toString();
        data->currentProject = project;
        main = std::make_unique<TFmain>(*data, folder.prompter());
        main->setRandomSource(new SeededRandomSource(seed));
        sound = new RecordingSound;
        main->setSoundPlayer(sound);
        main->LoadDisplaySettings();
        // The prize setup is a modal window: here it only counts that it was asked for.
        cycle().openPrizeWizard = [this] { ++wizardOpened; };
    }

    DrawCycle& cycle() { return main->drawCycle(); }
    DrawPanel& panel() { return main->drawPanel(); }
    ScriptedPrompter& prompter() { return folder.prompter(); }
    int count(const QString& sql, const QVariantList& binds = {}) { return data->scalar(sql, binds).toInt(); }

    void load() { cycle().LoadProject(); }

    // One whole draw: start, the first tick, stop. Returns the winners of the stop.
    QStringList drawOnce()
    {
        cycle().at_startExecute();
        cycle().timelotteryTimer();
        const QStringList winners = cycle().state().winners;
        cycle().at_stopExecute();
        return winners;
    }
};
