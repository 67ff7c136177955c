#include "zspmixer/windows/PZSPPluginView.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/UTranslationRecord.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/geometry/UPoint.h"
#include "gui/grid/UColumnList.h"
#include "gui/grid/UMatrixDef.h"
#include "gui/grid/UMatrixView.h"
#include "gui/windows/UAlert.h"
#include "storage/FDefaultPool.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/AFxPluginRecord.h"
#include "zspinterfaces/ANEffect.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/windows/PInfoPlug.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

TARVEX_DEFINE_CLASS(PZSPPluginView, UView, 0)

namespace {

UTranslationRecord pluginViewInstrumentFormat { "ZSP Instrument, Slot %d" };
UTranslationRecord pluginViewSendFormat { "ZSP Send Effect, Slot %d" };
UTranslationRecord pluginViewMasterFormat { "ZSP Master Effect, Slot %d" };
UTranslationRecord pluginViewInsertFormat { "Insert Effect Channel \"%s\" - Slot %d" };
UTranslationRecord pluginViewFolderQuestion { "Do you want to use this folder as shared ZSP plug-in's folder ?\n%s" };
UTranslationRecord pluginViewApply { "Apply" };
UTranslationRecord pluginViewCancel { "Cancel" };
UTranslationRecord pluginViewName { "Name" };
UTranslationRecord pluginViewIo { "Nb I/O" };
UTranslationRecord pluginViewCategory { "Category" };
UTranslationRecord pluginViewVendor { "Vendor" };
UTranslationRecord pluginViewVersion { "ZSP Version" };
UTranslationRecord pluginViewDelay { "Delay (sample)" };
UTranslationRecord pluginViewParams { "Nb Params" };
UTranslationRecord pluginViewPrograms { "Nb Programs" };
UTranslationRecord pluginViewModified { "Modified" };
UTranslationRecord pluginViewFolder { "Folder" };

constexpr std::uint32_t pluginViewGridFlags = 411;
constexpr int pluginViewRowHeight = 16;

PZSPPluginView::Asker& pluginViewAsker() {
    static PZSPPluginView::Asker asker;
    return asker;
}

bool pluginViewAskAlert(const std::string& question) {
    return UAlert::show(question.c_str(), getTranslatedString(&pluginViewApply),
                        getTranslatedString(&pluginViewCancel)) == 1;
}

std::string pluginViewFormat(UTranslationRecord& format, int number, const char* name = nullptr) {
    char text[512];
    if (name != nullptr)
        std::snprintf(text, sizeof text, getTranslatedString(&format), name, number);
    else
        std::snprintf(text, sizeof text, getTranslatedString(&format), number);
    return text;
}

bool pluginViewNamed(const ANEffect* effect, const PInfoPlug& row) {
    return effect != nullptr && strcasecmp(effect->getName().c_str(), row.name.c_str()) == 0;
}

bool pluginViewOwnKind(const AFxManager& manager, const ANEffect* effect) {
    const std::int32_t kind = manager.getKind(effect->getEffectId());
    return kind == AFxPluginRecord::kindLibrary || kind == AFxPluginRecord::kindShellContent;
}

// The grid's data source over the view's rows.
class PInfoPlugMatrixDef : public UMatrixDef {
public:
    explicit PInfoPlugMatrixDef(PZSPPluginView& owner) : view(owner) { }

    bool drawCell(UDrawPort* port, const URect& cell, int column, int row) override {
        const auto& rows = view.getPlugins();
        if (port == nullptr || row < 0 || row >= static_cast<int>(rows.size())) return true;
        const PInfoPlug& plug = *rows[static_cast<std::size_t>(row)];
        URect r = cell;
        r.left += 2;
        if (const int fill = plug.fillColour(); fill >= 0) {
            port->setBrushColorIndex(fill);
            port->fillRect(r);
        }
        if (column == PInfoPlug::enabledColumn) return drawCheckBox(*port, r, plug);
        const std::string text = plug.cellText(column);
        if (!text.empty()) port->drawTextInRect(text.c_str(), r, PInfoPlug::alignment(column), 0);
        return true;
    }

    bool cellClicked(UDrawPort*, const URect&, int column, int row, bool byKeyboard) override {
        if (byKeyboard || column != PInfoPlug::enabledColumn) return false;
        if (!view.flipEnabled(row)) return false;
        if (getView() != nullptr) getView()->redrawRow(row);
        return true;
    }

private:
    bool drawCheckBox(UDrawPort& port, const URect& r, const PInfoPlug& plug) {
        const AFxManager* manager = AFxManager::global();
        const bool enabled = manager != nullptr && manager->isEnabled(plug.recordId);
        URect inner = r;
        inner.inset(1);
        port.eraseRect(inner);
        if (!enabled) return true;
        port.setPenColorIndex(UColor::Named::black);
        for (int lower = 0; lower < 3; ++lower) {
            port.moveTo(UPoint(r.left + 2, r.top + 5 + lower));
            port.lineTo(UPoint(r.left + 4, r.top + 7 + lower));
            port.lineTo(UPoint(r.left + 9, r.top + 2 + lower));
        }
        return true;
    }

    PZSPPluginView& view;
};

const FInitializer pluginViewHook(&PZSPPluginView::writeDefaultColumns, PZSPPluginView::startUpHookName);

}  // namespace

PZSPPluginView::PZSPPluginView(const URect& frame, const char* title) : UView(frame, title) {
    if (AFxManager::global() != nullptr) AFxManager::getSharedFolder(sharedFolder);
    folderText = sharedFolder;
    FDefaultPool* pool = FDefaultPool::getGlobal();
    auto* stored = pool != nullptr
                       ? dynamic_cast<UColumnList*>(pool->getObject(columnsSection, columnsKey, "UColumnList"))
                       : nullptr;
    if (stored == nullptr) return;
    rebuildList();
    auto* columns = new UColumnList(*stored);
    const URect area(0, 0, frame.getWidth(), frame.getHeight());
    grid = new UMatrixView(area, pluginViewGridFlags, new PInfoPlugMatrixDef(*this), columns);
    columns->release();
    grid->setRowHeight(pluginViewRowHeight);
    grid->setRowCount(static_cast<int>(plugins.size()));
    addSubview(grid);
}

PZSPPluginView::~PZSPPluginView() {
    clearList();
}

void PZSPPluginView::clearList() {
    for (PInfoPlug* plug : plugins) plug->release();
    plugins.clear();
}

void PZSPPluginView::rebuildList() {
    clearList();
    AFxManager* manager = AFxManager::global();
    if (manager == nullptr) return;
    addPlugins(AFxPluginRecord::kindLibrary, manager->arePreloadedShells());
    addPlugins(AFxPluginRecord::kindShellContent, false);
    std::stable_sort(plugins.begin(), plugins.end(), [](const PInfoPlug* a, const PInfoPlug* b) {
        if (a->category != b->category) return a->category > b->category;
        return strcasecmp(a->name.c_str(), b->name.c_str()) < 0;
    });
    if (grid != nullptr) grid->setRowCount(static_cast<int>(plugins.size()));
}

void PZSPPluginView::addPlugins(std::int32_t kind, bool skipShells) {
    const AFxManager& manager = *AFxManager::global();
    for (int i = 0; i < manager.getFoundCount(); ++i) {
        std::int32_t recordId = 0;
        std::string name, folder;
        if (!manager.getPluginByKind(i, kind, recordId, name, folder, false)) continue;
        if (skipShells && name.rfind(shellPrefix, 0) == 0) continue;
        AFxManager::PluginDetails details;
        if (!manager.getPluginDetails(i, kind, details)) continue;
        auto* plug = new PInfoPlug(name, recordId, 0);
        plug->categoryName = PInfoPlug::categoryText(details.category);
        plug->inputs = details.inputs;
        plug->outputs = details.outputs;
        plug->category = details.category;
        plug->version = details.version;
        plug->parameters = details.parameters;
        plug->programs = details.programs;
        plug->delay = details.delay;
        plug->uniqueId = details.uniqueId;
        plug->folder = details.folder;
        plug->modified = details.time;
        plug->vendor = details.vendor;
        plug->enabled = details.enabled;
        plug->uses = collectUses(*plug, nullptr);
        plugins.push_back(plug);
    }
}

int PZSPPluginView::collectUses(const PInfoPlug& row, std::vector<std::string>* texts) const {
    const AFxManager* manager = AFxManager::global();
    const ZSPMixerDevice* mixer = ZSPMixerDevice::global();
    if (manager == nullptr || mixer == nullptr || manager->getFoundCount() == 0) return 0;
    int count = 0;
    auto found = [&count, texts](const std::string& text) {
        ++count;
        if (texts != nullptr) texts->push_back(text);
    };
    for (int slot = 1; slot <= instrumentSlotsListed; ++slot)
        if (pluginViewNamed(manager->getInstrumentEffect(slot), row))
            found(pluginViewFormat(pluginViewInstrumentFormat, slot));
    for (int slot = 0; slot < sendSlotsListed; ++slot) {
        // This host keeps the master inserts apart from the sends.
        const ANEffect* effect =
            slot < masterSendFirst ? manager->getSendEffect(slot) : manager->getMasterEffect(slot - masterSendFirst);
        if (!pluginViewNamed(effect, row) || !pluginViewOwnKind(*manager, effect)) continue;
        found(slot < masterSendFirst ? pluginViewFormat(pluginViewSendFormat, slot + 1)
                                     : pluginViewFormat(pluginViewMasterFormat, slot - masterSendFirst + 1));
    }
    for (int position = 0; position < mixer->getNumChannels(); ++position) {
        const ZSPChannel* channel = mixer->channelAt(position);
        if (channel == nullptr) continue;
        for (int slot = 0; slot < insertSlotsListed; ++slot) {
            const ANEffect* effect = manager->getInsertEffect(channel->getChannelNumber(), slot);
            if (!pluginViewNamed(effect, row) || !pluginViewOwnKind(*manager, effect)) continue;
            CmText name;
            mixer->getChannelName(position, name);
            found(pluginViewFormat(pluginViewInsertFormat, slot + 1, name.getChars()));
        }
    }
    return count;
}

bool PZSPPluginView::flipEnabled(int row) {
    AFxManager* manager = AFxManager::global();
    if (manager == nullptr || row < 0 || row >= static_cast<int>(plugins.size())) return false;
    const PInfoPlug& plug = *plugins[static_cast<std::size_t>(row)];
    if (plug.category == PInfoPlug::spacializerCategory) return false;
    manager->setEnabled(plug.recordId, !manager->isEnabled(plug.recordId));
    return true;
}

void PZSPPluginView::folderEdited(const std::string& text) {
    folderText = text;
    if (settingFolder || AFxManager::global() == nullptr) return;
    setSharedFolder(text);
}

PZSPPluginView::Asker PZSPPluginView::setAsker(Asker asker) {
    return std::exchange(pluginViewAsker(), std::move(asker));
}

void PZSPPluginView::setSharedFolder(const std::string& path) {
    if (path == sharedFolder || AFxManager::global() == nullptr) return;
    settingFolder = true;
    std::string question = getTranslatedString(&pluginViewFolderQuestion);
    if (const std::size_t at = question.find("%s"); at != std::string::npos) question.replace(at, 2, path);
    const Asker& asker = pluginViewAsker();
    const bool apply = asker ? asker(question) : pluginViewAskAlert(question);
    if (apply && AFxManager::setSharedFolder(path)) sharedFolder = path;
    folderText = sharedFolder;
    settingFolder = false;
}

bool PZSPPluginView::writeDefaultColumns() {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    if (pool == nullptr || pool->getObject(columnsSection, columnsKey, "UColumnList") != nullptr) return true;
    struct Column {
        int width;
        UTranslationRecord* title;
        int minimum;
        std::uint32_t flags;
    };
    const Column columns[] {
        { 17, nullptr, 17, 1 },
        { 20, nullptr, 20, 1 },
        { 120, &pluginViewName, 40, 0 },
        { 40, &pluginViewIo, 35, 0 },
        { 70, &pluginViewCategory, 40, 0 },
        { 70, &pluginViewVendor, 40, 0 },
        { 45, &pluginViewVersion, 40, 0 },
        { 45, &pluginViewDelay, 40, 0 },
        { 60, &pluginViewParams, 40, 0 },
        { 60, &pluginViewPrograms, 40, 0 },
        { 90, &pluginViewModified, 40, 0 },
        { 250, &pluginViewFolder, 40, 0 },
    };
    auto* list = new UColumnList();
    for (const Column& c : columns)
        list->addColumn(c.width, c.title != nullptr ? getTranslatedString(c.title) : nullptr, c.minimum, c.flags);
    pool->setObject(columnsSection, columnsKey, list);
    return true;
}
