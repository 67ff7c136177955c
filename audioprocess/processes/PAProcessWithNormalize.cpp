#include "audioprocess/processes/PAProcessWithNormalize.h"

#include "audio/PAudioClip.h"
#include "audio/PAudioEditFiles.h"
#include "audioprocess/processes/PNormalize.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "collect/FStream.h"

TARVEX_DEFINE_CLASS(PAProcessWithNormalize, PAudioProcess, 0)

bool PAProcessWithNormalize::readFrom(FArchive* archive) {
    if (!PAudioProcess::readFrom(archive)) return false;
    FStream* stream = archive->getStream();
    std::int8_t before = 0;
    std::int8_t after = 0;
    if (!stream->readInt8(before) || !stream->readInt8(after) || !stream->readDouble(levelBefore) ||
        !stream->readDouble(levelAfter))
        return false;
    normalizeBefore = before != 0;
    normalizeAfter = after != 0;
    return archive->getError() == 0;
}

bool PAProcessWithNormalize::writeTo(FArchive* archive) const {
    if (!PAudioProcess::writeTo(archive)) return false;
    FStream* stream = archive->getStream();
    return stream->writeInt8(normalizeBefore ? 1 : 0) && stream->writeInt8(normalizeAfter ? 1 : 0) &&
           stream->writeDouble(levelBefore) && stream->writeDouble(levelAfter);
}

void PAProcessWithNormalize::normalizeRange(FNPath* folder, std::int64_t frames, double level) {
    FSharedHolder<PNormalize> pass(new PNormalize);
    pass->setSource(source);
    pass->setStart(start);
    pass->setLength(frames);
    pass->setMaximumLevel(level);
    // A failed pass leaves the audio as it was, which is all a failure may do here.
    pass->apply(folder);
}

bool PAProcessWithNormalize::apply(FNPath* folder) {
    if (source == nullptr) return false;
    if (!normalizeBefore && !normalizeAfter) return PAudioProcess::apply(folder);
    if (normalizeBefore) normalizeRange(folder, length, levelBefore);
    const bool applied = PAudioProcess::apply(folder);
    if (!applied) return false;
    if (normalizeAfter) normalizeRange(folder, resultLength, levelAfter);
    if (AudioCluster* cluster = source->getAudioCluster()) PAudioEditFiles::deleteUnusedFiles(cluster, folder);
    return true;
}
