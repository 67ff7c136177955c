#pragma once

// The plug-in host's one manager: finds the plug-in libraries of the machine, loads them
// and creates effect instances through the creation handshake, answers the plug-ins'
// host callback, serves plug-ins that asked for idle time, and places instances in the
// mixer's effect slots (sends, master inserts, channel inserts, instruments).

#include "collect/CmObject.h"
#include "zspdll/ZspEffect.h"
#include "zspinterfaces/AEngineLayout.h"
#include "zspinterfaces/AFxLookupTable.h"
#include "zspinterfaces/AFxProbe.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

class AFxGraphClient;
class AFxLibrary;
class AFxHostServices;
class AFxMixerClient;
class AFxPluginRecord;
class FFileType;
class FStream;
class UProgressTarget;
class ANEffect;

class AFxManager : public CmObject {
    TARVEX_CLASS(AFxManager)

    static constexpr const char* pluginFolderName = "ZspPlugIns";
    static constexpr const char* sharedFolderKey = "Software\\ZSP";
    static constexpr const char* sharedFolderValue = "ZSPPluginsPath";
    static constexpr const char* defaultsSection = "ZSP";
    static constexpr const char* preloadShellsKey = "Preload Waves Shell";
    // The preference over the preload, and the start-up hook that adds it.
    static constexpr const char* preferencesHookName = "AfxManagerLoad";
    static constexpr const char* preferencePage = "ZSP";
    static constexpr const char* preferenceGroup = "ZSP";
    static bool registerPreferences();
    // The folder of shells and their contents once preloaded.
    static constexpr const char* shellFolder = "Waves/";
    // A shell that keeps creating plug-ins is not asked beyond this index.
    static constexpr int shellIndexLimit = 2048;
    static constexpr int fallbackSampleRate = 44100;
    // The translator that runs foreign (LV2) plug-ins, found in a plug-in folder, and the
    // folder its plug-ins' records name.
    static constexpr const char* translatorLibrary = "ZSPDX.so";
    static constexpr const char* translatedFolder = "DirectX";
    static constexpr const char* translatorMissingText = "The ZSP to LV2 translator has not been found (ZSPDX.so).";
    static constexpr int slotCount = AEngineLayout::effectSlots;
    static constexpr int insertSlotCount = AEngineLayout::engineChannels * AEngineLayout::insertSlots;
    // Groups of setBypass and anyEffectOn.
    static constexpr int groupSends = 0;
    static constexpr int groupMasterInserts = 1;
    static constexpr int groupChannelInserts = 2;
    static constexpr int groupInstruments = 4;
    // setEffect's kind that has nothing to place.
    static constexpr int slotKindNothing = 6;
    // Send numbers from here address the master inserts.
    static constexpr int firstMasterSendNumber = 8;

    // Scans for plug-ins; the mixer device gets the parameter changes.
    explicit AFxManager(AFxMixerClient* mixer = nullptr);
    ~AFxManager() override;
    AFxManager(const AFxManager&) = delete;
    AFxManager& operator=(const AFxManager&) = delete;

    CmObject* clone() const override { return nullptr; }
    // The controller's idle tick.
    int handleMessage(FMessage* message) override;

    // The program-wide manager; null when none.
    static AFxManager* global();
    // The callback handed to every plug-in: forwards to the program-wide manager.
    static std::intptr_t hostCallback(ZspEffect* record, std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                      void* pointer, float option);

    AFxMixerClient* getMixer() const { return mixer; }
    void setMixer(AFxMixerClient* client) { mixer = client; }
    AFxGraphClient* getGraph() const { return graph; }
    void setGraph(AFxGraphClient* client) { graph = client; }
    AFxHostServices* getServices() const { return services; }
    void setServices(AFxHostServices* client) { services = client; }

    // The plug-in list.
    int getFoundCount() const { return foundCount; }
    // The folder the translator was first seen in, ending in '/'; empty when it is missing.
    const std::string& getTranslatorFolder() const { return translatorFolder; }
    // The preference that loads shell libraries' contents at start.
    bool arePreloadedShells() const { return preloadShellsOn; }
    int getLoadedLibraryCount() const { return loadedLibraries; }
    int getInstancesCreated() const { return instancesCreated; }
    const AFxPluginRecord* findRecord(std::int32_t recordId) const;
    const AFxPluginRecord* findFound(std::int32_t pluginIndex) const;
    // The library of an LV2 plug-in's own editor, loaded before the translator opens the
    // editor, to be held while the editor is open: the editor's library is loaded inside the
    // translator and runs at once, and loaded here first it is one the crash report names.
    // Null for any other instance and for a library that cannot be loaded here.
    std::unique_ptr<AFxLibrary> openEditorLibrary(const ANEffect& instance) const;
    // The position-th found plug-in of a kind (of the enabled ones when asked).
    bool getPluginByKind(int position, std::int32_t kind, std::int32_t& recordId, std::string& name,
                         std::string& folder, bool onlyEnabled) const;
    // The first found plug-in of that name (ignoring case) and, above 0, of that kind; -1 if none.
    int findPluginInfoByName(const std::string& name, std::int32_t kind) const;
    bool getPluginInfo(int pluginIndex, std::int32_t& kind, std::string& name, std::string& folder) const;
    std::int32_t getKind(std::int32_t recordId) const;
    bool isEnabled(std::int32_t recordId) const;
    void setEnabled(std::int32_t recordId, bool on);
    // The shared plug-in folder the registry names, with a trailing '/'.
    static bool getSharedFolder(std::string& folder);
    static bool setSharedFolder(const std::string& folder);

    // Loading: the new effect id, or -1.
    int loadPlugin(int pluginIndex);
    ANEffect* createEffect(ZspEntry entry, const std::string& name, std::int32_t effectId, std::int32_t kind);
    bool initEffect(ANEffect* instance, ZspEffect* record, const std::string& name, std::int32_t effectId);
    void unloadLibrary(std::int32_t effectId);
    ANEffect* findEffectByRecord(const ZspEffect* record) const;
    ANEffect* findEffectById(std::int32_t effectId) const;
    // The instances that are not channel inserts, in creation order.
    const std::vector<ANEffect*>& getEffects() const { return effects; }
    void closeFx(ANEffect* instance);
    void idle();
    bool isOnCreatorThread() const { return std::this_thread::get_id() == creatorThread; }
    // Any thread: an instance marked a notice for its editor. GUI thread: the marked
    // notices of every instance go to their editors.
    void markEditorNotices() { editorNoticesMarked.store(true, std::memory_order_release); }
    void deliverEditorNotices();
    bool isInIdleList(const ANEffect* instance) const;

    std::intptr_t hostDispatch(ZspEffect* record, std::int32_t opcode, std::int32_t index, std::intptr_t value,
                               void* pointer, float option);

    // Slots: 1 placed (or emptied), 0 nothing placed, -1 refused by the slot's checks.
    int setSendEffect(int slot, int pluginIndex);
    int setMasterEffect(int slot, int pluginIndex);
    int setInsertEffect(int channel, int slot, int pluginIndex);
    int setInstrumentEffect(int slot, int pluginIndex);
    int setEffect(int slotKind, int channel, int slot, int pluginIndex);
    // An instance of a slot kind held outside the slot tables (the dither after the master),
    // opened and off; removeEffect ends it. Null when it does not load.
    ANEffect* createLooseEffect(int pluginIndex, int slotKind, int slot);
    ANEffect* getEffect(int slotKind, int channel, int slot) const;
    ANEffect* getSendEffect(int slot) const;
    ANEffect* getMasterEffect(int slot) const;
    ANEffect* getInsertEffect(int channel, int slot) const;
    ANEffect* getInstrumentEffect(int slot) const;
    void removeEffect(ANEffect* instance);
    void removeInsertEffect(int channel, int slot);
    void removeChannelInserts(int firstChannel, int endChannel);
    void removeInsertChannel(int channel);
    void removeAllEffects(bool withInstruments);

    bool isBypassed(int group, int channel) const;
    void setBypass(int group, int channel, bool bypass);
    bool anyEffectOn(int group, int channel) const;
    // Around exports and previews: false switches the group off, true back on.
    void suspendSendEffects(bool restore);
    void suspendMasterEffects(bool restore);
    bool anyMasterEffectOn() const;

    // Effect program and bank files (AFxManagerPrograms.cpp), big-endian: a program or a bank
    // at the stream's position, in the parameter form, or the chunk form for plug-ins that
    // keep their settings as one block. Writing answers 1; reading 1 when taken, 0 when
    // refused. A bank sets the stream's byte-swap flag and leaves it set.
    static int writeProgram(FStream& stream, ANEffect& instance);
    static int readProgram(FStream& stream, ANEffect& instance);
    static int writeBank(FStream& stream, ANEffect& instance);
    static int readBank(FStream& stream, ANEffect& instance);
    // The unique id of the parameter-form bank that begins here, else 0; the position stays.
    static std::int32_t peekBankId(FStream& stream);
    // The file dialogs of an effect window's file menu: 1 done, 0 cancelled, fileNotOpened
    // when the file could not be opened or created, fileRefused when its contents were
    // refused or could not all be written.
    static constexpr int fileNotOpened { -1 };
    static constexpr int fileRefused { -2 };
    static int saveProgram(ANEffect& instance);
    static int loadProgram(ANEffect& instance);
    static int saveBank(ANEffect& instance);
    static int loadBank(ANEffect& instance);
    // The program or bank file these dialogs read or write, while they do; else empty. Host
    // opcode 48 answers it before the services' file.
    static const std::string& fileInUse();
    static const FFileType& programFileType();
    static const FFileType& bankFileType();
    // The start-up hook: both types join the program's file types, described in the user's language.
    static constexpr const char* fileTypesHookName = "AFxManager";
    static bool registerFileTypes();

    // Reads one effect state record and places its plug-in (in channel when 0 or more);
    // false for a damaged record, which places nothing.
    bool readEffectRecord(FStream* stream, int channel);
    // The plug-in index a plug-in key names; kind above 0 narrows the search. -1 if none.
    int findPluginByKey(const std::string& key, std::int32_t kind) const;
    // As above, handing out the plug-in's name as the key gives it (found or not).
    int findPluginByKey(const std::string& key, std::string& name, std::int32_t kind) const;
    // The key by which stored settings name a plug-in: "1", the kind digit, the unique id,
    // then the name from position 34 (at most 127 characters in all).
    static std::string makePluginKey(const AFxPluginRecord& record);
    // The key and name of the plug-in an instance was created from; false for no instance
    // or one whose library this manager does not know.
    bool getPluginKey(const ANEffect* instance, std::string& key, std::string& name) const;
    // A stored bank's unique id (when it begins at the stream's position) is handed to the
    // plug-in loaded next, so a shell creates the content the bank was written by.
    void expectBankOf(FStream& stream);

    // Automation of the send, master-insert and instrument effects (AFxManagerAutomation.cpp):
    // codes slot << 22 | code << 16 | parameter; each effect gives its program code, then
    // one code per parameter, in the order of the effect list.
    static std::int32_t makeAutomationCode(int slot, int code, int parameter) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(slot) << 22 |
                                         static_cast<std::uint32_t>(code) << 16 |
                                         (static_cast<std::uint32_t>(parameter) & 0xFFFF));
    }
    static int automationSlotOf(std::int32_t code) { return static_cast<int>(static_cast<std::uint32_t>(code) >> 22); }
    static int automationKindOf(std::int32_t code) {
        return static_cast<int>(static_cast<std::uint32_t>(code) >> 16 & 0x3F);
    }
    static int automationParameterOf(std::int32_t code) { return static_cast<int>(code & 0xFFFF); }
    int countAutomatable() const;
    std::int32_t getAutomationCode(int n) const;
    // The effect a code addresses (the first of its kind in the code's slot), or null; kind
    // is the code's kind (18..29), parameter its parameter index.
    ANEffect* decodeAutomationCode(std::int32_t code, int& kind, int& parameter) const;
    // Format -1: "S%d %s %s" and kin with slot, effect and parameter name; otherwise the
    // parameter name alone. False with "Not found" when the effect does not exist.
    bool getAutomationName(std::int32_t code, std::string& text, int format) const;
    // The channel's insert ids: 1098 + 256 x slot + k, k 0 the program, n + 1 parameter n.
    static constexpr std::int32_t firstInsertAutomationId = 1098;
    static constexpr std::int32_t insertAutomationStride = 256;
    int countInsertParameters(int channel) const;
    std::int32_t getInsertAutomationId(int channel, int n) const;
    bool getInsertAutomationName(int channel, std::int32_t id, std::string& text, int format) const;
    // Playback into the plug-ins; touched parameter values are left alone. Send slots 8..15
    // are the master inserts.
    void playSendParameter(float value, int slot, int parameter);
    void playSendFxProgram(float value, int slot);
    void playInsertParameter(int slot, float value, int channel, int parameter);
    void playInsertProgram(int slot, float value, int channel);
    void playInstrumentParameter(float value, int slot, int parameter);
    void playInstrumentProgram(float value, int slot);

    // The information cache in the defaults store (AFxManagerCache.cpp): brings the found
    // plug-ins' entries up to date, loading only those whose file changed or that have no
    // entry (every one when forced).
    static constexpr const char* cacheSectionPrefix = "ZSPPlug ";
    static constexpr const char* refreshProgressText = "Get Information about ZSP Plug-in %s...";
    // With a progress target, each plug-in's turn is shown and the user may end the refresh.
    void refreshPluginInfo(bool forced, UProgressTarget* progress = nullptr);
    // What the information window shows of the position-th found plug-in of a kind, from
    // its cache entry; false when it has none.
    struct PluginDetails {
        std::int32_t inputs { 0 };
        std::int32_t outputs { 0 };
        std::int32_t category { 0 };
        std::int32_t version { 0 };
        std::int32_t programs { 0 };
        std::int32_t parameters { 0 };
        std::int32_t delay { 0 };
        std::int32_t uniqueId { 0 };
        std::string vendor;
        bool enabled { true };
        // The folder of the library, ending in '/'.
        std::string folder;
        // The library's stamp as its local date, three blanks and its time.
        std::string time;
    };
    bool getPluginDetails(int position, std::int32_t kind, PluginDetails& details) const;
    // Later records of a plug-in found twice (same unique id, same name) are dropped and
    // every record is numbered again.
    void removeDuplicates();

    void prepareDriverChange();
    void suspendAll();
    void driverChanged(bool forced);
    void sampleRateChanged();
    void setKnobMode(int mode);

    // Faults and refusals (AFxManagerFaults.cpp). What the manager last refused to do and
    // why, in words for the user (a plug-in its probe failed, one that stays off); empty
    // when nothing was refused since the last call.
    std::string takeRefusal();
    void refuse(const std::string& text) { refusal = text; }
    // An instance the engine stopped after a fault while it ran, marked (it stays off and is
    // never called again), each once; null when there is none.
    ANEffect* takeFaultedEffect();
    // The plug-in of the key ended the last run: in this run its instances are made but
    // never switched on.
    void holdOffThisRun(const std::string& key);
    bool isHeldOffThisRun(const std::string& key) const { return heldOffKeys.count(key) != 0; }
    static constexpr const char* probeFailedText = "The plug-in \"%s\" is not loaded: it failed when tried in a "
                                                   "separate process.";
    static constexpr const char* probeMissingText = "The plug-in \"%s\" is not loaded: the plug-in probe %s cannot "
                                                    "be started.";
    static constexpr const char* faultedOffText = "The plug-in \"%s\" stays off: it crashed while it ran. It runs "
                                                  "again once the program has been started again.";
    static constexpr const char* heldOffText = "The plug-in \"%s\" stays off in this run: it ended the program "
                                               "when it last ran. It runs again at the next start.";

    // The slot published while a send or instrument slot is filled (-1 none).
    int getPublishedSlot() const { return publishedSlot; }
    int getBlockSize() const { return blockSize; }
    float getSampleRate() const { return sampleRate; }

private:
    using LibraryIdentity = std::tuple<std::uint64_t, std::uint64_t, std::int64_t, std::int64_t>;

    // Scanning and loading.
    void scanForPlugins();
    void addFound(const std::string& path, const std::string& folder, const std::string& name, std::int64_t fileSize,
                  std::int32_t kind);
    void addTranslatedPlugins();
    bool passesTranslatedProbe(const AFxPluginRecord& found, const std::string& translator);
    int loadTranslated(const AFxPluginRecord& found);
    ANEffect* adoptRecord(ZspEffect* record, const std::string& name, std::int32_t effectId);
    void preloadShells();
    bool preloadShellContent(AFxPluginRecord& shell, int index);
    bool passesProbe(const std::string& path, const std::string& name);
    // The refusal of a plug-in whose probe gave the verdict; false when it may be loaded.
    bool refusedByProbe(AFxProbe::Verdict verdict, const std::string& name);
    // A new instance: named for crash reports, held off when its plug-in ended the last run.
    void welcome(ANEffect* instance);
    AFxPluginRecord* findFoundRecord(int pluginIndex);
    void dropInstance(ANEffect* instance);
    void discard(ANEffect* instance);

    // Host callback handlers.
    std::intptr_t onParameterChanged(ANEffect* effect, std::int32_t index, float option);
    std::intptr_t onIdToHandOut();
    std::intptr_t onIdle();
    std::intptr_t onClaimOutputPair(ZspEffect* record, void* pointer);
    std::intptr_t onAutomationCapacity(ANEffect* effect);
    std::intptr_t onNeedsIdle(ANEffect* effect);
    std::intptr_t onSampleRate();
    std::intptr_t onBlockSize();
    std::intptr_t onLatency(bool output);
    std::intptr_t onProcessingMode(ANEffect* effect);
    std::intptr_t onProcessingState();
    std::intptr_t onAutomationState();
    std::intptr_t onCopyText(void* pointer, const char* text);
    std::intptr_t onCanDo(const void* pointer);
    std::intptr_t onLanguage();
    std::intptr_t onOutputSpeakerArrangement();
    std::intptr_t onOpenWindow(void* pointer);
    std::intptr_t onCloseWindow(void* pointer);
    std::intptr_t onPluginLocation(ANEffect* effect);
    std::intptr_t onRedrawRequest(ANEffect* effect);
    std::intptr_t onOpenFileSelector(void* pointer);
    std::intptr_t onCloseFileSelector(void* pointer);
    std::intptr_t onCurrentFile(void* pointer);

    // Slots.
    ANEffect** slotTable(int slotKind);
    void emptySlot(int slotKind, int slot, bool& wasOn);
    int fillSlot(int slotKind, int slot, int pluginIndex);
    ANEffect* loadInstance(int pluginIndex);
    static bool passesSlotChecks(int slotKind, const ZspEffect& record);
    void tellEngineInsert(int channel, int slot, const ANEffect* instance);
    void sendRateAndBlockSize(ANEffect* instance);
    void bypassGroup(ANEffect* const* table, int count, std::vector<bool>& remembered, int offset, bool bypass);
    void suspendGroup(ANEffect* const* table, std::vector<bool>& remembered, bool restore);
    void readEngineFormat();
    // Automation helpers.
    ANEffect* automatedEffect(int kind, int slot) const;
    static void playParameter(ANEffect* instance, int parameter, float value);
    static void playProgram(ANEffect* instance, float value);
    // Cache helpers.
    bool isCacheCurrent(AFxPluginRecord& found, bool forced) const;
    bool examine(AFxPluginRecord& found, int index, int frames);
    void writeCacheEntry(const AFxPluginRecord& found, ANEffect& instance) const;
    void rememberEnabled(const AFxPluginRecord& found) const;

    AFxMixerClient* mixer { nullptr };
    AFxGraphClient* graph { nullptr };
    AFxHostServices* services { nullptr };

    std::vector<std::unique_ptr<AFxPluginRecord>> plugins;
    std::vector<ANEffect*> effects;
    std::vector<ANEffect*> idleList;
    AFxLookupTable lookup;
    std::map<LibraryIdentity, AFxProbe::Verdict> probed;
    // Translated plug-ins by URI.
    std::map<std::string, AFxProbe::Verdict> probedTranslated;
    std::string translatorFolder;
    std::string refusal;
    std::set<std::string> heldOffKeys;
    std::int32_t nextRecordId { 0 };
    std::int32_t nextPluginIndex { 0 };
    int foundCount { 0 };
    int loadedLibraries { 0 };
    int instancesCreated { 0 };
    std::int32_t nextSerial { 1 };
    std::int32_t shellIndexToHandOut { 0 };
    int publishedSlot { -1 };
    bool preloadShellsOn { false };
    // The preference's switch; the next scan reads the stored choice.
    static inline bool preloadShellsWanted { false };

    ANEffect* sends[slotCount] {};
    ANEffect* masters[slotCount] {};
    ANEffect* instruments[slotCount] {};
    std::vector<ANEffect*> inserts;
    bool sendsBypassed { false };
    bool mastersBypassed { false };
    std::vector<bool> channelsBypassed;
    std::vector<bool> sendsOnBeforeBypass;
    std::vector<bool> mastersOnBeforeBypass;
    std::vector<bool> insertsOnBeforeBypass;
    std::vector<bool> sendsOnBeforeSuspend;
    std::vector<bool> mastersOnBeforeSuspend;
    int blockSize { 0 };
    float sampleRate { 0.0f };
    // The GUI thread, whose idle tick a plug-in may ask for.
    std::thread::id creatorThread { std::this_thread::get_id() };
    std::atomic<bool> editorNoticesMarked { false };
};

// The mixer device's construction makes the program-wide manager once; called again it
// only hands the manager the new mixer device. True when a manager exists.
bool createEffectManager(AFxMixerClient* mixer);
void deleteEffectManager();
