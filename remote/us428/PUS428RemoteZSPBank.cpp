#include "remote/us428/PUS428RemoteZSPBank.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(PUS428RemoteZSPBank, PUS428RemoteBank, 0)

namespace {

struct US428ZSPChannels {
    int numbers[PUS428RemoteBank::faderCount] {};
    explicit US428ZSPChannels(int first) {
        for (int n = 0; n < PUS428RemoteBank::faderCount; ++n) numbers[n] = first + n;
    }
};

}  // namespace

PUS428RemoteZSPBank::PUS428RemoteZSPBank(PUniRemoteControlMap* map, const char* name, int firstChannel)
    : PUS428RemoteBank(map, name, Mixer::engine, US428ZSPChannels(firstChannel).numbers), firstChannel(firstChannel) {
}
