#include "collect/CmObject.h"
#include "collect/FClass.h"
#include "collect/FShared.h"
#include "collect/FSharedHolder.h"
#include "collect/FThreadShared.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <thread>
#include <vector>

namespace {

int liveObjects = 0;

class CountedPlain : public CmObject {
public:
    CountedPlain() { ++liveObjects; }
    ~CountedPlain() override { --liveObjects; }
};

class CountedShared : public FShared {
public:
    CountedShared() { ++liveObjects; }
    ~CountedShared() override { --liveObjects; }
};

class CountedThreadShared : public FThreadShared {
public:
    CountedThreadShared() { ++liveObjects; }
    ~CountedThreadShared() override { --liveObjects; }
};

}  // namespace

TEST(CmObject, PlainObjectsHaveOneOwner) {
    liveObjects = 0;
    auto* object = new CountedPlain;
    EXPECT_EQ(object->getRefCount(), 1);
    object->retain();
    EXPECT_EQ(object->getRefCount(), 1);
    object->release();
    EXPECT_EQ(liveObjects, 0);
}

TEST(CmObject, CompareOrdersByAddressAndHashUsesTheAddress) {
    CmObject objects[2];
    CmObject& low = objects[0];
    CmObject& high = objects[1];
    EXPECT_EQ(low.compare(&high), -1);
    EXPECT_EQ(high.compare(&low), 1);
    EXPECT_EQ(low.compare(&low), 0);
    EXPECT_TRUE(low.isEqual(&low));
    EXPECT_FALSE(low.isEqual(&high));
    const auto address = reinterpret_cast<std::uintptr_t>(&low);
    EXPECT_EQ(low.hash(7), static_cast<int>(address % 7));
}

TEST(CmObject, PrintsItsClassName) {
    std::ostringstream out;
    CmObject().printOn(out);
    EXPECT_EQ(out.str(), "Object - CmObject\n");
    EXPECT_EQ(CmObject().clone(), nullptr);
}

TEST(FShared, DeletedByTheReleaseThatReachesZero) {
    liveObjects = 0;
    auto* object = new CountedShared;
    EXPECT_EQ(object->getRefCount(), 1);
    object->retain();
    EXPECT_EQ(object->release(), 1);
    EXPECT_EQ(liveObjects, 1);
    EXPECT_EQ(object->release(), 0);
    EXPECT_EQ(liveObjects, 0);
}

TEST(FShared, ACopyStartsWithOneReference) {
    FShared original;
    original.retain();
    FShared copy(original);
    EXPECT_EQ(copy.getRefCount(), 1);
    CmObject* cloned = original.clone();
    EXPECT_EQ(cloned->getRefCount(), 1);
    EXPECT_STREQ(cloned->getClassName(), "FShared");
    cloned->release();
}

TEST(FSharedHolder, ReleasesItsReferenceOnceWhenTheScopeEnds) {
    liveObjects = 0;
    auto* object = new CountedShared;
    object->retain();
    {
        FSharedHolder<CountedShared> holder(object);
        EXPECT_EQ(object->getRefCount(), 2);
    }
    EXPECT_EQ(object->getRefCount(), 1);
    {
        FSharedHolder<CountedShared> holder(object);
        FSharedHolder<CountedShared> moved(std::move(holder));
        EXPECT_EQ(holder.get(), nullptr);
    }
    EXPECT_EQ(liveObjects, 0);
    FSharedHolder<FShared> empty;  // a null holder releases nothing
}

TEST(FThreadShared, CountsAtomicallyAcrossThreads) {
    liveObjects = 0;
    auto* object = new CountedThreadShared;
    constexpr int threads = 4;
    constexpr int rounds = 10000;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([object] {
            for (int i = 0; i < rounds; ++i) {
                object->retain();
                object->release();
            }
        });
    for (auto& worker : workers) worker.join();
    EXPECT_EQ(object->getRefCount(), 1);
    object->retain();
    EXPECT_EQ(object->release(), 2);  // the count before the change
    EXPECT_EQ(object->release(), 0);
    EXPECT_EQ(liveObjects, 0);
}
