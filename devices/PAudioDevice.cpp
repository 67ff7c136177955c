#include "devices/PAudioDevice.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "collect/FSharedHolder.h"
#include "devices/PAudioChannel.h"
#include "devices/PAudioSegment.h"
#include "devices/PPort.h"
#include "storage/FFileStream.h"
#include "zspdll/VE.h"

#include <cstring>

TARVEX_DEFINE_CLASS_NO_FACTORY(PAudioDevice, PDevice, 0)

namespace {

constexpr const char* aiffExtension { ".aif" };
constexpr const char* waveExtension { ".wav" };

}  // namespace

PAudioDevice::PAudioDevice(const char* name, int channelCount) : PDevice(name) {
    for (int i = 0; i < channelCount; ++i) insertChannel(new PAudioChannel(this, i), i);
}

PAudioDevice::~PAudioDevice() {
    if (FMessenger* messenger = FMessenger::getGlobal()) messenger->removePending(this, nullptr);
}

PAudioChannel* PAudioDevice::audioChannel(int channel) const {
    return channel >= 0 && channel < getNumChannels() ? static_cast<PAudioChannel*>(getChannel(channel)) : nullptr;
}

const char* PAudioDevice::recordExtension() const {
    return recordFileType == aiffFile ? aiffExtension : waveExtension;
}

void PAudioDevice::setRecordFolder(const char* path) {
    {
        const std::lock_guard hold(recordStateLock);
        recordFolder = CmText(path != nullptr ? path : "");
    }
    renewRecordFiles(-1);
}

CmText PAudioDevice::getRecordFolder() const {
    const std::lock_guard hold(recordStateLock);
    return recordFolder;
}

void PAudioDevice::setRecordName(int channel, const char* text) {
    if (PAudioChannel* c = audioChannel(channel)) c->setRecordName(text);
}

CmText PAudioDevice::getRecordName(int channel) const {
    const PAudioChannel* c = audioChannel(channel);
    return c != nullptr ? c->getRecordName() : CmText(undefinedName);
}

bool PAudioDevice::createRecordFile(int channel, bool alert) {
    PAudioChannel* c = audioChannel(channel);
    const CmText folder = getRecordFolder();
    return c != nullptr && folder.getLength() > 0 && c->createRecordFile(folder.getChars(), alert);
}

bool PAudioDevice::discardRecordFile(int channel) {
    PAudioChannel* c = audioChannel(channel);
    return c != nullptr && c->discardRecordFile();
}

void PAudioDevice::keepRecordFile(int channel) {
    if (PAudioChannel* c = audioChannel(channel)) c->keepRecordFile();
}

// The take's origination stamps belong in the file's broadcast attributes, which the
// audio file layer writes; the channel keeps them until then.
void PAudioDevice::finishRecordFile(int channel) {
    if (PAudioChannel* c = audioChannel(channel)) c->stampRecordTimesOnce();
}

void PAudioDevice::renewRecordFiles(int channel) {
    const int first = channel < 0 ? 0 : channel;
    const int last = channel < 0 ? getNumChannels() - 1 : channel;
    for (int i = first; i <= last; ++i) {
        PAudioChannel* c = audioChannel(i);
        if (c == nullptr) continue;
        bool discarded = false;
        {
            const std::lock_guard hold(recordStateLock);
            c->resetTakeCounter();
            discarded = c->hasRecordFile() && c->discardRecordFile();
        }
        // Its alert, if any, comes without the record lock held.
        if (discarded) createRecordFile(i);
    }
}

void PAudioDevice::releaseFiles() {
    VE_releaseFile(0);
}

bool PAudioDevice::isRecording() const {
    const std::lock_guard hold(recordStateLock);
    for (int i = 0; i < getNumChannels(); ++i)
        if (audioChannel(i)->getRecordingSegment()) return true;
    return false;
}

// From the transport's timer thread: the segment goes out at once, the take's date and
// time are set on the GUI thread.
bool PAudioDevice::punchIn(int channel, double time) {
    PAudioChannel* c = audioChannel(channel);
    if (c == nullptr) return false;
    if (c->getRecordingSegment()) return true;
    PPort* port = channel < getNumOutputs() ? getOutput(channel) : nullptr;
    if (port == nullptr) return false;
    FSharedHolder<PAudioSegment> segment = c->openRecordingSegment(time);
    // Another thread's punch in may have come first: its segment stands.
    if (!segment) return c->getRecordingSegment() ? true : false;
    port->deliver(segment.get());
    auto* message = new FMessage(setRecTimesMessage);
    message->addIntAttribute(channelAttribute, channel);
    if (FMessenger* messenger = FMessenger::getGlobal())
        messenger->post(this, message);
    else
        message->release();
    return true;
}

bool PAudioDevice::punchOut(int channel, double offsetSeconds, double time) {
    PAudioChannel* c = audioChannel(channel);
    PPort* port = c != nullptr && channel < getNumOutputs() ? getOutput(channel) : nullptr;
    if (port == nullptr) return false;
    // The take's file may have been handed over already: the segment holds it.
    FSharedHolder<PAudioSegment> segment = c->closeRecordingSegment();
    if (!segment) return false;
    finishRecordFile(channel);
    segment->setOffset(segment->getStart() - offsetSeconds);
    segment->setEnd(time);
    segment->setFlag(PAudioSegment::recordingFlag, false);
    port->deliver(segment.get());
    return true;
}

void PAudioDevice::setChannelStereo(int channel, bool stereo) {
    if (PAudioChannel* c = audioChannel(channel)) c->setStereo(stereo);
}

void PAudioDevice::setSampleRate(float rate) {
    if (rate == sampleRate) return;
    sampleRate = rate;
    renewRecordFiles(-1);
}

void PAudioDevice::setRecordBits(int bits) {
    if (bits == recordBits) return;
    recordBits = bits;
    renewRecordFiles(-1);
}

void PAudioDevice::setRecordFileType(int type) {
    if (type == recordFileType) return;
    recordFileType = type;
    renewRecordFiles(-1);
}

int PAudioDevice::handleMessage(FMessage* message) {
    if (message == nullptr || !message->isNamed(setRecTimesMessage)) return PDevice::handleMessage(message);
    if (PAudioChannel* c = audioChannel(message->getIntAttribute(channelAttribute))) c->stampRecordTimes();
    return 1;
}

bool PAudioDevice::deactivate() {
    for (int i = 0; i < getNumChannels(); ++i) audioChannel(i)->discardRecordFile();
    return true;
}
