#pragma once

// The stored device list: the type names of the devices the next start creates, in order.

#include "collect/CmLinkedList.h"

class PStudioSetup : public CmObject {
    TARVEX_CLASS(PStudioSetup)

    PStudioSetup();
    PStudioSetup(const PStudioSetup&) = delete;
    PStudioSetup& operator=(const PStudioSetup&) = delete;

    // The list's stored form: mode, count and the names.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    void addTypeName(const char* name);
    int getCount() const { return typeNames.getCount(); }
    // The index-th name; null when that entry is not a text.
    const char* getTypeName(int index) const;

private:
    // Owns its texts.
    CmLinkedList typeNames;
};
