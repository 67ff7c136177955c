#pragma once

// The preset choice over a shared object: the index of the first preset of one list that
// equals the object (-1 when none does); choosing a preset gives every owner of the object a
// fresh copy of the preset's data.

#include "gui/values/UValue.h"
#include "program/PPresetPointer.h"

class PPreset;
class PPresetList;
struct UTranslationRecord;

class PPresetListValue : public UValue {
    TARVEX_CLASS(PPresetListValue)

    static constexpr int noPreset { -1 };
    static constexpr const char* noPresetText { "-" };
    // The name shown for an unnamed preset, with its number from 1.
    static UTranslationRecord unnamedPresetText;

    PPresetListValue();
    // The pool's list of that name.
    PPresetListValue(FShared* target, const char* listName);
    PPresetListValue(FShared* target, PPresetList* list);
    PPresetListValue(const PPresetListValue& other);
    ~PPresetListValue() override;

    CmObject* clone() const override { return new PPresetListValue(*this); }
    // Changes of the target object move the index.
    void update(CmObject* sender, FChangeMessage message) override;
    int getValue() const override { return index; }
    int getMin() const override;
    int getMax() const override;
    // A preset's index applies a clone of its data to the target in all its owners.
    void setValue(int value) override;
    void toString(CmText& out) const override;
    // Renames the current preset when it is a user preset, with at most the name
    // capacity's characters.
    void fromString(const char* text) override;
    // Characters a typed name keeps (UTF-8 characters, never cut inside one); 0 keeps all.
    void setNameCapacity(int characters) { nameCapacity = characters; }
    int getNameCapacity() const { return nameCapacity; }

    // Appends the preset to the list and chooses it.
    virtual void addPreset(PPreset* preset);

    PPreset* getCurrentPreset() const;
    // Removes the current preset when it is a user preset, and shows none: the removed
    // index. -1, with nothing changed, for no preset or a factory preset.
    int removeCurrent();
    PPresetList* getList() const { return list; }
    FShared* getTarget() const { return target.getPreset(); }
    // The owners that share the target switch with it; the value follows it too.
    void setTarget(FShared* newTarget);

private:
    void follow();
    int matchingIndex() const;

    int index { noPreset };
    int nameCapacity { 0 };
    PPresetPointer target;
    PPresetList* list { nullptr };  // the pool's
};
