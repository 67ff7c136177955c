#pragma once

// A video file in the pool: the rate, count and size of its pictures, read
// through the codec layer when the file is set. The pool keeps video clips in
// its "Video" folder; their sound enters as audio clips of their own.

#include "media/PMediaDescriptor.h"

class PVideoClip : public PMediaDescriptor {
    TARVEX_CLASS(PVideoClip)

    explicit PVideoClip(FPath* file = nullptr);
    PVideoClip(const PVideoClip& other) = default;

    CmObject* clone() const override { return new PVideoClip(*this); }
    bool readFrom(FArchive* archive) override;
    bool setFile(FPath* newFile, int index) override;

    // Pictures, not samples.
    std::int64_t getFrameCount() const override { return frameCount; }
    double getSampleRate() const override { return frameRate; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }

private:
    void readPictureFormat();

    double frameRate { 0.0 };
    std::int64_t frameCount { 0 };
    int width { 0 };
    int height { 0 };
};
