#pragma once

// A value whose choices are the mixer sets the engine mixer holds, optionally led by "EDIT".

#include "collect/FSharedHolder.h"
#include "gui/values/UIntValue.h"

class ZspMixerSets;

class ZspMixerSetValue : public UIntValue {
    TARVEX_CLASS(ZspMixerSetValue)

    static constexpr const char* editText { "EDIT" };
    static constexpr const char* missingText { "???" };

    ZspMixerSetValue() = default;
    // The range covers the sets held (the program's mixer when sets is null) and follows
    // them when others replace them; with withEdit, choice 0 is "EDIT" and the sets follow
    // from 1.
    explicit ZspMixerSetValue(bool withEdit, ZspMixerSets* sets = nullptr);
    ZspMixerSetValue(const ZspMixerSetValue& other);
    ~ZspMixerSetValue() override;

    CmObject* clone() const override { return new ZspMixerSetValue(*this); }
    // "EDIT", the set's name, or "???" for a set that is not there.
    void toString(CmText& out) const override;
    bool hasEdit() const { return withEdit; }
    // Sets replaced: the range counts them again, and those who show the value redraw it.
    void update(CmObject* sender, FChangeMessage message) override;

private:
    void fitRange();

    FSharedHolder<ZspMixerSets> sets;
    bool withEdit { false };
};
