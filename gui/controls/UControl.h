#pragma once

// A view that shows and edits one value: it keeps the value alive, follows
// its changes, mirrors its enabled state, turns the mouse wheel into value
// changes, and passes the value's operations on.

#include "gui/views/UView.h"

#include <cstdint>

class UValue;

class UControl : public UView {
    TARVEX_CLASS(UControl)

    static constexpr const char* wheelMessage { "Wheel" };
    static constexpr const char* distanceAttribute { "Distance" };
    // Ranges narrower than this step by one per wheel notch.
    static constexpr int wheelStepRange { 150 };
    static constexpr float wheelFraction { 0.01f };
    static constexpr float fineWheelFraction { 0.002f };

    // The factory's: a value of 0..100 it does not follow until one is set.
    UControl();
    // Retains the value; without one a value of 0..100.
    UControl(const URect& frame, const char* title, UValue* value);
    // On a new integer value of min..max holding initial.
    UControl(const URect& frame, const char* title, int initial, int min, int max);
    UControl(const UControl&) = delete;
    UControl& operator=(const UControl&) = delete;
    ~UControl() override;

    CmObject* clone() const override { return nullptr; }
    // Changes of the own value redraw the control; its end gives it a fresh one.
    void update(CmObject* sender, FChangeMessage message) override;
    // The wheel steps or slides the value. A context-menu request is left to the views
    // around the control, so that a right click on it opens their menu.
    int handleMessage(FMessage* message) override;
    // The value's enabled state, then the view's.
    bool setEnabled(bool on) override;

    // Null gives a fresh value of 0..100.
    virtual void setValueObject(UValue* newValue);
    // The mark of a dialog's default button; nothing here.
    virtual void setDefault(bool) { }
    virtual void setValue(int newValue);
    virtual int getValue() const;
    virtual int getMin() const;
    virtual void setMin(int newMin);
    virtual int getMax() const;
    virtual void setMax(int newMax);
    virtual int constrain(int candidate) const;
    virtual bool isEnabled() const;
    virtual void setClient(CmObject* client, std::int32_t tag);
    virtual void setTag(std::int32_t tag);
    virtual std::uint32_t getValueFlags() const;

    // Not retained for the caller.
    UValue* getValueObject() const { return value; }

protected:
    // What a change of the value does once the enabled state is mirrored.
    virtual void valueChanged();
    // Shift held: the wheel slides finely.
    static bool isShiftHeld();
    // The given value, or a fresh on/off value for a control made without one
    // (the control then releases it, holding it alone).
    static UValue* valueOrSwitch(UValue* value);

private:
    void follow(UValue* newValue);
    void mirrorEnabledState();

    UValue* value { nullptr };
};
