// The American put by the spectral collocation of its exercise boundary of
// Andersen, Lake and Offengelt (2016), "High-performance American option
// pricing", Journal of Computational Finance 20(1): the boundary B(tau) as
// the fixed point of the integral equation of early exercise (their system
// FP-B), held as a Chebyshev interpolant of H(sqrt(tau)) = ln(B(tau)/X)^2
// with X = K min(1, r/q), the integrals by tanh-sinh quadrature in
// sqrt(tau - u); then the price as the European value plus the premium of
// early exercise, integrated over the boundary.  Pure functions.
#pragma once

struct CollocatedPut {
    double value;  // the American put's premium
    double delta;  // its derivative by the spot, from the same integral
};

// The put of strike k on a spot s paying the yield q, discounted with r,
// over t years at volatility vol.  Covers r > 0 (a single boundary, any q);
// false for other inputs (r <= 0, a boundary that does not settle, or a strike, spot, term or volatility
// that is not a positive finite number), which the caller prices otherwise.
bool american_put_collocation(double k, double s, double r, double q, double t, double vol, CollocatedPut& out);
