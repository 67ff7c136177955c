#pragma once

// A small shared object holding one piece of state the user sees and
// changes: the base kind is a switch. Dependents hear every change (deferred
// to the message loop unless the value notifies at once); one client hears
// the changes the user made; the dependents hear the value's end at once.

#include "collect/FShared.h"

#include <cstdint>

class CmText;
struct UTranslationRecord;

class UValue : public FShared {
    TARVEX_CLASS(UValue)

    // Kinds, in the low four flag bits.
    static constexpr std::uint32_t kindBoolean { 1 };
    static constexpr std::uint32_t kindNumeric { 2 };
    static constexpr std::uint32_t kindList { 3 };
    // Numeric, with the mouse wheel's direction reversed.
    static constexpr std::uint32_t kindReversed { 4 };
    static constexpr std::uint32_t kindMask { 0xF };
    // Flag bits.
    static constexpr std::uint32_t stateBit { 0x100 };
    static constexpr std::uint32_t enabledBit { 0x200 };
    static constexpr std::uint32_t userEditLockBit { 0x400 };
    static constexpr std::uint32_t notifyOffBit { 0x800 };
    static constexpr std::uint32_t immediateBit { 0x1000 };
    static constexpr std::uint32_t undefinedBit { 0x2000 };
    // The change messages dependents get.
    static constexpr FChangeMessage valueChanged { 1 };
    static constexpr FChangeMessage valueDestroyed { 2 };
    // The switch's texts, translated.
    static UTranslationRecord onText;
    static UTranslationRecord offText;

    // A switch, off, enabled.
    UValue() = default;
    // A copy has the flags, tag and client, and no dependents.
    UValue(const UValue& other) : FShared(other), flags(other.flags), tag(other.tag), client(other.client) { }
    UValue& operator=(const UValue&) = delete;
    // The dependents hear valueDestroyed at once.
    ~UValue() override;

    CmObject* clone() const override { return new UValue(*this); }
    // Honours the notification-off and immediate flags; else deferred.
    void changed(FChangeMessage message) override;
    // Class name, value and range, for debugging.
    void printOn(std::ostream& out) const override;
    // The stored form: getValue as an int32, read back through setValue
    // (the client is not told).
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    // Client and tag.
    virtual void setClient(CmObject* newClient, std::int32_t newTag);
    virtual void setTag(std::int32_t newTag) { tag = newTag; }

    // Value and range, set by the program: the client is not told.
    virtual void setValue(int value);
    virtual int getValue() const { return (flags & stateBit) ? 1 : 0; }
    virtual int getMin() const { return 0; }
    virtual void setMin(int) { }
    virtual int getMax() const { return 1; }
    virtual void setMax(int) { }
    // Raised to the minimum, then lowered to the maximum.
    virtual int constrain(int value) const;
    virtual float getNormalized() const;
    // Truncated toward zero.
    virtual void setNormalized(float fraction);

    // State flags: enabled and defined notify, the others do not.
    virtual void setEnabled(bool on);
    virtual bool isEnabled() const { return flags & enabledBit; }
    virtual void setDefined(bool on);
    virtual bool isDefined() const { return !(flags & undefinedBit); }
    virtual void lockUserEdit() { setFlagBits(userEditLockBit, true); }
    virtual void unlockUserEdit() { setFlagBits(userEditLockBit, false); }
    virtual void setNotifyEnabled(bool on);
    virtual void setImmediateNotify(bool on) { setFlagBits(immediateBit, on); }

    // User changes: the client hears of each after the value changed.
    virtual void stepDown();
    virtual void stepUp();
    virtual void assignFrom(UValue* other);
    // setValue, then the client hears of it: the path of every user change.
    virtual void userSetValue(int value);
    // Ignored while the user-edit lock is on.
    virtual void userSetValueUnlessLocked(int value);

    // Text form: "On" or "Off" translated.
    virtual void toString(CmText& out) const;
    // What a control shows; the text form unless a kind shows more.
    virtual void toDisplayString(CmText& out) const { toString(out); }
    // On only for the translated "On", byte for byte.
    virtual void fromString(const char* text);

    std::uint32_t getKind() const { return flags & kindMask; }
    void setKind(std::uint32_t kind) { flags = (flags & ~kindMask) | (kind & kindMask); }
    std::uint32_t getFlags() const { return flags; }
    bool isUserEditLocked() const { return flags & userEditLockBit; }
    std::int32_t getTag() const { return tag; }
    CmObject* getClient() const { return client; }

protected:
    // Tells the client of a change the user made.
    void tellClient();
    void setFlagBits(std::uint32_t bits, bool on) { flags = on ? (flags | bits) : (flags & ~bits); }

private:
    std::uint32_t flags { kindBoolean | enabledBit };
    std::int32_t tag { 0 };
    // Not retained: whoever sets a client clears it before the client goes.
    CmObject* client { nullptr };
};
