#pragma once

// The studio side of a track: its output link (which device, channel or port
// it plays through), resolved on activation and released on deactivation;
// the settings of a channel the track owns, kept across deactivation and
// saving; and the queue of timed events the playback threads fill and drain.
// Audio, MIDI, video and automation tracks derive from it.

#include "collect/FLock.h"
#include "collect/FShared.h"
#include "collect/FSharedHolder.h"
#include "devices/PDeviceLink.h"
#include "devices/PEventQueue.h"

#include <cstdint>

class FMemoryStream;
class MRoot;
class PChannel;
class PDevice;
class PEvent;
class PPort;
class TTime;

class MTrack : public FShared {
    TARVEX_CLASS(MTrack)

    // Empty root, link kind 2 (nothing).
    MTrack();
    // Copies the link.
    MTrack(MRoot* root, const PDeviceLink& link);
    MTrack(const MTrack&) = delete;
    MTrack& operator=(const MTrack&) = delete;
    // Does not deactivate: the track event does that first.
    ~MTrack() override;

    CmObject* clone() const override { return nullptr; }
    // Link kind (int16), device name, link number (int32; int16 in class
    // version 0), the output name for kind 3, the channel settings for kind 1.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    // What the track plays through.
    virtual bool setDevice(PDevice* newDevice);
    // Deactivates around the change when active; the device follows the channel.
    virtual bool setChannel(PChannel* newChannel);
    virtual bool clearChannel();
    virtual PChannel* getChannel() const { return channel; }
    virtual PDevice* getDevice() const { return device; }
    // The ports the track receives and sends through; none here.
    virtual PPort* getInputPort() const { return nullptr; }
    virtual PPort* getOutputPort() const { return nullptr; }

    // Life: resolving and releasing the link. False when already in that state.
    virtual bool activate();
    virtual bool deactivate();
    virtual bool isActive() const { return active; }
    virtual bool refresh() { return true; }
    virtual bool setSuspended(bool on);
    // Called by the project root on each active track once the root is
    // active; kinds that carry switches hand them to their output here.
    virtual bool applySwitches() { return true; }
    // Clears the queue and prepares playback again; kinds that play override it.
    virtual bool reschedule() { return true; }
    // True when an edit between the times can be ignored by the running
    // playback; reschedules when it cannot.
    virtual bool testPlayRange(const TTime& start, const TTime& end);
    // The global transport's song position; players report their own.
    virtual TTime getPlayPosition() const;

    // The event queue (playback threads; under the track's lock).
    virtual void queueEvent(PEvent* event);
    virtual void resetQueue() { clearQueue(); }
    virtual void clearQueue();
    virtual void flushPending(PEvent*) { }
    virtual void spareHook(std::intptr_t, std::intptr_t) { }
    virtual void queueStateAt(double, double) { }

    // Passes the number on to the channel.
    void setNumber(std::int32_t value);
    std::int32_t getNumber() const { return number; }
    bool isSuspended() const { return suspended; }
    void setRoot(MRoot* newRoot) { root = newRoot; }
    MRoot* getRoot() const { return root; }
    const PDeviceLink& getLink() const { return link; }
    // The settings of the owned channel (kind 1), or null.
    FMemoryStream* getChannelState() const { return channelState.get(); }
    PEventQueue& getQueue() { return queue; }
    FLock& getLock() { return lock; }

    static constexpr std::int32_t classVersion { 1 };

protected:
    // Replaces the output without the deactivation around it, for kinds
    // whose binding does not rewire ports.
    void assignOutput(PChannel* newChannel, PDevice* newDevice) {
        channel = newChannel;
        device = newDevice;
    }
    // A new routing record, for kinds that rewire their output port themselves.
    void setLink(const PDeviceLink& newLink) { link = newLink; }

private:
    void resolveLink();
    void takeIndexedChannel();
    void connectChannelPorts();
    void attachOwnChannel();
    void detachOwnChannel();
    void saveChannelSettings() const;
    void refreshPortLinkNames() const;
    bool readChannelSettings(FArchive* archive);
    bool writeChannelSettings(FArchive* archive) const;

    bool active { false };
    bool suspended { false };
    std::int32_t number { 0 };
    FLock lock;
    PEventQueue queue;
    // Kept current before a save (the port's connection names): mutable.
    mutable PDeviceLink link;
    PDevice* device { nullptr };  // not owned
    PChannel* channel { nullptr };  // not owned
    // The owned channel's settings, big-endian; written again at every save.
    mutable FSharedHolder<FMemoryStream> channelState;
    MRoot* root { nullptr };  // not owned
};
