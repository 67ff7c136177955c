// Copy and paste of a channel's settings through the mixer's channel clipboard: the
// channel's archive entry in a memory stream, big-endian as in the settings files.

#include "zspmixer/ZSPMixerDevice.h"

#include "collect/CmText.h"
#include "collect/FMemoryStream.h"
#include "collect/FStreamArchive.h"
#include "gui/application/UController.h"
#include "gui/values/UValue.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMixerSettingsFile.h"

namespace {

constexpr int everyModifier { UController::shiftBit | UController::altBit | UController::controlBit };

}  // namespace

ZSPChannel* ZSPMixerDevice::channelNumbered(int number) const {
    for (int i = 0; i < getNumChannels(); ++i)
        if (channelAt(i)->getChannelNumber() == number) return channelAt(i);
    return nullptr;
}

// A stereo channel is copied from the left channel of its pair.
void ZSPMixerDevice::copySelectedChannel() {
    ZSPChannel* selected = getSelectedChannel(0);
    if (selected == nullptr) return;
    ZSPChannel* source = selected;
    if (selected->isStereo()) {
        if (ZSPChannel* left = channelNumbered(selected->getChannelNumber() & ~1)) source = left;
        copiedFromLeftOfPair = source == selected;
    }
    if (!channelClipboard) channelClipboard.reset(new FMemoryStream);
    channelClipboard->swap = ZSPMixerSettingsFile::bigEndian;
    channelClipboard->rewind();
    {
        FStreamArchive archive(channelClipboard.get(), true);
        source->writeTo(&archive);
    }
    channelClipboard->truncateAtPosition();
    channelClipboard->rewind();
    pasteButton->setValue(1);
}

// The target keeps its name, its output and its input.
void ZSPMixerDevice::pasteToSelectedChannel() {
    ZSPChannel* target = getSelectedChannel(0);
    if (target != nullptr && channelClipboard) {
        if (target->isStereo() && copiedFromLeftOfPair)
            if (ZSPChannel* left = channelNumbered(target->getChannelNumber() & ~1)) target = left;
        pasteInto(*target);
    }
    pasteButton->setValue(channelClipboard ? 1 : 0);
}

void ZSPMixerDevice::pasteInto(ZSPChannel& target) {
    const CmText name = target.getNameText();
    UValue& output = *target.getParameter(ZSPChannel::outputId);
    UValue& input = *target.getParameter(ZSPChannel::inputId);
    const int keptOutput = output.getValue();
    const int keptInput = input.getValue();
    if (UController* controller = UController::get()) controller->setModifierFlag(everyModifier, false);
    target.refreshParameters();
    channelClipboard->rewind();
    {
        FStreamArchive archive(channelClipboard.get(), false);
        target.readFrom(&archive);
    }
    target.setName(name.getChars());
    output.setValue(keptOutput);
    input.setValue(keptInput);
    UValue& pan = *target.getParameter(ZSPChannel::panId);
    pan.setValue(pan.getValue());
    target.sendAllToEngine();
    selectChannel(&target);
}
