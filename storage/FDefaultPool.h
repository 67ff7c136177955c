#pragma once

// The defaults store of the program: its sections (FDefaults), kept in the
// registry under "Software\Velmorant\" + application name + "\" + store name,
// and the objects saved whole with it (auto-savers). One pool lives for the
// whole run; the program opens it at start, saves and clears it at the end.

#include "collect/CmLinkedList.h"
#include "collect/CmText.h"
#include "collect/FShared.h"

#include <cstdint>
#include <vector>

class FAutoSaver;
class FDefaults;
class FFileSystem;
class FNPath;

class FDefaultPool : public FShared {
    TARVEX_CLASS(FDefaultPool)

    static constexpr const char* vendorKey = "Software\\Velmorant\\";
    // What the program's application object opens.
    static constexpr const char* programStoreName = "Defaults";
    static constexpr std::int16_t programVersion = 161;
    // A store or section of another version is kept under its name followed by
    // this and the version ("Defaults.v162") instead of being deleted.
    static constexpr const char* backupVersionSeparator = ".v";
    // The key below the store key that holds the auto-saved objects.
    static constexpr const char* autoSaversKey = "AutoSavers";
    // The extension of the files objects are saved in.
    static constexpr const char* autoSaverFileExtension = ".bin";
    // Appended to the file name of an object whose file could not be read whole.
    static constexpr const char* damagedFileSuffix = ".damaged";

    using Callback = void (*)();

    FDefaultPool();
    FDefaultPool(const FDefaultPool&) = delete;
    FDefaultPool& operator=(const FDefaultPool&) = delete;
    ~FDefaultPool() override;

    // The pool of the run; null once it is gone at program end.
    static FDefaultPool* getGlobal();
    // Set at the end of restoreAutoSavers; saveAll does nothing before.
    static bool isRestored() { return restored; }

    CmObject* clone() const override { return nullptr; }

    // Opens the store: true when it exists and is not newer than the version.
    // Otherwise the pool starts empty (reset): a newer store is moved to its
    // backup key, and the next saveAll writes a new one.
    bool open(const char* storeName, const char* applicationName, std::int16_t version);
    // The section of that name and version, made when missing; a section of
    // that name and another version is dropped first. Null for no name.
    FDefaults* getSection(const char* name, std::int32_t version);

    // The section operations on the section of that name and version 0.
    bool setObject(const char* section, const char* key, CmObject* object);
    CmObject* getObject(const char* section, const char* key, const char* className);
    bool setInt(const char* section, const char* key, std::int32_t value);
    bool readInt(const char* section, const char* key, std::int32_t& value);
    bool setDouble(const char* section, const char* key, double value);
    bool readDouble(const char* section, const char* key, double& value);
    bool setString(const char* section, const char* key, const char* text);
    const char* getString(const char* section, const char* key);
    // The same, without making the section when it is missing.
    const char* findString(const char* section, const char* key) const;

    // Runs the save callbacks, then writes the store version, every section
    // and the auto-saved objects in one change of the registry. False when
    // nothing could be written (or before the auto-savers were restored).
    bool saveAll();
    // Drops every section and auto-saver.
    void clear();

    // Registers an object to be restored at start and saved with the store;
    // a null name takes the object's class name. Owners call it before
    // restoreAutoSavers.
    bool addAutoSaver(CmObject* object, std::int32_t index, bool toFile, const char* name);
    // Forgets an object before its owner lets it go; false when it was not registered.
    bool removeAutoSaver(const CmObject* object);
    // Reads every auto-saved object back (not after a reset), runs the restore
    // callbacks and enables saveAll. Called once, before the main loop.
    bool restoreAutoSavers();

    // Functions run after the restore of the auto-saved objects, and before
    // every save, in the order they were added.
    void addRestoreCallback(Callback callback) { restoreCallbacks.push_back(callback); }
    void addSaveCallback(Callback callback) { saveCallbacks.push_back(callback); }

    // The store's key with a trailing backslash; empty until open succeeds.
    const CmText& getBasePath() const { return basePath; }
    // "Software\Velmorant\" + application name + "\" + store name.
    CmText storeKeyPath() const;
    bool wasReset() const { return reset; }
    const CmText& getStoreName() const { return storeName; }
    const CmText& getApplicationName() const { return applicationName; }
    std::int16_t getVersion() const { return version; }
    int getSectionCount() const { return sections.getCount(); }

private:
    FDefaults* findSection(const char* name) const;
    void runCallbacks(const std::vector<Callback>& callbacks) const;
    CmText autoSaversKeyPath() const;
    // The attempts answer whether the object's readFrom was called.
    bool restoreFromRegistry(const FAutoSaver* saver) const;
    bool restoreFromFile(const FAutoSaver* saver) const;
    void restoreAutoSaver(const FAutoSaver* saver) const;
    void writeAutoSavers() const;
    // The object's ".bin" file in the application folder.
    static FNPath autoSaverFile(const FAutoSaver* saver);
    static void moveAside(FFileSystem* fileSystem, const FAutoSaver* saver);
    // Writes the bytes to the object's ".bin" file; false when it could not be written.
    bool writeAutoSaverFile(const FAutoSaver* saver, const void* bytes, int size) const;

    static inline bool restored { false };

    CmLinkedList sections;
    CmLinkedList autoSavers;
    CmText storeName;
    CmText applicationName;
    std::int16_t version { 0 };
    CmText basePath;
    bool reset { false };
    std::vector<Callback> restoreCallbacks;
    std::vector<Callback> saveCallbacks;
};
