#include "audio/editors/PEditHistoryPanel.h"

#include "audio/PAudioClip.h"
#include "audio/PAudioEditData.h"
#include "audio/PAudioQuestion.h"
#include "audio/PClipPluginProcess.h"
#include "audio/Retained.h"
#include "audio/editors/PProcessHistoryDef.h"
#include "audio/editors/PProcessingCommand.h"
#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FTerminator.h"
#include "collect/UTranslationRecord.h"
#include "graphed/GApplication.h"
#include "graphed/GCommand.h"
#include "graphed/GTree.h"
#include "gui/application/UOnlineHelp.h"
#include "gui/controls/UHelpButton.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/UTextButton.h"
#include "gui/drawing/UScheme.h"
#include "gui/grid/UColumnList.h"
#include "gui/grid/UMatrixView.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "gui/resources/UBitmapResource.h"
#include "gui/values/UValue.h"
#include "gui/views/UFrame.h"
#include "gui/windows/UDesktop.h"
#include "media/PMediaDescriptor.h"
#include "media/PPool.h"
#include "program/PComponentRegistry.h"

#include <cstdio>
#include <string>

TARVEX_DEFINE_CLASS(PEditHistoryPanel, UDocWindow, 0)

UTranslationRecord PEditHistoryPanel::titleFormat { "Offline Process History for %s" };
UTranslationRecord PEditHistoryPanel::modifyText { "Modify" };
UTranslationRecord PEditHistoryPanel::replaceText { "Replace by" };
UTranslationRecord PEditHistoryPanel::removeText { "Remove" };
UTranslationRecord PEditHistoryPanel::closeText { "Close" };
UTranslationRecord PEditHistoryPanel::processMenuTitle { "Process" };

namespace {

UTranslationRecord actionTitle { "Action" };
UTranslationRecord startTitle { "Start Position" };
UTranslationRecord lengthTitle { "Length" };
UTranslationRecord statusTitle { "Status" };
constexpr const char* processCategory { "Process" };
constexpr const char* pluginCategory { "Process Plugin" };
// Separators and folders: never a choice, so a value finds the choice of its tag.
constexpr std::int32_t noChoiceTag { -1 };

const FInitializer windowHook(&PEditHistoryPanel::startUp, PEditHistoryPanel::hookName);
const FTerminator windowEnd(&PEditHistoryPanel::shutDown, PEditHistoryPanel::hookName);

struct Column {
    int width;
    UTranslationRecord* title;  // null: "#", untranslated
    int minimum;
};
const Column columns[] {
    { 25, nullptr, 25 },       { 120, &actionTitle, 50 }, { 80, &startTitle, 50 },
    { 100, &lengthTitle, 50 }, { 50, &statusTitle, 30 },
};

CmObject* makeForClip(CmObject* model, CmObject*) {
    return PEditHistoryPanel::openFor(dynamic_cast<PAudioClip*>(model));
}

int metric(const UScheme* scheme, int index) {
    return scheme ? scheme->getMetric(index) : 0;
}

// Null when the resource holds no picture.
UBitmap* loadIcon(int id) {
    auto* bitmap = new UBitmapResource(id, nullptr);
    if (bitmap->getHandle()) return bitmap;
    bitmap->release();
    return nullptr;
}

void releaseIcon(UBitmap*& icon) {
    if (icon) icon->release();
    icon = nullptr;
}

}  // namespace

bool PEditHistoryPanel::startUp() {
    shutDown();
    PProcessHistoryDef::cannotModifyIcon = loadIcon(cannotModifyIconId);
    PProcessHistoryDef::cannotRemoveIcon = loadIcon(cannotRemoveIconId);
    return registerWindow();
}

bool PEditHistoryPanel::shutDown() {
    releaseIcon(PProcessHistoryDef::cannotModifyIcon);
    releaseIcon(PProcessHistoryDef::cannotRemoveIcon);
    return true;
}

bool PEditHistoryPanel::registerWindow() {
    static PComponentRegistry* registeredWith { nullptr };
    PComponentRegistry* registry = PComponentRegistry::get();
    if (!registry || registry == registeredWith) return true;
    registry->registerView(PMediaDescriptor::audioClipClass, windowKind, "PEditHistoryPanel", &makeForClip);
    registeredWith = registry;
    return true;
}

PEditHistoryPanel* PEditHistoryPanel::findFor(const PAudioClip* clip) {
    UDesktop* desktop = UDesktop::get();
    if (!clip || !desktop) return nullptr;
    for (UWindow* window : desktop->getAllWindows()) {
        auto* panel = dynamic_cast<PEditHistoryPanel*>(window);
        if (panel && panel->getClip() == clip) return panel;
    }
    return nullptr;
}

PEditHistoryPanel* PEditHistoryPanel::openFor(PAudioClip* clip) {
    if (!clip) return nullptr;
    if (PEditHistoryPanel* open = findFor(clip)) {
        open->select();
        return open;
    }
    return new PEditHistoryPanel(clip);
}

PEditHistoryPanel::PEditHistoryPanel(PAudioClip* shown)
    : UDocWindow(URect(defaultLeft, defaultTop, defaultLeft + initialWidth, defaultTop + initialHeight), defaultStyle(),
                 ""),
      clip(retained(shown)) {
    clip->addDependent(this);
    if (PPool* owner = clip->getPool()) {
        pool.reset(retained(owner));
        tree = owner->getTree();
        if (tree) tree->addDependent(this);
    }
    updateTitle();
    build();
    updateSelection();
    const int minimumHeight = 2 * metric(getScheme(), buttonHeightMetric) + 4 * metric(getScheme(), marginMetric) +
                              5 * metric(getScheme(), marginMetric) + 3 * metric(getScheme(), buttonHeightMetric) +
                              metric(getScheme(), optionMenuHeightMetric);
    setSizeLimits(URect(getWidth() / 2, minimumHeight, maximumSize, maximumSize));
    center();
    show();
}

PEditHistoryPanel::~PEditHistoryPanel() {
    if (list) list->removeDependent(this);
    if (tree) tree->removeDependent(this);
    if (clip) clip->removeDependent(this);
}

// ---- Building -------------------------------------------------------------------------------

void PEditHistoryPanel::build() {
    const UScheme* scheme = getScheme();
    const int m = metric(scheme, marginMetric);
    const int bh = metric(scheme, buttonHeightMetric);
    const int bw = metric(scheme, buttonWidthMetric);
    const int g = metric(scheme, optionMenuHeightMetric);
    auto* columnList = new UColumnList(columnOptions);
    for (const Column& column : columns)
        columnList->addColumn(column.width, column.title ? getTranslatedString(column.title) : "#", column.minimum, 0);
    const int listRight = columnList->getTotalWidth();
    list = new UMatrixView(URect(m, m, listRight, getHeight() - m), gridStyle, new PProcessHistoryDef(clip.get()),
                           columnList);
    columnList->release();
    list->setRowHeight(metric(scheme, rowHeightMetric));
    list->setRowCount(clip->getEditCount());
    list->setAutosizeFlags(AutosizeMask);
    list->addDependent(this);
    addSubview(list);
    addFrame(listRight + m, m, bh, bw, g);
    addCloseButton(m, bh, bw);
}

void PEditHistoryPanel::addFrame(int left, int m, int bh, int, int g) {
    auto* frame = new UFrame(URect(left, m, getWidth() - m, m + 5 * m + 3 * bh + g), frameStyle, nullptr);
    frame->setAutosizeFlags(AutosizeKeepTop | AutosizeFollowRight);
    addSubview(frame);
    const int width = frame->getWidth();
    const auto addButton = [&](int top, std::int32_t tag, UTranslationRecord* title) {
        auto* button = new UTextButton(URect(m, top, width - m, top + bh), 0, nullptr, getTranslatedString(title));
        button->setClient(this, tag);
        frame->addSubview(button);
        buttons[tag - modifyTag] = button;
    };
    addButton(m, modifyTag, &modifyText);
    addButton(m + (m + bh), replaceTag, &replaceText);
    const int menuTop = m + 2 * (m + bh);
    replaceMenu = makeReplaceMenu(URect(m, menuTop, width - m, menuTop + g));
    frame->addSubview(replaceMenu);
    addButton(menuTop + m + g, removeTag, &removeText);
}

// The registered offline processes, then the plug-ins, each item tagged with its place in the
// process list.
UOptionMenu* PEditHistoryPanel::makeReplaceMenu(const URect& frame) {
    auto* menu = new UMenu(getTranslatedString(&processMenuTitle));
    PComponentRegistry* registry = PComponentRegistry::get();
    const int count = registry ? registry->getCount(PComponentRegistry::audioProcesses) : 0;
    for (int i = 0; i < count; ++i) {
        const CmText& name = registry->getName(PComponentRegistry::audioProcesses, i);
        UTranslationRecord record { name.getChars() };
        menu->appendItem(getTranslatedString(&record), static_cast<std::int32_t>(processList.size()), nullptr);
        processList.emplace_back(new PProcessingCommand(processCategory, name.getChars()));
    }
    if (UMenu* plugins = pluginsMenu()) {
        menu->appendItem(UMenuItem::separatorText, noChoiceTag, nullptr);
        menu->appendSubMenu(plugins)->setTag(noChoiceTag);
    }
    auto* options = new UOptionMenu(frame, replaceMenuFlags, menu, nullptr, 0, true);
    options->setValue(0);
    return options;
}

// The program's menu of the plug-ins that can process, its items turned into choices: each
// tagged with its place in the process list instead of carrying out its command.
UMenu* PEditHistoryPanel::pluginsMenu() {
    auto* application = dynamic_cast<GApplication*>(UApplication::get());
    UMenu* plugins = application ? application->createProgramMenu(PClipPluginProcess::menuTitle) : nullptr;
    if (!plugins) return nullptr;
    takePluginChoices(plugins);
    return plugins;
}

void PEditHistoryPanel::takePluginChoices(UMenu* menu) {
    for (int i = 0; i < menu->getItemCount(); ++i) {
        UMenuItem* item = menu->getItemAt(i);
        if (UMenu* folder = item->getSubMenu()) {
            item->setTag(noChoiceTag);
            takePluginChoices(folder);
            continue;
        }
        const auto* command = dynamic_cast<const GCommand*>(item->getTarget());
        item->setTarget(nullptr);
        if (!command) {
            item->setTag(noChoiceTag);
            continue;
        }
        item->setTag(static_cast<std::int32_t>(processList.size()));
        processList.emplace_back(new PProcessingCommand(pluginCategory, command->getName().getChars()));
    }
}

void PEditHistoryPanel::addCloseButton(int m, int bh, int bw) {
    const int width = getWidth();
    const int height = getHeight();
    auto* close = new UTextButton(URect(width - bw - m, height - bh - m, width - m, height - m), 0, nullptr,
                                  getTranslatedString(&closeText));
    close->setClient(this, closeTag);
    close->setAutosizeFlags(AutosizeFollowRight | AutosizeFollowBottom);
    addSubview(close);
    if (!UOnlineHelp::isAvailable()) return;
    const int top = height - bh - m - (m + bh);
    auto* help = new UHelpButton(URect(width - bw - m, top, width - m, top + bh), 0, nullptr, helpTopic);
    help->setAutosizeFlags(AutosizeFollowRight | AutosizeFollowBottom);
    addSubview(help);
}

void PEditHistoryPanel::updateTitle() {
    const std::string name = clip->getNameText().getChars();
    const char* format = getTranslatedString(&titleFormat);
    std::string title(std::snprintf(nullptr, 0, format, name.c_str()) + 1, '\0');
    std::snprintf(title.data(), title.size(), format, name.c_str());
    title.pop_back();
    setTitle(title.c_str());
}

// ---- State ----------------------------------------------------------------------------------

UTextButton* PEditHistoryPanel::getButton(std::int32_t tag) const {
    return tag >= modifyTag && tag <= removeTag ? buttons[tag - modifyTag] : nullptr;
}

int PEditHistoryPanel::firstSelectedRow() const {
    if (!list) return -1;
    for (int row = 0; row < list->getRowCount(); ++row)
        if (list->isRowSelected(row)) return row;
    return -1;
}

void PEditHistoryPanel::updateSelection() {
    bool modify = false;
    bool remove = false;
    if (clip && clip->getMediaStatus() == PMediaDescriptor::available) {
        const int row = firstSelectedRow();
        PAudioEditData* entry = row >= 0 ? clip->getEditEntry(row) : nullptr;
        modify = !entry || clip->canModifyEdit(entry);
        remove = !entry || clip->canRemoveEdit(entry);
    }
    if (buttons[0]) buttons[0]->setEnabled(modify);
    if (buttons[1]) buttons[1]->setEnabled(modify);
    if (buttons[2]) buttons[2]->setEnabled(remove);
}

void PEditHistoryPanel::update(CmObject* sender, FChangeMessage message) {
    if (!clip || !list) return;
    if (sender == clip.get()) {
        clipChanged();
        return;
    }
    if (tree && sender == tree) {
        if (!tree->findEntryForObject(clip.get())) close();
        return;
    }
    if (sender == list) {
        updateSelection();
        return;
    }
    if (auto* value = dynamic_cast<UValue*>(sender); value && message == UValue::valueChanged) {
        buttonPressed(value->getTag());
        return;
    }
    UDocWindow::update(sender, message);
}

void PEditHistoryPanel::clipChanged() {
    const bool rowsChanged = (clip->getChangeFlags() & (PAudioClip::samplesChanged | PAudioClip::historyChanged)) ||
                             list->getRowCount() != clip->getEditCount();
    if (rowsChanged) {
        list->setRowCount(clip->getEditCount());
        list->deselectAll();
        list->invalidate();
        updateSelection();
    }
    updateTitle();
}

void PEditHistoryPanel::buttonPressed(std::int32_t tag) {
    if (tag == closeTag) {
        close();
        return;
    }
    if (tag < modifyTag || tag > removeTag) return;
    const int row = firstSelectedRow();
    if (row < 0) {
        PAudioQuestion::alert(noActionText);
        return;
    }
    bool changed = false;
    switch (tag) {
    case modifyTag: changed = clip->modifyEdit(row, nullptr, nullptr); break;
    case replaceTag: changed = replaceEntry(row); break;
    case removeTag: changed = clip->removeEdit(row); break;
    default: break;
    }
    // The clip's own report of the change may reach this window while it is
    // still busy with the press, when it is not passed on again.
    if (changed) clipChanged();
}

bool PEditHistoryPanel::replaceEntry(int row) {
    const int choice = replaceMenu ? replaceMenu->getValue() : -1;
    if (choice < 0 || choice >= static_cast<int>(processList.size())) return false;
    const PProcessingCommand* chosen = processList[static_cast<std::size_t>(choice)].get();
    return clip->modifyEdit(row, chosen->getCategory().getChars(), chosen->getName().getChars());
}
