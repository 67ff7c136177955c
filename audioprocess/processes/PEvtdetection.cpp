#include "audioprocess/processes/PEvtdetection.h"

#include "audio/MAudioEvent.h"
#include "audio/PAudioClip.h"
#include "audio/PAudioQuestion.h"
#include "audiofile/AudioAccessor.h"
#include "audiofile/AudioCluster.h"
#include "audioprocess/PAudioProcessDialog.h"
#include "audioprocess/PAudioRunState.h"
#include "audioprocess/processes/PEvtDetectionView.h"
#include "audioprocess/processes/PProcessSupport.h"
#include "collect/CmLinkedList.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FMessage.h"
#include "collect/FStream.h"
#include "collect/UTranslationRecord.h"
#include "graphed/GAction.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>

TARVEX_DEFINE_CLASS(PEvtdetection, PAudioProcess, 0)

namespace {

UTranslationRecord detectionName { "Detect Silence" };
UTranslationRecord detectionRegionName { "Region" };
UTranslationRecord detectionNoRegion { PEvtdetection::noRegionAlert };
constexpr const char* detectionCategory { "Audio" };

const FInitializer detectionHook(&PEvtdetection::startUp, PEvtdetection::hookName);

struct DetectionIntKey {
    const char* key;
    std::int32_t PEvtDetectionSettings::*field;
    std::int32_t seeded;
};
constexpr DetectionIntKey detectionIntKeys[] {
    { "Mode", &PEvtDetectionSettings::mode, 1 },
    { "Mode Linked", &PEvtDetectionSettings::modeLinked, 1 },
    { "Close Threshold", &PEvtDetectionSettings::closeThreshold, 75 },
    { "Open Threshold", &PEvtDetectionSettings::openThreshold, 175 },
    { "Min Open", &PEvtDetectionSettings::minOpen, 1000 },
    { "Min Close", &PEvtDetectionSettings::minClose, 100 },
    { "Pre-Roll", &PEvtDetectionSettings::preRoll, 0 },
    { "Post-Roll", &PEvtDetectionSettings::postRoll, 0 },
};
constexpr const char* detectionAddEventKey { "Add Event" };
constexpr const char* detectionAddRegionKey { "Add Region" };
constexpr const char* detectionNameKey { "Region Name" };
constexpr const char* detectionNumberKey { "Auto Number Start" };

std::string detectionRegionLabel(const PEvtDetectionSettings& settings, std::size_t index) {
    char text[64];
    std::snprintf(text, sizeof text, " %d", static_cast<int>(index) + settings.autoNumberStart);
    return std::string(settings.regionName.getChars()) + text;
}

}  // namespace

PEvtdetection::PEvtdetection() {
    settings.regionName = getTranslatedString(&detectionRegionName);
    if (FDefaults* section = processsupport::section(defaultsSection)) {
        for (const DetectionIntKey& entry : detectionIntKeys) settings.*entry.field = section->getInt(entry.key);
        settings.addEvent = section->getInt(detectionAddEventKey) != 0;
        settings.addRegion = section->getInt(detectionAddRegionKey) != 0;
        settings.regionName = section->getString(detectionNameKey);
        settings.autoNumberStart = section->getInt(detectionNumberKey);
    }
    setName(getTranslatedString(&detectionName));
}

PEvtdetection::PEvtdetection(const PEvtdetection& other)
    : PAudioProcess(other),
      PClipDetection(other),
      settings(other.settings),
      strip(other.strip),
      regions(),
      event(other.event),
      target(other.target),
      view(other.view) {
    for (const FSharedHolder<MRegionMarker>& region : other.regions) {
        region->retain();
        regions.emplace_back(region.get());
    }
}

PEvtdetection::~PEvtdetection() = default;

bool PEvtdetection::startUp() {
    if (FDefaults* section = processsupport::section(defaultsSection); section && section->isEmpty()) {
        for (const DetectionIntKey& entry : detectionIntKeys) section->setInt(entry.key, entry.seeded);
        section->setInt(detectionAddEventKey, 1);
        section->setInt(detectionAddRegionKey, 0);
        section->setString(detectionNameKey, getTranslatedString(&detectionRegionName));
        section->setInt(detectionNumberKey, 1);
    }
    return true;
}

void PEvtdetection::storeSettings() {
    FDefaults* section = processsupport::section(defaultsSection);
    if (!section) return;
    for (const DetectionIntKey& entry : detectionIntKeys) section->setInt(entry.key, settings.*entry.field);
    section->setInt(detectionAddEventKey, settings.addEvent ? 1 : 0);
    section->setInt(detectionAddRegionKey, settings.addRegion ? 1 : 0);
    section->setString(detectionNameKey, settings.regionName.getChars());
    section->setInt(detectionNumberKey, settings.autoNumberStart);
}

bool PEvtdetection::readFrom(FArchive* archive) {
    if (!PAudioProcess::readFrom(archive)) return false;
    FStream* stream = archive->getStream();
    for (const DetectionIntKey& entry : detectionIntKeys)
        if (!stream->readInt32(settings.*entry.field)) return false;
    std::int8_t addEvent = 0;
    std::int8_t addRegion = 0;
    if (!stream->readInt8(addEvent) || !stream->readInt8(addRegion) || !archive->readText(settings.regionName) ||
        !stream->readInt32(settings.autoNumberStart))
        return false;
    settings.addEvent = addEvent != 0;
    settings.addRegion = addRegion != 0;
    return archive->getError() == 0;
}

bool PEvtdetection::writeTo(FArchive* archive) const {
    if (!PAudioProcess::writeTo(archive)) return false;
    FStream* stream = archive->getStream();
    for (const DetectionIntKey& entry : detectionIntKeys)
        if (!stream->writeInt32(settings.*entry.field)) return false;
    return stream->writeInt8(settings.addEvent ? 1 : 0) && stream->writeInt8(settings.addRegion ? 1 : 0) &&
           archive->writeText(settings.regionName) && stream->writeInt32(settings.autoNumberStart) &&
           archive->getError() == 0;
}

void PEvtdetection::setDetectionRange(PAudioClip* clip, std::int64_t from, std::int64_t frames) {
    setSource(clip);
    setStart(from);
    setLength(frames);
}

void PEvtdetection::setActionContext(MAudioEvent* audioEvent, CmObject* actionTarget) {
    event = audioEvent;
    target = actionTarget;
}

UView* PEvtdetection::createView(int viewFlags) {
    if (viewFlags != 0) return nullptr;
    view = new PEvtDetectionView(&settings, this);
    return view;
}

PAudioBlockProcessor* PEvtdetection::createProcessor() {
    return new PEvtdetectionProcessor(this, settings, source ? source->getSampleRate() : 44100.0);
}

void PEvtdetection::addRegion(MRegionMarker* region) {
    regions.emplace_back(region);
    regionAdded(region);
}

void PEvtdetection::clearRegions() {
    regions.clear();
    regionAdded(nullptr);
}

void PEvtdetection::regionAdded(MRegionMarker* region) {
    if (auto* shown = dynamic_cast<PEvtDetectionView*>(view)) shown->showRegion(region);
}

bool PEvtdetection::compute() {
    AudioCluster* cluster = source ? source->getAudioCluster() : nullptr;
    if (cluster == nullptr) return false;
    const FSharedHolder<AudioAccessor> reader(new AudioAccessor(cluster, 0, false));
    if (!reader->isValid()) return false;
    prepareFloatAccessor(reader.get());
    clearRegions();
    strip = false;
    const bool found = processRange(reader.get(), nullptr);
    strip = true;
    return found;
}

bool PEvtdetection::handleCommand(int code) {
    PAudioRunState::cancelRequested = true;
    for (int waited = 0; PAudioRunState::previewRunning; waited += previewPollMs) {
        if (waited > previewWaitMs) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(previewPollMs));
    }
    PAudioRunState::processingActive = false;
    if (view) {
        FMessage test(PAudioProcessDialog::valueTestMessage);
        view->handleMessage(&test);
    }
    storeSettings();
    if (code == computeCommand) {
        compute();
        return true;
    }
    if (code != applyCommand) return true;
    if (regions.empty() || target == nullptr) {
        PAudioQuestion::alert(getTranslatedString(&detectionNoRegion));
        return false;
    }
    FSharedHolder<CmLinkedList> list(new CmLinkedList);
    list->setOwnership(CmContainer::Ownership::owns);
    for (std::size_t c = 0; c < regions.size(); ++c) {
        auto* region = new MRegionMarker(detectionRegionLabel(settings, c).c_str());
        region->setStart(regions[c]->getStart() + static_cast<double>(start));
        region->setLength(regions[c]->getLength());
        list->add(region);
    }
    const char* name = settings.addEvent && !settings.addRegion   ? "Strip Silence"
                       : settings.addRegion && !settings.addEvent ? "Regions from Detect Silence"
                                                                  : "Events+Regions from Detect Silence";
    FSharedHolder<GAction> action(new GAction(detectionCategory, name));
    action->addObjectAttribute("AudioEvent", event, false);
    action->addObjectAttribute("ListRegions", list.get(), false);
    action->addIntAttribute("AddAsRegions", settings.addRegion ? 1 : 0);
    action->addIntAttribute("AddAsEvents", settings.addEvent ? 1 : 0);
    FMessage message(GAction::submitMessage);
    message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
    target->handleMessage(&message);
    return true;
}

PEvtdetectionProcessor::PEvtdetectionProcessor(PEvtdetection* detection, const PEvtDetectionSettings& settings,
                                               double sampleRate)
    : PAudioBlockProcessor(detection),
      detection(detection),
      settings(settings),
      sampleRate(sampleRate),
      openThreshold(settings.openThreshold * 0.001),
      closeThreshold(settings.closeThreshold * 0.001),
      minOpenCount(static_cast<std::int64_t>(settings.minOpen * sampleRate * 0.001)),
      minCloseCount(static_cast<std::int64_t>(settings.minClose * sampleRate * 0.001)),
      closedCounter(minCloseCount) {
}

int PEvtdetectionProcessor::process(float* frames, int count) {
    if (detection->isStripping()) {
        stripSilence(frames, count);
        return goOn;
    }
    return detectPeaks(frames, count);
}

int PEvtdetectionProcessor::detectPeaks(const float* frames, int count) {
    const int channels = getChannelCount();
    for (int i = 0; i < count; ++i) {
        const std::int64_t p = frameCounter + i;
        double level = 0.0;
        for (int c = 0; c < channels; ++c)
            level = std::max(level, static_cast<double>(std::abs(frames[i * channels + c])));
        if (open) {
            ++openCounter;
            if (level <= closeThreshold && openCounter >= minOpenCount) {
                ends.resize(regionCount + 1);
                ends[regionCount++] = p;
                savedOpenCounter = openCounter;
                open = false;
                openCounter = 0;
                closedCounter = 0;
            }
            continue;
        }
        if (level > openThreshold) {
            open = true;
            if (closedCounter < minCloseCount && regionCount > 0) {
                --regionCount;
                openCounter = savedOpenCounter;
            } else {
                starts.resize(regionCount + 1);
                starts[regionCount] = p;
                openCounter = 1;
                closedCounter = 0;
            }
        }
        ++closedCounter;
    }
    frameCounter += count;
    const PAudioWork* work = getWork();
    if (getPosition() + count < work->getLength()) return goOn;
    if (open) {
        ends.resize(regionCount + 1);
        ends[regionCount++] = frameCounter;
        open = false;
    }
    if (regionCount == 0) return failed;
    buildRegions();
    return goOn;
}

void PEvtdetectionProcessor::buildRegions() {
    const auto pre = static_cast<std::int64_t>(sampleRate * settings.preRoll * 0.001);
    const auto post = static_cast<std::int64_t>(sampleRate * settings.postRoll * 0.001);
    const std::int64_t length = getWork()->getLength();
    std::vector<std::pair<std::int64_t, std::int64_t>> merged;
    for (std::size_t k = 0; k < regionCount; ++k) {
        std::int64_t s = starts[k];
        std::int64_t e = ends[k];
        if (settings.preRoll != 0 || settings.postRoll != 0) {
            s = std::max<std::int64_t>(s - pre, 0);
            // A post-roll never reaches past the range the regions describe.
            e = std::min(e + post, length);
            if (!merged.empty() && merged.back().second >= s) {
                merged.back().second = e;
                continue;
            }
        }
        merged.emplace_back(s, e);
    }
    for (std::size_t k = 0; k < merged.size(); ++k) {
        auto* region = new MRegionMarker(detectionRegionLabel(settings, k).c_str());
        region->setStart(static_cast<double>(merged[k].first));
        region->setLength(static_cast<double>(merged[k].second - merged[k].first));
        detection->addRegion(region);
    }
}

bool PEvtdetectionProcessor::isInRegion(std::int64_t position) {
    if (position < cachedEnd) return true;
    const auto& regions = detection->getRegions();
    for (std::size_t k = cachedIndex; k < regions.size(); ++k) {
        const auto first = static_cast<std::int64_t>(regions[k]->getStart());
        const std::int64_t last = first + static_cast<std::int64_t>(regions[k]->getLength());
        if (first <= position && position <= last) {
            cachedIndex = k;
            cachedEnd = last;
            return true;
        }
    }
    return false;
}

void PEvtdetectionProcessor::stripSilence(float* frames, int count) {
    if (detection->getRegions().empty()) return;
    const int channels = getChannelCount();
    for (int i = 0; i < count; ++i)
        if (!isInRegion(getPosition() + i))
            for (int c = 0; c < channels; ++c) frames[i * channels + c] = 0.0f;
}
