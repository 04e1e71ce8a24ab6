#include <gtest/gtest.h>
#include <sys/resource.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "rbframework/Batch.h"

namespace {

// An object that counts its lives and is big enough for a block of a few thousand.
struct Item {
    static inline int alive = 0;
    explicit Item(int n) : number(n), text("item " + std::to_string(n)) { ++alive; }
    ~Item() { --alive; }
    int number;
    std::string text;
    char filler[200] = {};
};

// Enough items for one block.
constexpr std::size_t kMany = rb::batch::kBlockMinimum / sizeof(Item) + 1;

TEST(Batch, ManyObjectsShareOneBlockThatTheLastOfThemGivesBack) {
    const std::size_t before = rb::batch::LiveBlocks();
    std::vector<rb::Ref<Item>> items;
    rb::WeakRef<Item> watcher;
    {
        rb::Batch<Item> batch(kMany);
        for (std::size_t i = 0; i < kMany; ++i)
            items.push_back(batch.New(static_cast<int>(i)));
        EXPECT_EQ(rb::batch::LiveBlocks(), before + 1);
        const auto* first = reinterpret_cast<const char*>(items.front().get());
        const auto* last = reinterpret_cast<const char*>(items.back().get());
        EXPECT_LT(static_cast<std::size_t>(last - first), kMany * (sizeof(Item) + 64))
            << "side by side";
        // One more than it was made for gets memory of its own.
        items.push_back(batch.New(-1));
    }
    EXPECT_EQ(Item::alive, static_cast<int>(kMany + 1));

    // Objects outlive the batch and one another; a weak reference holds the block too.
    rb::Ref<Item> kept = items[kMany / 2];
    watcher = items.back();
    items.clear();
    EXPECT_EQ(Item::alive, 1);
    EXPECT_EQ(kept->number, static_cast<int>(kMany / 2));
    EXPECT_EQ(kept->text, "item " + std::to_string(kMany / 2));
    EXPECT_EQ(rb::batch::LiveBlocks(), before + 1);
    kept.reset();
    EXPECT_EQ(Item::alive, 0);
    EXPECT_EQ(rb::batch::LiveBlocks(), before + 1) << "a weak reference is left";
    watcher.reset();
    EXPECT_EQ(rb::batch::LiveBlocks(), before);
}

TEST(Batch, FewObjectsOrNoneTakeNoBlock) {
    const std::size_t before = rb::batch::LiveBlocks();
    {
        rb::Batch<Item> unused(kMany);
        rb::Batch<Item> few(10);
        auto a = few.New(1);
        auto b = few.New(2);
        EXPECT_EQ(rb::batch::LiveBlocks(), before);
        EXPECT_EQ(a->number + b->number, 3);
    }
    EXPECT_EQ(Item::alive, 0);
    EXPECT_EQ(rb::batch::LiveBlocks(), before);
}

TEST(Batch, AnObjectThatFailsToBeMadeHoldsNothing) {
    struct Failing : Item {
        explicit Failing(int n) : Item(n) {
            if (n < 0)
                throw std::runtime_error("not made");
        }
    };
    const std::size_t before = rb::batch::LiveBlocks();
    {
        std::vector<rb::Ref<Failing>> made;
        rb::Batch<Failing> batch(kMany);
        made.push_back(batch.New(1));
        EXPECT_THROW(batch.New(-1), std::runtime_error);
        made.push_back(batch.New(2));
        EXPECT_EQ(made.back()->number, 2);
        EXPECT_EQ(rb::batch::LiveBlocks(), before + 1);
    }
    EXPECT_EQ(Item::alive, 0);
    EXPECT_EQ(rb::batch::LiveBlocks(), before) << "the block goes with the last object";
}

TEST(Batch, ANextBatchOfTheSameSizeFindsTheBlockGivenBackInPlace) {
    // Reading the same large note again must not pay for fresh memory again: the
    // second batch's objects take no new page from the system.
    std::vector<rb::Ref<Item>> items;
    items.reserve(kMany);
    const auto fill = [&items](rb::Batch<Item>& batch) {
        for (std::size_t i = 0; i < kMany; ++i)
            items.push_back(batch.New(static_cast<int>(i)));
    };
    const auto pagesTaken = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_minflt;
    };
    {
        rb::Batch<Item> batch(kMany);
        fill(batch);
    }
    items.clear();
    rb::Batch<Item> again(kMany);
    const long before = pagesTaken();
    fill(again);
    EXPECT_EQ(pagesTaken() - before, 0);
    EXPECT_EQ(items.back()->text, "item " + std::to_string(kMany - 1));
}

} // namespace
