#include "media/PVideoClip.h"

#include "collect/FClass.h"
#include "platform/codec/CodecMediaFile.h"
#include "storage/FNPath.h"

TARVEX_DEFINE_CLASS(PVideoClip, PMediaDescriptor, 0)

PVideoClip::PVideoClip(FPath* file) : PMediaDescriptor(file) {
    readPictureFormat();
}

bool PVideoClip::readFrom(FArchive* archive) {
    if (!PMediaDescriptor::readFrom(archive)) return false;
    readPictureFormat();
    return true;
}

bool PVideoClip::setFile(FPath* newFile, int index) {
    if (!PMediaDescriptor::setFile(newFile, index)) return false;
    readPictureFormat();
    return true;
}

// A file that is missing or holds no pictures leaves the format at zero.
void PVideoClip::readPictureFormat() {
    frameRate = 0.0;
    frameCount = 0;
    width = 0;
    height = 0;
    FPath* file = getFile(0);
    if (file == nullptr || !file->isKindOf("FNPath")) return;
    CodecMediaFile media;
    CodecMediaFile::VideoInfo info;
    if (!media.open(static_cast<FNPath*>(file)->fullPath().getChars()) || !media.getVideoInfo(info)) return;
    frameRate = info.frameRate;
    frameCount = info.frameCount;
    width = info.width;
    height = info.height;
}
