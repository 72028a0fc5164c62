#pragma once

#include "app/mainwindow.h"
#include "common/recordingsound.h"
#include "common/sampleproject.h"
#include "common/scriptedprompter.h"
#include "common/steppingclock.h"
#include "common/testfolder.h"
#include "data/datamodule.h"
#include "engine/drawcycle.h"
#include "engine/randomsource.h"
#include "manage/projectactions.h"
#include "board/drawpanel.h"

#include <memory>

// The main window over the sample project, logged in as ADMIN, with a seeded chance and a
// recording sound: the draw screen as the operator meets it.
struct MainFixture
{
    TestFolder folder{false};
    TFdata* data = nullptr;
    std::unique_ptr<TFmain> main;
    RecordingSound* sound = nullptr;
    QString project;
    // The help window a new project may open is modal: here its openings are counted instead.
    int helpOpenings = 0;

    explicit MainFixture(std::uint64_t seed = 7)
    {
        data = &folder.createData();
        data->account = QStringLiteral("ADMIN");
        data->drawRight = true;
        data->noticeRight = true;
        project = SampleProject::create(*data);
        main = std::make_unique<TFmain>(*data, folder.prompter());
        main->setRandomSource(new SeededRandomSource(seed));
        sound = new RecordingSound;
        main->setSoundPlayer(sound);
        main->LoadDisplaySettings();
        cycle().sasGate().setClock(hourlySteps());
        main->projectActions().openHelp = [this] { ++helpOpenings; };
    }

    DrawCycle& cycle() { return main->drawCycle(); }
    DrawPanel& panel() { return main->drawPanel(); }
    ScriptedPrompter& prompter() { return folder.prompter(); }
    int count(const QString& sql, const QVariantList& binds = {}) { return data->scalar(sql, binds).toInt(); }

    void load() { cycle().LoadProject(); }

    QStringList drawOnce()
    {
        cycle().at_startExecute();
        cycle().timelotteryTimer();
        const QStringList winners = cycle().state().winners;
        cycle().at_stopExecute();
        return winners;
    }
};
