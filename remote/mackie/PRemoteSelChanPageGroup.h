#pragma once

// A page group whose strips show functions of the channel selected on the
// mixer (its pan, its four EQ bands, its eight sends). It follows the
// selection while it is current; for one channel class it has nothing to show.

#include "remote/mackie/PRemotePageGroup.h"

class PPageGroupRemoteBank;

class PRemoteSelChanPageGroup : public PRemotePageGroup {
    TARVEX_CLASS(PRemoteSelChanPageGroup)

    static constexpr const char* noChannelText { "---" };
    static constexpr const char* unavailableText { "Not available" };
    static constexpr const char* midiChannelClass { "PMidiChannel" };

    PRemoteSelChanPageGroup(PPageGroupRemoteBank* bank, const char* name, UIntValue* pageValue, int line0Row,
                            int line1Row, const std::uint8_t* cellWidths);
    ~PRemoteSelChanPageGroup() override;

    bool activate() override;
    bool deactivate() override;
    std::string formatTitle() const override;
    bool getUnavailableText(std::string& text) const override;
    // The selection moved: the group follows the new channel.
    void update(CmObject* sender, FChangeMessage message) override;
    void setUnavailableClass(const char* className) { unavailableClass.assign(className); }

protected:
    PPageGroupRemoteBank* bank;
    UValue* selectValue { nullptr };
    CmText unavailableClass;
};
