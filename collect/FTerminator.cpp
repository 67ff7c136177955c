#include "collect/FTerminator.h"

#include "collect/CmChainIterator.h"
#include "collect/CmLinkedList.h"
#include "collect/FClass.h"

#include <utility>

TARVEX_DEFINE_CLASS_NO_FACTORY(FTerminator, CmObject, 0)

namespace {

// Made by the first hook, while the program loads; a plain pointer is set
// before any constructor runs.
CmLinkedList* shutDownList = nullptr;

}  // namespace

FTerminator::FTerminator(Function function, const char* name) : name(name), function(function) {
    if (shutDownList == nullptr) shutDownList = new CmLinkedList;
    shutDownList->append(this);
}

bool FTerminator::runTerminators() {
    if (shutDownList == nullptr) return true;
    bool result = true;
    for (CmLinkedListIterator walk(shutDownList); !walk.isDone(); walk.next()) {
        const auto* hook = static_cast<const FTerminator*>(walk.current());
        if (hook->function != nullptr) result = hook->function();
    }
    std::exchange(shutDownList, nullptr)->release();
    return result;
}
