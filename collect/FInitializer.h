#pragma once

// A start-up hook: a function a module runs once the application has started,
// declared as a static object that enters itself into the start-up list, after
// the hook it names as its predecessor.

#include "collect/CmObject.h"

class CmLinkedList;

class FInitializer : public CmObject {
    TARVEX_CLASS(FInitializer)

    // True on success.
    using Function = bool (*)();

    FInitializer(Function function, const char* name, const char* after = nullptr);
    FInitializer(const FInitializer&) = delete;
    FInitializer& operator=(const FInitializer&) = delete;

    // Runs the listed hooks in order and stops at the first that fails; true
    // when all succeeded. The list is run once: later runs find it empty.
    static bool runInitializers();

    // Orders by the "after" relation: the other's predecessor against this
    // name, else this predecessor against the other's name, else the names.
    int compare(const CmObject* other) const override;

    const char* getName() const { return name; }
    const char* getAfter() const { return after; }

private:
    void insertIntoList(CmLinkedList& list);

    const char* name { nullptr };
    const char* after { nullptr };
    Function function { nullptr };
};
