#pragma once

// The base of the players that audition media outside the project's playback
// (the engine driver's audio previewer): the preview state, the object that
// started the preview, and the play, scrub and stop steps every kind shares.
// Starting and stopping announce a change (1) to the dependents.

#include "collect/FShared.h"

#include <cstdint>

class PPreviewer : public FShared {
    TARVEX_CLASS(PPreviewer)

    // State flags.
    static constexpr std::uint16_t playing = 0x1;
    static constexpr std::uint16_t scrubbing = 0x2;  // set together with playing
    static constexpr std::uint16_t looping = 0x4;
    static constexpr std::uint16_t stopping = 0x8;  // while waitForStop waits

    static constexpr FChangeMessage changeState = 1;
    // What a kind waits for a running preview before it starts another.
    static constexpr int startWaitMs = 3000;

    PPreviewer() = default;
    PPreviewer(const PPreviewer&) = delete;
    PPreviewer& operator=(const PPreviewer&) = delete;

    CmObject* clone() const override { return nullptr; }

    // Segments and media are the kinds' business; the base keeps the state.
    virtual void playSegments(CmObject* segments, CmObject* owner);
    virtual void play(CmObject* medium, std::int64_t startFrame, std::int64_t frameCount, CmObject* owner, float gain);
    virtual void scrubSegments(CmObject* segments, CmObject* owner);
    virtual void scrub(CmObject* medium, std::int64_t startFrame, std::int64_t frameCount, std::int64_t position);
    // Scrubs a list from a sample position of the list's time line (the editors' scrub tools).
    virtual void scrubSegmentsAt(CmObject* segments, std::int64_t position);
    virtual void stop();
    // Switching the loop off while playing stops the preview.
    virtual void setLoop(bool on);
    virtual bool isLooping() const { return (state & looping) != 0; }
    virtual bool isPlaying() const { return (state & playing) != 0; }
    virtual bool isStopping() const { return (state & stopping) != 0; }
    virtual bool canPreview() const { return true; }
    // Samples of what plays; while scrubbing, where the scrub has got to.
    virtual double getPosition() const { return 0.0; }
    // While scrubbing: the sample the scrub heads for.
    virtual void setPosition(double /*position*/, int /*mode*/) { }

    CmObject* getOwner() const { return owner; }
    std::uint16_t getState() const { return state; }
    // Stops a running preview and processes pending messages until playing
    // has ended (true) or more than timeoutMs have passed (false, the
    // stopping flag left set).
    bool waitForStop(int timeoutMs);

protected:
    void setState(std::uint16_t flags, bool on);

private:
    void started(CmObject* newOwner, bool scrub);
    // One round of the program's pending messages.
    static void pumpMessages();

    std::uint16_t state { 0 };
    // Not retained: whoever started the preview.
    CmObject* owner { nullptr };
};
