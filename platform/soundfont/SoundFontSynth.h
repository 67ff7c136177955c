#pragma once

// One SoundFont synthesizer: a FluidSynth instance behind a JACK client of its
// own, with a MIDI input port and two audio outputs. Banks are SoundFont files
// loaded under bank numbers 1-127 (the file's bank 0 answers the bank select of
// that number); bank 0 is the synthesizer's own General MIDI set.
//
// The process callback renders; every other call waits until the callback is
// outside the synthesizer, which therefore needs no lock of its own and never
// makes the callback wait.

#include <jack/types.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>

struct _jack_client;
struct _jack_port;
struct _fluid_hashtable_t;
struct _fluid_synth_t;

class SoundFontSynth {
public:
    static constexpr int bankCount { 129 };
    // Bank 128 holds the own set's percussion.
    static constexpr int percussionBank { 128 };
    static constexpr const char* midiPortName { "midi_in" };

    // Null without a JACK server (none is started) or without a synthesizer.
    static std::unique_ptr<SoundFontSynth> create(const std::string& clientName, const std::string& ownBankPath);
    ~SoundFontSynth();
    SoundFontSynth(const SoundFontSynth&) = delete;
    SoundFontSynth& operator=(const SoundFontSynth&) = delete;

    // The JACK client's name, which JACK may have made unique.
    const std::string& getName() const { return name; }
    // The full JACK name of the MIDI input.
    std::string getMidiPort() const;

    // Loads the own bank and connects the outputs to the system's playback ports.
    bool open();
    void close();
    bool isOpen() const { return opened; }

    bool isLoaded(int bank) const;
    // The bank's name (its file's name without the extension), empty when not loaded.
    std::string getBankName(int bank) const;
    std::string getBankPath(int bank) const;
    // 0, or noMemory when the file could not be allocated, or failed.
    int loadBank(int bank, const std::string& path);
    bool clearBank(int bank);
    // Empty when the bank or preset does not exist or the preset was cleared.
    std::string getPresetName(int bank, int preset) const;
    bool clearPreset(int bank, int preset);

    static constexpr int noMemory { 205 };
    static constexpr int failed { 1 };

private:
    SoundFontSynth() = default;
    static int process(std::uint32_t frames, void* self);
    static void shutdown(jack_status_t, const char*, void* self);
    // Runs the call while the callback stays out of the synthesizer.
    template <typename Call>
    auto exclusive(Call call) const;
    void render(std::uint32_t frames);
    void handle(const unsigned char* bytes, std::size_t size);
    int sfontOf(int bank) const;

    struct Bank {
        int sfont { -1 };
        std::string path;
    };

    std::string name;
    std::string ownBankPath;
    _fluid_hashtable_t* settings { nullptr };
    _fluid_synth_t* synth { nullptr };
    _jack_client* client { nullptr };
    _jack_port* midiIn { nullptr };
    _jack_port* left { nullptr };
    _jack_port* right { nullptr };
    std::array<Bank, bankCount> banks {};
    std::set<std::pair<int, int>> clearedPresets;
    bool opened { false };
    std::atomic<bool> lost { false };
    mutable std::mutex calls;
    mutable std::atomic<bool> busy { false };
    mutable std::atomic<bool> rendering { false };
    // Only the process callback reads and writes it.
    bool resting { false };
    // 2^-24, half the smallest step of a 24-bit converter.
    static constexpr float restingLevel { 5.9604645e-8f };
};
