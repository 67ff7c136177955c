#include "ds2416/DS2416EffectTypes.h"

namespace {

struct EffectTypesEntry {
    const char* name;
    int parameters;
};

constexpr EffectTypesEntry effectTypesTable[DS2416EffectTypes::typeCount] {
    { "Reverb Hall", 14 },  { "Reverb Room", 14 },  { "Reverb Stage", 14 }, { "Reverb Plate", 14 },
    { "Early Ref.", 11 },   { "Gate Reverb", 11 },  { "Reverse Gate", 11 }, { "Mono Delay", 5 },
    { "Stereo Delay", 7 },  { "Mod. Delay", 7 },    { "Delay LCR", 11 },    { "Echo", 11 },
    { "Chorus", 5 },        { "Flange", 5 },        { "Symphonic", 4 },     { "Phaser", 5 },
    { "Auto Pan", 4 },      { "Tremolo", 3 },       { "HQ.Pitch", 5 },      { "Dual Pitch", 13 },
    { "Rotary", 8 },        { "Ring Mod.", 4 },     { "Mod. Filter", 7 },   { "Distortion", 5 },
    { "Amp Simulate", 12 }, { "Dyna.Filter", 7 },   { "Dyna.Flange", 6 },   { "Dyna.Phaser", 6 },
    { "Rev+Chorus", 13 },   { "Rev->Chorus", 13 },  { "Rev+Flange", 13 },   { "Rev->Flange", 13 },
    { "Ref+Sympho.", 12 },  { "Ref->Sympho.", 12 }, { "Rev->Pan", 12 },     { "Delay+Er.", 13 },
    { "Delay->Er.", 13 },   { "Delay+Rev", 13 },    { "Rev->Delay", 13 },   { "Dist->Delay", 11 },
};

bool effectTypesValid(int type) {
    return type >= 0 && type < DS2416EffectTypes::typeCount;
}

}  // namespace

const char* DS2416EffectTypes::name(int type) {
    return effectTypesValid(type) ? effectTypesTable[type].name : "";
}

int DS2416EffectTypes::parameterCount(int type) {
    return effectTypesValid(type) ? effectTypesTable[type].parameters : 0;
}
