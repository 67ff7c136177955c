#pragma once

// A small shared object holding one piece of state a control shows and the
// user changes: here a switch (on or off). Its dependents hear every change
// (deferred to the end of the current message unless asked otherwise); its
// one client hears, at once, only the changes the user made.

#include "collect/FShared.h"

#include <cstdint>

class UValue : public FShared {
    TARVEX_CLASS(UValue)

    // Flag bits: the kind in the low four, then the state.
    static constexpr std::uint32_t kindMask { 0xF };
    static constexpr std::uint32_t kindBoolean { 1 };
    static constexpr std::uint32_t kindNumeric { 2 };
    static constexpr std::uint32_t stateOn { 0x100 };
    static constexpr std::uint32_t enabledFlag { 0x200 };
    static constexpr std::uint32_t notifyOffFlag { 0x800 };
    static constexpr std::uint32_t immediateFlag { 0x1000 };
    // Change messages: the value changed; the value is being destroyed.
    static constexpr FChangeMessage valueChanged { 1 };
    static constexpr FChangeMessage valueDestroyed { 2 };

    UValue() = default;
    UValue(const UValue& other);
    UValue& operator=(const UValue&) = delete;
    // Tells the dependents at once that the value goes, then forgets them.
    ~UValue() override;

    CmObject* clone() const override { return new UValue(*this); }
    void changed(FChangeMessage message) override;

    // Answers the previous client.
    virtual CmObject* setClient(CmObject* newClient, std::int32_t newTag);
    virtual void setTag(std::int32_t newTag) { tag = newTag; }
    virtual void setValue(int value);
    virtual int getValue() const { return (flags & stateOn) ? 1 : 0; }
    virtual int getMin() const { return 0; }
    virtual void setMin(int) {}
    virtual int getMax() const { return 1; }
    virtual void setMax(int) {}
    // Raised to the minimum, then lowered to the maximum.
    virtual int constrain(int value) const;
    virtual void setEnabled(bool enabled);
    virtual bool isEnabled() const { return flags & enabledFlag; }
    virtual void setNotifyEnabled(bool enabled);
    virtual void setImmediateNotify(bool immediate);
    // A change the user made: set, then the client is told.
    virtual void userSetValue(int value);

    std::uint32_t getFlags() const { return flags; }
    std::uint32_t getKind() const { return flags & kindMask; }
    void setKind(std::uint32_t kind) { flags = (flags & ~kindMask) | (kind & kindMask); }
    std::int32_t getTag() const { return tag; }
    CmObject* getClient() const { return client; }

protected:
    void setFlags(std::uint32_t newFlags) { flags = newFlags; }

private:
    std::uint32_t flags { kindBoolean | enabledFlag };
    std::int32_t tag { 0 };
    CmObject* client { nullptr };
};
