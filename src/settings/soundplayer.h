#pragma once

#include <QString>

// The sound of the draw screen: one looping player and a one-shot wave. A missing or unplayable
// file never disturbs the action that asked for it.
class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;
    // Opens a file and plays it over and over until stopped.
    virtual void playLooping(const QString& path) = 0;
    virtual void stop() = 0;
    virtual bool hasFile() const = 0;
    // Plays a wave file once, beside the looping player, without waiting.
    virtual void playOnce(const QString& path) = 0;
};

// A player that plays nothing: for a board drawn where nobody listens (a picture of it, a
// benchmark).
class SilentSoundPlayer final : public SoundPlayer
{
public:
    void playLooping(const QString&) override {}
    void stop() override {}
    bool hasFile() const override { return false; }
    void playOnce(const QString&) override {}
};
