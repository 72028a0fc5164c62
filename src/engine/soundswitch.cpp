// The sound switch of the draw screen and the sounds of the winner notice.
#include "drawcycle.h"

void DrawCycle::setSoundOn(bool on)
{
    m_soundOn = on;
    emit switchesChanged();
}

void DrawCycle::at_soundopenExecute()
{
    if (designerOpen && designerOpen()) {
        emit switchesChanged(); // the buttons stay as they were
        return;
    }
    setSoundOn(true);
    SwitchSound(m_run.rolling ? '2' : '1', true);
    if (noticeIsOpen && noticeIsOpen())
        SwitchSound('3', true);
}

void DrawCycle::at_soundcloseExecute()
{
    if (designerOpen && designerOpen()) {
        emit switchesChanged();
        return;
    }
    setSoundOn(false);
    SwitchSound('0', false);
}

void DrawCycle::restoreSoundSwitch(bool on)
{
    if (on)
        at_soundopenExecute();
    else
        at_soundcloseExecute();
}

void DrawCycle::noticeSound(bool open)
{
    if (m_soundOn)
        SwitchSound(open ? '3' : '1', true);
}
