#pragma once

// A surround panner listed for the mixer's channels, with the host bus table the list needs
// to give a channel its own instance, and the node buffers that instance takes.

#include "aoperator/AGraphEnvironment.h"
#include "aoperator/AGraphSettings.h"
#include "aoperator/AOpSurround.h"
#include "aoperator/AOpXYZ.h"
#include "aoperator/ASampleBufferPool.h"
#include "gui/values/UValue.h"
#include "zspmixer/ZSPChannel.h"

class SurroundPannerSetup : public AGraphEnvironment {
public:
    static constexpr const char* pannerName { "Surround" };

    SurroundPannerSetup() {
        saved = graphSettings();
        graphSettings().sliceCount = 1;
        graphSettings().sliceLength = 64;
        ASampleBufferPool::create();
        AGraphEnvironment::install(this);
        auto* prototype = new AOpSurround(pannerName);
        AOpXYZ::instance().registerOperator(prototype);
        prototype->release();
    }
    ~SurroundPannerSetup() override {
        AOpXYZ::instance().clear();
        AGraphEnvironment::install(nullptr);
        ASampleBufferPool::destroy();
        graphSettings() = saved;
    }
    SurroundPannerSetup(const SurroundPannerSetup&) = delete;
    SurroundPannerSetup& operator=(const SurroundPannerSetup&) = delete;

    int addBus(const char*, int, int, float*, float*, int) override { return nextBus++; }

    // The channel in its own panner, its strip rebuilt with the pad.
    AOpSurround* attach(ZSPChannel* channel) {
        AOpXYZ::instance().attachChannel(channel, channel->getChannelNumber(), channel->isStereo(), 0);
        channel->getParameter(ZSPChannel::pannerKindId)->setValue(1);
        return dynamic_cast<AOpSurround*>(AOpXYZ::instance().instanceOf(channel));
    }

private:
    AGraphSettings saved;
    int nextBus { 0 };
};
