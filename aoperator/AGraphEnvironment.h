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

    // The host bus table: an entry (kind 4 a virtual bus, kind 8 a panner offered as an
    // output, kind 17 a channel's own panner input) with its buffers; the handle, or -1
    // when it is full.
    virtual int addBus(const char* /*name*/, int /*kind*/, int /*mode*/, float* /*first*/, float* /*second*/,
                       int /*number*/) {
        return -1;
    }
    virtual void removeBus(int /*handle*/) { }
    // Whether the engine alone writes the buffers of the table's entries, through
    // VE_addExternalBus, so that VE_takeExternalBusWrites tells when they may hold sound.
    // Asked once, when the environment is installed: the answer holds while it is.
    virtual bool engineWritesBusses() const { return false; }
    virtual void setBusBuffers(int /*handle*/, float* /*first*/, float* /*second*/) { }
    virtual void renameBus(int /*handle*/, const char* /*name*/) { }
    virtual int busPortIndex(int /*handle*/, bool /*output*/) const { return -1; }
    virtual void routeChannel(int /*channel*/, int /*port*/) { }
    // A channel's panner instance now serves that engine channel.
    virtual void pannerServesChannel(ZspEffect* /*effect*/, int /*channel*/) { }

    // The engine device's speaker arrangement: its speaker count, or -1 when it has none;
    // a speaker's name; and the arrangement filled into a plug-in's speaker record.
    virtual int speakerCount() const { return -1; }
    virtual bool speakerName(int /*index*/, char* /*name*/, int /*size*/) const { return false; }
    virtual bool fillSpeakerArrangement(void* /*record*/) const { return false; }

    static AGraphEnvironment& current();
    // Null restores the defaults; the caller keeps the object alive while it is set.
    static void install(AGraphEnvironment* environment);
    // The installed environment's engineWritesBusses, read in every block of the graph
    // without going through the environment's table of calls, which a still block would
    // find out of the caches.
    static bool currentEngineWritesBusses();
};
