#include "testsupport/engine/RenderBeside.h"

#include "testsupport/WaitUntil.h"
#include "zspdll/Engine.h"
#include "zspdll/NullDriver.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace testsupport {

int renderBeside(const std::function<void()>& call, int blockLimit, std::chrono::milliseconds pause) {
    using namespace std::chrono_literals;
    zsp::Engine& engine = zsp::Engine::instance();
    zsp::NullDriver* driver = zsp::NullDriver::current();
    std::atomic<bool> done { false };
    // The waiting call must not take a slow block (this thread descheduled, a disk busy with
    // other tests) for blocks that stopped coming: they keep coming until the limit.
    if (driver != nullptr) driver->promiseBlocks();
    // Held, the processing lock keeps the posted command in the queue until this thread
    // has seen it there.
    engine.processingLock().lock();
    engine.applyPosted();
    std::thread side([&] {
        call();
        done.store(true);
    });
    waitUntil([&] { return done.load() || !engine.commands().empty(); }, 10s, 1ms);
    engine.processingLock().unlock();
    // The waiting call takes the queued commands under the lock; the blocks follow once it
    // has let go of it, so that none is skipped for a lock held.
    waitUntil([&] { return done.load() || engine.commands().empty(); }, 10s, 1ms);
    engine.waitForBlock();
    int blocks = 0;
    while (!done.load() && blocks < blockLimit && driver != nullptr) {
        driver->renderBlocks(1, false);
        ++blocks;
        if (pause.count() > 0) std::this_thread::sleep_for(pause);
    }
    if (driver != nullptr) driver->endPromise();
    side.join();
    return blocks;
}

}  // namespace testsupport
