#include "collect/FDependencies.h"
#include "collect/tests/ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// One update as a dependent saw it.
struct Update {
    std::string dependent;
    const CmObject* sender { nullptr };
    FChangeMessage message { 0 };

    bool operator==(const Update&) const = default;
};

using UpdateLog = std::vector<Update>;

// A dependent that logs its updates and may run an action while updated.
class View : public CmObject {
public:
    View(std::string name, UpdateLog& log) : name(std::move(name)), log(log) { }

    void update(CmObject* sender, FChangeMessage message) override {
        log.push_back(Update { name, sender, message });
        if (onUpdate) onUpdate();
    }

    std::string name;
    UpdateLog& log;
    std::function<void()> onUpdate;
};

// A sender that counts how often its changes were reported done.
class Model : public CmObject {
public:
    explicit Model(int* doneCount = nullptr) : doneCount(doneCount) { }
    void changeDone() override {
        if (doneCount) ++*doneCount;
    }

    int* doneCount { nullptr };
};

// A dependent that leaves the table when destroyed, as every dependent must.
class LeavingView : public View {
public:
    LeavingView(std::string name, UpdateLog& log, FDependencies& table) : View(std::move(name), log), table(table) { }
    ~LeavingView() override { table.removeDependent(nullptr, this); }

    FDependencies& table;
};

// A sender that withdraws its entries when destroyed.
class LeavingModel : public Model {
public:
    LeavingModel(int* doneCount, FDependencies& table) : Model(doneCount), table(table) { }
    ~LeavingModel() override { table.removeDependent(this, nullptr); }

    FDependencies& table;
};

std::vector<std::string> namesOf(const UpdateLog& log) {
    std::vector<std::string> names;
    for (const Update& update : log) names.push_back(update.dependent);
    return names;
}

using Names = std::vector<std::string>;

}  // namespace

TEST(FDependencies, UpdatesInTheOrderDependentsWereAdded) {
    FDependencies table;
    UpdateLog log;
    // Neighbours in one array share a heap page and so a bucket.
    Model models[3];
    View a("A", log), b("B", log), c("C", log), other("other", log);
    EXPECT_TRUE(table.addDependent(&models[1], &c));
    EXPECT_TRUE(table.addDependent(&models[0], &other));
    EXPECT_TRUE(table.addDependent(&models[1], &a));
    EXPECT_TRUE(table.addDependent(&models[2], &other));
    EXPECT_TRUE(table.addDependent(&models[1], &b));
    EXPECT_TRUE(table.addDependent(&models[1], &a)) << "a second pair, not a refusal";

    EXPECT_TRUE(table.notify(&models[1], 42));
    EXPECT_EQ(namesOf(log), (Names { "C", "A", "B", "A" }));
    for (const Update& update : log) {
        EXPECT_EQ(update.sender, &models[1]);
        EXPECT_EQ(update.message, 42);
    }

    log.clear();
    Model lonely;
    EXPECT_FALSE(table.notify(&lonely, 1));
    EXPECT_FALSE(table.notify(nullptr, 1));
    EXPECT_FALSE(table.addDependent(nullptr, &a));
    EXPECT_FALSE(table.addDependent(&lonely, nullptr));
    EXPECT_TRUE(log.empty());
}

TEST(FDependencies, EveryDependentIsNotifiedBeyondTheFixedCopy) {
    for (const int count :
         { FDependencies::fixedCopySize, FDependencies::fixedCopySize + 1, 3 * FDependencies::fixedCopySize }) {
        FDependencies table;
        UpdateLog log;
        Model model;
        std::vector<std::unique_ptr<View>> views;
        for (int index = 0; index < count; ++index) {
            views.push_back(std::make_unique<View>(std::to_string(index), log));
            table.addDependent(&model, views.back().get());
        }
        EXPECT_TRUE(table.notify(&model, 0));
        ASSERT_EQ(static_cast<int>(log.size()), count);
        for (int index = 0; index < count; ++index)
            EXPECT_EQ(log[static_cast<std::size_t>(index)].dependent, std::to_string(index));
    }
}

// Both sizes: the copy on the stack and the copy on the heap.
TEST(FDependencies, DependentsRemovedOrDestroyedDuringARoundAreNotCalled) {
    for (const int extra : { 0, FDependencies::fixedCopySize }) {
        FDependencies table;
        UpdateLog log;
        Model model;
        View first("first", log), removed("removed", log), readded("readded", log), late("late", log);
        auto* destroyed = new LeavingView("destroyed", log, table);
        table.addDependent(&model, &first);
        table.addDependent(&model, destroyed);
        table.addDependent(&model, &removed);
        table.addDependent(&model, &readded);
        std::vector<std::unique_ptr<View>> filler;
        for (int index = 0; index < extra; ++index) {
            filler.push_back(std::make_unique<View>("filler", log));
            table.addDependent(&model, filler.back().get());
        }
        first.onUpdate = [&] {
            destroyed->destroy();
            table.removeDependent(&model, &removed);
            // Taken out and put back: now it stands behind the others and
            // waits for the next round like any new dependent.
            table.removeDependent(&model, &readded);
            table.addDependent(&model, &readded);
            table.addDependent(&model, &late);
            first.onUpdate = nullptr;
        };

        EXPECT_TRUE(table.notify(&model, 1));
        Names expected { "first" };
        expected.insert(expected.end(), static_cast<std::size_t>(extra), "filler");
        EXPECT_EQ(namesOf(log), expected);

        log.clear();
        table.notify(&model, 2);
        expected.insert(expected.end(), { "readded", "late" });
        EXPECT_EQ(namesOf(log), expected);
    }
}

TEST(FDependencies, ADependentThatRemovesItselfIsNotCalledAgain) {
    FDependencies table;
    UpdateLog log;
    Model model;
    View once("once", log), always("always", log);
    table.addDependent(&model, &once);
    table.addDependent(&model, &always);
    once.onUpdate = [&] { table.removeDependent(&model, &once); };
    table.notify(&model, 1);
    table.notify(&model, 2);
    EXPECT_EQ(namesOf(log), (Names { "once", "always", "always" }));
}

TEST(FDependencies, DeferredNotificationsCoalescePerObjectAndKeepTheFirstMessage) {
    FDependencies table;
    UpdateLog log;
    int doneX = 0, doneY = 0;
    Model x(&doneX), y(&doneY);
    View viewX("X", log), viewY("Y", log);
    table.addDependent(&x, &viewX);
    table.addDependent(&y, &viewY);

    table.deferNotify(&x, 1);
    table.deferNotify(&y, 2);
    table.deferNotify(&x, 3);
    EXPECT_TRUE(log.empty()) << "deferring updates nobody yet";
    EXPECT_EQ(doneX, 0);

    table.flushDeferred(nullptr);
    EXPECT_EQ(log, (UpdateLog { { "X", &x, 1 }, { "Y", &y, 2 } }));
    EXPECT_EQ(doneX, 1);
    EXPECT_EQ(doneY, 1);

    log.clear();
    table.flushDeferred(nullptr);
    EXPECT_TRUE(log.empty()) << "a flush empties the queue";
}

// A flush for one object, a removal and a flush that found nothing leave whatever else is
// deferred, and whatever is deferred later, to the next flush.
TEST(FDependencies, AFlushThatFindsNothingOfItsOwnLeavesTheRestForTheNext) {
    FDependencies table;
    UpdateLog log;
    Model x, y;
    View viewX("X", log), viewY("Y", log);
    table.addDependent(&x, &viewX);
    table.addDependent(&y, &viewY);

    table.deferNotify(&y, 1);
    table.flushDeferred(&x);
    EXPECT_TRUE(log.empty()) << "nothing of x was deferred";
    table.flushDeferred(&x);
    table.flushDeferred(nullptr);
    EXPECT_EQ(log, (UpdateLog { { "Y", &y, 1 } })) << "y waited behind two flushes of x";

    table.flushDeferred(nullptr);
    table.deferNotify(&x, 2);
    table.deferNotify(&y, 3);
    table.removeDeferred(&x);
    table.flushDeferred(&x);
    table.flushDeferred(nullptr);
    EXPECT_EQ(log, (UpdateLog { { "Y", &y, 1 }, { "Y", &y, 3 } })) << "after an empty flush and a removal";
    table.removeDeferred(&x);
    table.flushDeferred(nullptr);
    table.deferNotify(&x, 4);
    table.flushDeferred(nullptr);
    EXPECT_EQ(log.back(), (Update { "X", &x, 4 })) << "after a flush that found none";
}

TEST(FDependencies, DeferringWithoutDependentsReportsDoneAtOnce) {
    FDependencies table;
    UpdateLog log;
    int done = 0;
    Model model(&done);
    table.deferNotify(&model, 7);
    EXPECT_EQ(done, 1);
    View late("late", log);
    table.addDependent(&model, &late);
    table.flushDeferred(nullptr);
    EXPECT_TRUE(log.empty()) << "nothing was queued";
    EXPECT_EQ(done, 1);
}

TEST(FDependencies, ChangesDeferredWhileFlushingAreDeliveredInTheSameFlushAfterOlderOnes) {
    FDependencies table;
    UpdateLog log;
    Model first, second, third;
    View viewFirst("first", log), viewSecond("second", log), viewThird("third", log);
    table.addDependent(&first, &viewFirst);
    table.addDependent(&second, &viewSecond);
    table.addDependent(&third, &viewThird);
    viewFirst.onUpdate = [&] {
        table.deferNotify(&third, 30);
        table.deferNotify(&first, 11);
        viewFirst.onUpdate = nullptr;
    };
    table.deferNotify(&first, 10);
    table.deferNotify(&second, 20);
    table.flushDeferred(nullptr);
    EXPECT_EQ(
        log,
        (UpdateLog {
            { "first", &first, 10 }, { "second", &second, 20 }, { "third", &third, 30 }, { "first", &first, 11 } }));
}

TEST(FDependencies, FlushingOneObjectLeavesTheOthersQueued) {
    FDependencies table;
    UpdateLog log;
    int done = 0;
    Model mine(&done), other;
    View viewMine("mine", log), viewOther("other", log);
    table.addDependent(&mine, &viewMine);
    table.addDependent(&other, &viewOther);
    table.deferNotify(&other, 1);
    table.deferNotify(&mine, 2);
    table.flushDeferred(&mine);
    EXPECT_EQ(namesOf(log), (Names { "mine" }));
    EXPECT_EQ(done, 1);
    table.flushDeferred(nullptr);
    EXPECT_EQ(namesOf(log), (Names { "mine", "other" }));
}

// Each row: the removal, and whether the queued notification of `model` survives it.
TEST(FDependencies, RemovalsDropQueuedNotificationsWhenNoDependentIsLeft) {
    using Removal = std::function<void(FDependencies&, Model&, View & a, View & b, View & stranger)>;
    struct Case {
        const char* what;
        Removal remove;
        bool survives;
    };
    const Case cases[] = {
        { "one of two dependents", [](auto& t, auto& m, auto& a, auto&, auto&) { t.removeDependent(&m, &a); }, true },
        { "the last dependent",
          [](auto& t, auto& m, auto& a, auto& b, auto&) {
              t.removeDependent(&m, &a);
              t.removeDependent(&m, &b);
          },
          false },
        { "the object", [](auto& t, auto& m, auto&, auto&, auto&) { t.removeDependent(&m, nullptr); }, false },
        { "a dependent from every object",
          [](auto& t, auto&, auto& a, auto&, auto&) { t.removeDependent(nullptr, &a); }, true },
        { "a pair that does not exist", [](auto& t, auto& m, auto&, auto&, auto& s) { t.removeDependent(&m, &s); },
          true },
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        FDependencies table;
        UpdateLog log;
        Model model;
        View a("A", log), b("B", log), stranger("stranger", log);
        table.addDependent(&model, &a);
        table.addDependent(&model, &b);
        table.deferNotify(&model, 5);
        row.remove(table, model, a, b, stranger);
        table.flushDeferred(nullptr);
        EXPECT_EQ(!log.empty(), row.survives);
    }
}

TEST(FDependencies, RemovingADependentFromEveryObject) {
    FDependencies table;
    UpdateLog log;
    Model first, second;
    View leaving("leaving", log), staying("staying", log);
    table.addDependent(&first, &leaving);
    table.addDependent(&second, &leaving);
    table.addDependent(&second, &staying);
    table.addDependent(&second, &leaving);
    EXPECT_TRUE(table.removeDependent(nullptr, &leaving));
    EXPECT_FALSE(table.notify(&first, 0));
    EXPECT_TRUE(table.notify(&second, 0));
    EXPECT_EQ(namesOf(log), (Names { "staying" }));
    EXPECT_FALSE(table.removeDependent(nullptr, nullptr));
}

// The owner of a model may delete it from a deferred update; the flush must
// not report the change done to the dead model.
TEST(FDependencies, ASenderDestroyedWhileItsDeferredChangeIsDeliveredIsNotCalledAfter) {
    FDependencies table;
    UpdateLog log;
    int done = 0;
    auto* model = new LeavingModel(&done, table);
    View owner("owner", log), next("next", log);
    table.addDependent(model, &owner);
    table.addDependent(model, &next);
    owner.onUpdate = [&] { model->destroy(); };
    table.deferNotify(model, 1);
    table.flushDeferred(nullptr);
    EXPECT_EQ(namesOf(log), (Names { "owner" }));
    EXPECT_EQ(done, 0);
}

TEST(FDependencies, ObjectsForwardToTheGlobalTable) {
    ASSERT_NE(FDependencies::getGlobal(), nullptr);
    UpdateLog log;
    int done = 0;
    Model model(&done);
    View view("view", log);
    EXPECT_TRUE(model.addDependent(&view));

    // A pointer travels whole in the message word.
    static_assert(sizeof(FChangeMessage) == sizeof(void*));
    const auto pointerWord = reinterpret_cast<FChangeMessage>(&log);
    model.changed(pointerWord);
    EXPECT_EQ(log, (UpdateLog { { "view", &model, pointerWord } }));
    EXPECT_EQ(done, 1);

    model.deferChanged(8);
    model.deferChanged(9);
    EXPECT_EQ(log.size(), 1u);
    FDependencies::getGlobal()->flushDeferred(&model);
    EXPECT_EQ(log.back(), (Update { "view", &model, 8 }));
    EXPECT_EQ(done, 2);

    EXPECT_TRUE(model.removeDependent(&view));
    model.changed(10);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(done, 3) << "changed reports done whether or not anyone heard";
}

// Workers defer changes and move dependents while the dispatching thread
// flushes: every update runs on the flushing thread, and nothing queued is lost.
TEST(FDependenciesThreads, ChangesDeferredOnOtherThreadsAreDeliveredOnTheFlushingThread) {
    constexpr int modelCount = 8;
    constexpr int rounds = 400;
    FDependencies table;
    const std::thread::id flusher = std::this_thread::get_id();

    struct CountingView : CmObject {
        std::thread::id flusher;
        std::atomic<int> updates { 0 };
        std::atomic<int> elsewhere { 0 };
        void update(CmObject*, FChangeMessage) override {
            ++updates;
            if (std::this_thread::get_id() != flusher) ++elsewhere;
        }
    };
    Model models[modelCount];
    CountingView views[modelCount];
    CountingView moving;
    moving.flusher = flusher;
    for (int index = 0; index < modelCount; ++index) {
        views[index].flusher = flusher;
        table.addDependent(&models[index], &views[index]);
    }

    std::atomic<int> running { 0 };
    std::vector<std::unique_ptr<LambdaThread>> workers;
    for (int worker = 0; worker < 3; ++worker) {
        workers.push_back(std::make_unique<LambdaThread>([&, worker] {
            for (int round = 0; round < rounds; ++round)
                table.deferNotify(&models[(round + worker) % modelCount], round);
            --running;
            return 0;
        }));
    }
    workers.push_back(std::make_unique<LambdaThread>([&] {
        for (int round = 0; round < rounds; ++round) {
            table.addDependent(&models[round % modelCount], &moving);
            table.removeDependent(nullptr, &moving);
        }
        --running;
        return 0;
    }));
    running = static_cast<int>(workers.size());
    for (auto& worker : workers) ASSERT_TRUE(worker->start("deferring"));
    while (running > 0) table.flushDeferred(nullptr);
    for (auto& worker : workers) EXPECT_TRUE(worker->waitForExit(-1));
    table.flushDeferred(nullptr);

    int delivered = 0;
    for (int index = 0; index < modelCount; ++index) {
        EXPECT_GE(views[index].updates, 1) << "model " << index;
        EXPECT_EQ(views[index].elsewhere, 0);
        delivered += views[index].updates;
    }
    EXPECT_LE(delivered, 3 * rounds) << "coalescing never adds notifications";
    EXPECT_EQ(moving.elsewhere, 0);
    table.flushDeferred(nullptr);
    int afterLastFlush = 0;
    for (auto& view : views) afterLastFlush += view.updates;
    EXPECT_EQ(afterLastFlush, delivered) << "nothing stayed queued";
}
