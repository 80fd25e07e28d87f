/*
 * Holds the binomial tree's premiums, deltas and progress reports against fixed numbers, and its
 * put against the European one of the closed form. One set of at-the-money inputs serves nearly
 * every test and is copied where a field must change. Up to 50 levels, binomial_tree and
 * binomial_tree_levels must agree to the last bit, so a change to the arithmetic of one has to
 * reach the other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/pricing/binomial.h"
#include "engine/pricing/closed_form.h"

namespace {

// Strike and underlying 100, r 5 %, q 2 %, T 0.25, vol 20 %.
constexpr OptionInputs example{100.0, 100.0, 0.05, 0.02, 0.0, 0.25, 0.20, 0, 360.0};

void record_progress(void* context, int levels_done)
{
    // The context is the address handed over beside the callback, so it must point to a vector of
    // int that outlives the call.
    static_cast<std::vector<int>*>(context)->push_back(levels_done);
}

TEST(BinomialTree, FiftyAndTenStepValuesDeltasAndProgress)
{
    std::vector<int> progress;
    BinomialResult tree = binomial_tree(example, 50, record_progress, &progress);
    EXPECT_NEAR(tree.call, 4.34675, 5e-6);
    EXPECT_NEAR(tree.put, 3.66611, 5e-6);
    EXPECT_NEAR(tree.delta_call, 0.54699, 5e-6);
    EXPECT_NEAR(tree.delta_put, -0.45890, 5e-6);
    EXPECT_EQ(tree.levels, 50);
    // The inputs hold a carry of 0.0, yet 0.03 comes back: the tree works it out itself as 0.05 -
    // 0.02.
    EXPECT_DOUBLE_EQ(tree.carry, 0.03);
    EXPECT_EQ(progress, (std::vector<int>{5, 10, 15, 20, 25, 30, 35, 40, 45, 50}));

    progress.clear();
    tree = binomial_tree(example, 10, record_progress, &progress);
    EXPECT_NEAR(tree.call, 4.31871, 5e-6);
    EXPECT_NEAR(tree.put, 3.63659, 5e-6);
    EXPECT_EQ(tree.levels, 10);
    EXPECT_EQ(progress, (std::vector<int>{5, 10}));

    progress.clear();
    // Progress comes at each fifth level and at the last one. Three levels never reach five, so 3
    // is the only report, while a run of 10 ends on a fifth level and reports it once.
    binomial_tree(example, 3, record_progress, &progress);
    EXPECT_EQ(progress, std::vector<int>{3});
}

TEST(BinomialTree, StepCountsOutsideTheRangeBecomeFifty)
{
    const BinomialResult fifty = binomial_tree(example, 50);
    // A count below 2 is not raised to 2: like one above 50, it gives the full tree of 50 levels.
    for (int steps : {1, 0, -3, 51, 60, 32767}) {
        const BinomialResult tree = binomial_tree(example, steps);
        EXPECT_EQ(tree.levels, 50) << steps;
        EXPECT_EQ(tree.call, fifty.call) << steps;
        EXPECT_EQ(tree.put, fifty.put) << steps;
    }
    EXPECT_EQ(binomial_tree(example, 2).levels, 2);
}

TEST(BinomialTree, LongerTreesAgreeWithTheScreensUpToFiftyAndConverge)
{
    for (int steps : {2, 3, 10, 49, 50}) {
        const BinomialResult screen = binomial_tree(example, steps);
        const BinomialResult tool = binomial_tree_levels(example, steps);
        EXPECT_EQ(tool.call, screen.call) << steps;
        EXPECT_EQ(tool.put, screen.put) << steps;
        EXPECT_EQ(tool.delta_call, screen.delta_call) << steps;
    }
    // With more levels the values settle: the call toward the European
    // 4.33589 (early exercise hardly pays with q below r).
    const BinomialResult thousand = binomial_tree_levels(example, 1000);
    const BinomialResult most = binomial_tree_levels(example, binomial_most_levels);
    EXPECT_EQ(thousand.levels, 1000);
    EXPECT_EQ(most.levels, binomial_most_levels);
    EXPECT_NEAR(thousand.call, 4.336089, 1e-6);
    EXPECT_NEAR(thousand.put, 3.655423, 1e-6);
    EXPECT_NEAR(most.call, thousand.call, 1e-3);
    EXPECT_NEAR(most.put, thousand.put, 1e-3);
    EXPECT_EQ(binomial_tree_levels(example, binomial_most_levels + 1).levels, 50);
    EXPECT_EQ(binomial_tree_levels(example, 1).levels, 50);
}

TEST(BinomialTree, WithoutYieldTheCallIsNeverExercisedEarly)
{
    OptionInputs in = example;
    in.rate_for = 0.0;
    const BinomialResult tree = binomial_tree(in, 50);
    EXPECT_NEAR(tree.call, 4.63399, 5e-6);

    // The tree ignores this field and works from the two rates; it is set for the closed form, as
    // 0.05 - 0. The American put must come out dearer than the European one, since it can be
    // exercised early.
    in.carry = 0.05;
    OptionResults closed{};
    ASSERT_EQ(closed_form_price(in, closed), 1);
    EXPECT_GT(tree.put, closed.price_put);
}

TEST(BinomialTree, ForwardBasisStillDriftsAtTheCarry)
{
    OptionInputs forward = example;
    forward.forward_basis = 1;
    forward.carry = 0.7;  // the tree takes its drift from the rates alone
    const BinomialResult spot_tree = binomial_tree(example, 50);
    const BinomialResult forward_tree = binomial_tree(forward, 50);
    EXPECT_EQ(forward_tree.call, spot_tree.call);
    EXPECT_EQ(forward_tree.put, spot_tree.put);
}

struct EdgeInputs {
    double k, s, r, q, t, vol;
};

TEST(BinomialTree, InputsAtTheEdgeOfTheRangeDoNotFault)
{
    const EdgeInputs cases[] = {
        {100, 100, 0.05, 0.02, 0.25, 9.99},
        {100, 100, 4.99, 4.99, 0.25, 0.2},
        {100, 100, 4.99, 0.0, 1.0 / 365, 9.99},
        {100, 100, -4.99, 4.99, 99999.0 / 360, 9.99},
        {1e-6, 100, 0.05, 0.02, 1.0 / 360, 0.2},
        {1e6, 100, 0.05, 0.02, 1.0 / 360, 0.2},
        {100, 100, 0.05, 0.02, 0.25, 0.0},  // no volatility: a flat tree
        {100, 100, 0.05, 0.02, 0.0, 0.2},
        {100, 0.0, 0.05, 0.02, 0.25, 0.2},
    };
    for (const auto& c : cases) {
        const OptionInputs in{c.k, c.s, c.r, c.q, c.r - c.q, c.t, c.vol, 0, 360.0};
        // Only the level count is checked: the premiums may be anything as long as the tree runs
        // to its end.
        EXPECT_EQ(binomial_tree(in, 50).levels, 50);
    }
}

}  // namespace
