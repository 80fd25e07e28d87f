// Pure numerical helpers of the pricing and yield engines.
#pragma once

double int_power(double x, int n);  // by repeated squaring
double tenth_power(int n);          // 0.1 to the power n
double norm_cdf(double x);          // cumulative standard normal (polynomial approximation)
// norm_cdf(x) and norm_cdf(-x) from one evaluation, each bit for bit.
void norm_cdf_pair(double x, double& at_x, double& at_minus_x);
double norm_pdf(double x);          // standard normal density
