// AFxManager: foreign (LV2) plug-ins, listed from the LV2 plug-in list and run through
// the translator library, which takes the plug-in's class identifier beside the host
// callback.

#include "zspinterfaces/AFxManager.h"

#include "zspdll/PluginCallGuard.h"
#include "zspinterfaces/AFxLibrary.h"
#include "zspinterfaces/AFxPluginRecord.h"
#include "zspinterfaces/AFxWarnings.h"
#include "zspinterfaces/ANEffect.h"
#include "zspinterfaces/Lv2Plugin.h"
#include "zspinterfaces/Lv2PluginList.h"

namespace {

using TranslatorEntry = ZspEffect* (*)(ZspHostCallback host, const void* classId);

}  // namespace

void AFxManager::addTranslatedPlugins() {
    Lv2PluginList::clear();
    Lv2PluginList::enumerate();
    for (int i = 0; i < Lv2PluginList::size(); ++i) {
        const Lv2Plugin& plugin = *Lv2PluginList::entry(i);
        addFound(plugin.getPath(), translatedFolder, plugin.getName(), 0, AFxPluginRecord::kindTranslated);
        AFxPluginRecord& record = *plugins.back();
        record.classId = plugin.getClassId();
        record.uri = plugin.getUri();
        record.maker = plugin.getMaker();
        record.category = plugin.getCategory();
        record.editorPath = plugin.getEditorPath();
        record.enabled = plugin.getUse();
    }
}

// A plug-in this manager has not run yet runs through the translator in the probe
// program first: the LV2 library is code from outside like any plug-in's.
bool AFxManager::passesTranslatedProbe(const AFxPluginRecord& found, const std::string& translator) {
    auto known = probedTranslated.find(found.uri);
    if (known == probedTranslated.end()) {
        const AFxProbe::Verdict verdict = AFxProbe::run(translator, found.uri);
        known = probedTranslated.emplace(found.uri, verdict).first;
        if (verdict == AFxProbe::Verdict::failed)
            AFxWarnings::report("The plug-in " + found.uri +
                                " is not loaded: it failed when tried in a separate process.");
        else if (verdict == AFxProbe::Verdict::unavailable)
            AFxWarnings::report("The plug-in " + found.uri + " is not loaded: the plug-in probe " +
                                AFxProbe::program() + " cannot be started.");
    }
    return !refusedByProbe(known->second, found.name) && known->second == AFxProbe::Verdict::passed;
}

std::unique_ptr<AFxLibrary> AFxManager::openEditorLibrary(const ANEffect& instance) const {
    const AFxPluginRecord* record = findRecord(instance.getEffectId());
    if (record == nullptr || record->kind != AFxPluginRecord::kindTranslated || record->editorPath.empty())
        return nullptr;
    return AFxLibrary::open(record->editorPath);
}

int AFxManager::loadTranslated(const AFxPluginRecord& found) {
    if (translatorFolder.empty()) return -1;
    const std::string translator = translatorFolder + translatorLibrary;
    const std::int32_t effectId = nextRecordId;
    auto library = std::make_unique<AFxPluginRecord>(found, effectId);
    if (!passesTranslatedProbe(found, translator) || !(library->library = AFxLibrary::open(translator))) return -1;
    // The translator loads the plug-in's library as the plug-in first starts and calls into
    // it at once; loaded here first, the library is one the crash report names by then. One
    // that cannot be loaded here is left to the translator, which refuses it.
    if (!found.path.empty()) library->translatedLibrary = AFxLibrary::open(found.path);
    const auto entry = reinterpret_cast<TranslatorEntry>(reinterpret_cast<void (*)()>(library->library->entry()));
    // The translator is the program's own code: a fault in it is a fault of ours.
    zsp::PluginCallGuard::addOwnLibrary(reinterpret_cast<const void*>(entry));
    const std::string name = library->name;
    const Lv2ClassId classId = found.classId;
    plugins.push_back(std::move(library));
    ZspEffect* record = nullptr;
    if (entry != nullptr) {
        try {
            record = entry(&AFxManager::hostCallback, &classId);
        } catch (...) {
            record = nullptr;
        }
    }
    ANEffect* instance = adoptRecord(record, name, effectId);
    AFxLibrary::maskFloatingPointExceptions();
    if (instance == nullptr) {
        plugins.pop_back();
        return -1;
    }
    ++loadedLibraries;
    ++nextRecordId;
    welcome(instance);
    return effectId;
}
