#include "graphed/GView.h"

#include "collect/FClass.h"
#include "graphed/GViewLayer.h"
#include "gui/values/UValue.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(GView, UView, 0)

GView::GView(const URect& frame, CmObject* model) : UView(frame, nullptr) {
    setModel(model);
}

GView::~GView() {
    setModel(nullptr);
}

void GView::setModel(CmObject* newModel) {
    if (newModel == model) return;
    if (model) {
        model->removeDependent(this);
        model->release();
    }
    model = newModel;
    if (model) {
        model->retain();
        model->addDependent(this);
    }
}

void GView::update(CmObject* sender, FChangeMessage) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value) return;
    if (value->getValue() != 0)
        showEntry(value->getTag());
    else
        hideEntry(value->getTag());
}

std::intptr_t GView::keyOf(const UView* view) {
    if (const auto* layer = dynamic_cast<const GViewLayer*>(view)) return layer->getKey();
    if (const auto* modelView = dynamic_cast<const GView*>(view)) {
        return reinterpret_cast<std::intptr_t>(modelView->getModel());
    }
    return 0;
}

void GView::registerEntry(UView* view) {
    if (!view) return;
    entries.push_back(view);
    addSubview(view);
}

UView* GView::findEntry(std::intptr_t key) const {
    const auto found = std::find_if(entries.begin(), entries.end(), [key](UView* v) { return keyOf(v) == key; });
    return found == entries.end() ? nullptr : *found;
}

void GView::removeEntry(UView* view) {
    const auto found = std::find(entries.begin(), entries.end(), view);
    if (found == entries.end()) return;
    entries.erase(found);
    if (removeSubview(view)) view->release();
}

void GView::removeEntryByKey(std::intptr_t key) {
    if (UView* entry = findEntry(key)) removeEntry(entry);
}

bool GView::showEntry(std::intptr_t key) {
    UView* entry = findEntry(key);
    return entry && (entry->show(), true);
}

bool GView::hideEntry(std::intptr_t key) {
    UView* entry = findEntry(key);
    return entry && (entry->hide(), true);
}

bool GView::isEntryVisible(std::intptr_t key) const {
    const UView* entry = findEntry(key);
    return entry && (entry->getFlags() & Visible);
}

bool GView::isAnyEntryVisible() const {
    return std::any_of(entries.begin(), entries.end(), [](const UView* v) { return v->getFlags() & Visible; });
}
