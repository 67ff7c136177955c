#include "audioprocess/tests/TestProcesses.h"

#include "audiofile/AudioAccessor.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"

#include <vector>

TARVEX_DEFINE_CLASS(TestGainProcess, PAudioProcess, 0)
TARVEX_DEFINE_CLASS(TestStretchProcess, PAudioProcess, 0)

namespace {

class GainProcessor : public PAudioBlockProcessor {
public:
    explicit GainProcessor(TestGainProcess* owner) : PAudioBlockProcessor(owner), owner(owner) { }
    int process(float* frames, int count) override {
        ++owner->blocks;
        if (owner->mode == TestGainProcess::Mode::failing) return failed;
        const int samples = count * getChannelCount();
        for (int n = 0; n < samples; ++n) frames[n] = frames[n] * owner->gain + owner->offset;
        return goOn;
    }

private:
    TestGainProcess* owner { nullptr };
};

}  // namespace

TestGainProcess::TestGainProcess() {
    setName("Double Gain");
}

PAudioBlockProcessor* TestGainProcess::createProcessor() {
    return mode == Mode::noProcessor ? nullptr : new GainProcessor(this);
}

bool TestGainProcess::writeTo(FArchive* archive) const {
    return PAudioProcess::writeTo(archive) && archive->getStream()->writeFloat(gain) &&
           archive->getStream()->writeBool(parameters);
}

bool TestGainProcess::readFrom(FArchive* archive) {
    return PAudioProcess::readFrom(archive) && archive->getStream()->readFloat(gain) &&
           archive->getStream()->readBool(parameters);
}

TestStretchProcess::TestStretchProcess() {
    setName("Stretch");
    setFlags(0);
}

bool TestStretchProcess::processRange(AudioAccessor* reader, AudioAccessor* writer) {
    const int channels = reader->getChannelCount();
    std::vector<float> frame(static_cast<std::size_t>(channels));
    reader->setPosition(getStart());
    for (std::int64_t n = 0; n < getLength(); ++n) {
        if (reader->readFrames(1, frame.data()) != 1) return false;
        if (writer->writeFrames(1, frame.data(), false) != 1 || writer->writeFrames(1, frame.data(), false) != 1)
            return false;
    }
    return true;
}
