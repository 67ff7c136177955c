#pragma once

// What the engine mixer needs of the plug-in host, which sits above it: the routing
// choices of the host busses (outputs, inputs, sends, output pairs), the plug-in names,
// the channel insert slots and their parameter values, the effects device and the
// mixer-wide resets. The plug-in host installs its link at start; without one the mixer
// sees no busses, no plug-ins and no inserts.

#include <cstdint>
#include <string>
#include <vector>

class FStream;

class PDevice;
class ZSPMixerDevice;
class UValue;

class ZSPHostLink {
public:
    virtual ~ZSPHostLink() = default;

    // Output choices: every output port and further target counts once; ids are the
    // engine's packed routing ids (routing type in the top byte).
    virtual int countOutputChoices() const { return 0; }
    virtual std::int32_t outputIdFromIndex(int index) const { return index; }
    virtual int outputIndexFromId(std::int32_t id) const { return id; }
    // Empty when the choice has no name; a pair's name leaves out the side of the port.
    virtual std::string getOutputChoiceName(int /*index*/, bool /*pairName*/) const { return {}; }
    virtual bool isOutputChoiceAllowed(int /*channel*/, int /*index*/) const { return true; }
    // Send choices: the effect busses first, then ports and further targets.
    virtual int countSendChoices() const { return 0; }
    virtual std::int32_t sendIdFromIndex(int index) const { return index; }
    virtual int sendIndexFromId(std::int32_t id) const { return id; }
    virtual std::string getSendChoiceName(int /*index*/) const { return {}; }
    virtual bool isSendChoiceAllowed(int /*channel*/, int /*index*/) const { return true; }
    // Routes an engine channel's output to an output choice, or send n to a send choice;
    // false when the host refused or has no busses.
    virtual bool routeChannel(int /*channel*/, int /*outputIndex*/) { return false; }
    virtual bool routeSend(int /*channel*/, int /*send*/, int /*sendIndex*/) { return false; }
    // The send choice a stereo channel's right side takes beside the left side's choice.
    virtual int sendPartnerOf(int sendIndex) const { return sendIndex; }
    // The listed surround panner behind an output choice, -1 for an ordinary output.
    virtual int surroundBusOf(int /*outputIndex*/) const { return -1; }
    // The routes the output bus table holds, as choices: a channel's output and send n,
    // and a send effect bus's output. -1 when the host keeps no route for it.
    virtual int channelOutputChoice(int /*channel*/) const { return -1; }
    virtual int channelSendChoice(int /*channel*/, int /*send*/) const { return -1; }
    virtual int effectBusOutputChoice(int /*effectBus*/) const { return -1; }
    // Inputs and output ports in use.
    virtual int countActiveInputs() const { return 0; }
    virtual std::string getInputName(int /*index*/) const { return {}; }
    virtual int countActiveOutputs() const { return 0; }
    virtual std::string getOutputPairName(int /*position*/, bool /*pairName*/) const { return {}; }
    // The output bus table's ports, their active flags and levels (25856 unity), and the
    // switch of a pair of ports (pair n: ports 2n and 2n + 1).
    virtual int countOutputPorts() const { return 0; }
    virtual bool isOutputPortActive(int /*port*/) const { return false; }
    virtual void setOutputPortLevel(int /*port*/, int /*level*/) { }
    // A port's level at an engine sample, called from the engine's streaming thread.
    virtual void scheduleOutputPortLevel(std::int64_t /*sample*/, int /*port*/, int /*level*/) { }
    virtual void setOutputPairActive(int /*pair*/, bool /*on*/) { }
    // A pair's name (empty for the driver's), and the driver's pair at another pair's place.
    virtual void setOutputPairName(int /*pair*/, const std::string& /*name*/) { }
    virtual void routeOutputPair(int /*pair*/, int /*toPair*/) { }
    // A submixer's host bus is a stereo bus.
    virtual bool isSubmixerBusStereo(int /*submixer*/) const { return false; }
    // Names a submixer's host bus.
    virtual void nameSubmixerBus(int /*submixer*/, const std::string& /*name*/) { }
    // Meters: the submixer channels the engine meters, and the output busses with their
    // levels (1.0 full scale). Without a host there are two busses, the first active outputs.
    virtual int countSubmixerChannels() const { return 0; }
    virtual int countMeteredBusses() const { return 2; }
    virtual float getBusLevel(int bus) const;

    // Plug-ins: the name of the found plug-in, empty when there is none.
    virtual std::string getPluginName(int /*pluginIndex*/) const { return {}; }
    // Why the host last refused to load a plug-in or to switch one on, in words for the
    // user that name the plug-in; empty when it refused nothing since the last call.
    virtual std::string takeRefusal() { return {}; }
    // A plug-in the engine stopped because it faulted while it ran, each once: where it sat
    // (slot kind, engine channel for inserts, slot) and its name. The host keeps it off and
    // never calls it again. False when there is none.
    struct FaultedPlugin {
        int kind { 0 };
        int channel { 0 };
        int slot { 0 };
        std::string name;
    };
    virtual bool takeFaultedPlugin(FaultedPlugin& /*faulted*/) { return false; }

    // Channel insert slots (engine channel, slot 0..3). Placing -1 empties the slot;
    // answers 1 placed or emptied, 0 nothing placed, -1 refused.
    virtual int setInsertEffect(int /*channel*/, int /*slot*/, int /*pluginIndex*/) { return 0; }
    // The plug-in index in the slot, -1 when empty.
    virtual int getInsertEffect(int /*channel*/, int /*slot*/) const { return -1; }
    // A slot's state in the host's stored form, for the channel's archive entry. Without a
    // host there is nothing to store, and a stored state cannot be taken back. The mixer
    // reading is the one whose channel owns the slot.
    virtual bool writeInsertState(int /*channel*/, int /*slot*/, FStream& /*out*/) const { return false; }
    virtual bool readInsertState(ZSPMixerDevice* /*mixer*/, int /*channel*/, int /*slot*/, FStream& /*in*/) {
        return false;
    }
    // Reads a stored slot state past, as readInsertState would, without placing anything;
    // false for a damaged one.
    virtual bool checkInsertState(FStream& /*in*/) { return false; }
    // Switches the slot's plug-in on or off; the engine follows.
    virtual void setInsertActive(int /*channel*/, int /*slot*/, bool /*on*/) { }
    virtual bool isInsertActive(int /*channel*/, int /*slot*/) const { return false; }
    // Any insert of the channel is on.
    virtual bool anyInsertOn(int /*channel*/) const { return false; }
    // The channel's width changed or the engine is closing: the inserts follow.
    virtual void setInsertWidth(int /*channel*/, bool /*stereo*/) { }
    // The parameters of the slot's plug-in, their names and values (owned by the host).
    virtual int countInsertParameters(int /*channel*/, int /*slot*/) const { return 0; }
    virtual bool getInsertParameterName(int /*channel*/, int /*slot*/, int /*parameter*/, std::string& /*name*/,
                                        bool /*shortForm*/) const {
        return false;
    }
    virtual UValue* getInsertParameter(int /*channel*/, int /*slot*/, int /*parameter*/) const { return nullptr; }
    // The editor of the slot's plug-in as its EDIT switch says: on opens it (or brings it
    // to the front), titled with the channel's name and switching owner off when it closes;
    // off closes it. False when there is no plug-in or no editor could open.
    virtual bool showInsertEditor(int /*channel*/, int /*slot*/, bool /*on*/, UValue* /*owner*/,
                                  const std::string& /*title*/) {
        return false;
    }
    // The editor switch of the instrument that plays into the channel, or null.
    virtual UValue* getInstrumentEditorSwitch(int /*channel*/) const { return nullptr; }

    // The send-effects device the mixer device adds to the studio; null when the host has none.
    virtual PDevice* createEffectsDevice() { return nullptr; }
    // Around a preview: false switches the send effects off, remembering which were on;
    // true switches those back on.
    virtual void suspendSendEffects(bool /*restore*/) { }
    // The mixer-wide reset: output busses to their defaults, every effect removed.
    virtual void resetOutputBusses() { }
    virtual void removeAllEffects() { }

    // The engine opened or changed its driver: the host builds its busses from the driver's
    // ports. It drops them before the engine closes or changes its driver.
    virtual void engineOpened() { }
    virtual void engineClosing() { }

    // The send (kind 0) and master (kind 1) effect slots 0..7 of the plug-in host: whether
    // there is a host at all, whether a plug-in sits in a slot and is on, and its switch
    // (the engine follows).
    static constexpr int sendEffectKind = 0;
    static constexpr int masterEffectKind = 1;
    virtual bool hasEffectHost() const { return false; }
    virtual bool hasSlotEffect(int /*kind*/, int /*slot*/) const { return false; }
    virtual bool isSlotEffectOn(int /*kind*/, int /*slot*/) const { return false; }
    virtual void switchSlotEffect(int /*kind*/, int /*slot*/, bool /*on*/) { }
    virtual bool anySlotEffectOn(int /*kind*/) const { return false; }
    // The dither after the master, made from its plug-in on first use and shared by the
    // program; false when there is no such plug-in (the engine then has no post-master
    // effect). Released when the mixer goes.
    virtual bool setDitherOn(bool /*on*/) { return false; }
    virtual void releaseDither() { }
    // The dither's editor, the dither made first when missing; false when there is no dither
    // or its editor cannot open. Off closes it.
    virtual bool showDitherEditor(bool /*on*/) { return false; }
    // The host's one switch for all send effects at once, turned the other way.
    virtual void invertAllSendEffects() { }
    // Installs a plug-in (-1 removes) into a slot of a kind (0 send, 1 master, 2 channel
    // insert, 4 instrument, 6 input): above 0 done, 0 failed, -1 refused by the slot (its
    // width), below -1 out of memory.
    static constexpr int insertEffectKind = 2;
    static constexpr int instrumentEffectKind = 4;
    static constexpr int inputEffectKind = 6;
    virtual int installEffect(int /*kind*/, int /*channel*/, int /*slot*/, int /*pluginIndex*/) { return 0; }
    // The name and the number of inputs of the plug-in in a channel's insert slot.
    virtual std::string getInsertName(int /*channel*/, int /*slot*/) const { return {}; }
    virtual int getInsertInputCount(int /*channel*/, int /*slot*/) const { return 0; }

    // The stored send, master and instrument slots (the mixer's master record). Reference:
    // the text by which the host finds the plug-in again; name: the plug-in's name. False
    // when the slot holds no effect the host can describe.
    virtual bool getSlotEffectReference(int /*kind*/, int /*slot*/, std::string& /*reference*/,
                                        std::string& /*name*/) const {
        return false;
    }
    // The effect's program and mix word (the parameter its automation addresses). These and
    // the bank writer ask the plug-in, and pass on what it throws.
    virtual int getSlotEffectProgram(int /*kind*/, int /*slot*/) const { return 0; }
    virtual int getSlotEffectMixWord(int /*kind*/, int /*slot*/) const { return 0; }
    virtual bool writeSlotEffectBank(int /*kind*/, int /*slot*/, FStream& /*out*/) const { return false; }
    // The plug-in a stored reference names, -1 when none; the name the reference gives is
    // handed out either way (empty when it gives none).
    virtual int findPluginByReference(const std::string& /*reference*/, std::string& /*name*/) const { return -1; }
    // A stored bank that follows at the stream's position is looked at before its plug-in is
    // installed, then read into the installed effect.
    virtual void expectStoredBank(FStream& /*bank*/) { }
    virtual bool readSlotEffectBank(int /*kind*/, int /*slot*/, FStream& /*bank*/) { return false; }
    virtual void restoreSlotEffect(int /*kind*/, int /*slot*/, int /*program*/, int /*mixWord*/) { }

    // The output bus table's image for the stored mixer state: empty without a table. A
    // stored image given back answers whether the table took it.
    virtual std::vector<unsigned char> copyBusTable() const { return {}; }
    virtual bool restoreBusTable(const std::vector<unsigned char>& /*image*/) { return false; }

    // The installed link, or the one without host.
    static ZSPHostLink& current();
    // Null restores the link without host; the caller keeps the object alive while it is set.
    static void install(ZSPHostLink* link);
};
