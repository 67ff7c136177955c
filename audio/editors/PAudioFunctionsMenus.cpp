// The event context menu of PAudioFunctions: "To Front" lists the events the
// clicked one covers, "Set To Region" the regions of its clip; their items
// bring an event to the front or fit the event to a region.

#include "audio/MAEDescriptionCommand.h"
#include "audio/MAudioEvent.h"
#include "audio/MRegionMarker.h"
#include "audio/PAudioClip.h"
#include "audio/editors/PAudioFunctions.h"
#include "audio/editors/PEventSubmenu.h"
#include "collect/CmArray.h"
#include "collect/CmIterator.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "engine/MAccessor.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MMacroCommand.h"
#include "engine/MPriorityCommand.h"
#include "engine/MSizeCommand.h"
#include "graphed/GSelection.h"
#include "gui/geometry/UPoint.h"
#include "gui/menus/UContextMenu.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "timeedit/MTimeView.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

UTranslationRecord toFrontRecord { PAudioFunctions::toFrontTitle };
UTranslationRecord setToRegionRecord { PAudioFunctions::setToRegionTitle };
UTranslationRecord regionNumberRecord { PAudioFunctions::regionNumberText };
UTranslationRecord selectRegionRecord { PAudioFunctions::selectRegionTitle };

// The region markers of the clip, in the clip's order.
std::vector<MRegionMarker*> clipRegionsOf(PAudioClip* clip) {
    std::vector<MRegionMarker*> regions;
    const FSharedHolder<MAccessor> accessor(clip ? clip->createAccessor(MAccessor::readMode) : nullptr);
    if (!accessor) return regions;
    for (accessor->first(); !accessor->isDone();)
        if (auto* region = dynamic_cast<MRegionMarker*>(accessor->next())) regions.push_back(region);
    return regions;
}

// The region's name, or "Region n" counted from 1 when it has none.
std::string regionItemName(MRegionMarker* region, int index) {
    const CmText* name = region->getName();
    if (name && name->getLength() > 0) return name->getChars();
    char text[64];
    std::snprintf(text, sizeof text, getTranslatedString(&regionNumberRecord), index + 1);
    return text;
}

}  // namespace

std::vector<MEvent*> PAudioFunctions::eventsCovering(MEvent* clicked) {
    std::vector<MEvent*> events;
    URect box;
    if (!view->getObjectRect(clicked, box)) return events;
    box.inset(toFrontInset);
    CmArray found;
    view->collectObjectsInRect(box, found);
    for (auto walk = found.createIterator(); !walk->isDone();)
        if (auto* event = dynamic_cast<MEvent*>(walk->next()); event && event != clicked) events.push_back(event);
    return events;
}

bool PAudioFunctions::handleContextMenu(FMessage* message) {
    auto* where = dynamic_cast<UPoint*>(message->getObjectAttribute(UContextMenu::whereAttribute));
    auto* menu = dynamic_cast<UContextMenu*>(message->getObjectAttribute(UContextMenu::contextMenuAttribute));
    auto* clicked = where && menu && view ? dynamic_cast<MEvent*>(view->findObjectAt(*where)) : nullptr;
    if (!clicked) return true;
    const std::vector<MEvent*> covered = eventsCovering(clicked);
    if (!covered.empty()) {
        auto* submenu = new PEventSubmenu(getTranslatedString(&toFrontRecord), clicked);
        std::int32_t tag = firstToFrontTag;
        for (MEvent* event : covered) {
            const CmText* name = event->getName();
            submenu->appendItem(name ? name->getChars() : "", tag++, view);
        }
        menu->getMenu()->appendSubMenu(submenu);
    }
    auto* audio = dynamic_cast<MAudioEvent*>(clicked);
    if (!audio || audio->isLocked()) return true;
    const std::vector<MRegionMarker*> regions = clipRegionsOf(audio->getClip());
    // More regions than this would reach the tags of "To Front".
    const int count = std::min<int>(static_cast<int>(regions.size()), maximumRegionItems);
    if (count == 0) return true;
    auto* submenu = new PEventSubmenu(getTranslatedString(&setToRegionRecord), audio);
    for (int index = 0; index < count; ++index) {
        MRegionMarker* region = regions[static_cast<std::size_t>(index)];
        UMenuItem* item = submenu->appendItem(regionItemName(region, index).c_str(), firstRegionTag + index, view);
        if (item && region->getStart() == audio->getOffset() && region->getLength() == audio->getLength())
            item->setChecked(true);
    }
    menu->getMenu()->appendSubMenu(submenu);
    return true;
}

bool PAudioFunctions::handleMenuItem(FMessage* message) {
    const std::int32_t tag = message->getIntAttribute(tagAttribute);
    auto* item = dynamic_cast<UMenuItem*>(message->getObjectAttribute(menuItemAttribute));
    auto* submenu = item ? dynamic_cast<PEventSubmenu*>(item->getMenu()) : nullptr;
    if (tag < firstRegionTag || !submenu || !submenu->getEvent()) return false;
    MEvent* owner = submenu->getEvent();
    if (tag < firstToFrontTag) {
        if (auto* audio = dynamic_cast<MAudioEvent*>(owner)) setToRegion(audio, tag - firstRegionTag);
        return true;
    }
    const std::vector<MEvent*> covered = eventsCovering(owner);
    const auto index = static_cast<std::size_t>(tag - firstToFrontTag);
    if (index < covered.size()) bringToFront(covered[index]);
    return true;
}

void PAudioFunctions::bringToFront(MEvent* event) {
    MEditContext* context = contextFor(event);
    MDataNode* node = context ? context->getNode() : nullptr;
    if (!node) return;
    FSharedHolder<MCommand> command(new MPriorityCommand(event, node, node->nextPriority()));
    command->perform(getTranslatedString(&toFrontRecord), context->getRoot());
    view->redrawRect(view->getClientRect());
    if (GSelection* selection = view->getSelection()) {
        selection->removeAll();
        selection->add(event);
    }
}

void PAudioFunctions::setToRegion(MAudioEvent* event, int index) {
    const std::vector<MRegionMarker*> regions = clipRegionsOf(event ? event->getClip() : nullptr);
    MEditContext* context = view ? view->getContext() : nullptr;
    if (index < 0 || static_cast<std::size_t>(index) >= regions.size() || !context || !event->getParent()) return;
    MRegionMarker* region = regions[static_cast<std::size_t>(index)];
    MDataNode* node = event->getParent();
    FSharedHolder<MMacroCommand> macro(new MMacroCommand);
    // The start stays; offset and length become the region's, whatever the event's locks.
    auto* size = new MSizeCommand(event, node, event->getStart(), region->getLength(), region->getStart());
    size->setFlag(MSizeCommand::startApplies, false);
    macro->append(size);
    macro->append(new MAEDescriptionCommand(event, node, regionItemName(region, index).c_str()));
    macro->performIfNotEmpty(getTranslatedString(&selectRegionRecord), context->getRoot());
}
