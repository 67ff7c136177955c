// The meters of an engine mixer channel, fed from the program's meter reader on the idle tick.

#include "zspmixer/ZSPChannel.h"

#include "zspmixer/ZSPMeterFloatValue.h"
#include "zspmixer/ZSPMeterReader.h"
#include "zspmixer/ZSPMeterValue.h"

#include <algorithm>

namespace {

constexpr float clipLevel { 1.0f };
// Positions in the channel's meter values.
constexpr int leftMeter { 0 };
constexpr int leftHold { 1 };
constexpr int rightMeter { 2 };
constexpr int rightHold { 3 };

}  // namespace

void ZSPChannel::showMeters(ZSPMeterReader& reader, bool hold) {
    showMeterSide(reader, channelNumber, false, hold);
    if (isStereo()) showMeterSide(reader, channelNumber + 1, true, hold);
}

// The right hold is never cleared here: only the left one follows the level down.
void ZSPChannel::showMeterSide(ZSPMeterReader& reader, int engineNumber, bool right, bool hold) {
    ZSPMeterValue& meter = *meters[right ? rightMeter : leftMeter];
    ZSPMeterValue& held = *meters[right ? rightHold : leftHold];
    const int level = std::min(static_cast<int>(reader.level(engineNumber) * fullScale), fullScale);
    if (level != meter.getValue()) {
        if (!hold && !right)
            held.setValue(0);
        else if (held.getValue() < level)
            held.setValue(level);
        meter.setValue(level);
    }
    const float raw = reader.peak(engineNumber);
    if (raw > peak->getFloat()) {
        peak->setFloat(raw);
        if (raw >= clipLevel) clip->setValue(1);
    }
}
