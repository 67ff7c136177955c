#include "collect/FInitializer.h"

#include "collect/CmChainIterator.h"
#include "collect/CmLinkedList.h"
#include "collect/FClass.h"

#include <cstring>
#include <utility>

TARVEX_DEFINE_CLASS_NO_FACTORY(FInitializer, CmObject, 0)

namespace {

// Made by the first hook, while the program loads; a plain pointer is set
// before any constructor runs.
CmLinkedList* startUpList = nullptr;

bool sameName(const char* one, const char* other) {
    return one != nullptr && other != nullptr && std::strcmp(one, other) == 0;
}

// strcmp compares bytes as unsigned characters.
int compareNames(const char* first, const char* second) {
    const int order = std::strcmp(first ? first : "", second ? second : "");
    return (order > 0) - (order < 0);
}

}  // namespace

FInitializer::FInitializer(Function function, const char* name, const char* after)
    : name(name), after(after), function(function) {
    if (startUpList == nullptr) startUpList = new CmLinkedList;
    insertIntoList(*startUpList);
}

bool FInitializer::runInitializers() {
    if (startUpList == nullptr) return true;
    bool result = true;
    for (CmLinkedListIterator walk(startUpList); result && !walk.isDone(); walk.next()) {
        const auto* hook = static_cast<const FInitializer*>(walk.current());
        if (hook->function != nullptr) result = hook->function();
    }
    std::exchange(startUpList, nullptr)->release();
    return result;
}

int FInitializer::compare(const CmObject* other) const {
    const auto* hook = dynamic_cast<const FInitializer*>(other);
    if (hook == nullptr) return CmObject::compare(other);
    if (hook->after != nullptr) return compareNames(hook->after, name);
    if (after != nullptr) return compareNames(after, hook->name);
    return compareNames(hook->name, name);
}

// Looks only at the hooks listed so far: after the named predecessor when it
// is listed, else in front of the first hook that names this one, else last.
void FInitializer::insertIntoList(CmLinkedList& list) {
    if (after != nullptr) {
        for (CmLinkedListIterator walk(&list); !walk.isDone(); walk.next()) {
            if (sameName(static_cast<const FInitializer*>(walk.current())->name, after)) {
                list.insertAfterCurrent(&walk, this);
                return;
            }
        }
    }
    for (CmLinkedListIterator walk(&list); !walk.isDone(); walk.next()) {
        if (sameName(static_cast<const FInitializer*>(walk.current())->after, name)) {
            list.insertBeforeCurrent(&walk, this);
            return;
        }
    }
    list.append(this);
}
