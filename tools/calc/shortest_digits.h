// The shortest decimal digits that read back to a double.
#pragma once

// value = digits x 10^exponent, digits the fewest that read back to value
// (they may end in zeros), the nearer of two such to value, a tie to the
// even one.  For a finite value above zero.
struct ShortestDigits {
    unsigned long long digits;
    int exponent;
};
ShortestDigits shortest_digits(double value);
