#include "testsupport/remote/SurfaceMixer.h"

#include "gui/values/UIntValue.h"
#include "gui/values/UStringValue.h"

#include <string>

namespace remotetest {

SurfaceChannel::SurfaceChannel(const char* name, PDevice* device, int index) : PChannel(name, device, index) {
    add(nameTag, new UStringValue(name));
    add(volumeTag, new UIntValue(0, volumeMax));
    add(panTag, new UIntValue(panMin, panMax));
    for (std::int32_t tag : { std::int32_t(muteTag), std::int32_t(soloTag), std::int32_t(recordTag) })
        add(tag, new UIntValue(0, 1));
    for (int slot = 0; slot < 4; ++slot) {
        add(fourCharTag("EQG0") + slot, new UIntValue(-24, 24));
        add(fourCharTag("EQF0") + slot, new UIntValue(20, 20000));
        add(fourCharTag("EQO0") + slot, new UIntValue(0, 1));
        add(fourCharTag("EQQ0") + slot, new UIntValue(0, 127));
        add(fourCharTag("FXG0") + slot, new UIntValue(0, 127));
        add(fourCharTag("FXO0") + slot, new UIntValue(0, 1));
        add(fourCharTag("FXP0") + slot, new UIntValue(0, 1));
        for (int parameter = 0; parameter < 12; ++parameter)
            add(firstInsertTag + 256 * slot + parameter, new UIntValue(0, 127));
    }
}

SurfaceChannel::~SurfaceChannel() {
    for (auto& [tag, held] : values) held->setClient(nullptr, 0);
}

void SurfaceChannel::add(std::int32_t tag, UValue* made) {
    made->setClient(this, tag);
    values[tag].reset(made);
}

UValue* SurfaceChannel::getParameter(std::int32_t id) const {
    const auto found = values.find(id);
    return found == values.end() ? nullptr : found->second.get();
}

SurfaceMixer::SurfaceMixer(const char* name, int channelCount)
    : PDevice(name), selection(new UIntValue(0, channelCount - 1)), masterVolume(new UIntValue(0, 32767)) {
    for (int index = 0; index < channelCount; ++index)
        insertChannel(new SurfaceChannel(("Channel " + std::to_string(index + 1)).c_str(), this, index), index);
}

SurfaceMixer::~SurfaceMixer() = default;

UValue* SurfaceMixer::getParameter(std::int32_t id) const {
    if (id == selectedTag) return selection.get();
    if (id == masterTag) return masterVolume.get();
    return nullptr;
}

}  // namespace remotetest
