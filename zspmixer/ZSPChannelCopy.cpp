// Copying an engine mixer channel: every value with its range, flags and value, the bit
// sets, the settings window's place and the panner's saved state. The copy has ports of
// its own and no panner: it must never share either with the channel it came from.

#include "zspmixer/ZSPChannel.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FMemoryStream.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringValue.h"
#include "zspmixer/ZSPBusValue.h"
#include "zspmixer/ZSPChannelInput.h"
#include "zspmixer/ZSPChannelOutput.h"
#include "zspmixer/ZSPEffectTypeValue.h"
#include "zspmixer/ZSPFreqValue.h"
#include "zspmixer/ZSPGainValue.h"
#include "zspmixer/ZSPInsertSlot.h"
#include "zspmixer/ZSPMeterFloatValue.h"
#include "zspmixer/ZSPMeterValue.h"
#include "zspmixer/ZSPPanValue.h"
#include "zspmixer/ZSPPanVolumeValue.h"
#include "zspmixer/ZSPQValue.h"
#include "zspmixer/ZSPVolumeValue.h"

namespace {

template <class T>
void cloneInto(FSharedHolder<T>& to, const FSharedHolder<T>& from) {
    to.reset(static_cast<T*>(from->clone()));
}

template <class T, std::size_t N>
void cloneInto(std::array<FSharedHolder<T>, N>& to, const std::array<FSharedHolder<T>, N>& from) {
    for (std::size_t i = 0; i < N; ++i) cloneInto(to[i], from[i]);
}

// For values that are not cloned: the value and the state flags.
void copyState(UValue& to, const UValue& from) {
    to.setKind(from.getKind());
    to.setValue(from.getValue());
    to.setEnabled(from.isEnabled());
    to.setDefined(from.isDefined());
    if (from.isUserEditLocked())
        to.lockUserEdit();
    else
        to.unlockUserEdit();
}

}  // namespace

CmObject* ZSPChannel::clone() const {
    auto* copy = new ZSPChannel(getNameText().getChars(), getDevice(), channelNumber, isStereo());
    copy->copyValuesFrom(*this);
    copy->kind = kind;
    copy->sendEnableBits = sendEnableBits;
    copy->insertActiveBits = insertActiveBits;
    copy->reading = reading;
    copy->windowPlace = windowPlace;
    copy->pannerState.reset(static_cast<FMemoryStream*>(pannerState->clone()));
    copy->setPositionNumber(getPositionNumber());
    return copy;
}

// The copy's own values make way for clones of the source's, which then report to the copy.
void ZSPChannel::copyValuesFrom(const ZSPChannel& source) {
    unbindValues();
    cloneInto(name, source.name);
    cloneInto(volume, source.volume);
    cloneInto(pan, source.pan);
    cloneInto(panFrontRear, source.panFrontRear);
    for (auto member :
         { &ZSPChannel::mute, &ZSPChannel::solo, &ZSPChannel::soloDefeat, &ZSPChannel::effectActive,
           &ZSPChannel::eqActive, &ZSPChannel::insert, &ZSPChannel::sendBypass, &ZSPChannel::eqBypass,
           &ZSPChannel::select, &ZSPChannel::monitor, &ZSPChannel::recordEnable, &ZSPChannel::stereo, &ZSPChannel::clip,
           &ZSPChannel::meterInput, &ZSPChannel::insertBypass, &ZSPChannel::dynamics, &ZSPChannel::editor })
        cloneInto(this->*member, source.*member);
    cloneInto(meters, source.meters);
    cloneInto(peak, source.peak);
    cloneInto(pannerKind, source.pannerKind);
    cloneInto(bandType, source.bandType);
    cloneInto(bandEnable, source.bandEnable);
    // A gain value knows the channel that made it, so the copy keeps its own.
    for (int band = 0; band < bandCount; ++band) copyState(*bandGain[band], *source.bandGain[band]);
    cloneInto(bandFreq, source.bandFreq);
    cloneInto(bandQ, source.bandQ);
    cloneInto(bandLow, source.bandLow);
    cloneInto(bandHigh, source.bandHigh);
    cloneInto(sendEnable, source.sendEnable);
    cloneInto(sendLevel, source.sendLevel);
    cloneInto(sendPre, source.sendPre);
    cloneInto(output, source.output);
    cloneInto(input, source.input);
    cloneInto(sendBus, source.sendBus);
    panDisplay->follow(volume.get(), pan.get());
    if (!source.panDisplay->showsLevel()) panDisplay->setPrimary(pan.get());
    panDisplay->setSecondary(source.panDisplay->getSecondary() != nullptr ? panFrontRear.get() : nullptr);
    for (int slot = 0; slot < insertSlotCount; ++slot) {
        const ZSPInsertSlot& from = *source.insertSlots[slot];
        copyState(*insertSlots[slot]->getActive(), *from.getActive());
        copyState(*insertSlots[slot]->getEffect(), *from.getEffect());
        copyState(*insertSlots[slot]->getEditor(), *from.getEditor());
    }
    bindValues();
}

PPort* ZSPChannel::getInputPort() const {
    return inputPort.get();
}

PPort* ZSPChannel::getOutputPort() const {
    return outputPort.get();
}

void ZSPChannel::setWindowPlace(int x, int y, int width, int height, int mode) {
    windowPlace.x = x;
    windowPlace.y = y;
    windowPlace.mode = mode;
    if (mode <= 0) return;
    windowPlace.width = width;
    windowPlace.height = height;
}
