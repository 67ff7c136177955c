#pragma once

// Studio stand-ins for track tests: a channel whose one setting is stored,
// a device that makes such channels for tracks, and a track with ports.

#include "collect/FArchive.h"
#include "collect/FStream.h"
#include "devices/PChannel.h"
#include "devices/PDevice.h"
#include "devices/PMultiInput.h"
#include "devices/PMultiOutput.h"
#include "engine/MTrack.h"

#include <memory>
#include <string>
#include <vector>

// A port that remembers the track that plays through it.
class TrackAwareInput : public PMultiInput {
public:
    TrackAwareInput(PDevice* device, const char* name) : PMultiInput(device, name) { }
    void setUsingTrack(CmObject* track) override { usingTrack = track; }
    CmObject* usingTrack { nullptr };
};

// A channel with one stored setting (its gain), counting parameter refreshes.
class GainChannel : public PChannel {
public:
    GainChannel(PDevice* device, int index) : PChannel("Gain", device, index) {
        input = std::make_unique<TrackAwareInput>(device, "Channel In");
    }
    bool writeTo(FArchive* archive) const override { return archive->getStream()->writeInt32(gain); }
    bool readFrom(FArchive* archive) override { return archive->getStream()->readInt32(gain); }
    void refreshParameters() override { ++refreshes; }
    PPort* getInputPort() const override { return input.get(); }

    std::int32_t gain { 0 };
    int refreshes { 0 };
    std::unique_ptr<TrackAwareInput> input;
};

// A device that makes a gain channel for every track that asks, and holds
// fixed channels of its own for tracks that pick one by index.
class ChannelMaker : public PDevice {
public:
    explicit ChannelMaker(const char* name) : PDevice(name) { }
    PChannel* createTrackChannel(std::int32_t linkNumber, std::int32_t trackNumber) override {
        if (refuseChannels) return nullptr;
        requests.push_back({ linkNumber, trackNumber });
        lastMade = new GainChannel(this, linkNumber);
        return lastMade;
    }
    bool releaseTrackChannel(PChannel* channel) override {
        ++released;
        if (channel == lastMade) lastMade = nullptr;
        channel->release();
        return true;
    }

    struct Request {
        std::int32_t linkNumber;
        std::int32_t trackNumber;
        bool operator==(const Request&) const = default;
    };
    std::vector<Request> requests;
    GainChannel* lastMade { nullptr };
    int released { 0 };
    bool refuseChannels { false };
};

// A track that sends through an output port of its own and logs its activations.
class PortTrack : public MTrack {
public:
    PortTrack(MRoot* root, const PDeviceLink& link, std::vector<std::string>* log = nullptr, const char* name = "")
        : MTrack(root, link), log(log), name(name) { }
    PPort* getOutputPort() const override { return output.get(); }
    bool activate() override {
        if (log) log->push_back(std::string("on ") + name);
        return MTrack::activate();
    }
    bool deactivate() override {
        if (log) log->push_back(std::string("off ") + name);
        return MTrack::deactivate();
    }
    bool reschedule() override {
        ++reschedules;
        return true;
    }

    std::unique_ptr<PMultiOutput> output { std::make_unique<PMultiOutput>(nullptr, "Track Out") };
    std::vector<std::string>* log { nullptr };
    std::string name;
    int reschedules { 0 };
};

inline PDeviceLink linkOf(std::int32_t kind, const char* device, std::int32_t number = 0,
                          const char* output = nullptr) {
    PDeviceLink link;
    link.kind = kind;
    link.number = number;
    if (device) link.name = device;
    if (output) link.secondName = output;
    return link;
}
