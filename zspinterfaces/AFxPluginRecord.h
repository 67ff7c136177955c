#pragma once

// One entry of the plug-in list: a plug-in found by the scan, or a library loaded for
// one effect instance (a copy of the found plug-in's record that holds the library).

#include "platform/lv2/Lv2ClassId.h"
#include "zspdll/ZspEffect.h"
#include "zspinterfaces/AFxLibrary.h"

#include <cstdint>
#include <memory>
#include <string>

class AFxPluginRecord {
public:
    static constexpr std::int32_t kindLibrary = 0x1000000;
    static constexpr std::int32_t kindShellContent = 0x2000000;
    static constexpr std::int32_t kindTranslated = 0x3000000;
    // The name (and plug-in key name) of a library holding several plug-ins begins with this.
    static constexpr const char* shellPrefix = "WaveShell";

    AFxPluginRecord() = default;
    // A library record made from a found one: found cleared, no library yet.
    AFxPluginRecord(const AFxPluginRecord& found, std::int32_t newRecordId);
    AFxPluginRecord& operator=(const AFxPluginRecord&) = delete;

    // Shells create several plug-ins from one library; they are known by name.
    bool isShell() const;

    std::int32_t recordId { 0 };
    std::int32_t pluginIndex { 0 };
    bool found { false };
    std::int64_t fileSize { 0 };
    std::int32_t kind { kindLibrary };
    bool enabled { true };
    // A copy of the effect record of the plug-in's first instance.
    bool hasEffectCopy { false };
    ZspEffect effectCopy {};
    std::string name;
    // Below the scan folder, with a trailing '/'; empty at the top level.
    std::string folder;
    std::string path;
    std::int32_t uniqueId { 0 };
    // Translated plug-ins: the identifier handed to the translator and the plug-in's URI.
    Lv2ClassId classId {};
    std::string uri;
    // Translated plug-ins: who made it and its LV2 class's label, for the menus' folders.
    std::string maker;
    std::string category;
    // Translated plug-ins: the library of the plug-in's X11 editor; empty when it has none.
    std::string editorPath;
    // Translated plug-ins: the LV2 plug-in's own library, loaded before the translator runs
    // it (and let go after the translator), so that the crash report knows it from the
    // plug-in's first call on.
    std::unique_ptr<AFxLibrary> translatedLibrary;
    std::unique_ptr<AFxLibrary> library;
};
