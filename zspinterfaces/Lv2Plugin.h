#pragma once

// One foreign (LV2) audio plug-in the host offers through its translator: name, class
// identifier, audio inputs and outputs, the "Use Plugin" switch kept in the registry,
// the number of effect slots holding it, its library's path and its editor's library. The
// program-wide list
// of them, in name order, is Lv2PluginList.

#include "collect/CmObject.h"
#include "platform/lv2/Lv2ClassId.h"

#include <cstdint>
#include <string>

class Lv2Plugin : public CmObject {
    TARVEX_CLASS(Lv2Plugin)

    static constexpr std::size_t maxNameLength = 127;
    // Below the registry's machine root: one key per class identifier's text.
    static constexpr const char* usageKey = "Software\\Velmorant\\AMPlugins\\USAGE";
    static constexpr const char* useValue = "Use Plugin";
    static constexpr int useValueReadLimit = 12;

    Lv2Plugin() = default;
    // The use switch is read from the registry.
    Lv2Plugin(const Lv2ClassId& classId, const std::string& name, int inputs, int outputs, const std::string& path,
              const std::string& uri = {});

    CmObject* clone() const override;

    const std::string& getName() const { return name; }
    const Lv2ClassId& getClassId() const { return classId; }
    std::int16_t getInputs() const { return inputs; }
    std::int16_t getOutputs() const { return outputs; }
    bool getUse() const { return use != 0; }
    // Nothing and false when unchanged; otherwise takes it and writes "1" or "0" to the
    // registry, false when that cannot be written.
    bool setUse(bool on);
    std::int32_t getUseCount() const { return useCount; }
    void setUseCount(std::int32_t count) { useCount = count; }
    const std::string& getPath() const { return path; }
    const std::string& getUri() const { return uri; }
    // The library of its X11 editor; empty when it has none.
    const std::string& getEditorPath() const { return editorPath; }
    void setEditorPath(const std::string& path) { editorPath = path; }
    // Who made it and its LV2 class's label; empty when its description names none.
    const std::string& getMaker() const { return maker; }
    const std::string& getCategory() const { return category; }
    void setMakerAndCategory(const std::string& newMaker, const std::string& newCategory) {
        maker = newMaker;
        category = newCategory;
    }

    // Absent, unreadable or anything but a text starting with "0": used.
    static bool readUse(const Lv2ClassId& classId);
    static std::string usageKeyOf(const Lv2ClassId& classId);

private:
    std::string name;
    Lv2ClassId classId;
    std::int16_t inputs { 0 };
    std::int16_t outputs { 0 };
    std::int32_t use { 1 };
    std::int32_t useCount { 0 };
    std::string path;
    std::string uri;
    std::string editorPath;
    std::string maker;
    std::string category;
};
