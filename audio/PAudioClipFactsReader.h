#pragma once

// Reads the file preview's facts from an audio clip and its source file
// (installed at load as the media's audio clip facts).

#include "media/PAudioClipFacts.h"

class PAudioClipFactsReader : public PAudioClipFacts {
public:
    bool describe(PMediaDescriptor* medium, Facts& facts) override;
};
