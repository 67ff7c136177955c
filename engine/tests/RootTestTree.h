#pragma once

// A project root whose tracks are test track events: it records the spans
// its tracks are told about and the numbers they are given, and small
// helpers to build and store a project.

#include "collect/FDependencies.h"
#include "collect/FMemoryStream.h"
#include "collect/FStreamArchive.h"
#include "engine/MListAccessor.h"
#include "engine/MRoot.h"
#include "engine/MTrack.h"
#include "engine/MTrackEvent.h"
#include "engine/tests/TestTree.h"

#include <map>
#include <vector>

struct TrackSpan {
    MEvent* track { nullptr };
    bool hasSpan { false };
    double start { 0.0 };
    double end { 0.0 };
};

class RecordingRoot : public MRoot {
    TARVEX_CLASS(RecordingRoot)

    RecordingRoot() = default;
    explicit RecordingRoot(const char* name) : MRoot(name) { }

    void trackSpanChanged(MEvent* trackEvent, bool hasSpan, double start, double end) override {
        spans.push_back({ trackEvent, hasSpan, start, end });
    }
    void setTrackNumber(MEvent* trackEvent, int number) override { numbers[trackEvent] = number; }

    std::vector<TrackSpan> spans;
    std::map<MEvent*, int> numbers;
};

// Inserts through a writing accessor, as the edit commands do: the node's
// range grows and the change reaches the root.
inline void insertInto(MEvent* holder, MEvent* event) {
    MListAccessor accessor(static_cast<MListNode*>(holder->getNode()), MListAccessor::writeMode);
    accessor.insert(event);
}

// A track event of the root with a list node of the name and a track of its own.
inline MTrackEvent* newTrackEvent(MRoot* root, const char* name) {
    FSharedHolder<MListNode> node(new MListNode(name));
    FSharedHolder<MTrack> track(new MTrack(root, PDeviceLink()));
    return new MTrackEvent(node.get(), track.get());
}

inline void deliverChanges() {
    FDependencies::getGlobal()->flushDeferred(nullptr);
}

inline FMemoryStream writeToStream(const CmObject* object) {
    FMemoryStream stream;
    FStreamArchive writer(&stream, true);
    writer.writeObject(object, false);
    return stream;
}
