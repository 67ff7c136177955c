#include "media/PAudioCopy.h"

#include "audiofile/AudioAccessor.h"
#include "audiofile/AudioFile.h"
#include "collect/FSharedHolder.h"

#include <algorithm>
#include <vector>

AudioFile* PAudioCopy::copyAudioToNewFile(AudioStream* source, FNPath* target, const Progress& progress) {
    if (!source || !target) return nullptr;
    FSharedHolder<AudioFile> made(new AudioFile(target));
    made->copyFormat(source);
    if (!made->getHandler() || !made->create()) return nullptr;
    bool copied = false;
    {
        FSharedHolder<AudioAccessor> reader(new AudioAccessor(source, 0, true));
        FSharedHolder<AudioAccessor> writer(new AudioAccessor(made.get(), AudioAccessor::writeAccess, true));
        copied = copyAudioFrames(*reader, *writer, progress);
    }
    made->close();
    if (copied) return made.take();
    made->remove();
    return nullptr;
}

bool PAudioCopy::copyAudioFrames(AudioAccessor& reader, AudioAccessor& writer, const Progress& progress) {
    if (!reader.isValid() || !writer.isValid()) return false;
    writer.copyFormat(&reader);
    std::vector<std::uint8_t> block(static_cast<std::size_t>(blockFrames * reader.getFrameSize()));
    const std::int64_t total = reader.getLength();
    std::int64_t done = 0;
    while (done < total) {
        const std::int64_t read = reader.readFrames(std::min(blockFrames, total - done), block.data());
        if (read <= 0) return false;
        done += read;
        if (writer.writeFrames(read, block.data(), done >= total) <= 0) return false;
        if (progress && !progress(done)) return false;
    }
    return true;
}
