#pragma once

// A project for the fade tests: a root whose folder is a temporary folder, a
// list node of events on clips, the program's job thread, and comparisons of
// rendered files with what sox renders.

#include "audio/MFadeModifier.h"
#include "audio/tests/ClipFixtures.h"
#include "audio/tests/TestFadeEvent.h"
#include "collect/FJobThread.h"
#include "collect/FMessage.h"
#include "engine/MAccessor.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "gui/application/UController.h"
#include "testsupport/WaitUntil.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <thread>

class FadeProject {
public:
    explicit FadeProject(const std::string& folder) : root(new MRoot("Fades Test")), part(new MListNode("Part")) {
        root->setProjectFolder(nativePath(folder + "/").get());
        root->getProjectFolder()->setKind(FNPath::folderKind);
        root->setSampleRate(44100.0f);
        part->setRoot(root.get());
        // Event starts count in frames, as a track's part would have them.
        part->setTimeDomain(TTimeDomain(TTimeDomain::samples, 44100.0));
    }
    ~FadeProject() {
        FSharedHolder<MAccessor> accessor(part->createAccessor(MAccessor::unlockedMode));
        while (MEvent* event = part->getEvents().firstEvent()) {
            accessor->remove(event);
            event->release();
        }
        part->setRoot(nullptr);
    }

    // A new event in the part on the clip (which joins the project).
    TestFadeEvent* addEvent(PAudioClip* clip, double start, double length, double offset) {
        clip->setRoot(root.get());
        auto* event = new TestFadeEvent(clip, start, length, offset);
        FSharedHolder<MAccessor> accessor(part->createAccessor(MAccessor::unlockedMode));
        accessor->insert(event);
        return event;
    }

    FSharedHolder<MRoot> root;
    FSharedHolder<MListNode> part;
};

class FadeFixture : public ClipFixture {
protected:
    void SetUp() override {
        ClipFixture::SetUp();
        if (FJobThread::getGlobal() == nullptr) new FJobThread();
    }
    void TearDown() override {
        MFadeModifier::get().clear();
        // Other suites expect no program-wide job thread.
        if (FJobThread* thread = FJobThread::getGlobal()) thread->stop();
    }

    // Serves the hand-over queue as idle messages do until the condition holds (at most a
    // minute: the job thread of a busy machine is slow).
    static bool serveUntil(const std::function<bool()>& done) {
        return testsupport::waitUntil(
            [&] {
                if (done()) return true;
                FMessage idle(UController::idleTickMessage);
                MFadeModifier::get().handleMessage(&idle);
                return done();
            },
            std::chrono::seconds(60), std::chrono::milliseconds(1));
    }

    // The largest sample difference of two files as sox measures it (full scale 1.0).
    static double largestDifference(const std::string& one, const std::string& other) {
        const std::string stat = run("(sox -D -m -v 1 '" + one + "' -v -1 '" + other + "' -n stat 2>&1)");
        const std::size_t high = stat.find("Maximum amplitude:");
        const std::size_t low = stat.find("Minimum amplitude:");
        if (high == std::string::npos || low == std::string::npos) return 1.0;
        return std::max(std::abs(std::atof(stat.c_str() + high + 18)), std::abs(std::atof(stat.c_str() + low + 18)));
    }
    static std::string soxi(const std::string& path, const char* option) {
        return run("soxi " + std::string(option) + " '" + path + "'");
    }
};
