#include "midi/PJackMidiOutSocket.h"

#include "collect/FClass.h"
#include "midi/PSysexEvent.h"
#include "platform/midi/JackMidiClient.h"
#include "platform/midi/JackMidiOutput.h"
#include "platform/midi/MidiOutputDriver.h"
#include "transport/TGTransport.h"
#include "transport/TRefClock.h"

#include <cmath>

TARVEX_DEFINE_CLASS(PJackMidiOutSocket, PMidiDriverOutSocket, 0)

namespace {

struct FramedOutput {
    JackMidiOutput* output;
    std::uint32_t frame;
};

void sendAtFrame(void* context, const std::uint8_t* bytes, int count) {
    const auto* target = static_cast<const FramedOutput*>(context);
    target->output->sendAtFrame(bytes, count, target->frame);
}

}  // namespace

PJackMidiOutSocket::PJackMidiOutSocket(PDevice* device, const char* name, std::unique_ptr<MidiOutputDriver> driver)
    : PMidiDriverOutSocket(device, name, std::move(driver)) {
    jackOutput = dynamic_cast<JackMidiOutput*>(getDriver());
}

PJackMidiOutSocket::~PJackMidiOutSocket() = default;

void PJackMidiOutSocket::send(PMidiEvent* item) {
    if (item->isKindOf("PSysexEvent")) {
        const int length = static_cast<const PSysexEvent*>(item)->getByteCount();
        if (length <= 0 || length >= sysexLimitBytes) return;
    }
    const std::optional<std::uint32_t> frame = songFrameOf(item);
    if (!frame) return PMidiDriverOutSocket::send(item);
    FramedOutput target { jackOutput, *frame };
    PMidiDriverSender::forEachMessage(item, &sendAtFrame, &target);
}

// The map from the program's clock to the server's frames drifts with both
// clocks and JACK's estimate of them; it is read once per start, and the song's
// seconds count frames from there. Frame counters wrap, and so does the sum.
std::optional<std::uint32_t> PJackMidiOutSocket::songFrameOf(const PMidiEvent* item) {
    if (!jackOutput || !jackOutput->getClient() || item->getSongTime() < 0.0 || item->getStart() < 0.0)
        return std::nullopt;
    const TGTransport* transport = TGTransport::get();
    const TRefClock* clock = transport ? transport->getRefClock() : nullptr;
    if (!clock) return std::nullopt;
    const double start = clock->getReferenceStart();
    if (start != anchorTime) {
        anchorTime = start;
        anchorFrame = jackOutput->getClient()->frameAt(start);
    }
    const double frames = (item->getSongTime() - clock->getSongStart()) * jackOutput->getClient()->getFrameRate();
    return anchorFrame + static_cast<std::uint32_t>(std::llround(frames));
}
