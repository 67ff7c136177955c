#pragma once

// An engine mixer stand-in for the surface drivers' tests: a device named
// "ZSP Mixer" whose channels carry the parameters surfaces reach (name,
// volume, pan, mute, solo, record enable, EQ bands, sends, insert
// parameters) and a selected-channel value, with a master volume.

#include "collect/FSharedHolder.h"
#include "devices/PChannel.h"
#include "devices/PDevice.h"
#include "gui/values/UValue.h"

#include <cstdint>
#include <map>

namespace remotetest {

constexpr std::int32_t fourCharTag(const char (&text)[5]) {
    return (std::int32_t(text[0]) << 24) | (std::int32_t(text[1]) << 16) | (std::int32_t(text[2]) << 8) |
           std::int32_t(text[3]);
}

class SurfaceChannel : public PChannel {
public:
    enum : std::int32_t {
        nameTag = 1024,
        volumeTag = 1025,
        panTag = 1026,
        muteTag = 1027,
        soloTag = 1028,
        recordTag = 4002,
        firstInsertTag = 1099,
    };
    static constexpr int volumeMax { 32767 };
    static constexpr int panMin { -100 };
    static constexpr int panMax { 100 };

    SurfaceChannel(const char* name, PDevice* device, int index);
    ~SurfaceChannel() override;
    CmObject* clone() const override { return nullptr; }
    UValue* getParameter(std::int32_t id) const override;
    UValue& value(std::int32_t tag) const { return *values.at(tag); }

private:
    void add(std::int32_t tag, UValue* made);

    std::map<std::int32_t, FSharedHolder<UValue>> values;
};

class SurfaceMixer : public PDevice {
public:
    static constexpr std::int32_t selectedTag { 4000 };
    static constexpr std::int32_t masterTag { 5007 };

    SurfaceMixer(const char* name, int channelCount);
    ~SurfaceMixer() override;
    UValue* getParameter(std::int32_t id) const override;
    SurfaceChannel& channel(int index) const { return *static_cast<SurfaceChannel*>(getChannel(index)); }
    UValue& selected() const { return *selection; }
    UValue& master() const { return *masterVolume; }

private:
    FSharedHolder<UValue> selection;
    FSharedHolder<UValue> masterVolume;
};

}  // namespace remotetest
