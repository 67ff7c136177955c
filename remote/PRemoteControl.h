#pragma once

// One element of a control surface (fader, knob, key, display field) seen
// from the program: bound to one value, it maps the surface's integer
// position to the value and back, follows the value's changes for the
// driver's feedback and carries the touch protocol of motorised elements.

#include "collect/CmText.h"
#include "collect/FShared.h"

#include <cstdint>

class UValue;

class PRemoteControl : public FShared {
    TARVEX_CLASS(PRemoteControl)

    static constexpr std::int32_t defaultRange { 127 };
    static constexpr std::int32_t touchedFlag { 0x1 };
    // The range of the value that stands in for a destroyed one.
    static constexpr int placeholderMax { 100 };

    PRemoteControl() : PRemoteControl(nullptr, nullptr) { }
    // The range is 127; a value given is bound.
    PRemoteControl(const char* name, UValue* value);
    // Name, position, range and flags, and the same value bound on its own.
    PRemoteControl(const PRemoteControl& other);
    PRemoteControl& operator=(const PRemoteControl&) = delete;
    // Unbinds the value.
    ~PRemoteControl() override;

    CmObject* clone() const override { return new PRemoteControl(*this); }
    // "PRemoteControl", then the bound value's printing.
    void printOn(std::ostream& out) const override;
    // The bound value changed (1) or goes away (2: a placeholder takes its place).
    void update(CmObject* sender, FChangeMessage message) override;

    // Drivers override it to send the value's new state to the surface.
    virtual void valueChanged() { }
    // Null unbinds; the position follows the new value; the touch mark is cleared.
    virtual void setValueObject(UValue* newValue);
    // A value is bound and locked for user edits.
    virtual bool isTouched() const;
    // Unlocks a locked value and passes it through the user path once more.
    virtual void releaseTouch();
    virtual void setTouched(bool touched);
    // Toggles the bound value between its minimum and maximum (the flag is not looked at).
    virtual void press(bool pressed);

    void setName(const char* newName) { name.assign(newName); }
    const CmText& getName() const { return name; }
    UValue* getValueObject() const { return value; }
    std::int32_t getPosition() const { return position; }
    std::int32_t getRange() const { return range; }
    void setRange(std::int32_t newRange) { range = newRange; }
    std::int32_t getFlags() const { return flags; }
    // Clamped to 0..range; a bound value gets the matching value through the user path.
    void setPosition(std::int32_t newPosition);

private:
    void positionFromValue();

    CmText name;
    UValue* value { nullptr };
    std::int32_t position { 0 };
    std::int32_t range { defaultRange };
    std::int32_t flags { 0 };
};
