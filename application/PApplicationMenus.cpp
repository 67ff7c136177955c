// The program's menu bar: the registry-driven commands, the framework's File
// menu extended, and the program's own menus; the Devices menu that follows
// the studio.

#include "application/PApplication.h"

#include "application/PMenuTables.h"
#include "audio/PClipPluginProcess.h"
#include "devices/PStudio.h"
#include "graphed/GCommandManager.h"
#include "gui/drawing/UColor.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuBar.h"
#include "gui/menus/UMenuItem.h"
#include "media/PAudioCDImporter.h"
#include "mixerwindows/ZSPPluginMenu.h"
#include "program/PComponentRegistry.h"
#include "storage/UTranslator.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/AFxPluginRecord.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr const char* addTrackCategory { "AddTrack" };
constexpr const char* multipleName { "Multiple" };
constexpr const char* processCategory { "Process" };
constexpr const char* analyzeCategory { "Analyze" };
constexpr const char* pluginCategory { "Process Plugin" };
// Never offered to process a clip: instruments (2), offline tools (5), and the category
// the send slots leave out as well (7).
constexpr std::array<std::int32_t, 3> unprocessedCategories { 2, 5, 7 };
// The encoders and decoders of the program's own format: they convert, never process.
constexpr std::int32_t fourCc(const char (&code)[5]) {
    return (code[0] << 24) | (code[1] << 16) | (code[2] << 8) | code[3];
}
constexpr std::array<std::int32_t, 4> unprocessedIds { fourCc("DDDe"), fourCc("DDEn"), fourCc("DTSE"), fourCc("TrTa") };
constexpr const char* ellipsis { "..." };
// The track colour menu: its items carry these tags; each colour's text is
// the named colour of that index.
constexpr std::int32_t noColorTag { PApplication::noTrackColorTag };
constexpr std::int32_t firstColorTag { PApplication::firstTrackColorTag };
constexpr int trackColorNames[] { 1, 14, 15, 17, 16, 18, 20, 19, 21, 23, 22, 24, 26, 25, 27, 29, 28 };

const char* translated(const char* text) {
    const UTranslator* translator = UTranslator::get();
    return translator ? translator->translate(text) : text;
}

// The command a title suggests: the title without its trailing "...".
std::string commandNameOf(const PMenuLine& line) {
    if (line.name) return line.name;
    std::string name = line.title;
    const std::string dots = ellipsis;
    if (name.size() > dots.size() && name.compare(name.size() - dots.size(), dots.size(), dots) == 0)
        name.resize(name.size() - dots.size());
    return name;
}

void addSeparator(UMenu* menu) {
    menu->appendItem(UMenuItem::separatorText, 0, nullptr);
}

// The next place after position, which is -1 for appending.
int nextPlace(int position) {
    return position < 0 ? position : position + 1;
}

// One item per registry entry of the category, bound to (prefix, display name).
void addRegistryItems(GApplication* application, UMenu* menu, const char* prefix, int category) {
    const PComponentRegistry* registry = PComponentRegistry::get();
    if (!registry) return;
    for (int i = 0; i < registry->getCount(category); ++i) {
        const char* name = registry->getName(category, i).getChars();
        application->addCommandItem(menu, prefix, name, translated(name), -1, 0);
    }
}

// One plug-in that can process a clip: its command's name and title, and where its item goes.
struct OfflinePlugin {
    std::string command;
    std::string title;
    std::string name;
    std::string folder;
};

template <std::size_t count>
bool isListed(std::int32_t value, const std::array<std::int32_t, count>& values) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// A plug-in of the program's own format processes when its information tells it has
// inputs and outputs and is an effect.
bool processes(const AFxManager& manager, int position, std::int32_t kind) {
    AFxManager::PluginDetails details;
    if (!manager.getPluginDetails(position, kind, details)) return false;
    if (isListed(details.category, unprocessedCategories)) return false;
    if (isListed(details.uniqueId, unprocessedIds)) return false;
    return details.inputs > 0 && details.outputs > 0;
}

// The manager's plug-ins, kind by kind in its order, that the Plug-ins menu offers.
std::vector<OfflinePlugin> offlinePlugins() {
    std::vector<OfflinePlugin> found;
    const AFxManager* manager = AFxManager::global();
    if (!manager) return found;
    constexpr std::int32_t kinds[] { AFxPluginRecord::kindLibrary, AFxPluginRecord::kindShellContent,
                                     AFxPluginRecord::kindTranslated };
    for (const std::int32_t kind : kinds) {
        std::int32_t recordId = 0;
        std::string name;
        std::string folder;
        for (int position = 0; manager->getPluginByKind(position, kind, recordId, name, folder, false); ++position) {
            if (name.rfind(AFxPluginRecord::shellPrefix, 0) == 0 && !manager->arePreloadedShells()) continue;
            const AFxPluginRecord* record = manager->findRecord(recordId);
            if (!record) continue;
            if (kind == AFxPluginRecord::kindTranslated) {
                // Named by the plug-in's name, a command stands for the first plug-in of that
                // name: a second one would be the same item twice.
                const std::string foreign = std::string(PClipPluginProcess::foreignPrefix) + name;
                const bool listed = std::any_of(found.begin(), found.end(),
                                                [&](const OfflinePlugin& plugin) { return plugin.command == foreign; });
                if (!listed)
                    found.push_back({ foreign, std::string(ZSPPluginMenu::translatedFolder) + "/" + name, name,
                                      ZSPPluginMenu::translatedFolder });
            } else if (processes(*manager, position, kind)) {
                found.push_back({ AFxManager::makePluginKey(*record), name, name, folder });
            }
        }
    }
    return found;
}

}  // namespace

void PApplication::addRegistryCommands() {
    GCommandManager* table = GCommandManager::getGlobal();
    const PComponentRegistry* registry = PComponentRegistry::get();
    if (!table || !registry) return;
    const auto addAll = [&](const char* prefix, int category) {
        for (int i = 0; i < registry->getCount(category); ++i) {
            const char* name = registry->getName(category, i).getChars();
            table->findOrAddCommand(prefix, name, translated(name));
        }
    };
    addAll(addTrackCategory, PComponentRegistry::trackTypes);
    table->findOrAddCommand(addTrackCategory, multipleName, nullptr);
    addAll(processCategory, PComponentRegistry::audioProcesses);
    for (const OfflinePlugin& plugin : offlinePlugins())
        table->findOrAddCommand(pluginCategory, plugin.command.c_str(), plugin.title.c_str());
    addAll(analyzeCategory, PComponentRegistry::audioAnalyses);
}

UMenuBar* PApplication::createMenuBar() {
    addRegistryCommands();
    UMenuBar* bar = GApplication::createMenuBar();
    extendFileMenu();
    if (UMenu* standardEdit = getSecondMenu()) {
        bar->removeMenu(standardEdit);
        setSecondMenu(nullptr);
        standardEdit->release();
    }
    UMenu* edit = buildEditMenu();
    setSecondMenu(edit);
    bar->addMenu(edit);
    bar->addMenu(buildProjectMenu());
    bar->addMenu(buildAudioMenu());
    bar->addMenu(buildMenu("MIDI", programmenus::midiLines, std::size(programmenus::midiLines), "MIDI"));
    bar->addMenu(buildPoolMenu());
    bar->addMenu(
        buildMenu("Transport", programmenus::transportLines, std::size(programmenus::transportLines), "Transport"));
    devicesMenu = new UMenu(translated("Devices"));
    rebuildDevicesMenu();
    bar->addMenu(devicesMenu);
    bar->addWindowMenu();
    UMenu* help = buildMenu("Help", programmenus::helpLines, std::size(programmenus::helpLines), "Help");
    bar->addMenu(help);
    return bar;
}

UMenu* PApplication::createProgramMenu(const char* title) {
    const std::string name = title ? title : "";
    if (name == "Project") return buildProjectMenu();
    if (name == "Audio") return buildAudioMenu();
    if (name == PClipPluginProcess::menuTitle) return buildPluginsMenu();
    if (name == "MIDI") return buildMenu("MIDI", programmenus::midiLines, std::size(programmenus::midiLines), "MIDI");
    if (name == "Transport")
        return buildMenu("Transport", programmenus::transportLines, std::size(programmenus::transportLines),
                         "Transport");
    if (name == "Help") return buildMenu("Help", programmenus::helpLines, std::size(programmenus::helpLines), "Help");
    if (name != "Devices") return nullptr;
    devicesMenu = new UMenu(translated("Devices"));
    rebuildDevicesMenu();
    return devicesMenu;
}

void PApplication::addLines(UMenu* menu, const PMenuLine* lines, std::size_t count, const char* category,
                            int position) {
    for (std::size_t i = 0; i < count; ++i, position = nextPlace(position)) {
        const PMenuLine& line = lines[i];
        if (!line.title) {
            if (position < 0)
                addSeparator(menu);
            else
                menu->insertItem(position, UMenuItem::separatorText, 0, nullptr);
        } else if (line.lines) {
            UMenu* sub = buildMenu(line.title, line.lines, line.lineCount, category);
            if (position < 0)
                menu->appendSubMenu(sub);
            else
                menu->insertSubMenu(sub, position);
        } else if (PAudioCDImporter::isOffered(commandNameOf(line).c_str())) {
            addCommandItem(menu, line.category ? line.category : category, commandNameOf(line).c_str(),
                           translated(line.title), position, 0);
        }
    }
}

UMenu* PApplication::buildMenu(const char* title, const PMenuLine* lines, std::size_t count, const char* category) {
    auto* menu = new UMenu(translated(title));
    addLines(menu, lines, count, category);
    return menu;
}

void PApplication::extendFileMenu() {
    UMenu* file = getFirstMenu();
    if (!file) return;
    const auto after = [file](std::int32_t tag) {
        const UMenuItem* item = file->findItemByTag(tag);
        return item ? item->getPosition() + 1 : file->getItemCount();
    };
    if (UMenuItem* newItem = file->findItemByTag(newTag)) newItem->setText(translated("New Project"));
    addCommandItem(file, fileCategory, "New Library", translated("New Library..."), after(newTag), 0);
    addCommandItem(file, fileCategory, "Open Library", translated("Open Library..."), after(openTag), 0);
    const int saveAsPlace = after(saveAsTag);
    addCommandItem(file, fileCategory, "Save As Template", translated("Save as Template..."), saveAsPlace, 0);
    addCommandItem(file, fileCategory, "Save Pool", translated("Save Library..."), saveAsPlace + 1, 0);
    // Directly after Revert, in their order.
    addLines(file, programmenus::fileTailLines, std::size(programmenus::fileTailLines), fileCategory, after(revertTag));
    // Without the frame the recent menu comes back unplaced: it goes where the frame's would.
    UMenu* recent = createRecentMenu(translated("Recent Projects"));
    if (recent && !recent->getOwner()) file->insertSubMenu(recent, std::max(0, file->getItemCount() - 2));
}

UMenu* PApplication::buildEditMenu() {
    auto* edit = new UMenu(translated("Edit"));
    const auto addUndoItem = [this, edit](const char* name, std::int32_t tag) {
        UMenuItem* item = addCommandItem(edit, editCategory, name, translated(name), -1, tag);
        item->setFixed(true);
        item->setEnabled(false);
    };
    addUndoItem("Undo", undoTag);
    addUndoItem("Redo", redoTag);
    addLines(edit, programmenus::editLines, std::size(programmenus::editLines), editCategory);
    return edit;
}

UMenu* PApplication::buildProjectMenu() {
    auto* project = new UMenu(translated("Project"));
    auto* addTrack = new UMenu(translated("Add Track"));
    addRegistryItems(this, addTrack, addTrackCategory, PComponentRegistry::trackTypes);
    addSeparator(addTrack);
    addCommandItem(addTrack, addTrackCategory, multipleName, translated("Multiple..."), -1, 0);
    project->appendSubMenu(addTrack);
    addCommandItem(project, "Project", "Remove Track", translated("Remove Selected Tracks"), -1, 0);
    auto* colors = new UMenu(translated("Colorize Selected Tracks"));
    colors->appendItem(translated("No Color"), noColorTag, this);
    addSeparator(colors);
    for (std::size_t i = 0; i < std::size(trackColorNames); ++i)
        colors->appendItem(UColor::getColorName(trackColorNames[i]), firstColorTag + static_cast<std::int32_t>(i),
                           this);
    project->appendSubMenu(colors);
    addLines(project, programmenus::projectTailLines, std::size(programmenus::projectTailLines), "Project");
    return project;
}

UMenu* PApplication::buildAudioMenu() {
    auto* audio = new UMenu(translated("Audio"));
    auto* process = new UMenu(translated("Process"));
    addRegistryItems(this, process, processCategory, PComponentRegistry::audioProcesses);
    audio->appendSubMenu(process);
    if (UMenu* plugins = buildPluginsMenu()) audio->appendSubMenu(plugins);
    auto* analyze = new UMenu(translated("Analyze"));
    addRegistryItems(this, analyze, analyzeCategory, PComponentRegistry::audioAnalyses);
    audio->appendSubMenu(analyze);
    addLines(audio, programmenus::audioTailLines, std::size(programmenus::audioTailLines), "Audio");
    return audio;
}

UMenu* PApplication::buildPluginsMenu() {
    const std::vector<OfflinePlugin> plugins = offlinePlugins();
    if (plugins.empty()) return nullptr;
    auto* menu = new UMenu(translated(PClipPluginProcess::menuTitle));
    for (const OfflinePlugin& plugin : plugins) {
        UMenuItem* item = ZSPPluginMenu::insertPluginItem(menu, plugin.name.c_str(), plugin.folder.c_str());
        bindMenuItem(item, pluginCategory, plugin.command.c_str(), plugin.title.c_str());
    }
    return menu;
}

UMenu* PApplication::buildPoolMenu() {
    return buildMenu("Pool", programmenus::poolLines, std::size(programmenus::poolLines), "Media");
}

// The studio's device panels, then the program's own lines.
void PApplication::rebuildDevicesMenu() {
    if (!devicesMenu) return;
    devicesMenu->removeAll();
    if (PStudio* studio = PStudio::get()) studio->fillPanelMenu(devicesMenu);
    addLines(devicesMenu, programmenus::devicesTailLines, std::size(programmenus::devicesTailLines), devicesCategory);
}

void PApplication::knobModeChanged(int mode) {
    if (AFxManager* manager = AFxManager::global()) manager->setKnobMode(mode);
}
