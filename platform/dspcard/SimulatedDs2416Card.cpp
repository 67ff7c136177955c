#include "platform/dspcard/SimulatedDs2416Card.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The parameter counts of the forty effect programs.
constexpr int simulatedEffectCounts[Ds2416Card::effectTypes] {
    14, 14, 14, 14, 11, 11, 11, 5, 7,  7,  11, 11, 5,  5,  4,  5,  4,  3,  5,  13,
    8,  4,  7,  5,  12, 7,  6,  6, 13, 13, 13, 13, 12, 12, 12, 13, 13, 13, 13, 11,
};

bool simulatedTypeValid(int type) {
    return type >= 0 && type < Ds2416Card::effectTypes;
}

}  // namespace

std::unique_ptr<Ds2416Card> Ds2416Card::openSimulated(int boards) {
    if (boards < 1 || boards > maxBoards) return nullptr;
    return std::make_unique<SimulatedDs2416Card>(boards);
}

SimulatedDs2416Card::SimulatedDs2416Card(int boards) : boardCount(std::clamp(boards, 0, int { maxBoards })) {
    for (Board& b : this->boards) {
        for (Channel& c : b.channels) {
            for (int k = 0; k < eqBands; ++k) c.bands[k].frequency = 36;
            c.dynamics[Dynamics::width] = 1;
        }
    }
}

int SimulatedDs2416Card::effectParameterCount(int type) {
    return simulatedTypeValid(type) ? simulatedEffectCounts[type] : 0;
}

SimulatedDs2416Card::Board* SimulatedDs2416Card::boardAt(int board) {
    return board >= 0 && board < boardCount ? &boards[board] : nullptr;
}

SimulatedDs2416Card::Channel* SimulatedDs2416Card::channelAt(int board, int channel) {
    Board* b = boardAt(board);
    return b != nullptr && channel >= 0 && channel < channelsPerBoard ? &b->channels[channel] : nullptr;
}

SimulatedDs2416Card::Band* SimulatedDs2416Card::bandAt(int board, int channel, int band) {
    Channel* c = channelAt(board, channel);
    return c != nullptr && band >= 0 && band < eqBands ? &c->bands[band] : nullptr;
}

void SimulatedDs2416Card::note(const char* operation, int board, int channel, int index, int value) {
    if (logging) log.push_back(Call { operation, board, channel, index, value });
}

std::vector<SimulatedDs2416Card::Call> SimulatedDs2416Card::callsOf(const char* operation) const {
    std::vector<Call> found;
    for (const Call& call : log) {
        if (std::strcmp(call.operation, operation) == 0) found.push_back(call);
    }
    return found;
}

int SimulatedDs2416Card::getNumBoards() {
    ++callCount;
    return boardCount;
}

bool SimulatedDs2416Card::setClock(int board, int source) {
    ++callCount;
    Board* b = boardAt(board);
    note("SetClock", board, 0, 0, source);
    if (b == nullptr || source < 1 || source > clockSources || !b->clockSelectable[source]) return false;
    b->clock = source;
    return true;
}

bool SimulatedDs2416Card::getClockSelPossible(int board, int source) {
    ++callCount;
    Board* b = boardAt(board);
    return b != nullptr && source >= 1 && source <= clockSources && b->clockSelectable[source];
}

bool SimulatedDs2416Card::setLed(int board, int led, bool on) {
    ++callCount;
    Board* b = boardAt(board);
    note("SetLed", board, 0, led, on);
    if (b == nullptr || led < 0 || led > 1) return false;
    b->leds[led] = on;
    return true;
}

bool SimulatedDs2416Card::setOutpatch(int board, int destination, int source) {
    ++callCount;
    Board* b = boardAt(board);
    note("SetSrc", board, 0, destination, source);
    if (b == nullptr || destination < 0 || destination >= outputPairs) return false;
    b->outpatch[destination] = source;
    return true;
}

bool SimulatedDs2416Card::setVariFS(int board, int value) {
    ++callCount;
    Board* b = boardAt(board);
    note("SetVariFS", board, 0, 0, value);
    if (b == nullptr) return false;
    b->variFs = value;
    return true;
}

int SimulatedDs2416Card::getVariFS(int board) {
    ++callCount;
    Board* b = boardAt(board);
    return b != nullptr ? b->variFs : 0;
}

bool SimulatedDs2416Card::setDOFormat(int board, int value) {
    ++callCount;
    Board* b = boardAt(board);
    note("SetDOFormat", board, 0, 0, value);
    if (b == nullptr) return false;
    b->doFormat = value;
    return true;
}

int SimulatedDs2416Card::getDOFormat(int board) {
    ++callCount;
    Board* b = boardAt(board);
    return b != nullptr ? b->doFormat : 0;
}

int SimulatedDs2416Card::getClock(int board) {
    ++callCount;
    Board* b = boardAt(board);
    return b != nullptr ? b->clock : 0;
}

int SimulatedDs2416Card::getFsdata(int board) {
    ++callCount;
    Board* b = boardAt(board);
    return b != nullptr ? b->fsData : 0;
}

std::uint8_t SimulatedDs2416Card::getFscode(int board) {
    ++callCount;
    Board* b = boardAt(board);
    return b != nullptr ? b->fsCode : 0;
}

bool SimulatedDs2416Card::setInpatch(int board, int channel, int value) {
    ++callCount;
    Channel* c = channelAt(board, channel);
    note("CInpatch::SetValue", board, channel, 0, value);
    if (c == nullptr) return false;
    c->inpatch = value;
    return true;
}

int SimulatedDs2416Card::getInpatch(int board, int channel) {
    ++callCount;
    Channel* c = channelAt(board, channel);
    return c != nullptr ? c->inpatch : int {};
}

bool SimulatedDs2416Card::setStr(int board, int channel, bool value) {
    ++callCount;
    Channel* c = channelAt(board, channel);
    note("SetStr", board, channel, 0, value);
    if (c == nullptr) return false;
    c->stereoMix = value;
    return true;
}

bool SimulatedDs2416Card::getStr(int board, int channel) {
    ++callCount;
    Channel* c = channelAt(board, channel);
    return c != nullptr ? c->stereoMix : bool {};
}

bool SimulatedDs2416Card::setSignal(int board, int channel, int value) {
    ++callCount;
    Channel* c = channelAt(board, channel);
    note("SetSignal", board, channel, 0, value);
    if (c == nullptr) return false;
    c->signalPoint = value;
    return true;
}

bool SimulatedDs2416Card::setChon(int board, int channel, bool value) {
    ++callCount;
    Channel* c = channelAt(board, channel);
    note("CChon::SetValue", board, channel, 0, value);
    if (c == nullptr) return false;
    c->on = value;
    return true;
}

bool SimulatedDs2416Card::getChon(int board, int channel) {
    ++callCount;
    Channel* c = channelAt(board, channel);
    return c != nullptr ? c->on : bool {};
}

bool SimulatedDs2416Card::setFader(int board, int channel, int value) {
    ++callCount;
    Channel* c = channelAt(board, channel);
    note("CFader::SetValue", board, channel, 0, value);
    if (c == nullptr) return false;
    c->fader = value;
    return true;
}

int SimulatedDs2416Card::getFader(int board, int channel) {
    ++callCount;
    Channel* c = channelAt(board, channel);
    return c != nullptr ? c->fader : int {};
}

bool SimulatedDs2416Card::setFaderMode(int board, int channel, int value) {
    ++callCount;
    Channel* c = channelAt(board, channel);
    note("CFader::SetMode", board, channel, 0, value);
    if (c == nullptr) return false;
    c->faderMode = value;
    return true;
}

int SimulatedDs2416Card::getFaderMode(int board, int channel) {
    ++callCount;
    Channel* c = channelAt(board, channel);
    return c != nullptr ? c->faderMode : int {};
}

bool SimulatedDs2416Card::setPan(int board, int channel, int value) {
    ++callCount;
    Channel* c = channelAt(board, channel);
    note("CPan::SetValue", board, channel, 0, value);
    if (c == nullptr) return false;
    c->pan = value;
    return true;
}

int SimulatedDs2416Card::getPan(int board, int channel) {
    ++callCount;
    Channel* c = channelAt(board, channel);
    return c != nullptr ? c->pan : int {};
}

bool SimulatedDs2416Card::setPanMode(int board, int channel, int value) {
    ++callCount;
    Channel* c = channelAt(board, channel);
    note("CPan::SetMode", board, channel, 0, value);
    if (c == nullptr) return false;
    c->panMode = value;
    return true;
}

bool SimulatedDs2416Card::setDelayTime(int board, int channel, int value) {
    ++callCount;
    Channel* c = channelAt(board, channel);
    note("SetDelayTime", board, channel, 0, value);
    if (c == nullptr) return false;
    c->delayTime = value;
    return true;
}

int SimulatedDs2416Card::getDelayTime(int board, int channel) {
    ++callCount;
    Channel* c = channelAt(board, channel);
    return c != nullptr ? c->delayTime : int {};
}

bool SimulatedDs2416Card::setDelayOn(int board, int channel, bool value) {
    ++callCount;
    Channel* c = channelAt(board, channel);
    note("SetDelayOn", board, channel, 0, value);
    if (c == nullptr) return false;
    c->delayOn = value;
    return true;
}

bool SimulatedDs2416Card::getDelayOn(int board, int channel) {
    ++callCount;
    Channel* c = channelAt(board, channel);
    return c != nullptr ? c->delayOn : bool {};
}

bool SimulatedDs2416Card::setAttenuator(int board, int channel, int value) {
    ++callCount;
    Channel* c = channelAt(board, channel);
    note("CAttenuator::SetValue", board, channel, 0, value);
    if (c == nullptr) return false;
    c->attenuator = value;
    return true;
}

int SimulatedDs2416Card::getAttenuator(int board, int channel) {
    ++callCount;
    Channel* c = channelAt(board, channel);
    return c != nullptr ? c->attenuator : int {};
}

bool SimulatedDs2416Card::setPhase(int board, int channel, int value) {
    ++callCount;
    Channel* c = channelAt(board, channel);
    note("SetPhase", board, channel, 0, value);
    if (c == nullptr) return false;
    c->phase = value;
    return true;
}

int SimulatedDs2416Card::getPhase(int board, int channel) {
    ++callCount;
    Channel* c = channelAt(board, channel);
    return c != nullptr ? c->phase : int {};
}

int SimulatedDs2416Card::getValuePeak(int board, int channel) {
    ++callCount;
    Channel* c = channelAt(board, channel);
    return c != nullptr ? c->peak : 0;
}

int SimulatedDs2416Card::getValueHold(int board, int channel) {
    ++callCount;
    Channel* c = channelAt(board, channel);
    return c != nullptr ? c->hold : 0;
}

int SimulatedDs2416Card::getReduction(int board, int channel) {
    ++callCount;
    Channel* c = channelAt(board, channel);
    return c != nullptr ? c->reduction : 0;
}

bool SimulatedDs2416Card::setAuxAssign(int board, int channel, int index, int value) {
    ++callCount;
    Channel* c = channelAt(board, channel);
    note("SetAuxAssign", board, channel, index, value);
    if (c == nullptr || index < 0 || index >= auxCount) return false;
    c->auxAssign[index] = value;
    return true;
}

int SimulatedDs2416Card::getAuxAssign(int board, int channel, int index) {
    ++callCount;
    Channel* c = channelAt(board, channel);
    return c != nullptr && index >= 0 && index < auxCount ? c->auxAssign[index] : 0;
}

bool SimulatedDs2416Card::setAuxValue(int board, int channel, int index, int value) {
    ++callCount;
    Channel* c = channelAt(board, channel);
    note("SetAuxValue", board, channel, index, value);
    if (c == nullptr || index < 0 || index >= auxCount) return false;
    c->auxLevel[index] = value;
    return true;
}

int SimulatedDs2416Card::getAuxValue(int board, int channel, int index) {
    ++callCount;
    Channel* c = channelAt(board, channel);
    return c != nullptr && index >= 0 && index < auxCount ? c->auxLevel[index] : 0;
}

bool SimulatedDs2416Card::setBusAssign(int board, int channel, int index, int value) {
    ++callCount;
    Channel* c = channelAt(board, channel);
    note("SetBusAssign", board, channel, index, value);
    if (c == nullptr || index < 0 || index >= busCount) return false;
    c->busAssign[index] = value;
    return true;
}

int SimulatedDs2416Card::getBusAssign(int board, int channel, int index) {
    ++callCount;
    Channel* c = channelAt(board, channel);
    return c != nullptr && index >= 0 && index < busCount ? c->busAssign[index] : 0;
}

bool SimulatedDs2416Card::setBusValue(int board, int channel, int index, int value) {
    ++callCount;
    Channel* c = channelAt(board, channel);
    note("SetBusValue", board, channel, index, value);
    if (c == nullptr || index < 0 || index >= busCount) return false;
    c->busLevel[index] = value;
    return true;
}

int SimulatedDs2416Card::getBusValue(int board, int channel, int index) {
    ++callCount;
    Channel* c = channelAt(board, channel);
    return c != nullptr && index >= 0 && index < busCount ? c->busLevel[index] : 0;
}

bool SimulatedDs2416Card::setStats(int value) {
    ++callCount;
    note("SetStats", 0, 0, 0, value);
    meterStats[0] = value;
    return true;
}

bool SimulatedDs2416Card::setTime(int value) {
    ++callCount;
    note("SetTime", 0, 0, 0, value);
    meterStats[1] = value;
    return true;
}

bool SimulatedDs2416Card::setKeepInput(int value) {
    ++callCount;
    note("SetKeepInput", 0, 0, 0, value);
    meterStats[2] = value;
    return true;
}

bool SimulatedDs2416Card::setKeepOutput(int value) {
    ++callCount;
    note("SetKeepOutput", 0, 0, 0, value);
    meterStats[3] = value;
    return true;
}

bool SimulatedDs2416Card::setEqQ(int board, int channel, int band, int value) {
    ++callCount;
    Band* b = bandAt(board, channel, band);
    note("SetQ", board, channel, band, value);
    if (b == nullptr) return false;
    b->q = value;
    return true;
}

int SimulatedDs2416Card::getEqQ(int board, int channel, int band) {
    ++callCount;
    Band* b = bandAt(board, channel, band);
    return b != nullptr ? b->q : int {};
}

bool SimulatedDs2416Card::setEqFrequency(int board, int channel, int band, int value) {
    ++callCount;
    Band* b = bandAt(board, channel, band);
    note("SetFrequency", board, channel, band, value);
    if (b == nullptr) return false;
    b->frequency = value;
    return true;
}

int SimulatedDs2416Card::getEqFrequency(int board, int channel, int band) {
    ++callCount;
    Band* b = bandAt(board, channel, band);
    return b != nullptr ? b->frequency : int {};
}

bool SimulatedDs2416Card::setEqGain(int board, int channel, int band, std::int8_t value) {
    ++callCount;
    Band* b = bandAt(board, channel, band);
    note("SetGain", board, channel, band, value);
    if (b == nullptr) return false;
    b->gain = value;
    return true;
}

std::int8_t SimulatedDs2416Card::getEqGain(int board, int channel, int band) {
    ++callCount;
    Band* b = bandAt(board, channel, band);
    return b != nullptr ? b->gain : std::int8_t {};
}

bool SimulatedDs2416Card::setEqType(int board, int channel, int band, int value) {
    ++callCount;
    Band* b = bandAt(board, channel, band);
    note("SetType", board, channel, band, value);
    if (b == nullptr) return false;
    b->type = value;
    return true;
}

int SimulatedDs2416Card::getEqType(int board, int channel, int band) {
    ++callCount;
    Band* b = bandAt(board, channel, band);
    return b != nullptr ? b->type : int {};
}

bool SimulatedDs2416Card::setEqBypass(int board, int channel, int band, bool value) {
    ++callCount;
    Band* b = bandAt(board, channel, band);
    note("SetBypass", board, channel, band, value);
    if (b == nullptr) return false;
    b->bypass = value;
    return true;
}

bool SimulatedDs2416Card::getEqBypass(int board, int channel, int band) {
    ++callCount;
    Band* b = bandAt(board, channel, band);
    return b != nullptr ? b->bypass : bool {};
}

bool SimulatedDs2416Card::setDynamics(int board, int channel, Dynamics which, int value) {
    ++callCount;
    Channel* c = channelAt(board, channel);
    note("CDynamics::Set", board, channel, static_cast<int>(which), value);
    if (c == nullptr) return false;
    c->dynamics[which] = value;
    return true;
}

int SimulatedDs2416Card::getDynamics(int board, int channel, Dynamics which) {
    ++callCount;
    Channel* c = channelAt(board, channel);
    return c != nullptr ? c->dynamics[which] : 0;
}

bool SimulatedDs2416Card::setDynamicsAll(int board, int channel, const DynamicsSet& values) {
    ++callCount;
    Channel* c = channelAt(board, channel);
    note("SetAll", board, channel, 0, values[Dynamics::on]);
    if (c == nullptr) return false;
    c->dynamics = values;
    return true;
}

bool SimulatedDs2416Card::setEffPrm(int board, int unit, int type, int parameter, int value) {
    ++callCount;
    Board* b = boardAt(board);
    note("SetEffPrm", board, unit, parameter, value);
    if (b == nullptr || unit < 0 || unit >= effectUnits || parameter < 0 || parameter >= effectParameters) return false;
    if (!simulatedTypeValid(type)) return false;
    b->effects[unit].type = type;
    b->effects[unit].parameters[parameter] = std::min(value, getEffPrmMax(type, parameter));
    return true;
}

bool SimulatedDs2416Card::setEffAll(int board, int unit, int type, const std::uint16_t* values, int count) {
    ++callCount;
    Board* b = boardAt(board);
    note("SetEffAll", board, unit, 0, type);
    if (b == nullptr || unit < 0 || unit >= effectUnits || !simulatedTypeValid(type) || values == nullptr) return false;
    b->effects[unit].type = type;
    for (int i = 0; i < effectParameters; ++i) b->effects[unit].parameters[i] = i < count ? values[i] : 0;
    return true;
}

// The synthetic tables: the default of parameter i of type t is (t + i) mod 64, its
// maximum 127 - i, used parameters only; unused ones are 0 with maximum 0.
bool SimulatedDs2416Card::getEffDefault(int type, std::uint16_t* values) {
    ++callCount;
    if (!simulatedTypeValid(type) || values == nullptr) return false;
    values[0] = static_cast<std::uint16_t>(type);
    for (int i = 0; i < effectParameters; ++i) {
        values[i + 1] = static_cast<std::uint16_t>(i < simulatedEffectCounts[type] ? (type + i) % 64 : 0);
    }
    return true;
}

int SimulatedDs2416Card::getEffPrmMax(int type, int parameter) {
    ++callCount;
    if (!simulatedTypeValid(type) || parameter < 0 || parameter >= simulatedEffectCounts[type]) return 0;
    return 127 - parameter;
}

std::string SimulatedDs2416Card::getEffPrmName(int type, int parameter) {
    ++callCount;
    if (!simulatedTypeValid(type) || parameter < 0 || parameter >= simulatedEffectCounts[type]) return {};
    char text[16] {};
    std::snprintf(text, sizeof text, "P%d.%d", type, parameter + 1);
    return text;
}

std::string SimulatedDs2416Card::getEffPrmData(int type, int parameter, int value) {
    ++callCount;
    if (!simulatedTypeValid(type) || parameter < 0 || parameter >= simulatedEffectCounts[type]) return {};
    char text[16] {};
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}
