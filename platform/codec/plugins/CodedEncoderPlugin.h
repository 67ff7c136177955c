#pragma once

// The common body of the program's encoder plug-ins ("TarvexDolbyDigitalEncoder",
// "TarvexDTSEncoder"): an effect record of the program's own plug-in format around a
// CodecFrameEncoder. Each plug-in module describes its format and hands the description
// to makeCodedEncoder from its entry.
//
// Dispatcher opcodes: 10 sample rate; 11 block size; 12 resume (1: a new stream starts)
// or suspend (0); 41 encode: the inputs are the channels' float samples (the leading
// non-null ones count), the input count the samples per channel; a call without inputs
// or samples flushes the stream. The coded bytes go to the first output, at most four
// times the output count; the output count is the samples the call made. With monitoring
// on, the first output is followed by five monitor outputs of float samples. Answers 1,
// or 0 when the stream cannot be coded. 50 with index 'vmCA': 'BiRa' answers the coded
// bytes per second, 'OrTi' (the export's start in seconds as the option) and the wave
// selector are taken, 'DTSm' answers the monitor's channel arrangement number and 'MonS'
// the monitor bytes per channel of the last call.

#include "platform/codec/CodecFrameEncoder.h"
#include "zspdll/ZspEffect.h"

#include <cstdint>

struct CodedEncoderDescription {
    static constexpr int maxParameters = 2;

    CodecFrameEncoder::Kind kind;
    std::int32_t uniqueId;
    // The selector that tells the encoder its stream goes into a WAVE file.
    std::int32_t waveSelector;
    int parameterCount;
    const char* parameterNames[maxParameters];
    float parameterDefaults[maxParameters];
    int bitRateParameter;
    // -1 without monitor output.
    int monitorParameter;
    const std::int64_t* bitRates;
    int bitRateCount;
};

ZspEffect* makeCodedEncoder(const CodedEncoderDescription& description, ZspHostCallback host);
