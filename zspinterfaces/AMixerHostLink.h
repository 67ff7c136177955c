#pragma once

// The engine mixer's view of the plug-in host: routing choices, input and output names
// from the program's host busses; plug-in names and channel inserts from the program's
// plug-in manager. Installed by its start-up hook, after the mixer device's.

#include "zspmixer/ZSPHostLink.h"

#include <cstdint>

class AFxManager;
class ANEffect;

class AMixerHostLink : public ZSPHostLink {
public:
    static constexpr const char* startUpHookName { "AMixerHostLink" };

    // Creates the program's host busses from the open driver and installs the host environment
    // of the operator graph, the mixdown export's host and the engine's inputs for arming and
    // monitoring; closing drops them.
    void engineOpened() override;
    void engineClosing() override;

    int countOutputChoices() const override;
    std::int32_t outputIdFromIndex(int index) const override;
    int outputIndexFromId(std::int32_t id) const override;
    std::string getOutputChoiceName(int index, bool pairName) const override;
    bool isOutputChoiceAllowed(int channel, int index) const override;
    int countSendChoices() const override;
    std::int32_t sendIdFromIndex(int index) const override;
    int sendIndexFromId(std::int32_t id) const override;
    std::string getSendChoiceName(int index) const override;
    bool isSendChoiceAllowed(int channel, int index) const override;
    bool routeChannel(int channel, int outputIndex) override;
    bool routeSend(int channel, int send, int sendIndex) override;
    int sendPartnerOf(int sendIndex) const override;
    int surroundBusOf(int outputIndex) const override;
    int channelOutputChoice(int channel) const override;
    int channelSendChoice(int channel, int send) const override;
    int effectBusOutputChoice(int effectBus) const override;
    // Inputs are counted among those in use.
    int countActiveInputs() const override;
    std::string getInputName(int index) const override;
    int countActiveOutputs() const override;
    int countOutputPorts() const override;
    bool isOutputPortActive(int port) const override;
    void setOutputPortLevel(int port, int level) override;
    void scheduleOutputPortLevel(std::int64_t sample, int port, int level) override;
    void setOutputPairActive(int pair, bool on) override;
    void setOutputPairName(int pair, const std::string& name) override;
    void routeOutputPair(int pair, int toPair) override;
    std::string getOutputPairName(int position, bool pairName) const override;
    bool isSubmixerBusStereo(int submixer) const override;
    void nameSubmixerBus(int submixer, const std::string& name) override;
    int countSubmixerChannels() const override;

    std::string getPluginName(int pluginIndex) const override;
    std::string takeRefusal() override;
    bool takeFaultedPlugin(FaultedPlugin& faulted) override;
    int setInsertEffect(int channel, int slot, int pluginIndex) override;
    int getInsertEffect(int channel, int slot) const override;
    void setInsertActive(int channel, int slot, bool on) override;
    bool isInsertActive(int channel, int slot) const override;
    // A slot's stored state is a ZSPFxState: captured to write, applied as soon as it is read.
    bool writeInsertState(int channel, int slot, FStream& out) const override;
    bool readInsertState(ZSPMixerDevice* mixer, int channel, int slot, FStream& in) override;
    bool checkInsertState(FStream& in) override;
    bool anyInsertOn(int channel) const override;
    void removeAllEffects() override;
    void suspendSendEffects(bool restore) override;

    bool hasEffectHost() const override;
    bool hasSlotEffect(int kind, int slot) const override;
    bool isSlotEffectOn(int kind, int slot) const override;
    void switchSlotEffect(int kind, int slot, bool on) override;
    bool anySlotEffectOn(int kind) const override;
    // The dither is the plug-in of this name; none ships with the program.
    static constexpr const char* ditherPluginName { "ZorvanDither" };
    bool setDitherOn(bool on) override;
    void releaseDither() override;
    // Makes the dither when missing; its editor cannot open while plug-ins show no editors
    // of their own here, so the answer is false.
    bool showDitherEditor(bool on) override;
    // The manager's bypass of all send effects.
    void invertAllSendEffects() override;
    int installEffect(int kind, int channel, int slot, int pluginIndex) override;
    std::string getInsertName(int channel, int slot) const override;
    // A slot's automation ids: the program, then each parameter; names in the short form
    // alone, else "INS%d %s %s"; values are the effect's parameter values (none for the program).
    int countInsertParameters(int channel, int slot) const override;
    bool getInsertParameterName(int channel, int slot, int parameter, std::string& name, bool shortForm) const override;
    UValue* getInsertParameter(int channel, int slot, int parameter) const override;
    // The editor a master slot's EDIT opens: the plug-in's own, else the generic one.
    bool showInsertEditor(int channel, int slot, bool on, UValue* owner, const std::string& title) override;
    // The program's "ZSP Effects" device, the plug-in manager's recorder.
    PDevice* createEffectsDevice() override;
    int getInsertInputCount(int channel, int slot) const override;

    // The stored slots (AMixerHostLinkSlots.cpp): plug-ins are named by their plug-in keys,
    // banks are the manager's.
    bool getSlotEffectReference(int kind, int slot, std::string& reference, std::string& name) const override;
    int getSlotEffectProgram(int kind, int slot) const override;
    int getSlotEffectMixWord(int kind, int slot) const override;
    bool writeSlotEffectBank(int kind, int slot, FStream& out) const override;
    int findPluginByReference(const std::string& reference, std::string& name) const override;
    void expectStoredBank(FStream& bank) override;
    bool readSlotEffectBank(int kind, int slot, FStream& bank) override;
    void restoreSlotEffect(int kind, int slot, int program, int mixWord) override;
    // The host busses' "vBus" record. While the engine is closed there are no busses: a table
    // read then is kept as read, saved as it is, and given to the busses the engine opens with.
    std::vector<unsigned char> copyBusTable() const override;
    bool restoreBusTable(const std::vector<unsigned char>& image) override;

    // The start-up hook: makes the program's plug-in manager unless there is one, installs
    // the program's link and gives the mixer device its host.
    static bool startUp();
    static bool shutDown();

private:
    // The group channels of the mixer (its submixer channels that no instrument or ReWire
    // device owns) become submixer busses of the host in the mixer's order, so that the
    // Output and send menus offer them; places other owners took are left to them.
    void followGroupChannels();
    ANEffect* findDither() const;
    // The dither, made from its plug-in when missing; null when there is no such plug-in.
    ANEffect* makeDither();

    // The dither instance, by the manager that made it and its id.
    const AFxManager* ditherManager { nullptr };
    std::int32_t ditherId { -1 };
    // A bus table read while there were no busses to take it.
    std::vector<unsigned char> pendingBusTable {};
    // The table as the engine closed: what a save writes until the engine opens again,
    // which reads its table from the driver it opens.
    std::vector<unsigned char> closedBusTable {};
};
