// American call and put on a CRR binomial tree.
#pragma once

// Steps outside 2 to 50 become 50.
void price_binomial(int steps);
