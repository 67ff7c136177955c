#pragma once

// The base of every Tovrane bank: besides its entries it owns page groups, of
// which one is current and decides which layer the dials follow, which rows
// the display lines show, the cell widths and the title. It answers the page
// commands, writes the parameter-name row, sets up the encoders and maps the
// keypad to commands; its constructor adds what every Tovrane bank has.

#include "remote/PUniRemoteBank.h"
#include "remote/tovrane/PTovraneRemote.h"

#include <cstdint>
#include <memory>
#include <vector>

class GCommand;
class PChannel;
class PController;
class PTovranePageGroup;
class UValue;

class PTovraneRemoteBank : public PUniRemoteBank {
    TARVEX_CLASS(PTovraneRemoteBank)

    // Bank device indices every Tovrane bank has.
    enum Device : int { transportDevice = 0, remoteDevice = 1, firstOwnDevice = 2 };
    // Value entry flags (bits 16-19 carry the encoder mode).
    static constexpr std::uint32_t pushButton { 0x1 };
    static constexpr std::uint32_t toggle { 0x100 };
    static constexpr std::uint32_t notAutomated { 0x200 };
    static constexpr std::uint32_t touch { 0x1000 };
    static constexpr int defaultEncoderMode { 6 };
    static constexpr int switchEncoderMode { 7 };

    // An empty bank (the class registry's).
    PTovraneRemoteBank() : PTovraneRemoteBank(nullptr, nullptr) { }
    // The common content: transport, Shift, keypad, edit, bank and page buttons, the "System" group.
    PTovraneRemoteBank(PTovraneRemote* remote, PUniRemoteControlMap* map);
    ~PTovraneRemoteBank() override;

    bool bankSelected() override;
    bool activate() override;
    bool deactivate() override;
    virtual bool allowsValueRow(int strip) const;
    // The lamp group of the mode buttons; none here.
    virtual PTovraneRemote::Lamp* getButtonLedTable(int& count) const;

    void showPageGroup(PTovranePageGroup* group, bool clearRows);
    void showStripNames();
    // Page turning and page-group names; false for any other name.
    bool handlePageCommand(const char* name);
    void setupEncoder(int dial, UValue* value);
    GCommand* keypadCommand(int mode, int number) const;

    // Resolution of (tag, bank device, channel) as a value entry would be.
    PController* resolveController(int device, std::int32_t channel) const;
    PChannel* getSelectedChannel() const;
    UValue* getValueOf(std::int32_t tag, int device, std::int32_t channel) const;
    bool getParameterNameOf(std::int32_t tag, int device, std::int32_t channel, CmText& text) const;
    bool getParameterTextOf(std::int32_t tag, int device, std::int32_t channel, CmText& text, int width) const;
    UValue* getStripParameter(int strip) const;
    bool getStripParameterName(int strip, CmText& text) const;
    bool getStripParameterText(int strip, CmText& text, int width) const;

    // Entries; false (the entry destroyed) for an unknown layer or control.
    bool addCommandEntry(const char* layer, const char* control, const char* category, const char* command,
                         std::uint32_t flags);
    bool addCommandEntry(const char* control, const char* category, const char* command, std::uint32_t flags);
    bool addValueEntry(const char* layer, const char* control, std::int32_t tag, std::int32_t chan, int device,
                       std::uint32_t flags);
    bool addValueEntry(const char* control, std::int32_t tag, std::int32_t chan, int device, std::uint32_t flags);
    void addStripEntries(const char* format, std::int32_t tag, std::int32_t firstChannel, int device,
                         std::uint32_t flags);
    void addStripEntries(const char* layer, const char* format, std::int32_t tag, std::int32_t firstChannel, int device,
                         std::uint32_t flags);
    void addStripLayer(const char* layer, std::int32_t tag, std::int32_t firstChannel, int device, std::uint32_t flags);
    void addStripPot(const char* layer, int strip, std::int32_t tag, std::int32_t chan, int device,
                     std::uint32_t flags);
    // The bank owns the group.
    void addPageGroup(PTovranePageGroup* group);

    PTovraneRemote* getRemote() const { return remote; }
    int getPageGroupCount() const { return static_cast<int>(pageGroups.size()); }
    PTovranePageGroup* getPageGroup(int index) const;
    PTovranePageGroup* getCurrentGroup() const { return getPageGroup(currentGroup); }
    void setCurrentGroup(int index) { currentGroup = index; }

private:
    void addCommonEntries();
    void addKeypadEntries();
    void addSystemGroup();

    std::vector<std::unique_ptr<PTovranePageGroup>> pageGroups;
    int currentGroup { -1 };
    PTovraneRemote* remote { nullptr };
};
