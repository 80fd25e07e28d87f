// Pure numerical helpers of the pricing and yield engines.
#pragma once

double int_power(double x, int n);  // by repeated squaring
double tenth_power(int n);          // 0.1 to the power n
double norm_cdf(double x);          // cumulative standard normal (polynomial approximation)
double norm_pdf(double x);          // standard normal density
