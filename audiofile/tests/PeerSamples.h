#pragma once

// What the peer tests compare: a file's samples as the program reads them, in
// the file's own format but native byte order, against what sox prints of them.

#include "audiofile/AudioAccessor.h"
#include "audiofile/AudioFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace audiofile::test {

inline std::string storedSamples(AudioFile* audio) {
    AudioAccessor accessor(audio, 0, false);
    EXPECT_TRUE(accessor.isValid());
    std::string bytes(static_cast<std::size_t>(audio->getLength() * audio->getFrameSize()), '\0');
    EXPECT_EQ(accessor.readFrames(audio->getLength(), bytes.data()), audio->getLength());
    return bytes;
}

// The same samples: integers byte for byte, floats within sox's own rounding
// (it reads floats through 32-bit integers).
inline testing::AssertionResult sameSamples(const std::string& ours, const std::string& theirs, bool floats) {
    if (ours.size() != theirs.size())
        return testing::AssertionFailure() << ours.size() << " bytes against " << theirs.size();
    for (std::size_t i = 0; i < ours.size(); i += floats ? 4 : 1) {
        if (!floats && ours[i] == theirs[i]) continue;
        if (floats) {
            float a, b;
            std::memcpy(&a, ours.data() + i, 4);
            std::memcpy(&b, theirs.data() + i, 4);
            if (std::fabs(a - b) <= 1e-6f) continue;
        }
        return testing::AssertionFailure() << "the samples differ at byte " << i;
    }
    return testing::AssertionSuccess();
}

}  // namespace audiofile::test
