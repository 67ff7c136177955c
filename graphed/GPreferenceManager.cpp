#include "graphed/GPreferenceManager.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "graphed/GPreference.h"
#include "graphed/GPreferenceEditor.h"
#include "graphed/GPreferenceValue.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"
#include "graphed/GTreeIterator.h"
#include "storage/FDefaultPool.h"

#include <cstring>

TARVEX_DEFINE_CLASS(GPreferenceManager, FShared, 0)

namespace {

GPreferenceManager* currentPreferenceManager { nullptr };

}  // namespace

GPreferenceManager::GPreferenceManager()
    : tree(new GTree(rootTitle, nullptr, GTree::releaseObjectsFlag)), previous(currentPreferenceManager) {
    currentPreferenceManager = this;
    static bool callbacksAdded = false;
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    if (defaults && !callbacksAdded) {
        defaults->addRestoreCallback(&GPreferenceManager::loadGlobal);
        defaults->addSaveCallback(&GPreferenceManager::saveGlobal);
        callbacksAdded = true;
    }
}

GPreferenceManager::~GPreferenceManager() {
    if (currentPreferenceManager == this) currentPreferenceManager = previous;
    tree->release();
}

GPreferenceManager* GPreferenceManager::getGlobal() {
    return currentPreferenceManager;
}

void GPreferenceManager::loadGlobal() {
    if (currentPreferenceManager) currentPreferenceManager->loadAll();
}

void GPreferenceManager::saveGlobal() {
    if (currentPreferenceManager) currentPreferenceManager->saveAll();
}

GPreference* GPreferenceManager::preferenceOf(const GTreeEntry* entry) {
    CmObject* object = entry ? entry->getObject() : nullptr;
    return object && object->isKindOf("GPreference") ? static_cast<GPreference*>(object) : nullptr;
}

bool GPreferenceManager::addPreference(GPreference* preference, const char* const* path, const char* group) {
    if (!preference) return false;
    GTreeEntry* page = findPage(path, true);
    CmText title(preference->getNameText());
    GTreeEntry* entry = page ? tree->addEntry(page, preference, title.getChars()) : nullptr;
    if (!entry) {
        // The tree took the reference when it made an entry, and only then.
        preference->release();
        return false;
    }
    // A line of its page is no folder of the tree.
    if (preference->hasEditor()) entry->setFlag(GTreeEntry::mayHaveChildrenFlag, false);
    if (group && preference->isKindOf("GPreferenceValue")) static_cast<GPreferenceValue*>(preference)->setGroup(group);
    return true;
}

GTreeEntry* GPreferenceManager::findPage(const char* const* path, bool create) {
    GTreeEntry* current = tree->getRoot();
    if (!path) return current;
    for (; *path; ++path) {
        GTreeEntry* found = nullptr;
        for (GTreeEntry* child = current->getFirstChild(); child && !found; child = child->getNextSibling()) {
            CmText title;
            if (const CmText* own = child->getOwnTitle()) {
                title = *own;
            } else if (const GPreference* preference = preferenceOf(child)) {
                title = preference->getNameText();
            }
            if (std::strcmp(title.getChars() ? title.getChars() : "", *path) == 0) found = child;
        }
        if (!found && create) found = tree->addFolder(current, *path);
        if (!found) return nullptr;
        current = found;
    }
    return current;
}

CmObject* GPreferenceManager::getPreference(const char* const* path) const {
    GTreeEntry* entry = const_cast<GPreferenceManager*>(this)->findPage(path, false);
    return entry ? entry->getObject() : nullptr;
}

void GPreferenceManager::showEditor() {
    auto* editor = new GPreferenceEditor(this);
    editor->run();
    editor->release();
}

void GPreferenceManager::loadAll() {
    for (GTreeIterator walk(tree, GTreeIterator::objectEntries); walk.current(); walk.next())
        if (GPreference* preference = preferenceOf(walk.current())) preference->loadDefault();
}

void GPreferenceManager::saveAll() {
    for (GTreeIterator walk(tree, GTreeIterator::objectEntries); walk.current(); walk.next())
        if (GPreference* preference = preferenceOf(walk.current())) preference->saveDefault();
}
