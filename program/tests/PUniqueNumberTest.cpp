// The program's unique numbers: the calendar time in milliseconds, never
// answered twice, also when many calls fall into one millisecond and when
// several threads ask at once.

#include "program/PUniqueNumber.h"

#include <gtest/gtest.h>

#include <ctime>
#include <set>
#include <thread>
#include <vector>

namespace {

// How far the number lies past the start, in wrapping arithmetic.
std::int64_t millisecondsPast(std::uint32_t number, std::uint32_t start) {
    return static_cast<std::int32_t>(number - start);
}

}  // namespace

TEST(PUniqueNumberTest, NumbersFollowTheCalendarAndEveryCallInOneMillisecondGetsTheNextOne) {
    const auto before = static_cast<std::uint32_t>(std::time(nullptr)) * 1000u;
    constexpr int calls { 5000 };
    std::vector<std::uint32_t> numbers;
    for (int i = 0; i < calls; ++i) numbers.push_back(makeUniqueNumber());
    const auto after = static_cast<std::uint32_t>(std::time(nullptr)) * 1000u;

    EXPECT_GE(millisecondsPast(numbers.front(), before), 0);
    EXPECT_LT(millisecondsPast(numbers.front(), after), 1000);
    for (int i = 1; i < calls; ++i)
        ASSERT_GT(millisecondsPast(numbers[i], numbers[i - 1]), 0) << "call " << i << " is not past the one before";
    // Thousands of calls take far less than a second: most are counted on.
    EXPECT_LT(millisecondsPast(numbers.back(), after), 1000 + calls);
}

TEST(PUniqueNumberTest, ThreadsAskingAtOnceNeverGetTheSameNumber) {
    constexpr int threads { 4 };
    constexpr int callsEach { 2000 };
    std::vector<std::vector<std::uint32_t>> answers(threads);
    std::vector<std::thread> askers;
    for (int t = 0; t < threads; ++t) {
        askers.emplace_back([&answers, t] {
            for (int i = 0; i < callsEach; ++i) answers[t].push_back(makeUniqueNumber());
        });
    }
    for (std::thread& asker : askers) asker.join();
    std::set<std::uint32_t> all;
    for (const auto& each : answers) all.insert(each.begin(), each.end());
    EXPECT_EQ(all.size(), static_cast<std::size_t>(threads * callsEach));
}
