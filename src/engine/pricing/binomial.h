// American call and put on a CRR binomial tree.  A pure function of the
// value types: no screen, no shared state.
#pragma once

#include "engine/pricing/closed_form.h"

// The screen's tree has at most 50 levels; the command-line tool's up to
// 10000.
constexpr int binomial_max_steps = 50;
constexpr int binomial_most_levels = 10000;

// The levels the screen's tree takes for a step count (ITR): 2 to 50,
// any other count 50.
constexpr int screen_tree_levels(int steps)
{
    return steps >= 2 && steps <= binomial_max_steps ? steps : binomial_max_steps;
}

// What the tree gives.
struct BinomialResult {
    int levels;         // steps used: steps outside 2 to 50 become 50
    double carry;       // b = r - q, the drift of the tree
    double call, put;   // American premiums
    double delta_call;  // from the first level's two nodes
    double delta_put;
};

// Called while the tree rolls back: the number of levels done so far,
// every fifth level (levels - i for the levels i divisible by 5).
using BinomialProgress = void (*)(void* context, int levels_done);

// Values an American call and put on a CRR tree of `steps` levels that
// drifts at r - q on either basis, early exercise at every node.  Reads
// strike, underlying, rate_dom, rate_for, years and vol of `in`.
// `progress` may be null.
BinomialResult binomial_tree(const OptionInputs& in, int steps, BinomialProgress progress = nullptr,
                             void* context = nullptr);
// The same tree with `levels` from 2 to binomial_most_levels (others become
// 50); up to 50 levels its values are those of binomial_tree.
BinomialResult binomial_tree_levels(const OptionInputs& in, int levels, BinomialProgress progress = nullptr,
                                    void* context = nullptr);
