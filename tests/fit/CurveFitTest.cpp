// PolyFit and GaussJordan: exact fits, the correlation, the singular cases and their messages,
// the pivot choice, the inverse left in place, and refused counts and short arrays.
#include "fit/CurveFit.h"

#include <gtest/gtest.h>

using namespace kestrova;

namespace {

struct FitResult {
    Vector coefficients = Vector(5, 7.0); // 7.0 marks "not written"
    // Outside the range -1 to 1 of a correlation, so an untouched value cannot be mistaken for a
    // result.
    double correlation = -3.0;
};

FitResult fit(const Vector& x, const Vector& y, int terms)
{
    FitResult result;
    // The point count is taken from x, so y must be at least as long. The coefficients have five
    // slots, which bounds the number of terms a test can ask for.
    PolyFit(x, y, result.coefficients, result.correlation, x.size(), terms);
    return result;
}

// PolyFit must fail with exactly this text and leave every output as it was.
void expectRefused(const Vector& x, int points, int terms, const char* message)
{
    FitResult r;
    try {
        // The count is passed apart from the array length, so a test can ask for 1 point while
        // handing over five. The values are constant because the refusals tested depend on x and
        // the counts.
        PolyFit(x, Vector(x.size(), 1.5), r.coefficients, r.correlation, points, terms);
        // Reached only if PolyFit returns normally. An exception of another type is not caught
        // below and fails the test by itself.
        ADD_FAILURE() << points << " points, " << terms << " terms accepted";
    } catch (const MathError& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(message));
    }
    for (int j = 0; j < 5; ++j)
        EXPECT_EQ(r.coefficients[j], 7.0);
    EXPECT_EQ(r.correlation, -3.0);
}

} // namespace

TEST(PolyFit, LineThroughTwoPoints)
{
    // The line through (1, 2) and (3, 8) is y = -1 + 3x. Coefficients come back with the constant
    // first, so slot 0 holds -1 and slot 1 holds 3.
    const FitResult r = fit({1.0, 3.0}, {2.0, 8.0}, 2);
    EXPECT_NEAR(r.coefficients[0], -1.0, 1e-12);
    EXPECT_NEAR(r.coefficients[1], 3.0, 1e-12);
    EXPECT_NEAR(r.correlation, 1.0, 1e-12);
    EXPECT_EQ(r.coefficients[2], 7.0) << "only the first NTerms slots are written";
}

TEST(PolyFit, PointsOnACubic)
{
    // Twelve points for four unknowns, with x running from -3.5 to 7.5, so the system is
    // overdetermined yet has an exact solution.
    Vector x(12), y(12);
    for (int i = 0; i < 12; ++i) {
        x[i] = i - 3.5;
        y[i] = 2.0 - 0.5 * x[i] + 0.25 * x[i] * x[i] + 0.125 * x[i] * x[i] * x[i];
    }
    const FitResult r = fit(x, y, 4);
    EXPECT_NEAR(r.coefficients[0], 2.0, 1e-12);
    EXPECT_NEAR(r.coefficients[1], -0.5, 1e-12);
    EXPECT_NEAR(r.coefficients[2], 0.25, 1e-12);
    EXPECT_NEAR(r.coefficients[3], 0.125, 1e-12);
    EXPECT_NEAR(r.correlation, 1.0, 1e-12);
}

TEST(PolyFit, OneTermGivesTheMean)
{
    // The mean is (1 + 2 + 6 + 3) / 4 = 3. A constant explains none of the spread around the mean,
    // hence a correlation of 0.
    const FitResult r = fit({1.0, 5.0, 9.0, 2.0}, {1.0, 2.0, 6.0, 3.0}, 1);
    EXPECT_NEAR(r.coefficients[0], 3.0, 1e-15);
    EXPECT_NEAR(r.correlation, 0.0, 1e-6);
}

// Without any spread in y, a ratio of explained to total spread would be 0 / 0. The result must be
// exactly 1.0 here, so the last check allows no tolerance.
TEST(PolyFit, ConstantValuesGiveCorrelationExactlyOne)
{
    const FitResult r = fit({0.0, 1.5, 4.0, 10.0}, {2.0, 2.0, 2.0, 2.0}, 2);
    EXPECT_NEAR(r.coefficients[0], 2.0, 1e-14);
    EXPECT_NEAR(r.coefficients[1], 0.0, 1e-14);
    EXPECT_EQ(r.correlation, 1.0);
}

TEST(PolyFit, RefusedCountsLeaveTheOutputsUntouched)
{
    const Vector x = {1, 2, 3, 4, 5};
    expectRefused(x, 1, 2, "Routine PolyFit appelée avec moins de deux points");
    // With both counts at 0, the message is the one given for 0 terms and not the one for too few
    // points.
    expectRefused(x, 0, 0, "Routine PolyFit appelée avec moins de un point");
    expectRefused(x, 5, 0, "Routine PolyFit appelée avec moins de un point");
}

// The normal matrix holds sums of powers of x. Two points at x = 2 give {{2, 4}, {4, 8}}, whose
// determinant is 16 - 16 = 0.
TEST(PolyFit, SingularNormalMatricesAreReportedByTheirStep)
{
    // Two points at one abscissa: the second pivot search finds nothing and the final check
    // reports. Three points at one abscissa: the third search meets a column used twice.
    expectRefused({2.0, 2.0}, 2, 2, "Erreur dans GaussJordan: la matrice est singulière");
    expectRefused({2.0, 2.0, 2.0}, 3, 3, "Erreur dans GaussJordan2: la matrice est singulière");
}

TEST(PolyFit, ShortArraysAreRefusedBeforeAnyWrite)
{
    FitResult r;
    // Four points are announced while one array holds three, first x and then y. Both must be
    // checked.
    EXPECT_THROW(PolyFit(Vector{1, 2, 3}, Vector{1, 2, 3, 4}, r.coefficients, r.correlation, 4, 2), RangeError);
    EXPECT_THROW(PolyFit(Vector{1, 2, 3, 4}, Vector{1, 2, 3}, r.coefficients, r.correlation, 4, 2), RangeError);
    EXPECT_EQ(r.coefficients[0], 7.0);

    // Three terms need three slots. The data fit x squared exactly, so the short output array is
    // the sole reason to refuse, and it must be noticed before the first slot is filled.
    Vector twoSlots = {7.0, 7.0};
    double correlation = -3.0;
    EXPECT_THROW(PolyFit(Vector{1, 2, 3, 4}, Vector{1, 4, 9, 16}, twoSlots, correlation, 4, 3), RangeError);
    EXPECT_EQ(twoSlots[0], 7.0);
    EXPECT_EQ(twoSlots[1], 7.0);
    EXPECT_EQ(correlation, -3.0);
}

TEST(GaussJordan, LeavesTheInverseInPlaceAndSolves)
{
    // GaussJordan overwrites its matrix with the inverse, so a copy is kept to multiply back
    // against.
    const matrix original = {{4, -2, 1, 3}, {3, 6, -4, 2}, {2, 1, 8, -5}, {1, -3, 2, 7}};
    matrix A = original;
    const Vector B = {1, 2, 3, 4};
    // The 99.0 values and the flag set to true are starting values the call has to replace. Left
    // in place, they would fail the checks below.
    Vector X(4, 99.0);
    bool error = true;
    GaussJordan(A, B, X, 4, error);
    EXPECT_FALSE(error);
    for (int i = 0; i < 4; ++i) {
        // Starts at -B[i] and gains the terms of row i times X, so it ends near 0 when X solves
        // the system. Meanwhile, product is one element of the original matrix times its inverse,
        // to compare with the identity.
        double residual = -B[i];
        for (int j = 0; j < 4; ++j) {
            double product = 0.0;
            for (int k = 0; k < 4; ++k)
                product += original[i][k] * A[k][j];
            EXPECT_NEAR(product, i == j ? 1.0 : 0.0, 1e-14) << "row " << i << " column " << j;
            residual += original[i][j] * X[j];
        }
        EXPECT_NEAR(residual, 0.0, 1e-14);
    }
}

TEST(GaussJordan, AmongEqualMagnitudesTheFirstElementIsThePivot)
{
    // All four elements have the same magnitude. Pivoting on [0][0] first rounds the second
    // unknown to ...2865; pivoting on [1][1] first (the last candidate met) gives ...285.
    matrix A = {{112, 112}, {-112, 112}};
    Vector X(2);
    bool error = true;
    // Adding the two equations gives 224 times the second unknown = 1.1, about 0.00491. The pivot
    // order shows only in the last bits, so the results are compared with EXPECT_EQ and not within
    // a tolerance.
    GaussJordan(A, Vector{0.1, 1.0}, X, 2, error);
    EXPECT_EQ(X[0], -0.004017857142857143);
    EXPECT_EQ(X[1], 0.0049107142857142865);
    EXPECT_NE(X[1], 0.004910714285714285);
}

TEST(GaussJordan, SingularMatrixSetsTheFlagAndLeavesTheSolution)
{
    // The second row is twice the first, so the matrix has no inverse although its first pivot is
    // usable. The flag starts false, so finding it true proves the call set it before throwing.
    matrix A = {{2, 4}, {4, 8}};
    Vector X = {7.0, 7.0};
    bool error = false;
    try {
        GaussJordan(A, Vector{1, 2}, X, 2, error);
        ADD_FAILURE() << "singular matrix accepted";
    } catch (const MathError& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Erreur dans GaussJordan: la matrice est singulière"));
    }
    EXPECT_TRUE(error);
    EXPECT_EQ(X[0], 7.0);
    EXPECT_EQ(X[1], 7.0);

    // A zero matrix offers no pivot even at the first step, unlike the case above.
    matrix zero = {{0, 0}, {0, 0}};
    error = false;
    EXPECT_THROW(GaussJordan(zero, Vector{1, 2}, X, 2, error), MathError);
    EXPECT_TRUE(error);
}
