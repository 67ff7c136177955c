// The editor framework's data paths that grow with a session: recording an
// action when the undo history is full at a depth of 100,000 (the oldest
// action drops off each time), beside a linked stack dropping its bottom the
// same way; and sorting a folder of 10,000 entries by their models' names,
// beside std::stable_sort of the same names alone.

#include "collect/CmStack.h"
#include "collect/FSharedHolder.h"
#include "collect/GModel.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"
#include "graphed/GTreeInformer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <strings.h>
#include <vector>

namespace {

constexpr int historyDepth = 100000;
constexpr int childCount = 10000;

GAction* reversibleAction() {
    auto* action = new GAction("Edit", "Command");
    action->setReversible(true);
    return action;
}

void recordAtFullDepth(benchmark::State& state) {
    GActionProcessorBase::setMaximumUndo(historyDepth);
    FSharedHolder<GActionProcessor> processor(new GActionProcessor);
    processor->setUpdateMenus(false, false);
    for (int i = 0; i < historyDepth; ++i) {
        FSharedHolder<GAction> action(reversibleAction());
        processor->record(action.get());
    }
    for (auto _ : state) {
        FSharedHolder<GAction> action(reversibleAction());
        processor->record(action.get());
    }
    GActionProcessorBase::setMaximumUndo(GActionProcessorBase::unlimitedUndo);
}
BENCHMARK(recordAtFullDepth);

// What the history would cost on a linked stack: the bottom is found by a walk.
void linkedStackDropsItsBottom(benchmark::State& state) {
    CmStack stack;
    stack.setOwnership(CmContainer::Ownership::owns);
    for (int i = 0; i < historyDepth; ++i) stack.push(reversibleAction());
    for (auto _ : state) {
        stack.push(reversibleAction());
        CmObject* oldest = stack.removeLast();
        oldest->release();
    }
}
BENCHMARK(linkedStackDropsItsBottom);

std::vector<std::string> shuffledNames() {
    std::vector<std::string> names;
    for (int i = 0; i < childCount; ++i) names.push_back("Take " + std::to_string(i * 7919 % childCount));
    return names;
}

void sortTenThousandChildren(benchmark::State& state) {
    FSharedHolder<GTree> tree(new GTree("Pool", nullptr, GTree::sortedFlag | GTree::releaseObjectsFlag));
    auto* informer = new GTreeInformer(tree.get(), 0);
    GTreeEntry* root = tree->getRoot();
    root->setFlag(GTreeEntry::sortedFlag, false);
    for (const std::string& name : shuffledNames()) tree->addEntry(root, new GModel(name.c_str()), nullptr);
    root->setFlag(GTreeEntry::sortedFlag, true);
    int direction = 1;
    for (auto _ : state) {
        direction = -direction;
        root->setSortState(direction);
        root->sortChildren(tree.get());
    }
    informer->release();
}
BENCHMARK(sortTenThousandChildren)->Unit(benchmark::kMillisecond);

void stableSortOfTheNamesAlone(benchmark::State& state) {
    const std::vector<std::string> names = shuffledNames();
    int direction = 1;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<const std::string*> order;
        for (const std::string& name : names) order.push_back(&name);
        direction = -direction;
        state.ResumeTiming();
        std::stable_sort(order.begin(), order.end(), [direction](const std::string* a, const std::string* b) {
            return direction * strcasecmp(a->c_str(), b->c_str()) < 0;
        });
        benchmark::DoNotOptimize(order.data());
    }
}
BENCHMARK(stableSortOfTheNamesAlone)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
