#pragma once

// A SoundFont synthesizer of the machine as a MIDI instrument of the studio:
// what is played into it goes unchanged to the synthesizer's MIDI port on the
// "JACK MIDI" interface, and it names the loaded banks and their programs for
// the MIDI editors and track controls. Its panel loads, clears, reloads and
// edits banks, clears presets and saves and loads SoundFont sets (bank numbers
// with their files), which the project can also keep.

#include "midi/PMidiInstrument.h"

#include <array>
#include <cstdint>
#include <string>

class FStream;
class PSoundFontPanel;
class SoundFontSynth;

class PSoundFontDevice : public PMidiInstrument {
    TARVEX_CLASS(PSoundFontDevice)

    static constexpr const char* startUpHookName { "PSoundFontDevice" };
    static constexpr const char* interfaceName { "JACK MIDI" };
    static constexpr int panelKind { 203 };
    static constexpr std::uint32_t storeInProjectFlag { 0x1 };
    static constexpr std::uint32_t setMagic { 0x53465354 };
    static constexpr int listCapacity { 128 };
    static constexpr int highestBank { 127 };
    static constexpr int percussionQuery { 0x8000 };
    static constexpr int programCount { 128 };
    static constexpr int pathLimit { 4096 };
    static constexpr const char* storeKey { "StoreWithProject" };
    static constexpr const char* bankFileType { "Soundfont" };
    static constexpr const char* setFileType { "Soundfont Set" };

    PSoundFontDevice() : PSoundFontDevice("", 0) { }
    PSoundFontDevice(const char* name, int deviceId);
    ~PSoundFontDevice() override;
    CmObject* clone() const override { return new PSoundFontDevice(getNameText().getChars(), deviceId); }

    // Opens the synthesizer and leads the output to its port on the JACK MIDI interface.
    bool activate() override;
    bool deactivate() override;
    // The set record; false when the archive reported an error.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;
    // Thru messages go to the interface that owns the port the output leads to.
    int handleMessage(FMessage* message) override;
    // Kind 203: the panel, brought to the front or made; other kinds: the open panel or none.
    CmObject* openWindow(int kind) override;
    // The panel reports its closing.
    void update(CmObject* sender, FChangeMessage message) override;

    int getBankCount(int channel) const override;
    bool getBankName(int channel, int bank, CmText& name) const override;
    bool fillBankMenu(int channel, UMenu* menu) const override;
    PMidiString* createBankSelect(int channel, int bank) const override;
    int getProgramCount(int, int) const override { return programCount; }
    bool getProgramName(int channel, int bank, int program, CmText& name) const override;
    bool fillProgramMenu(int channel, int bank, UMenu* menu) const override;
    PMidiString* createProgramChange(int channel, int bank, int program) const override;

    // The bank numbers found, in order; the count.
    int buildBankList();
    // The bank number at a list index, -1 outside the list.
    int bankAt(int index) const;
    // Without a path a dialog asks; bank -1 takes the lowest free number.
    bool loadBank(const char* path, int bank);
    bool clearBank(int index);
    bool reloadBank(int index);
    // Opens the bank's file with the desktop's program for it.
    bool editBank(int index);
    bool clearPreset(int index, int preset);
    // Without a path a dialog asks.
    bool saveSet(const char* path);
    bool loadSet(const char* path);
    // The set record on a stream in its byte order.
    bool writeSet(FStream* stream) const;
    bool readSet(FStream* stream);

    bool isStoredInProject() const { return (flags & storeInProjectFlag) != 0; }
    void setStoredInProject(bool store);
    int getDeviceId() const { return deviceId; }
    PSoundFontPanel* getPanel() const { return panel; }
    // The lowest bank number from 1 that holds no bank; -1 when all do.
    int findFreeBank() const;

    // Adds a device for each synthesizer the machine offers; true.
    static bool startUp();
    // The file types "Soundfont" and "Soundfont Set".
    static bool registerFileTypes();

private:
    SoundFontSynth* synth() const;
    bool bankNameOf(int bankNumber, std::string& name) const;

    std::uint32_t flags { 0 };
    PSoundFontPanel* panel { nullptr };
    int deviceId { 0 };
    int bankCount { -1 };
    std::array<std::int16_t, listCapacity> bankList {};
    // The interface's port the output leads to, taken from the studio's list while so.
    PPort* synthPort { nullptr };
};
