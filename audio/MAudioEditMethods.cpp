#include "audio/MAudioEditMethods.h"

#include "audio/MAudioEvent.h"
#include "audio/MAudioPartEvent.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MCrossFade.h"
#include "audio/MRegionMarker.h"
#include "audio/PAudioClip.h"
#include "audio/PRegionClip.h"
#include "audiofile/AiffRexData.h"
#include "audiofile/AudioCluster.h"
#include "audiofile/AudioFile.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "engine/MAccessor.h"
#include "engine/MContext.h"
#include "engine/MEventFilter.h"
#include "engine/MEventList.h"
#include "engine/MRoot.h"
#include "gui/application/UController.h"
#include "media/PPool.h"
#include "transport/TTimeDomain.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace {

double projectRate(const MContext* context) {
    const MRoot* root = context ? context->getRoot() : nullptr;
    const double rate = root ? root->getSampleRate() : MRoot::defaultSampleRate;
    return rate > 0.0 ? rate : MRoot::defaultSampleRate;
}

// The clip's length in seconds, its frames counted at the project's rate.
double clipSeconds(const MContext* context, const PAudioClip* clip) {
    return clip ? static_cast<double>(clip->getFrameCount()) / projectRate(context) : 0.0;
}

// Seconds into the units of the event's own domain.
double toEventUnits(const MEvent* event, double seconds) {
    return TTimeDomain::secondsDomain.convertTo(event->getTimeDomain(), seconds);
}

class HoldsEvent : public MEventFilter {
public:
    explicit HoldsEvent(const MEvent* wanted) : wanted(wanted) { }
    bool accept(const MEvent* event) override {
        const MDataNode* node = event->getNode();
        if (!node) return false;
        for (int index = 0; index < node->getEventCount(); ++index)
            if (node->getEventAt(index) == wanted) return true;
        return false;
    }

private:
    const MEvent* wanted { nullptr };
};

UTranslationRecord rexText { "REX" };

// Shift, Alt or Control held while dropping makes a REX clip one plain event.
bool modifierHeld() {
    UController* controller = UController::get();
    return controller && controller->pollModifiers() != 0;
}

}  // namespace

MAudioEditMethods& MAudioEditMethods::partKind() {
    static MAudioEditMethods methods(Kind::part);
    return methods;
}

MAudioEditMethods& MAudioEditMethods::trackKind() {
    static MAudioEditMethods methods(Kind::track);
    return methods;
}

// Limits -------------------------------------------------------------------------

bool MAudioEditMethods::getSizeLimits(MContext* context, MEvent* event, int argument, double& minimumStart,
                                      double& maximumStart, double& minimumEnd, double& maximumEnd) {
    if (!event || !event->isKindOf("MAudioEvent"))
        return MEventEditHandler::getSizeLimits(context, event, argument, minimumStart, maximumStart, minimumEnd,
                                                maximumEnd);
    auto* audio = static_cast<MAudioEvent*>(event);
    const double oneFrame = 1.0 / projectRate(context);
    const double start = context->getStart(audio);
    const double end = context->getEnd(audio);
    const double offset = context->getOffset(audio);
    const double length = context->getLength(audio);
    const double contentStart = start - offset;
    const double clipLength = clipSeconds(context, audio->getClip());
    const MAudioEvent* partner = audio->getCrossFadePartner();
    const MAudioEvent* left = audio->getLeftEvent();
    maximumStart = (partner ? context->getStart(partner) : end) - oneFrame;
    minimumEnd = left ? context->getEnd(left) : start + oneFrame;
    if (argument != 0) {
        minimumStart = contentStart;
        maximumEnd = audio->hasFlag(unboundedEndFlag) ? DBL_MAX : contentStart + clipLength;
    } else {
        minimumStart = start - (clipLength - offset - length);
        maximumEnd = end + offset;
    }
    return true;
}

bool MAudioEditMethods::getOffsetLimits(MContext* context, MEvent* event, double& minimum, double& maximum) {
    if (!event || !event->isKindOf("MAudioEvent"))
        return MEventEditHandler::getOffsetLimits(context, event, minimum, maximum);
    auto* audio = static_cast<MAudioEvent*>(event);
    minimum = 0.0;
    maximum = clipSeconds(context, audio->getClip()) - context->getLength(audio);
    return true;
}

// Snapping -----------------------------------------------------------------------

bool MAudioEditMethods::adjustTime(MContext* context, MEvent* event, double& time) {
    if (!event || !context) return false;
    if (event->isKindOf("MAudioEvent")) return snapEvent(context, static_cast<MAudioEvent*>(event), time);
    if (event->isKindOf("MAudioPartEvent")) return snapInPart(context, event, time);
    return false;
}

bool MAudioEditMethods::snapEvent(MContext* context, MAudioEvent* event, double& time) {
    PAudioClip* clip = event->getClip();
    if (!clip) return true;
    const double rate = projectRate(context);
    const double start = context->getStart(event);
    const double offset = context->getOffset(event);
    const auto frame = static_cast<std::int64_t>(std::floor((offset + (time - start)) * rate + 0.5));
    const std::int64_t crossing = clip->findZeroCrossing(frame);
    if (crossing != frame) time = static_cast<double>(crossing) / rate - offset + start;
    return true;
}

bool MAudioEditMethods::snapInPart(MContext* context, MEvent* part, double& time) {
    FSharedHolder<MContext> inner(new MContext(context, part));
    FSharedHolder<MAccessor> accessor(part->createAccessor(MAccessor::readMode));
    if (!accessor) return true;
    MAudioEvent* topmost = nullptr;
    for (accessor->first(); !accessor->isDone();) {
        MEvent* child = accessor->next();
        if (inner->getStart(child) > time) break;
        if (!child->isKindOf("MAudioEvent") || time > inner->getEnd(child)) continue;
        auto* audio = static_cast<MAudioEvent*>(child);
        if (!topmost || MAudioEvent::isAbove(audio, topmost)) topmost = audio;
    }
    if (topmost) snapEvent(inner.get(), topmost, time);
    return true;
}

// Dropping -----------------------------------------------------------------------

PAudioClip* MAudioEditMethods::clipOf(CmObject* object) {
    if (!object) return nullptr;
    if (object->isKindOf("PRegionClip")) return static_cast<PRegionClip*>(object)->getClip();
    if (object->isKindOf("PAudioClip")) return static_cast<PAudioClip*>(object);
    return nullptr;
}

bool MAudioEditMethods::isInTrash(PAudioClip* clip) {
    const PPool* pool = clip ? clip->getPool() : nullptr;
    return pool && pool->isInTrash(clip);
}

bool MAudioEditMethods::accepts(CmObject* object) const {
    if (!object) return false;
    if (object->isKindOf("MAudioEvent") || object->isKindOf("MAudioPartEvent")) return true;
    PAudioClip* clip = clipOf(object);
    return clip && clip->getChannelCount() < trackChannelLimit && !isInTrash(clip);
}

bool MAudioEditMethods::acceptsInPart(CmObject* object) const {
    return object &&
           (object->isKindOf("PAudioClip") || object->isKindOf("PRegionClip") || object->isKindOf("MAudioEvent"));
}

bool MAudioEditMethods::canAccept(MContext*, MEvent*, CmObject* object) {
    return kind == Kind::track ? accepts(object) : acceptsInPart(object);
}

// The pool's tree keeps the reference a descriptor comes with.
PAudioClip* MAudioEditMethods::importClip(MRoot* root, PAudioClip* clip) {
    PPool* pool = root ? PPool::findForRoot(root) : nullptr;
    if (!pool || !clip || clip->getPool() == pool) return clip;
    if (clip->getPool()) {
        if (PMediaDescriptor* equal = pool->findEqualDescriptor(clip); equal && equal->isKindOf("PAudioClip"))
            return static_cast<PAudioClip*>(equal);
        auto* copy = static_cast<PAudioClip*>(clip->clone());
        copy->setPool(nullptr);
        return static_cast<PAudioClip*>(pool->addMediaDescriptor(copy, nullptr));
    }
    clip->retain();
    return static_cast<PAudioClip*>(pool->addMediaDescriptor(clip, nullptr));
}

MEvent* MAudioEditMethods::placeEvent(MContext* context, CmObject* object, double time) {
    PAudioClip* given = clipOf(object);
    if (!given || isInTrash(given)) return nullptr;
    PAudioClip* clip = importClip(context ? context->getRoot() : nullptr, given);
    if (!clip) return nullptr;
    if (object->isKindOf("PRegionClip")) return placeRegion(context, static_cast<PRegionClip*>(object), clip, time);
    if (const AiffRexData* slices = rexSlicesOf(clip); slices && context && !modifierHeld())
        return placeSlices(context, clip, *slices, time);
    auto* event = new MAudioEvent(clip);
    event->setLength(toEventUnits(event, clipSeconds(context, clip)));
    return event;
}

MEvent* MAudioEditMethods::placeRegion(MContext* context, PRegionClip* region, PAudioClip* clip, double time) {
    auto* event = new MAudioEvent(clip);
    if (const MRegionMarker* marker = region->getRegion())
        if (const CmText* name = marker->getName()) event->setDescription(name->getChars());
    if (context) context->setStart(event, time);
    const double rate = clip->getSampleRate() > 0.0 ? clip->getSampleRate() : projectRate(context);
    event->setLength(toEventUnits(event, region->getLength() / rate));
    event->setOffset(toEventUnits(event, region->getStart() / rate));
    event->validateSnapPoint();
    return event;
}

AiffRexData* MAudioEditMethods::rexSlicesOf(PAudioClip* clip) {
    const AudioCluster* cluster = clip->getAudioCluster();
    AudioFile* source = cluster ? cluster->getSourceFile() : nullptr;
    CmObject* attribute = source ? source->getObjectAttribute(AiffRexData::attributeName) : nullptr;
    return attribute && attribute->isKindOf("AiffRexData") ? static_cast<AiffRexData*>(attribute) : nullptr;
}

// Slices come from the file: one whose frames lie outside the clip makes no event.
MEvent* MAudioEditMethods::placeSlices(MContext* context, PAudioClip* clip, const AiffRexData& slices, double time) {
    CmText name(clip->getNameText());
    name.append(" ");
    name.append(getTranslatedString(&rexText));
    auto* part = new MAudioPartEvent(name.getChars(), context->getTimeDomain());
    context->setStart(part, time);
    MRoot* root = context->getRoot();
    const TTimeDomain musical(root ? root->getTempoTrack() : nullptr, root ? root->getSignatureTrack() : nullptr);
    const double startTicks = TTimeDomain::secondsDomain.convertTo(musical, time);
    const std::int64_t frames = clip->getFrameCount();
    FSharedHolder<MContext> inner(new MContext(context, part));
    double end = 0.0;
    for (int index = 0; index < slices.getCount(); ++index) {
        const AiffRexData::RexSlice& slice = *slices.at(index);
        if (index + 1 < slices.getCount() && slices.at(index + 1)->position == slice.position) continue;
        if (slice.sampleStart < 0 || slice.sampleLength <= 0 ||
            static_cast<std::int64_t>(slice.sampleStart) + slice.sampleLength > frames)
            continue;
        auto* event = new MAudioEvent(clip);
        event->setOffset(slice.sampleStart);
        event->setLength(slice.sampleLength);
        placeSlice(*inner, part, event, slice.position * slicePositionToTicks, startTicks);
        end = std::max(end, inner->getEnd(event));
    }
    context->setEnd(part, end);
    return part;
}

void MAudioEditMethods::placeSlice(const MContext& inner, MEvent* part, MAudioEvent* event, double position,
                                   double startTicks) {
    const TTimeDomain& domain = part->getTimeDomain();
    if (domain.getKind() == TTimeDomain::musical) {
        event->setStart(position);
    } else {
        MRoot* root = inner.getRoot();
        const TTimeDomain musical(root ? root->getTempoTrack() : nullptr, root ? root->getSignatureTrack() : nullptr);
        inner.setStart(event, musical.convertTo(TTimeDomain::secondsDomain, position + startTicks));
    }
    part->getNode()->insertEvent(event);
}

MEvent* MAudioEditMethods::getDefaultKind(MContext* context) {
    if (kind != Kind::track || !context) return nullptr;
    MEvent* level = context->getEvent();
    const CmText* name = nullptr;
    if (MRoot* root = context->getRoot(); root && level) {
        HoldsEvent holds(level);
        MEvent* holder = root->findFirstMatching(holds, true);
        if (holder && holder->isTrack()) name = holder->getName();
    }
    if (!name && level) name = level->getName();
    const char* text = name && name->getChars() && *name->getChars() ? name->getChars() : MAudioTrackEvent::audioName();
    return new MAudioPartEvent(text, context->getTimeDomain());
}

// Copying ------------------------------------------------------------------------

bool MAudioEditMethods::duplicateAll(CmObject* argument, const std::vector<MEvent*>& source, MEventList& target,
                                     int mode) {
    if (!MEventEditHandler::duplicateAll(argument, source, target, mode)) return false;
    if (mode == MEvent::dataLessCopy) return true;
    MRoot* root = argument && argument->isKindOf("MRoot") ? static_cast<MRoot*>(argument) : nullptr;
    if (!root) return true;
    for (MEvent* copy = target.firstEvent(); copy; copy = MEventList::following(copy))
        if (!relink(root, copy, target)) return false;
    linkCrossFades(source, target);
    return true;
}

// A crossfade between two copied events joins their copies; one whose partner
// was not copied is left out.
void MAudioEditMethods::linkCrossFades(const std::vector<MEvent*>& source, MEventList& target) {
    std::vector<MEvent*> copies;
    for (MEvent* copy = target.firstEvent(); copy; copy = MEventList::following(copy)) copies.push_back(copy);
    for (std::size_t index = 0; index < source.size() && index < copies.size(); ++index) {
        if (!source[index]->isKindOf("MAudioEvent") || !copies[index]->isKindOf("MAudioEvent")) continue;
        const auto* original = static_cast<const MAudioEvent*>(source[index]);
        const MAudioEvent* partner = original->getCrossFadePartner();
        const auto found = std::find(source.begin(), source.end(), partner);
        if (!partner || found == source.end()) continue;
        MEvent* partnerCopy = copies[static_cast<std::size_t>(found - source.begin())];
        if (!partnerCopy->isKindOf("MAudioEvent")) continue;
        FSharedHolder<MCrossFade> crossFade(static_cast<MCrossFade*>(original->getCrossFade()->clone()));
        crossFade->setRightEvent(partnerCopy);
        static_cast<MAudioEvent*>(copies[index])->setCrossFade(crossFade.get());
    }
}

bool MAudioEditMethods::relink(MRoot* root, MEvent* copy, MEventList& target) {
    std::vector<MAudioEvent*> events;
    if (copy->isKindOf("MAudioEvent")) events.push_back(static_cast<MAudioEvent*>(copy));
    if (copy->isKindOf("MAudioPartEvent") && copy->getNode()) {
        const MDataNode* part = copy->getNode();
        for (int index = 0; index < part->getEventCount(); ++index)
            if (MEvent* child = part->getEventAt(index); child->isKindOf("MAudioEvent"))
                events.push_back(static_cast<MAudioEvent*>(child));
    }
    for (MAudioEvent* event : events) {
        PAudioClip* clip = event->getClip() ? importClip(root, event->getClip()) : nullptr;
        if (event->getClip() && !clip) {
            const CmContainer::Ownership ownership = target.getOwnership();
            target.setOwnership(CmContainer::Ownership::owns);
            target.removeAll();
            target.setOwnership(ownership);
            return false;
        }
        if (clip) event->setClip(clip);
    }
    return true;
}
