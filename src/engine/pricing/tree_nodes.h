// What the binomial trees share: the value of a node, and the attribute that
// has g++ vectorise the loop that rolls a level back.
#pragma once

#if defined(__clang__)
#define VASKOR_VECTORIZED  // clang vectorises at -O2 already and knows no optimize attribute
#else
#define VASKOR_VECTORIZED __attribute__((optimize("tree-vectorize")))
#endif

// The exercise value when it is not below what holding is worth; an
// exercise value that is not a number never wins.
inline double better_of(double exercise, double hold)
{
    return exercise >= hold ? exercise : hold;
}

