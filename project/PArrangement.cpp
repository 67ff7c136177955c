#include "project/PArrangement.h"
#include "project/PArrangeWindow.h"

#include "automation/MAutomationTrackEvent.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FClassRegistry.h"
#include "collect/FMemoryStream.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "devices/PAudioDevice.h"
#include "devices/PChannel.h"
#include "devices/PDeviceLink.h"
#include "devices/PStudio.h"
#include "engine/MEditContext.h"
#include "engine/MInsertTrackCommand.h"
#include "engine/MProject.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "gui/layouts/UWindowLayout.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/values/UValue.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "media/PPool.h"
#include "project/PArrangeSetup.h"
#include "project/PProjectClock.h"
#include "project/PProjectInteraction.h"
#include "project/StudioAudioDevice.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "timeedit/PTrackColors.h"
#include "timeedit/PTrackViewList.h"
#include "transport/TGTransport.h"
#include "transport/TransportDevice.h"
#include "zspmixer/ZSPGainTable.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

TARVEX_DEFINE_CLASS(PArrangement, GDocument, PArrangement::windowStatesVersion)

UTranslationRecord PArrangement::untitledText { "Untitled" };
UTranslationRecord PArrangement::folderFailedText { "Could not create project directory!" };
UTranslationRecord PArrangement::rateRefusedText {
    "Samplerate could not be set. This may be due to the sampleclock being set to external sync."
};
UTranslationRecord PArrangement::sizeRefusedText { "Samplesize could not be set." };
UTranslationRecord PArrangement::addTrackText { "Add Track" };

namespace {

// "Untitled", or "Untitled 2", "Untitled 3"... when an open project already goes by that name:
// the Window menu and the title bars tell the unsaved projects apart.
std::string freeUntitledName(const char* base) {
    std::set<std::string> used;
    if (const MProject* list = MProject::get()) {
        for (int index = 0; index < list->getRootCount(); ++index) {
            const MRoot* each = list->getRootAt(index);
            const CmText* name = each ? each->getName() : nullptr;
            if (name) used.insert(name->getChars());
        }
    }
    std::string name = base;
    for (int number = 2; used.count(name); ++number) name = std::string(base) + " " + std::to_string(number);
    return name;
}

// The mixer's pan mode of a setup code; -1 leaves the mixer alone.
int mixerModeOfPanLaw(std::int32_t code) {
    switch (code) {
    case PArrangeSetup::panLawMinus6: return ZSPGainTable::panMinus6;
    case PArrangeSetup::panLawMinus3:
    case PArrangeSetup::panLawMinus3 + 1: return ZSPGainTable::panMinus3;
    case PArrangeSetup::panLawZero: return ZSPGainTable::panZero;
    default: return -1;
    }
}

}  // namespace

PArrangement::PArrangement() = default;

PArrangement::PArrangement(FNPath* folder) {
    setup = new PArrangeSetup(folder != nullptr);
    if (TransportDevice* device = TransportDevice::get()) {
        if (UValue* format = device->getParameter(TransportDevice::tagDisplayFormat))
            setup->displayFormat = format->getValue();
    }
    startAtAnOfferedRate();
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    if (folder && files && !files->folderExists(folder) && !files->createFolder(folder))
        PProjectInteraction::alert(getTranslatedString(&folderFailedText));
    auto* made = new MRoot(freeUntitledName(getTranslatedString(&untitledText)).c_str());
    made->setStart(0.0);
    made->setLength(setup->length.getValueIn(TTimeDomain::secondsDomain));
    made->setProjectFolder(folder);
    ownRoot(made);
    made->release();
    if (MProject* list = MProject::get()) list->addRoot(root);
    setModified();
}

PArrangement::PArrangement(const PArrangement& other)
    : editor(other.editor), heading(other.heading), projectTitle(other.projectTitle) {
    if (other.root) other.root->retain();
    root = other.root;
    if (other.setup) other.setup->retain();
    setup = other.setup;
}

namespace {

thread_local bool detachedReadingOnThisThread { false };

}  // namespace

PArrangement::DetachedReading::DetachedReading() : previous(detachedReadingOnThisThread) {
    detachedReadingOnThisThread = true;
}

PArrangement::DetachedReading::~DetachedReading() {
    detachedReadingOnThisThread = previous;
}

PArrangement::~PArrangement() {
    if (detached) {
        if (root) {
            root->removeDependent(this);
            if (root->getDocument() == this) root->setDocument(nullptr);
            root->release();
        }
        if (setup) setup->release();
        return;
    }
    // The window manager forgets the window states it was storing into.
    if (UWindowManager* manager = UWindowManager::peekInstance(); manager && root) manager->ownerClosed(root);
    windowStates.layouts.setOwnership(CmContainer::Ownership::owns);
    if (root) {
        root->removeDependent(this);
        if (root->getDocument() == this) {
            PProjectClock::program().forget(root);
            root->setDocument(nullptr);
            if (MProject* list = MProject::get()) list->removeRoot(root);
        }
        root->release();
        root = nullptr;
    }
    if (setup) setup->release();
    setup = nullptr;
}

void PArrangement::ownRoot(MRoot* newRoot) {
    newRoot->retain();
    root = newRoot;
    root->setDocument(this);
    root->addDependent(this);
}

// ---- State ------------------------------------------------------------------------------

bool PArrangement::hasUnsavedChanges() const {
    if (GDocument::isModified()) return true;
    if (!root) return false;
    PStudio* studio = PStudio::get();
    if (root->isActiveRoot() && studio && studio->isModified()) return true;
    return root->isModified() || !unsavedTakes().empty();
}

void PArrangement::clearModified() {
    if (PStudio* studio = PStudio::get()) studio->clearModified();
    GDocument::clearModified();
}

// The project window (kind 0), and the browser (kind 1) and the track sheet (kind 2) beside it.
CmObject* PArrangement::openWindow(int kind) {
    if (kind == browserWindowKind) {
        auto* window = dynamic_cast<PArrangeWindow*>(getWindow());
        return window ? window->openWindowOfKind(PArrangeWindow::browserKind, true) : nullptr;
    }
    if (kind == trackSheetKind) return openTrackSheet();
    if (kind != 0) return nullptr;
    if (getWindow()) return getWindow();
    return PArrangeWindow::forDocument(this, nullptr);
}

// The sheet's window lies above this library, so it is made by name; it takes the
// project window's edit context, whose time domain is the project's display format.
UWindow* PArrangement::openTrackSheet() {
    UDesktop* desktop = UDesktop::get();
    if (!desktop || !root) return nullptr;
    if (UWindow* open = desktop->findWindow(trackSheetWindowClass, root)) {
        open->select();
        return open;
    }
    FSharedHolder<CmObject> maker(FClassRegistry::newInstance(trackSheetWindowClass));
    if (!maker) return nullptr;
    auto* project = dynamic_cast<PArrangeWindow*>(getWindow());
    PTrackViewList* tracks = project ? project->getTrackViewList() : nullptr;
    FMessage message(openTrackSheetMessage);
    message.addObjectAttribute(rootAttribute, root, false);
    if (tracks && tracks->getContext()) message.addObjectAttribute(editContextAttribute, tracks->getContext(), false);
    if (maker->handleMessage(&message) != 1) return nullptr;
    return dynamic_cast<UWindow*>(message.getObjectAttribute(windowAttribute));
}

void PArrangement::setPath(FNPath* path) {
    GDocument::setPath(path);
    if (PPool* pool = root ? PPool::findForRoot(root) : nullptr) pool->setPoolFilePath(path);
}

void PArrangement::getFolder(FNPath* out) const {
    if (out && root && root->getProjectFolder()) out->assignFrom(root->getProjectFolder());
}

void PArrangement::update(CmObject* sender, FChangeMessage) {
    if (sender != root || !root || !setup) return;
    setup->length = TTime(TTimeDomain::secondsDomain, root->getLength());
    deferChanged(0);
}

// ---- Setup ------------------------------------------------------------------------------

bool PArrangement::applySetup(bool full) {
    if (!setup || !root) return false;
    TGTransport* transport = TGTransport::get();
    const bool wasRunning = transport && transport->getRunState() == TGTransport::running;
    const TTime position = transport ? transport->getPosition() : TTime();
    if (transport) transport->stop();
    if (full) {
        root->setStart(0.0);
        root->setLength(setup->length.getValueIn(TTimeDomain::secondsDomain));
    } else if (const int mode = mixerModeOfPanLaw(setup->panLaw); mode >= 0) {
        ZSPGainTable::instance().setPanMode(mode);
    }
    applyToTransport(full);
    const bool deviceRateChanged = applyToAudioDevice();
    bool rootRateChanged = false;
    takeSetupIntoRoot(rootRateChanged);
    // Audio files stamp and show times at the rate the device took.
    PProjectClock::program().follow(root, setup->sampleRate, setup->displayFormat);
    if (rootRateChanged) {
        FMessage message(rateChangedMessage);
        message.addObjectAttribute(rootAttribute, root, false);
        root->broadcastMessage(&message);
    }
    // Clips recorded at the former rate are offered for conforming.
    if (deviceRateChanged && full)
        if (PPool* pool = PPool::findForRoot(root)) pool->offerRateConversion();
    if (full && transport) {
        transport->locate(position);
        deferChanged(0);
    }
    // Another project taking the play focus while playing plays on.
    if (wasRunning && transport) transport->start();
    return true;
}

void PArrangement::applyToTransport(bool) {
    TGTransport* transport = TGTransport::get();
    if (!transport) return;
    transport->setStartTime(setup->start);
    transport->setDisplayOffset(setup->displayOffset);
    transport->setTimecodeKind(PArrangeSetup::checkedFrameType(setup->frameType));
    if (TransportDevice* device = TransportDevice::get()) {
        if (UValue* format = device->getParameter(TransportDevice::tagDisplayFormat))
            format->setValue(setup->displayFormat);
    }
    transport->setDisplayFormat(setup->displayFormat);
}

// A new project holds no audio yet: when the audio device does not offer the rate the
// defaults give (a JACK server runs at its own), the project starts at the device's rate
// instead of asking for one that would be refused.
void PArrangement::startAtAnOfferedRate() {
    const PAudioDevice* device = studioAudioDevice();
    if (!device || device->getSampleRate() <= 0.0) return;
    const std::vector<int> offered = device->getSampleRates();
    if (std::find(offered.begin(), offered.end(), static_cast<int>(setup->sampleRate)) != offered.end()) return;
    setup->sampleRate = PArrangeSetup::checkedSampleRate(device->getSampleRate());
}

// A device that keeps its own rate or size after being asked has refused it.
bool PArrangement::applyToAudioDevice() {
    PAudioDevice* device = studioAudioDevice();
    if (!device) return false;
    const double before = device->getSampleRate();
    device->setSampleRate(setup->sampleRate);
    if (device->getSampleRate() != static_cast<double>(setup->sampleRate)) {
        setup->sampleRate = static_cast<float>(device->getSampleRate());
        PProjectInteraction::alert(getTranslatedString(&rateRefusedText));
        deferChanged(0);
    }
    device->setRecordBits(setup->sampleSize);
    if (device->getRecordBits() != setup->sampleSize) {
        setup->sampleSize = device->getRecordBits();
        PProjectInteraction::alert(getTranslatedString(&sizeRefusedText));
        deferChanged(0);
    }
    return device->getSampleRate() != before;
}

void PArrangement::takeSetupIntoRoot(bool& rootRateChanged) {
    root->setRecordFormat(static_cast<float>(setup->sampleSize));
    rootRateChanged = root->getSampleRate() != setup->sampleRate;
    root->setSampleRate(setup->sampleRate);
}

void PArrangement::syncSetupFromTransport() {
    if (!setup) return;
    if (const TGTransport* transport = TGTransport::get()) {
        setup->frameType = transport->getTimecodeKind();
        setup->displayFormat = transport->getDisplayDomain().getKind();
        if (root && PProjectClock::program().isFollowing(root))
            PProjectClock::program().follow(root, setup->sampleRate, setup->displayFormat);
    }
    if (root) setup->length = TTime(TTimeDomain::secondsDomain, root->getLength());
}

// ---- Play focus -------------------------------------------------------------------------

void PArrangement::takePlayFocus() {
    applySetup(false);
    if (UWindowManager* manager = UWindowManager::getInstance(); manager && root) {
        manager->setCurrentOwner(root, &windowStates, true);
        manager->setFlag(UWindowManager::arrangementChangedFlag, false);
    }
    if (PStudio* studio = PStudio::get()) {
        studio->clearModified();
        studio->resumeDevices(false);
    }
}

bool PArrangement::losePlayFocus() {
    PStudio* studio = PStudio::get();
    if (studio && studio->isModified()) setModified();
    getDeviceSettings();
    if (studio) studio->suspendDevices(false);
    return true;
}

void PArrangement::setDeviceSettings(std::unique_ptr<FMemoryStream> settings) {
    if (root) root->setDeviceSetupStream(std::move(settings));
}

FMemoryStream* PArrangement::getDeviceSettings() {
    return root ? root->storeDeviceSetup() : nullptr;
}

// ---- Stored form ------------------------------------------------------------------------

bool PArrangement::writeTo(FArchive* archive) const {
    auto* self = const_cast<PArrangement*>(this);
    self->syncSetupFromTransport();
    UWindowManager* manager = UWindowManager::getInstance();
    if (manager) manager->prepareDocumentSave(root, &self->windowStates);
    bool written = archive->writeSharedObject(root) && archive->writeSharedObject(setup) &&
                   archive->writeText(editor) && archive->writeText(heading) && archive->writeText(projectTitle);
    if (!MRoot::isWritingBackup()) self->clearModified();
    // Written even after a failure, so the manager's prepared save ends here.
    const bool states = manager && manager->writeDocumentLayouts(archive, root, &self->windowStates);
    written = written && states;
    return written && archive->getError() == 0;
}

// Root and setup must be of their classes; the archive refuses any other.
bool PArrangement::readFrom(FArchive* archive) {
    if (root) return false;
    const int version = archive->getClassVersion("PArrangement");
    CmObject* readRoot = archive->readSharedObject("MRoot");
    CmObject* readSetup = readRoot ? archive->readSharedObject("PArrangeSetup") : nullptr;
    const bool texts = readSetup && (version < textsVersion || readTexts(archive));
    UWindowManager* manager = UWindowManager::getInstance();
    const bool states =
        texts && (version < windowStatesVersion || (manager && manager->readDocumentLayouts(archive, &windowStates)));
    if (!readRoot || !readSetup || !states || archive->getError() != 0) {
        FArchive::discardRead(readSetup);
        FArchive::discardRead(readRoot);
        return false;
    }
    ownRoot(static_cast<MRoot*>(readRoot));
    readRoot->release();
    setup = static_cast<PArrangeSetup*>(readSetup);
    root->setSampleRate(setup->sampleRate);
    root->setRecordFormat(static_cast<float>(setup->sampleSize));
    if (detachedReadingOnThisThread) {
        detached = true;
        return true;
    }
    if (MProject* list = MProject::get()) list->addRoot(root);
    clearModified();
    return true;
}

void PArrangement::adoptWindowLayout(UWindowLayout* layout) {
    if (!layout) return;
    windowStates.layouts.setOwnership(CmContainer::Ownership::owns);
    windowStates.layouts.add(layout);
    windowStates.currentIndex = windowStates.layouts.getCount() - 1;
}

void PArrangement::showWindowAsStored() {
    UWindow* window = getWindow();
    UWindowManager* manager = UWindowManager::getInstance();
    if (!window) return;
    if (manager && root)
        manager->restoreDocumentWindow(window, root, &windowStates);
    else
        window->show();
}

bool PArrangement::readTexts(FArchive* archive) {
    return archive->readText(editor) && archive->readText(heading) && archive->readText(projectTitle);
}

// ---- Messages ---------------------------------------------------------------------------

int PArrangement::handleMessage(FMessage* message) {
    if (message->isNamed(createAutomationMessage)) return createAutomation(message);
    return 0;
}

int PArrangement::createAutomation(FMessage* message) {
    CmObject* controller = message->getObjectAttribute(controllerAttribute);
    if (!controller || !root) return -1;
    PDeviceLink link;
    if (controller->isKindOf("PDevice")) {
        link.kind = PDeviceLink::kindDevice;
        link.name = static_cast<PDevice*>(controller)->getNameText();
    } else if (controller->isKindOf("PChannel")) {
        const auto* channel = static_cast<PChannel*>(controller);
        if (!channel->getDevice()) return -1;
        link.kind = PDeviceLink::kindDeviceNumber;
        link.name = channel->getDevice()->getNameText();
        link.number = channel->getIndex();
    } else {
        return -1;
    }
    FSharedHolder<MAutomationTrackEvent> track(new MAutomationTrackEvent(root, link));
    PTrackColors::colourNewTrack(track.get(), root->getNode()->getEventCount());
    FSharedHolder<GAction> action(new GAction("AddTrack", "Automation"));
    FSharedHolder<MInsertTrackCommand> command(new MInsertTrackCommand(track.take(), root->getNode(), appendAtEnd));
    command->performWithAction(action.get(), getTranslatedString(&addTrackText), root);
    return 1;
}
