#pragma once

// The map a track edits and the immutable copy of it that every other thread
// reads. A track's conversions run on any thread (timer, engine callbacks,
// GUI) without taking its lock; they must never read entries a writer is
// changing. So the thread that writes reads its own live map, and every other
// thread reads the copy published when the writing ended. Readers never block
// and never free: a replaced copy is freed by the next publish or the
// destructor once no reader is inside.

#include <atomic>
#include <cassert>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

template <class Map>
class TPublishedMap {
public:
    // A read of one map: the live map on the writing thread, the published
    // copy elsewhere. Keep it only for the call that reads.
    class Reader {
    public:
        explicit Reader(const TPublishedMap& owner) : owner(owner) {
            if (owner.isWritingThread()) {
                map = &owner.live;
                return;
            }
            counted = true;
            owner.readers.fetch_add(1, std::memory_order_seq_cst);
            map = owner.published.load(std::memory_order_seq_cst);
        }
        ~Reader() {
            if (counted) owner.readers.fetch_sub(1, std::memory_order_release);
        }
        Reader(const Reader&) = delete;
        Reader& operator=(const Reader&) = delete;
        const Map* operator->() const { return map; }
        const Map& operator*() const { return *map; }

    private:
        const TPublishedMap& owner;
        const Map* map { nullptr };
        bool counted { false };
    };

    TPublishedMap() { publish(); }
    explicit TPublishedMap(const Map& initial) : live(initial) { publish(); }
    TPublishedMap(const TPublishedMap&) = delete;
    TPublishedMap& operator=(const TPublishedMap&) = delete;
    ~TPublishedMap() {
        delete published.load(std::memory_order_acquire);
        freeRetired();
    }

    // The map to edit, on the thread that holds the track's write lock (or
    // owns the track alone).
    Map& edit() { return live; }
    const Map& current() const { return live; }
    Reader read() const { return Reader(*this); }

    // The calling thread, which holds the write lock, reads the live map from
    // now on; nested writes count. True when this write is the outermost.
    bool beginWrite() {
        if (writeDepth++ > 0) return false;
        writer.store(std::this_thread::get_id(), std::memory_order_release);
        return true;
    }
    // Publishes what the outermost write changed; true when it was the outermost.
    bool endWrite() {
        assert(writeDepth > 0 && isWritingThread());
        if (--writeDepth > 0) return false;
        if (unpublished) publish();
        writer.store(std::thread::id(), std::memory_order_release);
        return true;
    }
    bool isWritingThread() const { return writer.load(std::memory_order_acquire) == std::this_thread::get_id(); }

    // Differs from every earlier answer of any map of this kind once the map was edited or
    // made: a reader that keeps what it worked out from a map knows when to work it out again.
    std::uint64_t getStamp() const { return stamp.load(std::memory_order_acquire); }

    // After an edit of the live map: published at once outside a write,
    // at the end of the write inside one.
    void edited() {
        restamp();
        if (isWritingThread())
            unpublished = true;
        else
            publish();
    }

    // Copies the live map for the readers of other threads.
    void publish() {
        restamp();
        unpublished = false;
        const Map* old = published.exchange(new Map(live), std::memory_order_seq_cst);
        if (old) retired.push_back(old);
        // A reader that counted itself after the exchange sees the new copy;
        // with none counted, no one holds an old one.
        if (readers.load(std::memory_order_seq_cst) == 0) freeRetired();
    }

private:
    void restamp() { stamp.store(stamps.fetch_add(1, std::memory_order_relaxed) + 1, std::memory_order_release); }
    void freeRetired() {
        for (const Map* map : retired) delete map;
        retired.clear();
    }

    Map live;
    std::atomic<const Map*> published { nullptr };
    mutable std::atomic<int> readers { 0 };
    std::atomic<std::thread::id> writer {};
    int writeDepth { 0 };
    bool unpublished { false };
    std::vector<const Map*> retired;
    std::atomic<std::uint64_t> stamp { 0 };
    inline static std::atomic<std::uint64_t> stamps { 0 };
};
