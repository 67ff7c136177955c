#pragma once

// What the operator graph asks of the program around it: the processor count and the
// mixer's multiprocessing switch, the driver's active outputs, where send effects go,
// and plug-in instances by name. The plug-in host and the mixer device answer it; the
// defaults stand for a machine with one processor, eight outputs and no plug-ins.

struct ZspEffect;

class AGraphEnvironment {
public:
    virtual ~AGraphEnvironment() = default;

    virtual int processorCount() const { return 1; }
    virtual bool multiprocessing() const { return false; }
    virtual int activeOutputCount() const { return 8; }
    virtual bool hasHostBusses() const { return false; }
    // Engine submixers: the host busses' group channels and their other submixer channels.
    virtual int groupChannelCount() const { return 0; }
    virtual int otherSubmixerCount() const { return 0; }
    // The target of send effect bus slot: 0 and 1 are master insert inputs, above that
    // master inputs.
    virtual int sendTarget(int /*slot*/) const { return 0; }
    // A new instance of the named plug-in, or null.
    virtual ZspEffect* createEffect(const char* /*name*/) { return nullptr; }
    virtual void releaseEffect(ZspEffect* /*effect*/) { }
    // The plug-ins the graph offers as prototypes.
    virtual int pluginCount() const { return 0; }
    virtual const char* pluginName(int /*index*/) const { return ""; }
    virtual ZspEffect* pluginRecord(int /*index*/) const { return nullptr; }

    static AGraphEnvironment& current();
    // Null restores the defaults; the caller keeps the object alive while it is set.
    static void install(AGraphEnvironment* environment);
};
