#pragma once

// The program-wide map between the engine mixer and the audio driver's ports: which
// driver input and output ports are in use, in which order and under which names; the
// list of further routing targets (group channels, virtual and operator-graph busses);
// the routes of every engine channel's output, input and sends and of the effect busses'
// outputs; and the record that stores all of it in the mixer settings.

#include "collect/CmObject.h"
#include "zspinterfaces/AEngineLayout.h"
#include "zspinterfaces/AHostBusEntry.h"
#include "zspinterfaces/AHostGroupChannel.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class AHostBussesClient;

class AHostBusses : public CmObject {
    TARVEX_CLASS(AHostBusses)

    static constexpr std::int32_t recordCode = ('v' << 24) | ('B' << 16) | ('u' << 8) | 's';
    static constexpr std::int32_t recordVersion = 2;
    static constexpr int recordHeaderSize = 152;
    static constexpr int recordPortSize = 32;
    static constexpr int recordRouteSize = 16;
    static constexpr int recordNameSize = 24;
    static constexpr int recordDriverNameSize = 32;
    static constexpr int recordSends = 6;
    static constexpr int busListLimit = 1024;
    // Adding is refused from this many entries on (a bus takes two).
    static constexpr int busListFull = 1022;
    static constexpr int groupChannelLimit = AEngineLayout::submixerChannels;
    static constexpr std::int16_t defaultLevel = 0x6500;
    // Send targets from here are output ports and bus-list entries; below, effect busses.
    static constexpr int firstSendPortTarget = AEngineLayout::effectBusses;
    // Kinds in the top eight bits of a target code.
    static constexpr int codeOutputPort = 1;
    static constexpr int codeGroupChannel = 2;
    static constexpr int codeVirtualBus = 4;
    static constexpr int codeGraphBus = 8;
    static constexpr int codeEffectBus = 16;
    static constexpr int codeGraphInsert = 17;
    static constexpr std::int32_t codeKindBase = 0x1000000;

    // Ports, routes and names from the driver the engine has open.
    AHostBusses();
    AHostBusses(const AHostBusses& other);
    AHostBusses& operator=(const AHostBusses&) = delete;
    ~AHostBusses() override;

    CmObject* clone() const override { return new AHostBusses(*this); }

    // The program-wide host busses; null when none.
    static AHostBusses* global();
    void setClient(AHostBussesClient* notified) { client = notified; }

    // Ports. Positions are places in the output order; active indexes count the ports in use.
    int getInputPortCount() const { return static_cast<int>(inputs.size()); }
    int getOutputPortCount() const { return static_cast<int>(outputs.size()); }
    int countActiveOutputs() const;
    int countActiveInputs() const;
    bool isOutputActive(int position) const;
    bool isInputActive(int port) const;
    // The driver port placed at a position, and the position of a driver port (-1 when none).
    int getOutputOrder(int position) const;
    int getOutputPosition(int driverPort) const;
    // The active index of a position in use, else -1.
    int getActiveOutputIndex(int position) const;
    void activateOutputPair(int position);
    // Pairs from position 2 on; false when refused or cancelled.
    bool deactivateOutputPair(int position, bool quiet);
    void activateInputPair(int port);
    bool deactivateInputPair(int port, bool quiet);
    bool swapOutputPair(int position, int driverPort);
    // Hands the port set and every route to the engine; false when the engine refused the ports.
    bool applyPorts(bool forced);
    // Puts the pair of a driver port in use and routes the effect bus to it (host opcode 5).
    bool routeEffectBusToPort(int effectBus, int driverPort);

    // Names.
    bool getDriverOutputName(int position, std::string& name, bool numbered) const;
    bool getDriverInputName(int port, std::string& name, bool numbered) const;
    bool getOutputName(int position, std::string& name, bool bare) const;
    void setOutputName(int position, const std::string& name);
    std::string getInputName(int port) const;
    void setInputName(int port, const std::string& name);
    void setOutputLevel(int position, std::int16_t level);
    std::int16_t getOutputLevel(int position) const;
    // Automation of a port's level from the engine's streaming thread: the engine applies
    // it at the sample. The table's level follows when the mixer shows the value.
    void scheduleOutputLevel(std::int64_t sample, int position, std::int16_t level);
    float getOutputMeter(int position) const;

    // The bus list: new ids, or -1 when full.
    int addBus(const std::string& name, int kind, int mode, float* first, float* second, int number);
    void removeBus(int id);
    void replaceBusExternals(int id, float* first, float* second);
    void renameBus(int id, const std::string& name);
    void removeAllBusses();
    const std::vector<AHostBusEntry>& getBusList() const { return busList; }

    // Routes.
    bool setChannelOutput(int channel, int target);
    int getChannelOutput(int channel) const;
    bool setChannelSend(int channel, int send, int target);
    int getChannelSend(int channel, int send) const;
    bool setChannelInput(int channel, int input);
    int getChannelInput(int channel) const;
    bool setEffectBusOutput(int effectBus, int target);
    int getEffectBusOutput(int effectBus) const;
    bool canRouteOutput(int channel, int target) const;
    bool canRouteSend(int channel, int target) const;
    // The number of the operator-graph bus (a listed surround panner) behind an output
    // target, -1 for a port or any other bus.
    int graphBusOfOutput(int target) const;
    // The send target the right side of a stereo channel takes: the next port of a pair or
    // the next group channel; an effect bus or any other bus is shared.
    int pairedSendTarget(int target) const;
    int countOutputTargets() const;
    int countSendTargets() const;
    bool getOutputTargetName(int target, std::string& name, bool bare) const;
    bool getSendTargetName(int target, std::string& name) const;
    std::int32_t getTargetCode(int target) const;
    int getTargetFromCode(std::int32_t code) const;
    std::int32_t getSendTargetCode(int target) const;
    int getSendTargetFromCode(std::int32_t code) const;

    // Group channels (engine submixer channels), in index order.
    const AHostGroupChannel* addSubmixerChannel(int index, const char* name, bool reuseByName, int mode);
    bool removeSubmixerChannel(int index);
    void removeAllSubmixerChannels();
    const AHostGroupChannel* getSubmixerChannel(int index) const;
    int getSubmixerChannelCount() const { return static_cast<int>(groups.size()); }
    void renameSubmixerChannel(int index, const std::string& name);
    std::string getSubmixerChannelName(int index) const;
    bool isSubmixerStereo(int index) const;
    void setSubmixerMode(int index, int mode);
    void pairSubmixerChannels(int index, bool stereo);
    int countGroupChannels() const;
    static std::string defaultGroupName(int index);

    // The record.
    int getRecordSize() const;
    // False when the buffer is smaller than getRecordSize.
    bool writeRecord(void* record, int size) const;
    // 1 when the record was taken, 0 when it was not or only in part.
    int readRecord(const void* record, int size);

    // After the driver changed.
    void syncWithDriver();

private:
    struct OutputPort {
        bool inUse { false };
        int order { 0 };
        std::string name;
        std::int16_t level { defaultLevel };
        // The last timed level sent for the port: the engine takes a pair's two levels
        // at once, so a partner's automation must not be undone by the stored level.
        bool scheduled { false };
        std::int16_t scheduledLevel { defaultLevel };
    };
    struct InputPort {
        bool inUse { false };
        std::string name;
    };
    struct PortCounts {
        int inputs { 0 };
        int outputs { 0 };
        int channels { 0 };
        int groups { 0 };
    };

    // Ports.
    void resetFromDriver();
    void setDefaultRoutes();
    void nameDefaultPorts(int firstInput, int firstOutput);
    int activeInputIndex(int port) const;
    bool outputPairInUse(int activeIndex) const;
    bool askRemap(const char* question) const;
    void shiftRoutes();
    void setRoutesInEngine();
    void checkPortSet();
    std::vector<std::int32_t> portList() const;
    std::int16_t engineLevel(std::int16_t level) const;

    // Targets.
    std::vector<int> outputTargetEntries() const;
    std::vector<int> sendTargetEntries() const;
    int engineOutputTarget(int target) const;
    int engineSendTarget(int target) const;
    int busEntryIndex(int id) const;
    void insertBusEntries(const AHostBusEntry& entry, int count);
    void renumberGroups();

    // Record.
    bool readCounts(const unsigned char* bytes, int size, PortCounts& counts) const;
    int readSameDriver(const unsigned char* bytes, const PortCounts& counts);
    void readOtherLayout(const unsigned char* bytes, const PortCounts& counts, std::int32_t version);
    bool hasRoutesBeyondDefaults(const unsigned char* bytes, const PortCounts& counts) const;
    void renumberVersion1Routes(const unsigned char* bytes, const PortCounts& counts);

    AHostBussesClient* client { nullptr };
    std::vector<InputPort> inputs;
    std::vector<OutputPort> outputs;
    // Guards the ports' levels, which the streaming thread reads for timed levels.
    mutable std::mutex levelLock;
    bool portsChanged { true };
    int outputMarker { -1 };
    int markerWidth { 2 };
    // The marked pair went into use (else out of it).
    bool markerAdded { false };
    int inputMarker { -1 };
    std::vector<int> channelOutput;
    std::vector<std::array<int, AEngineLayout::effectBusses>> channelSend;
    std::vector<int> channelInput;
    std::array<int, AEngineLayout::effectBusses> effectBusOutput {};
    std::vector<AHostBusEntry> busList;
    int nextBusId { 1 };
    std::vector<AHostGroupChannel> groups;
    bool settingSend { false };
    // A copy describes the engine's busses but does not own them: its end leaves them be.
    bool ownsEngineBusses { true };
};

bool createHostBusses();
void deleteHostBusses();
