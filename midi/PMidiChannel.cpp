#include "midi/PMidiChannel.h"

#include "collect/FClass.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UValue.h"

TARVEX_DEFINE_CLASS_NO_FACTORY(PMidiChannel, PChannel, 0)

namespace {

PMidiChannel::StripFactory midiStripFactory { nullptr };

UIntValue* midiChannelInt(int minimum, int maximum, int initial) {
    auto* value = new UIntValue(minimum, maximum);
    value->setValue(initial);
    return value;
}

}  // namespace

PMidiChannel::PMidiChannel(const char* name, CmObject* owner)
    : PChannel(name, nullptr, 0),
      owner(owner),
      volume(midiChannelInt(-1, 127, fullVolume)),
      pan(midiChannelInt(-64, 64, 0)),
      mute(new UValue),
      solo(new UValue),
      select(new UValue),
      record(new UValue),
      program(midiChannelInt(-1, 127, -1)),
      bank(midiChannelInt(-1, 16383, -1)),
      midiChannel(midiChannelInt(-1, 16, 0)),
      input(midiChannelInt(0, 10, 0)),
      output(midiChannelInt(0, 10, 0)) {
}

PMidiChannel::~PMidiChannel() {
    announceGoingAway();
}

UValue* PMidiChannel::valueOf(std::int32_t id) const {
    switch (id) {
    case volumeId: return volume.get();
    case panId: return pan.get();
    case muteId: return mute.get();
    case soloId: return solo.get();
    case selectId: return select.get();
    case recordId: return record.get();
    case programId: return program.get();
    case bankId: return bank.get();
    case midiChannelId: return midiChannel.get();
    case inputId: return input.get();
    case outputId: return output.get();
    default: return nullptr;
    }
}

UValue* PMidiChannel::getParameter(std::int32_t id) const {
    UValue* value = valueOf(id);
    if (value) value->setClient(const_cast<PMidiChannel*>(this), id);
    return value;
}

CmObject* PMidiChannel::openWindow(int kind) {
    if (kind != stripWindowKind || midiStripFactory == nullptr) return nullptr;
    return midiStripFactory(this);
}

void PMidiChannel::setStripFactory(StripFactory factory) {
    midiStripFactory = factory;
}

void PMidiChannel::setMute(bool on) {
    mute->setValue(on ? 1 : 0);
}

void PMidiChannel::setSolo(bool on) {
    solo->setValue(on ? 1 : 0);
}

bool PMidiChannel::applyMute(bool on) {
    setMute(on);
    return on;
}

bool PMidiChannel::applySolo(bool on) {
    setSolo(on);
    return on;
}
