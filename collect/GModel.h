#pragma once

// A named shared object: the base of documents, devices, ports and editor models.

#include "collect/CmText.h"
#include "collect/FShared.h"

class UBitmap;

class GModel : public FShared {
    TARVEX_CLASS(GModel)

    GModel() = default;
    explicit GModel(const char* name) : name(name) { }
    GModel(const GModel& other) : FShared(other), name(other.name) { }

    CmObject* clone() const override;
    // The name; true when the archive holds no error afterwards.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    virtual void setModified() { }
    virtual bool isModified() const { return false; }
    virtual void clearModified() { }
    // A window or view of the given kind for this model; none in the base.
    virtual CmObject* openWindow(int kind);
    virtual void setName(const char* newName) { name.assign(newName); }
    virtual const CmText& getNameText() const { return name; }
    virtual CmText getDisplayName() const;
    // The model's icon; none in the base.
    virtual UBitmap* getIcon() const { return nullptr; }

private:
    CmText name;
};
