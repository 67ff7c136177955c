#pragma once

// The program's catalogue of what the user can create from a list (studio
// devices, track types, offline processes, analyses, video players, export
// engines), each under a display name with a factory, and of the views that
// show each model class. Filled by the start-up hooks; nothing is removed.

#include "collect/FSharedHolder.h"
#include "collect/GModel.h"
#include "program/PComponentClass.h"
#include "program/PViewClass.h"

#include <cstdint>
#include <vector>

class UMenu;
struct UTranslationRecord;

class PComponentRegistry : public GModel {
    TARVEX_CLASS(PComponentRegistry)

    // Categories (2 and 3 stay empty).
    enum Category : int {
        studioDevices = 0,
        trackTypes = 1,
        audioProcesses = 4,
        audioAnalyses = 5,
        videoPlayers = 6,
        exportEngines = 7
    };
    static constexpr int categoryCount { 8 };
    static UTranslationRecord menuTitle;

    // The first registry made becomes the program's until it goes.
    PComponentRegistry();
    PComponentRegistry(const PComponentRegistry&) = delete;
    PComponentRegistry& operator=(const PComponentRegistry&) = delete;
    ~PComponentRegistry() override;

    // The program's registry, made at load.
    static PComponentRegistry* get();

    CmObject* clone() const override { return nullptr; }

    // Components, in registration order per category.
    bool registerComponent(int category, const char* name, std::int32_t maxInstances, PComponentClass::Factory factory);
    int getCount(int category) const;
    // Whether the category holds a component of that exact name.
    bool contains(int category, const char* name) const;
    // The empty text for an index without an entry.
    const CmText& getName(int category, int index) const;
    // 1 for an index without an entry.
    std::int32_t getMaxInstances(int category, int index) const;
    // The first entry of that exact name (case-sensitive) makes it; null when none.
    CmObject* createByName(CmObject* argument, int category, const char* name) const;
    CmObject* createByIndex(CmObject* argument, int category, int index) const;
    // A menu of the category's names, each item's tag its index.
    UMenu* buildMenu(int category, CmObject* target) const;

    // Views: those registered for the object's own class first, then those
    // registered for a class it is a kind of.
    void registerView(const char* modelClass, std::int32_t kind, const char* viewName, PViewClass::Factory factory);
    CmObject* createView(CmObject* model, CmObject* argument, std::int32_t kind, int index) const;
    int countViews(const CmObject* model, std::int32_t kind) const;
    // Null when there is no such entry.
    const CmText* getViewName(const CmObject* model, std::int32_t kind, int index) const;

private:
    using ComponentList = std::vector<FSharedHolder<PComponentClass>>;

    const PComponentClass* entryAt(int category, int index) const;
    static bool isValidCategory(int category) { return category >= 0 && category < categoryCount; }

    ComponentList categories[categoryCount];
    std::vector<FSharedHolder<PViewClass>> views;
    PComponentRegistry* previous { nullptr };
};
