#pragma once

// A named assignment table on a control map: per control (and optionally
// per layer) the parameter or command the control drives, with the list of
// studio device names the value entries point into and the layer names.
// It keeps in step with its map as controls are added and removed.

#include "collect/CmText.h"
#include "collect/FShared.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PDevice;
class PUniCmArray;
class PUniDescription;
class PUniDescriptionScanner;
class PUniRemoteControlMap;
struct UTranslationRecord;

class PUniRemoteBank : public FShared {
    TARVEX_CLASS(PUniRemoteBank)

    static constexpr const char* noControlText { "---" };
    static UTranslationRecord deviceText;
    static UTranslationRecord channelText;
    static UTranslationRecord missingText;
    static UTranslationRecord selectedText;

    PUniRemoteBank() : PUniRemoteBank(nullptr, nullptr) { }
    // One empty slot per control of the map; named "Untitled" (translated) without a name.
    PUniRemoteBank(PUniRemoteControlMap* map, const char* name);
    PUniRemoteBank(const PUniRemoteBank&) = delete;
    PUniRemoteBank& operator=(const PUniRemoteBank&) = delete;
    // Announces its end (message 2), then leaves the map and its controls.
    ~PUniRemoteBank() override;

    // The map grew: an empty slot per new control. A control goes: its slot goes.
    void update(CmObject* sender, FChangeMessage message) override;
    // Name, devices, layers, then each control's entries by kind.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;
    // The entries up to </bank>; false, with the scanner told why, on a stray end tag or when
    // the text ends first.
    virtual bool readXml(PUniDescriptionScanner& scanner);
    virtual void writeXml(std::string& out) const;

    // What drivers refine; the remote calls them around a bank switch.
    virtual bool bankSelected() { return true; }
    virtual bool activate() { return true; }
    virtual bool deactivate() { return true; }
    virtual bool hasLayer(const char* layerName) const { return findLayer(layerName) >= 0; }
    // The largest channel offset while the bank is current.
    virtual int getChannelCount() const { return 0; }
    // A bank channel already moved by the offset, as the device numbers it.
    virtual int mapChannel(int channel, int /*shift*/) const { return channel; }

    PUniRemoteControlMap* getControlMap() const { return controlMap; }
    const CmText& getName() const { return name; }
    void setName(const char* text);

    // Devices (no duplicate test) and layers (each name once).
    void addDevice(const char* deviceName);
    int findDevice(const char* deviceName) const;
    // Null past the end.
    const char* deviceName(int index) const;
    int deviceCount() const { return static_cast<int>(devices.size()); }
    bool addLayer(const char* layerName);
    int findLayer(const char* layerName) const;
    const char* layerName(int index) const;
    int layerCount() const { return static_cast<int>(layers.size()); }

    // The bank takes the entry, also when it refuses it (then it is deleted).
    bool addEntry(int control, PUniDescription* entry);
    bool addEntryByName(const char* controlName, PUniDescription* entry);
    bool addLayerEntry(const char* layer, const char* controlName, PUniDescription* entry);
    bool addCommandEntry(const char* controlName, const char* category, const char* action, std::uint32_t flags,
                         const char* layer);
    PUniDescription* findEntry(int control, std::int32_t layer) const;
    void replaceEntry(int control, PUniDescription* entry);
    // Control slots.
    int entryCount() const { return static_cast<int>(slots.size()); }
    // Null for a slot without entries.
    PUniCmArray* entriesAt(int control) const;

    // The windows' texts.
    void getControlName(int control, CmText& out) const;
    void getDeviceText(int device, CmText& out) const;
    void getChannelText(int device, std::int32_t chan, CmText& out) const;

private:
    void growToMap();
    void removeSlot(int control);
    void watchControls(int from);

    // Not owned; the bank is its dependent and each control's. Null once the map is gone.
    PUniRemoteControlMap* controlMap { nullptr };
    std::vector<std::unique_ptr<PUniCmArray>> slots;
    CmText name;
    std::vector<CmText> devices;
    std::vector<CmText> layers;
};
