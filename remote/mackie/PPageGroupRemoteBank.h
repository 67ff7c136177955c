#pragma once

// The bank of a page-group remote: it holds the page groups, knows which one
// is current, answers the page commands ("Page Up", "Page Down", "Page Top",
// "Page Bottom") and the group names, which reach it as layer names, and
// writes the title, strip names and values into the remote's text rows.

#include "remote/PUniRemoteBank.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CmText;
class PChannel;
class PController;
class PPageGroupRemote;
class PRemotePageGroup;
class UValue;

class PPageGroupRemoteBank : public PUniRemoteBank {
    TARVEX_CLASS(PPageGroupRemoteBank)

    static constexpr const char* pageUpCommand { "Page Up" };
    static constexpr const char* pageDownCommand { "Page Down" };
    static constexpr const char* pageTopCommand { "Page Top" };
    static constexpr const char* pageBottomCommand { "Page Bottom" };
    // The strip's V-Pot is inert (tag 4096 of the remote) while its display cell shows the tag.
    static constexpr std::uint32_t inertPotFlag { 0x10000000 };
    static constexpr std::int32_t inertTag { 4096 };
    static constexpr std::int32_t remoteDevice { 1 };
    static constexpr std::int32_t selectionDevice { 2 };
    static constexpr int stripCount { 8 };

    struct ButtonLed {
        const char* name;
        int code;
    };

    PPageGroupRemoteBank() : PPageGroupRemoteBank(nullptr, nullptr, nullptr) { }
    PPageGroupRemoteBank(PPageGroupRemote* remote, PUniRemoteControlMap* map, const char* name);
    ~PPageGroupRemoteBank() override;

    bool bankSelected() override;
    bool activate() override;
    bool deactivate() override;
    // Page commands and group names are handled here; else the layer test.
    bool hasLayer(const char* layerName) const override;
    virtual bool allowsValueRow(int strip) const;
    virtual const ButtonLed* getButtonLedTable(int& count) const;

    // The bank owns the group.
    void addPageGroup(PRemotePageGroup* group);
    int pageGroupCount() const { return static_cast<int>(pageGroups.size()); }
    PRemotePageGroup* pageGroupAt(int index) const;
    PRemotePageGroup* getCurrentGroup() const { return pageGroupAt(currentGroup); }
    int getCurrentGroupIndex() const { return currentGroup; }
    void setCurrentGroupIndex(int index) { currentGroup = index; }
    PPageGroupRemote* getRemote() const { return remote; }

    void showPageGroup(PRemotePageGroup* group, bool clearRows);
    void showStripNames();
    bool handlePageCommand(const char* name);

    PChannel* getSelectedChannel() const;
    PController* resolveController(std::int32_t device, std::int32_t channel) const;
    UValue* getValue(std::int32_t tag, std::int32_t device, std::int32_t channel) const;
    bool getParameterName(std::int32_t tag, std::int32_t device, std::int32_t channel, CmText& text) const;
    bool getParameterText(std::int32_t tag, std::int32_t device, std::int32_t channel, CmText& text, int width) const;
    UValue* getStripParameter(int strip) const;
    bool getStripParameterName(int strip, CmText& text) const;
    bool getStripParameterText(int strip, CmText& text, int width) const;

    using PUniRemoteBank::addCommandEntry;
    bool addCommandEntry(const char* layer, const char* control, const char* category, const char* command,
                         std::uint32_t flags);
    bool addCommandEntry(const char* control, const char* category, const char* command, std::uint32_t flags);
    bool addValueEntry(const char* layer, const char* control, std::int32_t tag, std::int32_t chan, std::int32_t device,
                       std::uint32_t flags);
    bool addValueEntry(const char* control, std::int32_t tag, std::int32_t chan, std::int32_t device,
                       std::uint32_t flags);
    // For strips 1..8: the control named by format with %d, channel strip - 1.
    bool addStripEntries(const char* format, std::int32_t tag, std::int32_t device, std::uint32_t flags);
    bool addStripEntries(const char* layer, const char* format, std::int32_t tag, std::int32_t device,
                         std::uint32_t flags);
    bool addStripLayer(const char* layer, std::int32_t tag, std::int32_t device, std::uint32_t flags);
    bool addStripPot(const char* layer, int strip, std::int32_t tag, std::int32_t chan, std::int32_t device,
                     std::uint32_t flags);

private:
    bool addEntryIn(const char* layer, const char* control, PUniDescription* entry);

    std::vector<std::unique_ptr<PRemotePageGroup>> pageGroups;
    int currentGroup { -1 };
    PPageGroupRemote* remote { nullptr };
};
