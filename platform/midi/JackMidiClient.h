#pragma once

// The program's client of a running JACK server for MIDI. Each port of another
// client that the program may use gets a slot; opening a slot registers a port
// of ours and connects it to the other client's port, closing disconnects it.
// Output: messages stamped with a frame of the server wait in a lock-free ring
// per slot, short ones then in frame order whatever order they were sent in
// (JackFrameQueue), until the process callback writes them at that frame (late
// ones at the cycle's start); a time on the program's clock becomes
// the frame JACK expects to sound at that time when it is sent. Input: the process callback copies every event with
// the time of its frame into a ring per slot, and one input thread hands them
// to the receivers. The process callback never allocates, locks or waits.
// Input times are seconds on the program's clock (MidiClock), placed by JACK's
// estimate of the cycle, or from the moment the callback runs when that
// estimate has fallen behind. A stopped song takes back what waits stamped:
// the next cycle drops it, sending only its note-offs.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MidiInputReceiver;

class JackMidiClient {
public:
    static constexpr const char* defaultClientName { "Tarvex MIDI" };
    static constexpr int maximumSlots { 64 };
    static constexpr int ringBytes { 64 * 1024 };

    // Null when no server runs; a server is never started for it.
    static std::shared_ptr<JackMidiClient> open(const char* name = defaultClientName);
    ~JackMidiClient();
    JackMidiClient(const JackMidiClient&) = delete;
    JackMidiClient& operator=(const JackMidiClient&) = delete;

    // MIDI input ports of other clients (where the program can send), and their
    // MIDI output ports (where it can listen), by full name.
    std::vector<std::string> listTargets() const;
    std::vector<std::string> listSources() const;

    // A slot for the port; -1 when every slot is taken.
    int addOutput(const std::string& target);
    int addInput(const std::string& source);

    // False when our port cannot be registered or connected.
    bool openOutput(int slot);
    void closeOutput(int slot);
    bool isOutputOpen(int slot) const;
    // One message at the time (negative: at once); data that lacks its leading
    // 0xF0 gets it. False when the slot is closed or its ring is full.
    bool send(int slot, const std::uint8_t* bytes, int count, double time);
    // One message at a frame of the server's frame counter; a frame already
    // past goes out at once.
    bool sendAtFrame(int slot, const std::uint8_t* bytes, int count, std::uint32_t frame);
    // What the slot holds stamped and not yet written is dropped by the next
    // cycle, but its note-offs, which that cycle writes at once; what is sent
    // after this call is kept.
    void dropAhead(int slot);
    // The frame JACK expects to sound at the time on the program's clock.
    std::uint32_t frameAt(double time) const;
    double getFrameRate() const;

    // The receiver is not owned and must outlive the open slot.
    bool openInput(int slot, MidiInputReceiver* receiver);
    void closeInput(int slot);
    bool isInputOpen(int slot) const;
    // Thru inside the process callback: channel messages of the input slot's
    // source channel (-1: every channel) leave the output slot in the same
    // cycle, at their frame, on the destination channel. An output slot of -1
    // ends the routing. False for a slot or channel out of range.
    bool setThru(int inputSlot, int sourceChannel, int outputSlot, int destinationChannel);

    // False once the server has gone.
    bool isAlive() const;
    std::string getName() const;
    // The full name of our own port of the slot; empty until the slot was first opened.
    std::string getOwnPortName(bool output, int slot) const;

private:
    struct State;

    explicit JackMidiClient(std::unique_ptr<State> state);
    // Into the slot's ring: at the frame, or at once without one.
    bool write(int slot, const std::uint8_t* bytes, int count, std::optional<std::uint32_t> frame);

    std::unique_ptr<State> state;
};
