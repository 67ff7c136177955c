#pragma once

// The master window's content for more than two speakers: one strip per speaker, named
// after the arrangement.

#include "gui/views/UView.h"

class ZSPMixerDevice;

class JQMultiOutputView : public UView {
    TARVEX_CLASS(JQMultiOutputView)

    static constexpr int initialSize { 200 };

    JQMultiOutputView() = default;
    explicit JQMultiOutputView(ZSPMixerDevice* mixer);
};
