#pragma once

// The studio side of a MIDI track: one MIDI input and one MIDI output port,
// a channel that every sent message is forced onto (or -1 to keep the
// events' channels), the queue that takes the messages a player produces
// (held until the transport runs, then sent on reference-clock time), the
// chase state that locates and cycle jumps send again, the bank and program
// sent to the output, the reset block, and MIDI thru: while its thru switch
// is on or it is armed for recording, what arrives at its input is echoed to
// its output (by the driver when the interface routes thru itself, else here).
// Its record-enable value arms it: the player then keeps a play context for it.

#include "collect/CmText.h"
#include "devices/PEventQueue.h"
#include "engine/MTrack.h"
#include "midi/PMidiReceiver.h"
#include "transport/TRecordListener.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class MEvent;
class MContext;
class MListNode;
class MMidiNote;
class MMidiPartEvent;
struct MMidiTrackRecording;
class PMidiEvent;
class PSoloMuteState;
class UIntValue;
class UValue;
class PMidiInput;
class PMidiInstrument;
class PMidiOutput;

class MMidiTrack : public MTrack, private PMidiReceiver, private TRecordListener {
    TARVEX_CLASS(MMidiTrack)

    static constexpr const char* newInputName { "MIDI In" };
    static constexpr const char* newOutputName { "MIDI Out" };
    static constexpr const char* readInputName { "Midi In" };
    static constexpr const char* readOutputName { "Midi Out" };
    static constexpr const char* allNotesOffMessage { "AllNotesOff" };
    // Chased system-exclusive messages longer than this are dropped.
    static constexpr int maximumChasedSysex { 32 };
    static constexpr int noChannel { -1 };
    static constexpr std::int16_t inputRoutingKind { 3 };
    static constexpr std::int16_t inputRoutingIndex { 2 };
    static constexpr std::int32_t idleMessage { 1000 };
    static constexpr const char* soloOnMessage { "SoloOn" };
    static constexpr const char* soloOffMessage { "SoloOff" };
    static constexpr int activityMaximum { 127 };
    // What the activity shows for a thru message other than a note-on, and for
    // a sent one other than a note-on or a controller.
    static constexpr int thruActivity { 64 };
    static constexpr int sentActivity { 100 };
    static constexpr int activityFall { 2 };
    static constexpr double thruHold { 0.1 };
    // A thru message with this flag keeps its time.
    static constexpr std::uint16_t keepTimeFlag { 0x10 };
    // The track flag that silences the track at activation.
    static constexpr std::uint32_t silencedTrackFlag { 0x4 };
    // The record-enable value reports to the track with this tag.
    static constexpr std::int32_t recordEnableTag { 10000 };
    // The track's time domain changed: an armed track takes a new play context.
    static constexpr const char* domainChangedMessage { "Domain Changed" };

    // Ports "MIDI In" and "MIDI Out", channel 0, input by the studio's default
    // MIDI input, output by its default MIDI output.
    MMidiTrack();
    MMidiTrack(MRoot* root, const PDeviceLink& outputLink);
    ~MMidiTrack() override;

    // The track record, then the input routing (kind, device, index, port), the
    // channel, the flags without bit 0x2 and a reserved word.
    bool writeTo(FArchive* archive) const override;
    bool readFrom(FArchive* archive) override;

    PPort* getInputPort() const override;
    PPort* getOutputPort() const override;
    // The track's; the transport's running state sets playing.
    bool activate() override;
    // Empties the chase list and drops the track's items queued at the output.
    bool deactivate() override;

    // The player's deliver target: forces the channel, keeps chase messages,
    // holds messages until start and sends the others on reference time.
    void queueEvent(PEvent* event) override;
    // Playing stops; the pending messages and the chase list are dropped.
    void clearQueue() override;
    // The transport starts: every pending message leaves in start order.
    void start();
    // Every pending message leaves now in start order, timed as at a start, while the
    // track keeps waiting for the transport; a device that holds timed messages itself
    // (a link to other machines) asks for them after a locate.
    void sendQueuedEvents();
    // After a chase: every chase message leaves at once; the list ends empty.
    void sendChaseState();
    // The player has chased the events before a locate position: the chase state leaves.
    void flushPending(PEvent*) override { sendChaseState(); }
    // At a cycle jump: a plain copy of every chase message, queued at the time.
    void resendChaseState(double time);
    // The reset block (seven messages per channel of the track) queued at the time.
    void sendReset(double time);
    // Bank select and program change, or the instrument's messages for them,
    // sent at once with the source; -1 leaves either out. Answers the bank
    // the program was sent in (0 when an instrument got a program without a bank).
    int sendBankAndProgram(int bank, int program, const void* source);
    // Message 1000 (the idle tick) updates the activity value; "SoloOn" and
    // "SoloOff" go to the studio's solo rule; "Domain Changed" renews an armed
    // track's play context.
    int handleMessage(FMessage* message) override;
    // A change of the record-enable value arms or disarms.
    void update(CmObject* sender, FChangeMessage message) override;
    // Arming needs a play context from the MIDI player (false without one);
    // thru applies while armed. Disarming releases the context and, with the
    // setup's reset-on-disarm option, sends "AllNotesOff" and "Reset MIDI".
    bool arm(bool on);
    bool isArmed() const { return armed; }
    UValue* getRecordEnableValue() const;
    // The armed track's place in the project, as the player found it; null when not armed.
    MContext* getPlayContext() const { return playContext.get(); }
    // Clears the queue, drops the track's items at the output, takes the
    // transport's running state and has the MIDI player play the track again
    // from the transport's position up to where its walk stands.
    bool reschedule() override;
    // Where the MIDI player's walk has handed out up to: it plays ahead of
    // the transport, also while stopped, so an edit before it is queued already.
    TTime getPlayPosition() const override;
    // What the studio's solo rule sees of the track.
    PSoloMuteState* getSoloState() const;
    // The messages sent before the time light the activity value, which then
    // falls back while nothing more is sent.
    void updateActivity(double now);
    UValue* getActivityValue() const;
    double getActivityHold() const;
    // "AllNotesOff", then "Reset MIDI" (for the track's channel), to the output's connections.
    void sendAllNotesOff();

    // Echoes an input message to the output (the input handler calls it for
    // every accepted message while thru applies).
    void thru(const PMidiEvent* message);
    // The track's monitor switch; switching off ends the notes held through the input.
    void setThru(bool on);
    bool isThruOn() const { return thruOn; }
    // The thru switch is on or the track is armed.
    bool thruApplies() const { return thruOn || armed; }
    bool isDirectThru() const { return directThru; }
    // The MIDI setup's "MIDI Thru Active" (on without a setup).
    static bool isMidiThruActive();
    // Whether an incoming message enters the track at all (status, blocked
    // channel or controller of the setup's filter), and takes the thru path.
    static bool entersTrack(const PMidiEvent* message);
    static bool passesThru(const PMidiEvent* message);
    int getHeldNoteCount() const;

    // Recording. An armed track listens to the transport's punches: punch in
    // starts a part (one step "Record" with every track recording at once),
    // input while punched in becomes its events, the idle tick grows it with
    // the transport, punch out keeps, merges or drops it.
    bool recordStart(double time);
    // The unfolded song time in seconds.
    void recordStep(double time);
    void recordStop(double time);
    bool isRecording() const;
    // The part being recorded, or null.
    MMidiPartEvent* getRecordPart() const;

    int getMidiChannel() const { return channel; }
    // 0..15 forces the channel; -1 keeps the events' channels.
    void setMidiChannel(int value);
    bool isPlaying() const;
    void setSilenced(bool on) { silenced = on; }
    bool isSilenced() const { return silenced; }
    int getPendingCount() const;
    int getChaseCount() const;
    // The port the input listens to (an output port of a studio device), or
    // none; connected now when active, and at every activation.
    void setInput(PPort* port);
    // The port the output sends to (an input port of a studio device), or
    // none; its device and port names become the output routing record.
    void setOutput(PPort* port);
    // The input routing record: device and port names.
    PDeviceLink getInputLink() const;
    // A new track (one reference for the caller) with this track's output and input routing.
    MMidiTrack* makeWithSameRouting() const;
    const CmText& getInputDeviceName() const { return inputDeviceName; }
    const CmText& getInputPortName() const { return inputPortName; }
    // A link by device and port names to the studio's default MIDI output.
    static PDeviceLink defaultOutputLink();
    // The instrument at the other end of the output, or null.
    PMidiInstrument* findInstrument() const;

private:
    class SoloState;

    // The input port's receiver: holds notes and echoes while thru applies.
    void receiveMidi(std::intptr_t receiverData, PMidiEvent* item) override;
    void connectThru();
    void disconnectThru();
    void punchIn(double time) override;
    void punchOut(double time) override;
    MMidiTrackRecording& recordState() const;
    void listenForRecording(bool on);
    // True when the recording took the message (and did its thru).
    bool recordInput(PMidiEvent* item);
    void holdForThru(const PMidiEvent* item);
    void quantizeRecorded(MMidiNote* note);
    void resyncWithoutPart();
    void removeOverwritten(double start);
    bool removeAllButHeld();
    void closeHeldNote(int key, double time, std::uint8_t velocity);
    void dropInsertOf(MEvent* part);
    bool mergeRecorded(MListNode* trackList);
    bool sendThruRequest(const char* name);
    void trackHeldNote(const PMidiEvent* message);
    void addSent(PMidiEvent* message);
    void dropQueuedAtOutput();
    void refreshInputNames() const;
    // The studio's solo rule silences (mute) or solos the track through these.
    bool silence(bool on);
    bool solo(bool on);
    static double referenceNow();
    void makePorts(const char* inputName, const char* outputName);
    void chase(PMidiEvent* message);
    void sendNow(PMidiEvent* message);
    void deliverPlaying(PMidiEvent* message);
    bool keepSoundingNote(PMidiEvent* message) const;
    void takeDefaultInput();
    void bindRecordEnable();
    // An armed track asks the player for its play context again; false when none is made.
    bool renewPlayContext();
    // Thru connects or disconnects when whether it applies changed.
    void followThru(bool appliedBefore);

    FSharedHolder<PMidiInput> inputPort;
    FSharedHolder<PMidiOutput> outputPort;
    int channel { 0 };
    std::atomic<bool> silenced { false };
    bool playing { false };
    std::int16_t inputKind { inputRoutingKind };
    std::int16_t inputIndex { inputRoutingIndex };
    // Refreshed from the connected port before a save: mutable.
    mutable CmText inputDeviceName;
    mutable CmText inputPortName;
    std::uint32_t trackFlags { 0 };
    std::atomic<bool> thruOn { false };
    std::atomic<bool> directThru { false };
    std::atomic<bool> armed { false };
    FSharedHolder<UValue> recordEnable;
    FSharedHolder<MContext> playContext;
    // Channel and key of every note held through the input.
    std::vector<std::pair<std::uint8_t, std::uint8_t>> heldNotes;
    std::unique_ptr<SoloState> soloState;
    std::unique_ptr<MMidiTrackRecording> recording;
    // Program-wide: set while a track passes a solo on, so that the echo is not passed back.
    static inline std::atomic<int> soloMessagesSending { 0 };
    FSharedHolder<UIntValue> activity;
    double activityHold { -1.0 };
    mutable FLock outputLock;
    PEventQueue pending;
    PEventQueue chaseList;
    // Sent messages not yet shown by the activity value.
    PEventQueue sentList;
};
