#pragma once

// An owner's counted reference to a shared settings object: the owner hears of every change
// of the object, and the object can be swapped for another in all of its owners at once.

#include "collect/CmObject.h"

class FShared;

class PPresetPointer : public CmObject {
    TARVEX_CLASS(PPresetPointer)

    // The code owners hear when their object was swapped for another.
    static constexpr FChangeMessage presetReplaced { 1 };

    PPresetPointer() = default;
    // The owner is not counted: it clears or destroys its pointers before it goes.
    PPresetPointer(FShared* preset, CmObject* owner);
    PPresetPointer(const PPresetPointer& other);
    PPresetPointer& operator=(const PPresetPointer&) = delete;
    ~PPresetPointer() override;

    CmObject* clone() const override { return new PPresetPointer(*this); }

    FShared* getPreset() const { return preset; }
    CmObject* getOwner() const { return owner; }
    void assign(FShared* newPreset, CmObject* newOwner);
    void setOwner(CmObject* newOwner) { owner = newOwner; }
    // Retains the new object and releases the old; null lets go.
    void setPreset(FShared* newPreset);
    // Swaps the object for another in every owner that shares it; every owner but the
    // excluded one is told. A multi-preset swaps its members instead.
    void replacePreset(FShared* newObject, CmObject* exclude);

    // One object of that class from the archive becomes the preset; false on an archive error.
    bool readPreset(FArchive* archive, const char* className);
    bool writePreset(FArchive* archive) const;

private:
    friend class PPresetPointerList;

    FShared* preset { nullptr };  // retained
    CmObject* owner { nullptr };  // not retained
};
