// Polynomial least-squares fitting: the normal equations of the fit solved by a Gauss-Jordan
// elimination with full pivoting that leaves the inverse of the normal matrix in place.
#pragma once

#include "fit/CheckedArray.h"

namespace kestrova {

using Vector = CheckedArray<double>;
// Indexed [row][column]; each row is an array of its own.
using matrix = CheckedArray<Vector>;

// Fits y = c0 + c1·x + ... + c(NTerms-1)·x^(NTerms-1) to the first NPoints points and writes
// coefficients[0 .. NTerms-1] and the correlation coefficient (1 for a perfect fit, and for
// y values that are all equal). Throws MathError with the user's text when the counts are too
// small or the normal matrix is singular, RangeError when an array is shorter than its count,
// FloatError when the solution is not finite. On any error the outputs are left untouched.
void PolyFit(const Vector& x, const Vector& y, Vector& coefficients, double& correlation, int NPoints, int NTerms);

// Solves A·X = B (order n) and replaces A by its inverse. The error flag is cleared when the
// elimination starts and set just before a singular matrix is reported (MathError); X is written
// only after a regular elimination.
void GaussJordan(matrix& A, const Vector& B, Vector& X, int n, bool& error);

// The normal matrix and right-hand side of the fit, sums taken in ascending point order.
void NormalEquations(const matrix& design, const Vector& y, matrix& normal, Vector& rhs, int NPoints, int NTerms);

void Exchange(double& a, double& b);

} // namespace kestrova
