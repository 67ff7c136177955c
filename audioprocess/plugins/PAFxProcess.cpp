#include "audioprocess/plugins/PAFxProcess.h"

#include "audio/PAudioClip.h"
#include "audio/PAudioQuestion.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FMemoryStream.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "gui/application/UBusyCursor.h"
#include "gui/application/UController.h"
#include "mixerwindows/ZSPFXEditorView.h"
#include "mixerwindows/ZSPFXParamEditorView.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"
#include "zspdll/VE.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/AFxPluginRecord.h"
#include "zspinterfaces/ANEffect.h"

#include <cstdio>
#include <cstring>
#include <string>

TARVEX_DEFINE_CLASS(PAFxProcess, PAudioProcess, 1)

namespace {

UTranslationRecord afxNoInputText { PAFxProcess::noInputAlert };
UTranslationRecord afxNotInstalledText { PAFxProcess::notInstalledAlert };

const FInitializer afxDefaultsHook(&PAFxProcess::registerPluginDefaults, PAFxProcess::hookName, PAFxProcess::hookAfter);
// The editors below this layer ask the host whether a menu's plug-in can process.
const bool afxUsableTestInstalled = (PClipPluginProcess::setUsableTest(&PAFxProcess::isPluginUsable), true);

constexpr float afxDefaultRate { 44100.0f };
constexpr int afxModifierBits { UController::shiftBit | UController::altBit | UController::controlBit };

FDefaults* afxSection(const char* name) {
    FDefaultPool* store = FDefaultPool::getGlobal();
    return store && name && *name ? store->getSection(name, 0) : nullptr;
}

bool afxIsForeign(const char* name) {
    return PClipPluginProcess::isForeign(name);
}

// The plug-in index of a stored name: a foreign plug-in by its own name, others by key or name.
int afxFind(AFxManager& manager, const char* storedName) {
    if (afxIsForeign(storedName))
        return manager.findPluginInfoByName(storedName + std::strlen(PClipPluginProcess::foreignPrefix),
                                            AFxPluginRecord::kindTranslated);
    std::string keyName;
    return manager.findPluginByKey(storedName, keyName, 0);
}

int afxEngineBlockSize() {
    const int frames = VE_getBlockSize();
    return frames > 0 ? frames : PAFxProcess::initialBlockSize;
}

}  // namespace

PAFxProcess::PAFxProcess() {
    addDependent(this);
    setFlags(pluginFlags);
}

PAFxProcess::PAFxProcess(const char* storedName) : PAFxProcess() {
    setPluginName(storedName);
}

PAFxProcess::~PAFxProcess() {
    removeDependent(this);
    if (FMessenger* messenger = FMessenger::getGlobal()) {
        messenger->removePending(this, nullptr);
        if (view) messenger->removePending(view.get(), nullptr);
    }
    // The view shows the instance: it goes first.
    view.reset();
    removeInstance();
}

void PAFxProcess::removeInstance() {
    if (instance == nullptr) return;
    if (AFxManager* manager = AFxManager::global()) manager->removeEffect(instance);
    instance = nullptr;
}

CmObject* PAFxProcess::clone() const {
    auto* copy = new PAFxProcess(GModel::getNameText().getChars());
    copy->setFlags(getFlags());
    float wet = 1.0f;
    float dry = 0.0f;
    getMix(wet, dry);
    copy->setMix(wet, dry);
    copy->setTailEnabled(isTailEnabled());
    copy->setTailLength(getTailLength());
    copy->setPreCrossfadeEnabled(isPreCrossfadeEnabled());
    copy->setPreCrossfadeLength(getPreCrossfadeLength());
    copy->setPostCrossfadeEnabled(isPostCrossfadeEnabled());
    copy->setPostCrossfadeLength(getPostCrossfadeLength());
    copy->setSource(source);
    copy->setStart(start);
    copy->setLength(length);
    if (instance && copy->instance) {
        FMemoryStream program;
        if (AFxManager::writeProgram(program, *instance) == 1) {
            program.rewind();
            AFxManager::readProgram(program, *copy->instance);
        }
    }
    return copy;
}

void PAFxProcess::setPluginName(const char* name) {
    GModel::setName(name ? name : "");
    displayName.assign(name ? name : "");
    install();
    setFlags(pluginFlags);
    loadSettings();
    blockSize = initialBlockSize;
}

const char* PAFxProcess::getFullPluginName() const {
    return GModel::getNameText().getChars();
}

void PAFxProcess::alertFor(const char* format) const {
    char text[512];
    std::snprintf(text, sizeof text, format, displayName.getChars());
    PAudioQuestion::alert(text);
}

bool PAFxProcess::install() {
    removeInstance();
    const char* storedName = GModel::getNameText().getChars();
    AFxManager* manager = AFxManager::global();
    if (storedName == nullptr || *storedName == '\0' || manager == nullptr) return false;
    const int index = afxFind(*manager, storedName);
    std::int32_t kind = 0;
    std::string found;
    std::string folder;
    if (index < 0 || !manager->getPluginInfo(index, kind, found, folder)) return false;
    if (found.empty())
        displayName.assign(storedName);
    else
        displayName.assign((kind == AFxPluginRecord::kindTranslated ? foreignDisplayPrefix + found : found).c_str());
    try {
        // A plug-in's first load runs it in the probe program first, which can take seconds.
        const UBusyCursor busy;
        // Opened, off, and told the engine's rate and block size.
        instance = manager->createLooseEffect(index, ANEffect::slotGraphInsert, 0);
    } catch (...) {
        instance = nullptr;
    }
    if (instance == nullptr) {
        if (!displayName.isEmpty()) alertFor(getTranslatedString(&afxNotInstalledText));
        return false;
    }
    if (instance->getRecord()->numInputs < 1) {
        removeInstance();
        alertFor(getTranslatedString(&afxNoInputText));
        return false;
    }
    return true;
}

bool PAFxProcess::prepare() {
    blockSize = afxEngineBlockSize();
    // The editors prepare before they set the clip: the clip is checked when the range is rendered.
    return instance != nullptr;
}

bool PAFxProcess::prepareInstance() {
    if (instance == nullptr) return false;
    const ZspEffect* record = instance->getRecord();
    const int channels = source ? source->getChannelCount() : 2;
    const auto used = [channels](int declared) {
        return declared != 1 && declared != 2 && channels < declared ? channels : declared;
    };
    usedInputs = used(record->numInputs);
    usedOutputs = used(record->numOutputs);
    try {
        instance->resume();
    } catch (...) {
        return false;
    }
    return true;
}

bool PAFxProcess::beginProcessing() {
    if (instance == nullptr || !prepareInstance()) return false;
    return PAudioProcess::beginProcessing();
}

bool PAFxProcess::finishProcessing() {
    if (instance == nullptr) return false;
    try {
        instance->suspend();
    } catch (...) {
        // A plug-in failing to switch off leaves nothing to undo here.
    }
    return PAudioProcess::finishProcessing();
}

bool PAFxProcess::apply(FNPath* folder) {
    flagsBeforeApply = getFlags();
    applying = true;
    const bool applied = PAudioProcess::apply(folder);
    applying = false;
    setFlags(flagsBeforeApply);
    return applied;
}

UView* PAFxProcess::createView(int) {
    if (instance == nullptr || instance->getRecord() == nullptr) return nullptr;
    // A plug-in's own editor may take a while to open.
    const UBusyCursor busy;
    try {
        float rate = source ? source->getSampleRate() : 0.0f;
        if (rate <= 0.0f) {
            std::int32_t current = 0;
            VE_getSampleRates(&current, 0);
            rate = current > 0 ? static_cast<float>(current) : afxDefaultRate;
        }
        instance->dispatch(ZspOpSetSampleRate, 0, 0, nullptr, rate);
        instance->dispatch(ZspOpSetBlockSize, 0, afxEngineBlockSize());
        if (!prepareInstance()) return nullptr;
        instance->setActive(true);
        UView* made = nullptr;
        if (instance->hasOwnEditor())
            made = new ZSPFXEditorView(instance->getName().c_str(), instance, 0);
        else
            made = new ZSPFXParamEditorView(instance, parameterRows, true, 0);
        // The caller takes the new reference; the process keeps one of its own.
        made->retain();
        view.reset(made);
        return made;
    } catch (...) {
        return nullptr;
    }
}

int PAFxProcess::handleMessage(FMessage* message) {
    if (message->isNamed(updateParameterMessage)) {
        FMessenger* messenger = FMessenger::getGlobal();
        if (view && messenger && !messenger->isPending(view.get()))
            messenger->post(view.get(), new FMessage(updateParameterMessage));
        return 1;
    }
    return PAudioProcess::handleMessage(message);
}

void PAFxProcess::update(CmObject* sender, FChangeMessage message) {
    if (view) view->update(sender, message);
}

FDefaults* PAFxProcess::settingsSection() const {
    return afxSection(displayName.getChars());
}

void PAFxProcess::loadSettings() {
    FDefaults* section = settingsSection();
    if (section == nullptr) return;
    loadCommonSettings(section);
    UController* controller = UController::get();
    if (instance == nullptr || (controller && (controller->getModifiers() & afxModifierBits) != 0)) return;
    if (auto* program = dynamic_cast<FMemoryStream*>(section->getObject(programKey, "FMemoryStream"))) {
        program->rewind();
        AFxManager::readProgram(*program, *instance);
    }
}

void PAFxProcess::storeSettings() {
    FDefaults* section = settingsSection();
    if (section == nullptr) return;
    storeCommonSettings(section);
    if (instance == nullptr) return;
    FSharedHolder<FMemoryStream> program(new FMemoryStream);
    if (AFxManager::writeProgram(*program, *instance) == 1 && program->getSize() <= largestStoredProgram)
        section->setObject(programKey, program.take());
}

bool PAFxProcess::writeTo(FArchive* archive) const {
    if (!PAudioProcess::writeTo(archive)) return false;
    // The first version of the record had no program.
    if (archive->getClassVersion("PAFxProcess") < 1) return archive->getError() == 0;
    FSharedHolder<FMemoryStream> program(new FMemoryStream);
    if (instance) AFxManager::writeProgram(*program, *instance);
    return archive->writeObject(program.get(), false) && archive->getError() == 0;
}

bool PAFxProcess::readFrom(FArchive* archive) {
    if (!PAudioProcess::readFrom(archive)) return false;
    displayName = GModel::getNameText();
    if (!suppressInstall.load()) install();
    prepare();
    if (archive->getClassVersion("PAFxProcess") < 1) return archive->getError() == 0;
    CmObject* read = archive->readObject("FMemoryStream", false);
    if (auto* program = dynamic_cast<FMemoryStream*>(read); program && instance) {
        program->rewind();
        AFxManager::readProgram(*program, *instance);
    }
    if (read) FArchive::discardRead(read);
    return archive->getError() == 0;
}

bool PAFxProcess::isPluginUsable(const char* menuName) {
    if (!afxIsForeign(menuName)) return true;
    AFxManager* manager = AFxManager::global();
    if (manager == nullptr) return false;
    const int index = afxFind(*manager, menuName);
    const AFxPluginRecord* record = index >= 0 ? manager->findFound(index) : nullptr;
    return record && manager->isEnabled(record->recordId);
}

bool PAFxProcess::registerPluginDefaults() {
    AFxManager* manager = AFxManager::global();
    if (manager == nullptr) return true;
    for (int index = 0; index < manager->getFoundCount(); ++index) {
        std::int32_t kind = 0;
        std::string name;
        std::string folder;
        if (!manager->getPluginInfo(index, kind, name, folder)) continue;
        if (FDefaults* section = afxSection(name.c_str()); section && section->isEmpty()) initCommonSettings(section);
    }
    return true;
}
