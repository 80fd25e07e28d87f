#include "pricing/binomial.h"

// Placeholder until this routine group is written.
void price_binomial(int /*steps*/) {}
