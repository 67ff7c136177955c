#include "zspinterfaces/PAudioExport.h"

#include <cctype>
#include <string>

#include "collect/CmLinkedList.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FFileType.h"
#include "collect/FInitializer.h"
#include "exportengines/CoderEngine.h"
#include "exportengines/WaveEngine.h"
#include "program/PComponentRegistry.h"
#include "storage/FDefaultPool.h"
#include "zspinterfaces/EngineInfo.h"
#include "zspinterfaces/PAudioExportHost.h"
#include "zspinterfaces/PAudioExportView.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPSpeakerArrangement.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(PAudioExport, FShared, 0)

namespace {

const FInitializer exportPathHook(&PAudioExport::registerExportPath, PAudioExport::hookName);

bool exporting = false;

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool sameType(const FFileType* a, const FFileType* b) {
    return a != nullptr && b != nullptr && a->getDescriptionText() == b->getDescriptionText();
}

// The running mark of the command, cleared on every way out.
struct ExportingMark {
    ExportingMark() { exporting = true; }
    ~ExportingMark() { exporting = false; }
    ExportingMark(const ExportingMark&) = delete;
    ExportingMark& operator=(const ExportingMark&) = delete;
};

}  // namespace

PAudioExport::PAudioExport() {
    loadExportPath();
}

PAudioExport::PAudioExport(const FNPath& path) : PAudioExport() {
    exportPath.assignFrom(&path);
}

PAudioExport::PAudioExport(const PAudioExport& other) : FShared(other), exportPath(other.exportPath) {
}

PAudioExport::~PAudioExport() = default;

bool PAudioExport::readFrom(FArchive* archive) {
    return exportPath.readFrom(archive) && archive->getError() == 0;
}

bool PAudioExport::writeTo(FArchive* archive) const {
    return exportPath.writeTo(archive) && archive->getError() == 0;
}

bool PAudioExport::registerExportPath() {
    ZSPMixerDevice::setExportStarter(&PAudioExport::exportAudioMixdown);
    FDefaultPool* pool = FDefaultPool::getGlobal();
    if (pool == nullptr) return true;
    if (pool->getObject(defaultsSection, exportPathKey, "FNPath") == nullptr)
        pool->setObject(defaultsSection, exportPathKey, new FNPath(FNPath::fileKind));
    return true;
}

void PAudioExport::loadExportPath() {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    const auto* stored =
        pool != nullptr ? dynamic_cast<FNPath*>(pool->getObject(defaultsSection, exportPathKey, "FNPath")) : nullptr;
    if (stored != nullptr) exportPath.assignFrom(stored);
}

void PAudioExport::saveExportPath() const {
    if (FDefaultPool* pool = FDefaultPool::getGlobal())
        pool->setObject(defaultsSection, exportPathKey, new FNPath(exportPath));
}

bool PAudioExport::addEngine(CoderEngine* engine, const FFileType* fileType) {
    if (engine == nullptr || fileType == nullptr) return false;
    engines.push_back(std::make_unique<EngineInfo>(engine, fileType));
    if (sameType(fileType, &exportPath.getFileType())) current = engines.back().get();
    return true;
}

EngineInfo* PAudioExport::getEngineInfo(int index) const {
    return index >= 0 && index < getEngineCount() ? engines[index].get() : nullptr;
}

EngineInfo* PAudioExport::getCurrentEngineInfo() {
    if (current == nullptr && !engines.empty()) current = engines.front().get();
    return current;
}

CoderEngine* PAudioExport::getCurrentEngine() {
    EngineInfo* info = getCurrentEngineInfo();
    return info != nullptr ? info->getEngine() : nullptr;
}

void PAudioExport::selectEngineOfType(const FFileType* fileType) {
    if (current != nullptr && sameType(current->getFileType(), fileType)) return;
    for (const auto& info : engines) {
        if (sameType(info->getFileType(), fileType)) {
            current = info.get();
            return;
        }
    }
}

void PAudioExport::selectEngineOfExtension(FNPath& path) {
    if (current != nullptr && sameType(current->getFileType(), &path.getFileType())) return;
    CmText extension;
    if (!path.getExtension(extension)) return;
    const std::string wanted = lowerCase(extension.getChars());
    for (const auto& info : engines) {
        const FFileType* type = info->getFileType();
        if (type != nullptr &&
            (wanted == type->getExtensionText().getChars() || wanted == type->getAlternateExtensionText().getChars())) {
            current = info.get();
            return;
        }
    }
}

void PAudioExport::selectEngineByFileType(const FFileType* fileType) {
    for (const auto& info : engines) {
        if (sameType(info->getFileType(), fileType)) {
            current = info.get();
            return;
        }
    }
    if (!engines.empty()) current = engines.back().get();
}

PAudioExportView* PAudioExport::createView() {
    return new PAudioExportView(this);
}

int PAudioExport::addRegisteredEngines(int speakers, std::uint32_t channelMask, const int* channelOrder,
                                       double origin) {
    const PComponentRegistry* registry = PComponentRegistry::get();
    if (registry == nullptr) return 0;
    int added = 0;
    for (int i = 0; i < registry->getCount(PComponentRegistry::exportEngines); ++i) {
        const char* name = registry->getName(PComponentRegistry::exportEngines, i).getChars();
        FSharedHolder<CoderEngine> engine(
            dynamic_cast<CoderEngine*>(registry->createByName(this, PComponentRegistry::exportEngines, name)));
        if (!engine) continue;
        engine->setMaxChannels(speakers);
        if (!engine->initialize()) continue;
        engine->setTimeReference(origin);
        if (auto* wave = dynamic_cast<WaveEngine*>(engine.get());
            wave != nullptr && channelOrder != nullptr &&
            (engine->isClass("WaveEngine") || engine->isClass("ACMEngine")))
            wave->setChannelMapping(channelMask, channelOrder, speakers);
        if (addEngine(engine.get(), engine->getFileType())) ++added;
    }
    return added;
}

void PAudioExport::adoptProjectFormat(const PAudioExportHost& host) {
    const double rate = host.projectSampleRate();
    const int sampleBytes = host.recordSampleBits() / 8;
    for (const auto& info : engines)
        info->getEngine()->adoptUnstoredFormat(rate > 0.0 ? static_cast<std::uint32_t>(rate) : 0,
                                               host.masterChannelCount(), sampleBytes);
}

int PAudioExport::exportCommand() {
    PAudioExportHost* host = PAudioExportHost::current();
    if (host != nullptr && host->leftLocator() == host->rightLocator()) {
        host->alert(locatorsText);
        return -1;
    }
    exportAudioMixdown();
    return 1;
}

bool PAudioExport::isExporting() {
    return exporting;
}

namespace {

struct Layout {
    int speakers { ZSPSpeakerArrangement::defaultSpeakerCount };
    std::uint32_t mask { WaveEngine::defaultChannelMask };
    int order[ZSPSpeakerArrangement::maxSpeakers] { 0, 1, 2, 3, 4, 5, 6, 7 };
    bool known { false };
};

Layout layoutOf(const ZSPSpeakerArrangement* arrangement) {
    Layout layout;
    if (arrangement == nullptr) return layout;
    layout.speakers = arrangement->getSpeakerCount();
    layout.mask = arrangement->classifySpeakers(nullptr, layout.order);
    layout.known = true;
    return layout;
}

// Asks once when a pool uses the chosen file; false on Cancel.
bool settleName(PAudioExportHost& host, FNPath& path) {
    if (!host.isUsedInPool(&path)) return true;
    FNPath unique(path);
    unique.makeUnique();
    char text[1024] {};
    std::snprintf(text, sizeof text, PAudioExport::poolUsedText, unique.getNameText().getChars());
    if (!host.askToContinue(text)) return false;
    path.assignFrom(&unique);
    return true;
}

}  // namespace

void PAudioExport::exportAudioMixdown() {
    if (exporting) return;
    ExportingMark mark;
    PAudioExportHost* host = PAudioExportHost::current();
    if (host == nullptr) return;
    host->stopTransport();
    if (!host->hasAudioToExport()) {
        host->alert(noTrackText);
        return;
    }
    const Layout layout = layoutOf(host->speakerArrangement());
    FSharedHolder<PAudioExport> exporter(new PAudioExport);
    const double origin = host->leftLocator() + host->projectStart();
    exporter->addRegisteredEngines(layout.speakers, layout.mask, layout.known ? layout.order : nullptr, origin);
    exporter->adoptProjectFormat(*host);
    CmLinkedList types;
    int typeIndex = 0;
    for (int i = 0; i < exporter->getEngineCount(); ++i) {
        types.add(const_cast<FFileType*>(exporter->getEngineInfo(i)->getFileType()));
        if (sameType(exporter->getEngineInfo(i)->getFileType(), &exporter->exportPath.getFileType())) typeIndex = i;
    }
    FSharedHolder<PAudioExportView> view(exporter->createView());
    FSharedHolder<FNPath> proposed(new FNPath(exporter->exportPath));
    // With no name of its own the mixdown of a saved project is named after the project.
    if (const std::string project = host->projectName(); proposed->getNameText().isEmpty() && !project.empty())
        proposed->setName(project.c_str());
    proposed->makeUnique();
    FSharedHolder<FNPath> chosen(host->choosePath(dialogTitle, &types, typeIndex, proposed.get(), view.get()));
    types.removeAll();
    view.reset();
    if (!chosen) return;
    exporter->exportPath.assignFrom(chosen.get());
    // The dialog's type decides the engine, as its view did while the type was switched.
    exporter->selectEngineOfType(&exporter->exportPath.getFileType());
    exporter->selectEngineOfExtension(exporter->exportPath);
    CoderEngine* engine = exporter->getCurrentEngine();
    if (engine == nullptr || engine->isCancelled()) return;
    if (!settleName(*host, exporter->exportPath)) return;
    engine->storeSettings(nullptr);
    exporter->saveExportPath();
    if (!exporter->render(*host)) host->alert(errorText);
}
