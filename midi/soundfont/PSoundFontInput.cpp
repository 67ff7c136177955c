#include "midi/soundfont/PSoundFontInput.h"

#include "collect/FClass.h"
#include "devices/PDevice.h"
#include "midi/PMidiOutSocket.h"

TARVEX_DEFINE_CLASS(PSoundFontInput, PMidiInput, 0)

bool PSoundFontInput::pushData(CmObject* item) {
    PDevice* device = getDevice();
    PPort* output = device && device->getNumOutputs() > 0 ? device->getOutput(0) : nullptr;
    if (!output || !item) return false;
    output->deliver(item);
    return true;
}

void PSoundFontInput::removeQueued(const void* source) {
    PDevice* device = getDevice();
    PPort* output = device && device->getNumOutputs() > 0 ? device->getOutput(0) : nullptr;
    for (int index = 0; output && index < output->getConnectionCount(); ++index)
        if (PPort* target = output->getConnection(index); target && target->isKindOf("PMidiOutSocket"))
            static_cast<PMidiOutSocket*>(target)->removeQueued(source);
}
