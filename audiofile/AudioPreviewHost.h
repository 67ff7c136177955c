#pragma once

// What a stream player needs of the program's audio above the file layer: an operator of
// its own in front of the master gain that the engine thread pulls its frames through,
// the gain of a one-channel preview under the mixer's pan law, and the send effects
// switched off while it plays. The plug-in host installs the program's; the default has
// no operator graph, so players do not open.

#include <cstdint>
#include <memory>

class AudioStreamPlayer;

class AudioPreviewHost {
public:
    // The player's operator as the player holds it from open to close.
    class Previewer {
    public:
        virtual ~Previewer() = default;
        // Frames the graph takes per processing call; 0 when unknown.
        virtual int getBlockSize() const = 0;
    };

    virtual ~AudioPreviewHost() = default;

    virtual float getMonoGain() const { return 1.0f; }
    // A new operator with that many outputs that feeds from the player, made only when the
    // graph has a master gain to place it before; otherwise null.
    virtual std::unique_ptr<Previewer> makePreviewer(AudioStreamPlayer& /*player*/, int /*outputCount*/) {
        return nullptr;
    }
    // Places it in front of the master gain, its outputs on the master gain's inputs, and
    // switches its processing on.
    virtual bool insertPreviewer(Previewer& /*previewer*/) { return false; }
    // Switches it off and takes it out of the graph.
    virtual void removePreviewer(Previewer& /*previewer*/) { }
    // The send effect slots: whether any is on, and switching them off (false) or back
    // on as they were (true).
    virtual bool anyEffectSlotActive() const { return false; }
    virtual void suspendEffectSlots(bool /*restore*/) { }
    // Frames between the graph and what is heard.
    virtual std::int64_t getOutputLatency() const { return 0; }

    static AudioPreviewHost& current();
    // Not owned: the installer keeps it alive while installed; null restores the default.
    static void install(AudioPreviewHost* host);
};
