#pragma once

// Finds the effect instance of an effect record address, for the host callback. Engine
// threads search it while the GUI thread adds and removes instances: every change
// publishes a new immutable table, searching never blocks nor frees, and a replaced
// table is freed by a later change once no search is inside any table.

#include <atomic>
#include <memory>
#include <vector>

class ANEffect;
struct ZspEffect;

class AFxLookupTable {
public:
    AFxLookupTable();
    ~AFxLookupTable();
    AFxLookupTable(const AFxLookupTable&) = delete;
    AFxLookupTable& operator=(const AFxLookupTable&) = delete;

    // From any thread; null when the address is unknown.
    ANEffect* find(const ZspEffect* record) const;

    // GUI thread only.
    void add(const ZspEffect* record, ANEffect* effect);
    void remove(const ZspEffect* record);
    int count() const;

private:
    struct Pair {
        const ZspEffect* record { nullptr };
        ANEffect* effect { nullptr };
    };
    using Table = std::vector<Pair>;

    void publish(std::unique_ptr<const Table> table);

    std::atomic<const Table*> current { nullptr };
    mutable std::atomic<int> searches { 0 };
    std::unique_ptr<const Table> live;
    std::vector<std::unique_ptr<const Table>> retired;
};
