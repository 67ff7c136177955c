#include "midi/MQuantizePass.h"

#include "engine/MRoot.h"
#include "midi/MMidiNoteSet.h"
#include "midi/MMidiPartEvent.h"
#include "midi/PMidiSetup.h"

MQuantizePass::Opening MQuantizePass::open(MMidiPartEvent* part, const MContext* context) {
    if (!part || !MMidiNoteSet::collectNotes(part->getNode(), true, notes)) return Opening::noNotes;
    setup = PMidiSetup::getSetup();
    if (!setup || !context) return Opening::noSetting;
    quantize = setup->getQuantize();
    inner.reset(new MContext(context, part));
    signatures = context->getRoot() ? context->getRoot()->getSignatureTrack() : nullptr;
    return Opening::ready;
}
