#pragma once

// A view that shows and edits one value: it keeps the value alive, follows
// its changes as a dependent, mirrors the value's enabled state, and
// forwards the value's operations so callers can treat it as the value.

#include "gui/UView.h"

#include <cstdint>

class UValue;

class UControl : public UView {
    TARVEX_CLASS(UControl)

    // A value made for a control without one: 0 in 0..100.
    static constexpr int defaultMaximum { 100 };

    // A fresh value without following it; one follows once setValueObject sets it.
    UControl();
    // Retains the value, or makes a fresh one for null, and follows it.
    UControl(const URect& frame, const char* title, UValue* value);
    UControl(const UControl&) = delete;
    UControl& operator=(const UControl&) = delete;
    ~UControl() override;

    CmObject* clone() const override { return nullptr; }
    void update(CmObject* sender, FChangeMessage message) override;

    // Follows the new value (a fresh one for null) instead of the old.
    virtual void setValueObject(UValue* value);
    // The mark of a dialog's default button; nothing here.
    virtual void setDefault(bool) {}
    virtual void setValue(int value);
    virtual int getValue() const;
    virtual int getMin() const;
    virtual int getMax() const;
    // The value's enabled state, then the view's.
    bool setEnabled(bool enabled) override;
    virtual bool isEnabled() const;
    virtual void setClient(CmObject* client, std::int32_t tag);
    virtual void setTag(std::int32_t tag);

    // Not retained.
    UValue* getValueObject() const { return value; }

private:
    void follow(UValue* newValue);
    void refresh();

    UValue* value { nullptr };
};
