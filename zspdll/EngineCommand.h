#pragma once

// One change handed from the program's threads to the audio thread: what it changes,
// on which strip, and the sample position at which it takes effect (-1: at once).

#include <cstdint>

struct ZspEffect;

namespace zsp {

struct EngineCommand {
    enum class Kind : std::uint8_t {
        Param,  // param, value, argument, slot
        Stereo,  // value: on
        Monitor,  // value: on
        InputMeter,  // value: on
        OutputBus,  // value: bus
        SendBus,  // slot: send, value: target
        Input,  // value: input position
        EffectBusOutput,  // slot: effect bus, value: target
        Insert,  // slot, effect
        PostMasterFx,  // effect
        StartAt,  // nanoseconds
        StartNow,
        Stop,
        Posit,  // value: position
        Click,  // value: kind, time: position
        ClickInStop,  // value: kind, nanoseconds
        ClickVolume,  // value
        RampIn,  // value: samples
        DropScheduledGains,
        Record,  // value: on, words
    };

    Kind kind { Kind::Param };
    std::int16_t strip { 0 };  // 0-501 audio, 502-629 submixer, -1 master
    std::int16_t param { 0 };
    std::int32_t argument { 0 };
    std::int32_t slot { 0 };
    std::int64_t time { -1 };
    std::intptr_t value { 0 };
    double nanoseconds { 0 };
    ZspEffect* effect { nullptr };
    std::uint32_t words[16] {};
};

}  // namespace zsp
