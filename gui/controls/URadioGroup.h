#pragma once

// A view that keeps the controls among its subviews mutually exclusive: when
// one is turned on, all others are turned off. Its selection is the position
// of the control that is on, counting only controls in subview order. With a
// client the selection is the truth and the buttons follow it; without one
// the buttons are the truth and the selection is read from them.

#include "collect/FSharedHolder.h"
#include "gui/views/UView.h"

#include <cstdint>

class UControl;
class UIntValue;

class URadioGroup : public UView {
    TARVEX_CLASS(URadioGroup)

    // The factory's: a selection of 0..1.
    URadioGroup();
    // A selection of 0..0; each subview added raises its maximum.
    explicit URadioGroup(const URect& frame);
    ~URadioGroup() override;

    CmObject* clone() const override { return nullptr; }
    void update(CmObject* sender, FChangeMessage message) override;
    bool addSubview(UView* view) override;
    bool removeSubview(UView* view) override;
    bool didAppear(UView* superview) override;
    bool didDisappear(UView* superview) override;

    void setClient(CmObject* client, std::int32_t tag);
    // Only with a client.
    void setSelection(int position);
    int getSelection() const;
    void setGroupEnabled(bool on);

    UIntValue* getSelectionValue() const { return selection.get(); }
    // The control at a position, null past the last.
    UControl* getControlAt(int position) const;

private:
    bool hasClient() const;
    void followControls(bool on);

    FSharedHolder<UIntValue> selection;
    bool following { false };
};
