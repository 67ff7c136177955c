#include "graphed/GOpenDocumentOptions.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "collect/UTranslationRecord.h"
#include "graphed/GRecentDocumentPaths.h"
#include "gui/application/UApplication.h"
#include "gui/application/UController.h"
#include "gui/application/UKeyCode.h"
#include "gui/controls/UTextButton.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/UTextMeasure.h"
#include "gui/grid/UStringList.h"
#include "gui/values/UValue.h"
#include "storage/FNPath.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

TARVEX_DEFINE_CLASS(GOpenDocumentOptions, UModalDialog, 0)

bool GOpenDocumentOptions::open { false };

namespace {

UTranslationRecord openOptionsTitle { "%s Open Document Options" };
UTranslationRecord openSelectionText { "Open Selection" };
UTranslationRecord openOtherText { "Open Other..." };
UTranslationRecord newProjectText { "New Project" };
UTranslationRecord openOptionsQuitText { "Quit" };
UTranslationRecord openOptionsCancelText { "Cancel" };

bool openOptionsTopLevelRun() {
    const UController* controller = UController::get();
    return controller && controller->isNoMdi();
}

std::string openOptionsTitleText() {
    const UApplication* application = UApplication::get();
    const char* name = application ? application->getName() : "";
    char title[512];
    std::snprintf(title, sizeof title, getTranslatedString(&openOptionsTitle), name ? name : "");
    return title;
}

// Names alone say which file is which only while no two are alike.
bool recentNamesRepeat(const GRecentDocumentPaths* recent) {
    std::set<std::string> names;
    for (int i = 0; i < recent->getCount(); ++i) {
        const FNPath* path = recent->getPathAt(i);
        if (path && !names.insert(path->getNameText().getChars()).second) return true;
    }
    return false;
}

}  // namespace

GOpenDocumentOptions::GOpenDocumentOptions()
    : UModalDialog(URect(0, 0, dialogWidth, dialogHeight), WindowResizable | WindowSizeGrip,
                   openOptionsTitleText().c_str()) {
    const UScheme* scheme = getScheme();
    const int m = scheme ? scheme->getMetric(marginMetric) : 8;
    const int h = scheme ? scheme->getMetric(buttonHeightMetric) : 22;
    const int minimumButtonWidth = scheme ? scheme->getMetric(buttonWidthMetric) : 80;
    UTranslationRecord* const columnTexts[] = { &openSelectionText, &openOtherText, &newProjectText };
    int column = 0;
    for (UTranslationRecord* text : columnTexts) {
        const int width =
            scheme ? measureTextWidth(scheme->getFont(0), getTranslatedString(text)) : unmeasuredTextWidth;
        column = std::max(column, width);
    }
    column = std::max(column + buttonColumnPadding, minimumButtonWidth);

    const GRecentDocumentPaths* recent = GRecentDocumentPaths::get();
    fullPaths = recentNamesRepeat(recent);
    const int width = getWidth();
    const int height = getHeight();
    list = new UStringList(URect(m, m, width - 2 * m - column, height - m - (h + m)), 0, nullptr);
    list->setAutosizeFlags(AutosizeFollowRight | AutosizeFollowBottom);
    for (int i = 0; i < recent->getCount(); ++i) {
        const FNPath* path = recent->getPathAt(i);
        if (!path) continue;
        list->addString(fullPaths ? path->fullPath().getChars() : path->getNameText().getChars());
    }
    addSubview(list);
    const bool empty = list->getCount() == 0;
    if (!empty) list->selectRow(0);

    URect rect(width - m - column, m, width - m, m + h);
    openSelection = addButton(rect, getTranslatedString(&openSelectionText), openSelectionTag, AutosizeFollowRight);
    rect.offset(0, h + m);
    addButton(rect, getTranslatedString(&openOtherText), openOtherTag, AutosizeFollowRight);
    rect.offset(0, h + m);
    newProject = addButton(rect, getTranslatedString(&newProjectText), newProjectTag, AutosizeFollowRight);
    const URect bottom(width - m - column, height - m - h, width - m, height - m);
    UTranslationRecord* cancelText = openOptionsTopLevelRun() ? &openOptionsQuitText : &openOptionsCancelText;
    cancel = addButton(bottom, getTranslatedString(cancelText), cancelTag, AutosizeFollowRight | AutosizeFollowBottom);
    openSelection->setEnabled(!empty);
    setDefaultButton(empty ? newProject : openSelection);
    addHelpButton(helpTopic);

    const int rowHeight = scheme ? scheme->getMetric(rowHeightMetric) : 16;
    const int maximumHeight = rowHeight * (recent->getMaximum() + 1) + h + 3 * m;
    setSizeLimits(URect(column + 3 * m + minimumListWidth, minimumHeight,
                        fullPaths ? fullPathMaximumWidth : nameMaximumWidth, maximumHeight));
    open = true;
}

GOpenDocumentOptions::~GOpenDocumentOptions() {
    postStartupAction(dismissedType, nullptr);
    open = false;
}

UTextButton* GOpenDocumentOptions::addButton(const URect& rect, const char* text, std::int32_t tag,
                                             std::uint32_t autosize) {
    auto* button = new UTextButton(rect, 0, nullptr, text);
    button->setAutosizeFlags(autosize);
    button->setClient(this, tag);
    addSubview(button);
    return button;
}

void GOpenDocumentOptions::postStartupAction(std::int32_t type, const CmObject* path) {
    FMessenger* messenger = FMessenger::getGlobal();
    const UController* controller = UController::get();
    UApplication* application = controller ? controller->getApplication() : nullptr;
    if (!messenger || !application) return;
    auto* message = new FMessage(startupActionMessage);
    message->addIntAttribute(typeAttribute, type);
    if (path) message->addObjectAttribute(pathAttribute, path->clone(), true);
    messenger->post(application, message);
}

void GOpenDocumentOptions::update(CmObject* sender, FChangeMessage message) {
    const UValue* value = sender && sender->isKindOf("UValue") ? static_cast<const UValue*>(sender) : nullptr;
    if (!value || value->getValue() == 0) {
        UModalDialog::update(sender, message);
        return;
    }
    switch (value->getTag()) {
    case openSelectionTag:
    case openOtherTag:
    case newProjectTag:
    case cancelTag: choose(value->getTag()); return;
    default: UModalDialog::update(sender, message); return;
    }
}

void GOpenDocumentOptions::choose(std::int32_t tag) {
    switch (tag) {
    case openSelectionTag: {
        const int row = list ? list->getSelection() : UStringList::noSelection;
        const FNPath* path = row >= 0 ? GRecentDocumentPaths::get()->getPathAt(row) : nullptr;
        // Nothing chosen: the dialog stays.
        if (!path) return;
        postStartupAction(openDocumentType, path);
        break;
    }
    case openOtherTag: postStartupAction(openDocumentType, nullptr); break;
    case newProjectTag: postStartupAction(newDocumentType, nullptr); break;
    default:
        if (openOptionsTopLevelRun()) {
            if (UController* controller = UController::get()) controller->quit();
        }
        break;
    }
    close();
}

bool GOpenDocumentOptions::show() {
    const bool shown = UModalDialog::show();
    UController* controller = UController::get();
    if (UView* first = findFirstFocusable(); first && controller) controller->focusView(first);
    return shown;
}

bool GOpenDocumentOptions::keyDown(const UKeyCode& key) {
    const bool quitKey =
        key.getModifiers() == UKeyCode::controlModifier && (key.getCharacter() == 'q' || key.getCharacter() == 'Q');
    if (quitKey && openOptionsTopLevelRun()) {
        if (UController* controller = UController::get()) controller->quit();
        close();
        return true;
    }
    return UModalDialog::keyDown(key);
}
