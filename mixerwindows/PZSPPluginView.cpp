#include "mixerwindows/PZSPPluginView.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "gui/controls/UTextButton.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/controls/UTextEdit.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/UTextMeasure.h"
#include "gui/geometry/UPoint.h"
#include "gui/grid/UColumnList.h"
#include "gui/grid/UMatrixClient.h"
#include "gui/grid/UMatrixDef.h"
#include "gui/grid/UMatrixView.h"
#include "gui/menus/UMenu.h"
#include "gui/values/UStringValue.h"
#include "gui/windows/UAlert.h"
#include "gui/windows/UFileSelector.h"
#include "gui/windows/UFileSelectorFilter.h"
#include "gui/windows/UProgressDialogClient.h"
#include "mixerwindows/PInfoPlug.h"
#include "storage/FDefaultPool.h"
#include "storage/FNPath.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/AFxPluginRecord.h"
#include "zspinterfaces/ANEffect.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>
#include <utility>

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
UTranslationRecord pluginViewFolderLabel { "Shared ZSP Plug-ins Folder" };
UTranslationRecord pluginViewChoose { "Choose..." };
UTranslationRecord pluginViewUpdate { "Update" };
UTranslationRecord pluginViewUpdateTitle { "Update all ZSP Plug-in Information" };
UTranslationRecord pluginViewUpdateText { "Check all ZSP Plug-ins..." };
UTranslationRecord pluginViewNoTitle { "No Title" };

constexpr std::uint32_t pluginViewGridFlags = 411;
constexpr std::uint32_t pluginViewFollowAll =
    UView::AutosizeKeepLeft | UView::AutosizeKeepTop | UView::AutosizeFollowRight | UView::AutosizeFollowBottom;

// The scheme's metric, or the default scheme's value when there is no scheme.
int pluginViewMetric(int index) {
    static constexpr int defaults[] { 8, 22, 80, 20, 80, 2, 18, 16 };
    const UScheme* scheme = UScheme::getCurrent();
    return scheme != nullptr ? scheme->getMetric(index) : defaults[index];
}

PZSPPluginView::MenuRunner& pluginViewMenuRunner() {
    static PZSPPluginView::MenuRunner runner;
    return runner;
}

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

    bool cellClicked(UDrawPort*, const URect& cell, int column, int row, bool byKeyboard) override {
        if (byKeyboard) return false;
        const UMatrixView* grid = getView();
        const bool rightButton = grid != nullptr && (grid->getMouseButtons() & PZSPPluginView::rightButtonBit) != 0;
        if (column == PInfoPlug::usesColumn || rightButton) {
            view.showUses(row, cell, column);
            return true;
        }
        if (column != PInfoPlug::enabledColumn || !view.flipEnabled(row)) return false;
        if (getView() != nullptr) getView()->redrawRow(row);
        return true;
    }

private:
    bool drawCheckBox(UDrawPort& port, const URect& r, const PInfoPlug& plug) {
        const AFxManager* manager = AFxManager::global();
        const bool enabled = manager != nullptr && manager->isEnabled(plug.recordId);
        // The bevel is sunk for a plug-in in use and raised for one switched off.
        if (UScheme* scheme = UScheme::getCurrent(); scheme != nullptr) scheme->drawBevel(&port, r, !enabled);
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
    addControls(frame);
    FDefaultPool* pool = FDefaultPool::getGlobal();
    auto* stored = pool != nullptr
                       ? dynamic_cast<UColumnList*>(pool->getObject(columnsSection, columnsKey, "UColumnList"))
                       : nullptr;
    if (stored == nullptr) return;
    rebuildList();
    const int m = pluginViewMetric(marginMetric);
    const int top = 2 * m + 2 * pluginViewMetric(controlHeightMetric) + pluginViewMetric(buttonHeightMetric) + m;
    const URect area(m, top, frame.getWidth() - 2 * m, frame.getHeight() - m - pluginViewMetric(bottomRoomMetric));
    auto* columns = new UColumnList(*stored);
    grid = new UMatrixView(area, pluginViewGridFlags, new PInfoPlugMatrixDef(*this), columns);
    columns->release();
    const int rowHeight = pluginViewMetric(rowHeightMetric);
    grid->setRowHeight(rowHeight);
    grid->setScrollUnits(-1, rowHeight);
    grid->setRowCount(static_cast<int>(plugins.size()));
    grid->setAutosizeFlags(pluginViewFollowAll);
    addSubview(grid);
}

void PZSPPluginView::addControls(const URect& frame) {
    const int m = pluginViewMetric(marginMetric);
    const int h = pluginViewMetric(controlHeightMetric);
    const int bw = pluginViewMetric(buttonWidthMetric);
    const int bh = pluginViewMetric(buttonHeightMetric);
    const int width = frame.getWidth() - 3 * m - bw;
    auto* label = new UTextDisplay(URect(m, m, m + width, m + h), 0, nullptr, nullptr);
    label->setText(getTranslatedString(&pluginViewFolderLabel));
    label->setDisplayOption(UTextDisplay::alignLeft);
    if (const UScheme* scheme = UScheme::getCurrent(); scheme != nullptr)
        label->setFont(scheme->getFont(labelFontIndex));
    addSubview(label);

    folderValue = new UStringValue(sharedFolder.c_str());
    folderEdit = new UTextEdit(URect(m, m + h, m + width, m + 2 * h), 0, folderValue, nullptr);
    folderEdit->setClient(this, folderTag);
    addSubview(folderEdit);

    FSharedHolder<UValue> choosePressed(new UValue);
    auto* choose = new UTextButton(URect(2 * m + width, m + h, 2 * m + width + bw, m + h + bh), 0, choosePressed.get(),
                                   getTranslatedString(&pluginViewChoose));
    choose->setClient(this, chooseTag);
    addSubview(choose);

    // The button grows to the right when its title needs more room than the scheme's width.
    const char* updateTitle = getTranslatedString(&pluginViewUpdate);
    int updateWidth = bw;
    if (const UScheme* scheme = UScheme::getCurrent(); scheme != nullptr)
        updateWidth = std::max(bw, measureTextWidth(scheme->getFont(UAlert::buttonFontIndex), updateTitle) +
                                       UTextButton::titlePadding);
    const int top = 2 * m + 2 * h;
    FSharedHolder<UValue> updatePressed(new UValue);
    auto* update = new UTextButton(URect(m, top, m + updateWidth, top + bh), 0, updatePressed.get(), updateTitle);
    update->setClient(this, updateTag);
    update->setAutosizeFlags(UView::AutosizeKeepLeft | UView::AutosizeKeepTop);
    addSubview(update);
}

PZSPPluginView::~PZSPPluginView() {
    clearList();
    if (folderValue != nullptr) {
        if (folderValue->getClient() == this) folderValue->setClient(nullptr, 0);
        folderValue->release();
    }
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

void PZSPPluginView::update(CmObject* sender, FChangeMessage message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (value == nullptr || message != UValue::valueChanged) return UView::update(sender, message);
    switch (value->getTag()) {
    case folderTag:
        if (value == folderValue) folderEdited(folderValue->getText().getChars());
        break;
    case chooseTag: chooseFolder(); break;
    case updateTag: updateAll(); break;
    default: UView::update(sender, message); break;
    }
}

// The edit shows the text without telling this view again.
void PZSPPluginView::showFolderText() {
    if (folderValue == nullptr || folderValue->getText() == folderText.c_str()) return;
    folderValue->setNotifyEnabled(false);
    folderValue->setText(folderText.c_str());
    folderValue->setNotifyEnabled(true);
}

void PZSPPluginView::chooseFolder() {
    FSharedHolder<FNPath> start(new FNPath(FNPath::folderKind));
    start->setFromString(sharedFolder.c_str());
    UFileSelector selector(UFileSelectorFilter::chooseFolder, getTranslatedString(&pluginViewFolderLabel), start.get());
    if (selector.run() < 1 || selector.getPath(0) == nullptr) return;
    std::string path = selector.getPath(0)->fullPath().getChars();
    if (!path.empty() && path.back() != '/') path += '/';
    if (path != sharedFolder) setSharedFolder(path);
}

void PZSPPluginView::updateAll() {
    AFxManager* manager = AFxManager::global();
    if (manager == nullptr) return;
    UProgressDialogClient progress(getTranslatedString(&pluginViewUpdateTitle));
    progress.beginUse();
    progress.setMin(0);
    progress.setMax(manager->getFoundCount() - 1);
    progress.setValue(0);
    progress.setText(getTranslatedString(&pluginViewUpdateText));
    manager->refreshPluginInfo(true, &progress);
    rebuildList();
    progress.endUse();
    if (grid != nullptr) grid->invalidate();
}

PZSPPluginView::MenuRunner PZSPPluginView::setMenuRunner(MenuRunner runner) {
    return std::exchange(pluginViewMenuRunner(), std::move(runner));
}

void PZSPPluginView::showUses(int row, const URect& cell, int column) {
    if (row < 0 || row >= static_cast<int>(plugins.size())) return;
    std::vector<std::string> texts;
    collectUses(*plugins[static_cast<std::size_t>(row)], &texts);
    FSharedHolder<UMenu> menu(new UMenu(getTranslatedString(&pluginViewNoTitle)));
    for (std::size_t i = 0; i < texts.size(); ++i)
        menu->appendItem(texts[i].c_str(), static_cast<std::int32_t>(i + 1), nullptr);
    UPoint at(column == PInfoPlug::enabledColumn ? cell.right : cell.left, cell.bottom);
    if (grid != nullptr && grid->getCellArea() != nullptr) grid->getCellArea()->localToScreen(at);
    if (const MenuRunner& runner = pluginViewMenuRunner(); runner)
        runner(*menu, at);
    else
        menu->trackPopup(at, -1, nullptr, 0);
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
    showFolderText();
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
