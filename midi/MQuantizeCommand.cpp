#include "midi/MQuantizeCommand.h"

#include "collect/FClass.h"
#include "collect/FClock.h"
#include "collect/FInitializer.h"
#include "engine/MContext.h"
#include "engine/MDataNode.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MNoteQuantizeCommand.h"
#include "midi/MQuantizePass.h"
#include "midi/PMidiSetup.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

TARVEX_DEFINE_CLASS(MQuantizeCommand, MMacroCommand, 0)

namespace {

const FInitializer quantizeCommandStartUp(&MQuantizeCommand::startUp, MQuantizeCommand::startUpHookName);

std::minstd_rand& randomNumbers() {
    static std::minstd_rand numbers;
    return numbers;
}

bool isLinear(const MContext& context) {
    return !context.getTimeDomain().isMusical();
}

}  // namespace

void MQuantizeCommand::seedRandom(unsigned seed) {
    randomNumbers().seed(seed);
}

bool MQuantizeCommand::startUp() {
    constexpr std::int64_t nanosecondsPerMillisecond { 1000000 };
    seedRandom(static_cast<unsigned>(readMonotonicNanoseconds() / nanosecondsPerMillisecond));
    return true;
}

int MQuantizeCommand::nextRandom() {
    return std::uniform_int_distribution<int>(0, randomRange)(randomNumbers());
}

double MQuantizeCommand::boundaryOf(MMidiPartEvent* part) {
    double boundary = part->getOffset();
    const MDataNode* node = part->getNode();
    for (int index = 0; node && index < node->getReferrerCount(); ++index) {
        const MEvent* other = node->getReferrerAt(index);
        if (other && other != part) boundary = std::max(boundary, other->getOffset());
    }
    return boundary;
}

MQuantizeCommand::MQuantizeCommand(MMidiPartEvent* part, const MContext* context) {
    MQuantizePass pass;
    const MQuantizePass::Opening opening = pass.open(part, context);
    if (opening == MQuantizePass::Opening::noNotes) setFlag(keepForUndoFlag, false);
    if (opening != MQuantizePass::Opening::ready) return;
    const MMidiQuantize* quantize = pass.quantize;
    MContext* inner = pass.inner.get();
    const TSignatureTrack* signatures = pass.signatures;
    const double boundary = boundaryOf(part);
    const double tolerance = std::max<double>(pass.setup->nonQuantize, smallestTolerance);
    const int random = pass.setup->randomQuantize;
    const bool linear = isLinear(*inner);
    for (MMidiNote* note : pass.notes) {
        const bool atOrAfterBoundary = note->getStart() >= boundary;
        const double played = note->getStart() + note->getStartShift();
        double target = linear ? inner->secondsToTicks(inner->toGlobal(played)) : inner->addOrigin(played);
        const double current =
            linear ? inner->secondsToTicks(inner->getStart(note)) : inner->addOrigin(note->getStart());
        target = quantize->quantize(target, signatures, MMidiQuantize::nearestLine);
        if (random > 0) target += (static_cast<double>(nextRandom()) / randomRange * 2.0 - 1.0) * random;
        if (std::abs(current - target) < tolerance) continue;
        double start = linear ? inner->toLocal(inner->ticksToSeconds(target)) : inner->subtractOrigin(target);
        if (start < boundary && atOrAfterBoundary) start = boundary;
        append(new MNoteQuantizeCommand(note, part->getNode(), start, MNoteQuantizeCommand::startMode));
    }
}
