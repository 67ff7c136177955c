#pragma once

// The program's preferences in a tree of named pages under the root
// "Preferences": folder entries are pages, object entries hold a preference.
// The application makes one manager and every part of the program registers
// its preferences there; the manager stores and restores them with the
// defaults store and runs the editor.

#include "collect/FShared.h"

class GPreference;
class GTree;
class GTreeEntry;

class GPreferenceManager : public FShared {
    TARVEX_CLASS(GPreferenceManager)

    static constexpr const char* rootTitle { "Preferences" };

    // The newest manager becomes the program's until it goes.
    GPreferenceManager();
    GPreferenceManager(const GPreferenceManager&) = delete;
    GPreferenceManager& operator=(const GPreferenceManager&) = delete;
    ~GPreferenceManager() override;

    CmObject* clone() const override { return nullptr; }
    // Null while no application made one.
    static GPreferenceManager* getGlobal();

    // The path is a null-terminated list of page names (null: the root);
    // missing pages are made. The manager takes over the caller's reference
    // to the preference, also when it answers false.
    bool addPreference(GPreference* preference, const char* const* path, const char* group);
    // The object of the entry at the path; null when there is none.
    CmObject* getPreference(const char* const* path) const;
    // Names match byte for byte; missing pages are made when create is set.
    GTreeEntry* findPage(const char* const* path, bool create);
    // Runs the preference editor in its own loop.
    virtual void showEditor();
    // Every preference of the tree reads, respectively stores, its stored value.
    void loadAll();
    void saveAll();

    GTree* getTree() const { return tree; }
    // The preference an entry holds; null for a page.
    static GPreference* preferenceOf(const GTreeEntry* entry);

private:
    // The defaults store's callbacks: nothing while no manager exists.
    static void loadGlobal();
    static void saveGlobal();

    GTree* tree { nullptr };
    GPreferenceManager* previous { nullptr };
};
