#pragma once
// The program's import from audio CD: the import dialog run modally on the
// given folder; the files grabbed are kept after OK and deleted after Cancel.

#include "media/PAudioCDImporter.h"

class PAudioCDGrabbingImporter : public PAudioCDImporter {
public:
    std::vector<std::string> grabInto(const FNPath* folder) override;
    bool isAvailable() const override;
};
