#pragma once

// What the plug-in host tells the engine mixer device: parameter changes for its
// automation recorder, effects whose views must follow, and refreshes of its strips.

class ANEffect;

class AFxMixerClient {
public:
    virtual ~AFxMixerClient() = default;

    // The float form of the automation recorder: recorder code, value 0..1, slot or engine
    // channel, parameter argument. True when the change was passed on.
    virtual bool recordAutomation(int code, float value, int slotOrChannel, int argument) = 0;
    // The effect's parameters changed: its views follow.
    virtual void effectChanged(ANEffect* effect) = 0;
    virtual void refreshAll() = 0;
    virtual void refreshChannel(int engineChannel) = 0;
};
