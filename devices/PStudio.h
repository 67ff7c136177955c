#pragma once

// The one program-wide registry of studio devices: it names them uniquely,
// activates, suspends and deactivates them, keeps their settings and the list
// the next start recreates, stores some of them with the project, keeps the
// registered ports and the connections that wait for their ports, knows which
// device handles which data, spreads broadcasts, and decides solo and mute for
// every channel and track.
//
// Used on the GUI thread. The program makes the one studio at start; get()
// answers it.

#include "collect/FSharedHolder.h"
#include "collect/GModel.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class FArchive;
class PConnection;
class PController;
class PDevice;
class PDeviceDescription;
class PPanelMaker;
class PPort;
class PPortValue;
class PSoloMuteState;
class PPreviewer;
class PStudioSetup;
class UMenu;
class UValue;
class UWindow;
struct PDeviceLink;
struct UTranslationRecord;

class PStudio : public GModel {
    TARVEX_CLASS(PStudio)

    static constexpr const char* setupSection { "Studio" };
    static constexpr const char* deviceListKey { "DeviceList" };
    // The listed kinds of the device list nothing knows that the user has been told of.
    static constexpr const char* reportedDevicesKey { "ReportedDevices" };
    static constexpr const char* menuTitle { "No Title" };
    static constexpr const char* notConnectedItem { "Not Connected" };
    static constexpr const char* nameSuffixFormat { " %d" };
    static constexpr std::int32_t muteIndicatorTag { 0x12001 };
    static constexpr std::int32_t soloIndicatorTag { 0x12002 };
    static constexpr std::int32_t writeActiveTag { 0x12003 };
    static constexpr std::int32_t readActiveTag { 0x12004 };
    // "This device \"%s\" can not be removed."
    static UTranslationRecord cannotRemoveText;
    // "The device \"%s\" can not be made here; it stays in the device list."
    static UTranslationRecord unavailableDeviceText;
    // "The device \"%s\" failed to start; it has been removed from the studio."
    static UTranslationRecord failedDeviceText;
    // Tells the user of listed devices nothing knows how to make (one line each).
    using Report = void (*)(const char* text);
    // Null restores the standard one (an alert, or standard error without a program
    // window); answers the one replaced.
    static Report setReport(Report report);
    // A device kind of the component registry, by the display name its devices carry;
    // a name registered already stays as it is.
    static void registerDeviceKind(const char* name, std::int32_t maxInstances, CmObject* (*factory)(CmObject*));

    // Device panels and the Device Setup dialog.
    static constexpr const char* devicesCategory { "Devices" };
    static constexpr const char* showPanelsCommand { "Show Panels" };
    static constexpr std::int32_t firstPanelCommand { 0x12000 };
    static constexpr int setupDialogKind { 100 };
    static constexpr const char* setupDialogClass { "PStudioSetupDialog" };
    static constexpr const char* panelStripClass { "PPanelStrip" };
    // A panel made from a view gets a document window at (100, 100) of the view's size.
    static constexpr int panelWindowLeft { 100 };
    static constexpr int panelWindowTop { 100 };
    static constexpr std::uint32_t panelWindowStyle { 255 };
    // Makes a device panel from its user data: a window, a view, or null for none.
    using PanelCreateFunction = CmObject* (*)(void* userData);

    // The studio of the program; null when there is none.
    static PStudio* get() { return current; }

    // The first studio made becomes the program's.
    PStudio();
    PStudio(const PStudio&) = delete;
    PStudio& operator=(const PStudio&) = delete;
    ~PStudio() override;

    // A change of the Mute or Solo indicator clears mutes or solos; other
    // changes reach every device while the studio is active.
    void update(CmObject* sender, FChangeMessage message) override;
    // "Broadcast" reaches every device in list order; the panel menu's commands
    // and the "Devices" actions open and close the panels.
    int handleMessage(FMessage* message) override;
    // Kind 100: a new Device Setup dialog, null while one is open.
    CmObject* openWindow(int kind) override;

    // Devices, in the order they were added.
    bool addDevice(PDevice* device, std::uint32_t flags);
    // A fixed device is kept, with an alert.
    bool removeDevice(PDevice* device);
    int getDeviceCount() const { return static_cast<int>(devices.size()); }
    PDevice* getDevice(int index) const;
    // The flags the device was added with; 0 past the end.
    std::uint32_t getDeviceFlags(int index) const;
    PDevice* findDeviceByName(const char* name) const;
    PDevice* findDeviceByClass(const char* className) const;
    UMenu* buildDeviceMenu(CmObject* target, const char* className) const;

    // Life of the devices.
    void activateDevices();
    void deactivateDevices();
    void reactivateDevices();
    void suspendDevices(bool applicationSwitch);
    void resumeDevices(bool applicationSwitch);
    void idleDevices();
    void clearLists();
    bool isActivated() const { return activated; }
    bool isSuspended() const { return suspended; }

    // Device settings, in the defaults store with the device's name as section.
    // The store takes over the caller's reference to the object.
    bool writeObjectSetting(const char* deviceName, const char* key, CmObject* object);
    bool writeIntSetting(const char* deviceName, const char* key, std::int32_t value);
    // Still owned by the store.
    CmObject* readObjectSetting(const char* deviceName, const char* key) const;
    bool readIntSetting(const char* deviceName, const char* key, std::int32_t& value) const;

    // The stored device list: every device but the hidden ones and the fixed ones no kind
    // makes, then the listed kinds nothing could make, so that a start without them does
    // not lose them for good.
    void storeDeviceList();
    void applyStoredSetup();
    // A listed device that is there already stays; a missing one is made through the
    // component registry's device kinds. One that cannot be made stays in the list: a
    // kind that fails now (its server is not running) silently, one of a kind nothing
    // knows with a report, the first time only (the settings remember it).
    void applySetup(const PStudioSetup* setup);
    // The listed type names the last applySetup could not make.
    const std::vector<std::string>& getUnavailableDevices() const { return unavailable; }

    // The project's device block: the devices flagged to go with the project.
    bool writeProjectDevices(FArchive* archive) const;
    bool readProjectDevices(FArchive* archive);
    void refreshProjectDevices();
    bool isModified() const override;
    void clearModified() override;

    // Registered ports; indices of getPortAt and findPort count from 1.
    void registerPort(PPort* port);
    void unregisterPort(PPort* port);
    PPort* getPortAt(int index) const;
    PPort* findPort(int index, bool input, const char* dataClassName) const;
    int findPortIndex(const PPort* port, const char* dataClassName) const;
    int countPorts(bool input, const char* dataClassName) const;
    UMenu* buildPortMenu(CmObject* target, bool input, const char* dataClassName) const;

    // Connections made as soon as both ports exist, and again when they come back.
    void addPendingConnection(PPort* port, const PDeviceLink& link);
    void removePendingConnection(PPort* port, const PDeviceLink& link);
    void resolvePendingConnections();
    int getPendingConnectionCount() const { return static_cast<int>(pending.size()); }

    // Which device plays which data ("PAudioClip", ...).
    bool registerDataHandler(PDevice* device, const char* dataClassName);
    PDevice* findDataHandler(const char* dataClassName) const;
    // Which previewer auditions which media ("PAudioClip", ...); not owned.
    bool registerPreviewer(PPreviewer* previewer, const char* mediumClassName);
    PPreviewer* lookupPreviewer(const char* mediumClassName) const;
    // Every registration of the previewer is dropped (it is going away).
    void unregisterPreviewer(const PPreviewer* previewer);

    // Port slots kept for the MIDI devices.
    void setDefaultOutputTarget(PPort* port) { defaultOutputTarget = port; }
    PPort* getDefaultOutputTarget() const { return defaultOutputTarget; }
    void setDefaultInputSource(PPort* port) { defaultInputSource = port; }
    PPort* getDefaultInputSource() const { return defaultInputSource; }

    // Device panels (PStudioPanels.cpp), in name order.
    bool addPanelMaker(const char* name, void* userData, PanelCreateFunction create);
    // False when no maker has that name and user data.
    bool removePanelMaker(const char* name, void* userData);
    int getPanelMakerCount() const { return static_cast<int>(panelMakers.size()); }
    PPanelMaker* getPanelMaker(int index) const;
    bool getPanelMakerName(int index, CmText& name) const;
    // The panel open after the toggle; null when it closed or there is no such maker.
    UWindow* togglePanel(int index);
    UWindow* togglePanelByName(const char* name);
    // The panel window, null when the maker made nothing.
    UWindow* openPanel(PPanelMaker* maker, bool show);
    // One item per maker: its name, command firstPanelCommand + index, the studio as target.
    void fillPanelMenu(UMenu* menu);
    // Brings the strip of panel buttons to the front, made on first use.
    void showPanelStrip();
    UWindow* getPanelStrip() const { return panelStrip; }
    // A new value choosing the port's connection; the caller releases it.
    PPortValue* createPortValue(PPort* port, const char* dataClassName);

    // Solo and mute (PStudioSolo.cpp).
    bool addSoloMember(PSoloMuteState* member);
    bool removeSoloMember(PSoloMuteState* member);
    // The user's gesture, exclusive or adding by the modifiers held.
    bool requestSolo(PSoloMuteState* member, bool solo);
    bool setSolo(PSoloMuteState* member, bool solo);
    // The rule itself: flags, the solo count, implied mutes, link group, leader.
    bool applySolo(PSoloMuteState* member, bool solo);
    bool setMute(PSoloMuteState* member, bool mute);
    bool setSoloExempt(PSoloMuteState* member, bool exempt);
    bool clearAllSolo();
    bool clearAllMute();
    bool isSoloActive() const { return soloCount > 0; }
    bool isMuteIndicatorOn() const;
    bool updateSoloIndicator();
    bool updateMuteIndicator();
    void setSoloMode(std::int32_t mode) { soloMode = mode; }
    std::int32_t getSoloMode() const { return soloMode; }
    int getSoloCount() const { return soloCount; }
    UValue* getMuteIndicator() const { return muteIndicator.get(); }
    UValue* getSoloIndicator() const { return soloIndicator.get(); }

    // Automation across the studio (PStudioAutomation.cpp): whether any controller has
    // Write, or Read, on. A user's change of either value switches that automation off on
    // every controller; Read stays on while some controller is writing.
    UValue* getWriteActiveValue() const { return writeActive.get(); }
    UValue* getReadActiveValue() const { return readActive.get(); }
    // A controller's switches changed; a controller that goes is forgotten.
    void noteAutomationSwitches(PController* controller, bool writing, bool reading);
    void forgetController(PController* controller);
    void switchWriteOffEverywhere();
    // False, changing nothing, while some controller is writing.
    bool switchReadOffEverywhere();

private:
    using DeviceList = std::vector<std::unique_ptr<PDeviceDescription>>;

    DeviceList::const_iterator findEntry(const PDevice* device) const;
    CmText uniqueName(const CmText& name) const;
    // The component registry's device kind of that name makes it, else a class of that name.
    static PDevice* createDeviceByName(const char* typeName);
    // Marks the devices the list names that are there already; the others are to be made.
    std::vector<bool> matchListedDevices(const PStudioSetup* setup, std::vector<std::string>& missing) const;
    // A registered kind of that name, or a class of that name.
    static bool isKnownKind(const char* typeName);
    void reportUnknownDevices(const std::vector<std::string>& names);
    // Activates a device and fills in its parameters; false when either throws.
    static bool startDevice(PDevice* device);
    // One step of a device's start; false when it throws.
    static bool guarded(PDevice* device, void (*step)(PDevice*));
    // Removes devices that failed to start, tells the user and rewrites the device list,
    // so that the next start does not meet them again.
    void dropFailedDevices(const std::vector<PDevice*>& failed);
    // Through the installed report, else the standard one.
    static void report(const char* text);
    void resolve(PConnection* connection);
    bool readProjectDevice(FArchive* archive);
    bool exclusiveSoloRequested() const;
    void clearOtherSolos(PSoloMuteState* member);
    void restoreSavedMutes();
    void applyImpliedMutes();
    void soloLeader(PSoloMuteState* member, bool solo);
    static bool anyFollowerSoloed(const PSoloMuteState* leader);
    int indexOfPanelMaker(const char* name) const;
    // An open strip is closed and shown again, so that it lists the makers now.
    void rebuildPanelStrip();
    int handlePanelCommand(FMessage* message);
    int handlePanelAction(FMessage* message);
    void removeAllPanelMakers();
    void refreshAutomationValues();

    static inline PStudio* current { nullptr };

    DeviceList devices;
    std::vector<PPort*> ports;
    std::vector<std::unique_ptr<PConnection>> pending;
    std::vector<PSoloMuteState*> soloMembers;
    int soloCount { 0 };
    FSharedHolder<UValue> muteIndicator;
    FSharedHolder<UValue> soloIndicator;
    FSharedHolder<UValue> writeActive;
    FSharedHolder<UValue> readActive;
    // Not retained: a controller tells the studio when it goes.
    std::set<PController*> writers;
    std::set<PController*> readers;
    std::int32_t soloMode { 0 };
    // Set while an exclusive solo runs, so that the members' reactions add instead.
    bool exclusiveSoloRunning { false };
    std::map<std::string, PDevice*> dataHandlers;
    std::map<std::string, PPreviewer*> previewers;
    bool activated { false };
    bool suspended { false };
    std::vector<std::string> unavailable;
    // The unknown kinds reported in this studio's life, beside those the settings remember.
    std::set<std::string> reportedUnknown;
    PPort* defaultOutputTarget { nullptr };
    PPort* defaultInputSource { nullptr };
    std::vector<FSharedHolder<PPanelMaker>> panelMakers;
    // Not retained: the studio watches the strip and forgets it when it goes.
    UWindow* panelStrip { nullptr };
};
