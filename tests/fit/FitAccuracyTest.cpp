// How far PolyFit's coefficients can be trusted: realistic servo fits compared with an
// orthogonal (Householder QR) least-squares solve in long double, and the NIST StRD "Pontius"
// quadratic against its certified values. Prints the correct significant digits per coefficient.
#include "FitTestData.h"
#include "fit/CurveFit.h"

#include <QFile>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <vector>

using namespace kestrova;
using namespace kestrova::test;

namespace {

using Real = long double;

// Least squares by Householder QR on the column-scaled design matrix, all in long double.
std::vector<Real> qrLeastSquares(const std::vector<double>& x, const std::vector<double>& y, int terms)
{
    // There must be at least as many points as terms, and some x must differ from 0. Otherwise a
    // column has length 0 and the scaling divides by it.
    const std::size_t m = x.size();
    const std::size_t n = std::size_t(terms);
    std::vector<std::vector<Real>> a(m, std::vector<Real>(n));
    std::vector<Real> b(y.begin(), y.end());
    std::vector<Real> scale(n, 0.0L);
    for (std::size_t i = 0; i < m; ++i) {
        // Row i becomes 1, x, x², and so on: the power is stored before it is multiplied by x.
        // Scale gathers the sum of squares of each column on the way.
        Real power = 1.0L;
        for (std::size_t j = 0; j < n; ++j) {
            a[i][j] = power;
            power *= Real(x[i]);
            scale[j] += a[i][j] * a[i][j];
        }
    }
    // Brings the columns to length 1. For a torque of 40000 the cubic column reaches 6.4e13 beside
    // a column of ones, and such a range would cost digits in the solve.
    for (std::size_t j = 0; j < n; ++j) {
        scale[j] = std::sqrt(scale[j]);
        for (std::size_t i = 0; i < m; ++i)
            a[i][j] /= scale[j];
    }
    for (std::size_t k = 0; k < n; ++k) {
        Real norm = 0.0L;
        for (std::size_t i = k; i < m; ++i)
            norm += a[i][k] * a[i][k];
        norm = std::sqrt(norm);
        // Alpha takes the sign opposite to the diagonal element, so the subtraction below adds
        // magnitudes instead of cancelling. With a diagonal of 3 and a norm of 5, alpha is -5 and
        // v[0] becomes 8, not -2.
        const Real alpha = a[k][k] > 0 ? -norm : norm;
        // A copy, because column k is the first one reflected and would otherwise change while v
        // is still being read. It starts at row k, hence the index i - k.
        std::vector<Real> v(m - k);
        for (std::size_t i = k; i < m; ++i)
            v[i - k] = a[i][k];
        v[0] -= alpha;
        Real vv = 0.0L;
        for (Real e : v)
            vv += e * e;
        // Subtracts 2 (v·c) / (v·v) times v from a column c. The column is passed as a function
        // returning a reference, so the same code serves the matrix columns and the right side b.
        auto reflect = [&](auto column) {
            Real dot = 0.0L;
            for (std::size_t i = k; i < m; ++i)
                dot += v[i - k] * column(i);
            const Real t = 2.0L * dot / vv;
            for (std::size_t i = k; i < m; ++i)
                column(i) -= t * v[i - k];
        };
        // Columns before k are already reduced to zero from row k down, so the reflection can skip
        // them.
        for (std::size_t j = k; j < n; ++j)
            reflect([&](std::size_t i) -> Real& { return a[i][j]; });
        reflect([&](std::size_t i) -> Real& { return b[i]; });
    }
    std::vector<Real> z(n);
    // Back substitution from the last unknown up. The decrement sits in the condition because k is
    // unsigned and could never test below 0.
    for (std::size_t k = n; k-- > 0;) {
        Real sum = b[k];
        for (std::size_t j = k + 1; j < n; ++j)
            sum -= a[k][j] * z[j];
        z[k] = sum / a[k][k];
    }
    // The solve was done on columns divided by scale[j], so its unknowns are scale[j] times too
    // large.
    for (std::size_t j = 0; j < n; ++j)
        z[j] /= scale[j];
    return z;
}

std::vector<double> polyFit(const std::vector<double>& x, const std::vector<double>& y, int terms)
{
    // Fixed sizes: x may hold at most 45 points and terms may be at most 5. The real count goes to
    // PolyFit separately, so the unused tail takes no part in the fit.
    Vector xs(45), ys(45), c(5);
    for (std::size_t i = 0; i < x.size(); ++i) {
        xs[int(i)] = x[i];
        ys[int(i)] = y[i];
    }
    double r = 0.0;
    PolyFit(xs, ys, c, r, int(x.size()), terms);
    std::vector<double> result;
    for (int j = 0; j < terms; ++j)
        result.push_back(c[j]);
    return result;
}

// Correct significant digits of `value` against `reference` (17 when they agree to the last bit).
double digits(double value, Real reference)
{
    // The difference is taken in long double, so the reference is not rounded first. A value of
    // 2.002 against 2 has a relative error of 0.001 and scores 3 digits. The reference must not be
    // 0.
    const Real error = std::fabs((Real(value) - reference) / reference);
    return error == 0 ? 17.0 : std::min(17.0, double(-std::log10(error)));
}

} // namespace

TEST(FitAccuracy, RealisticServoFitsAgreeWithAnOrthogonalSolve)
{
    // The member pointer selects which measured quantity is fitted against the torque, so one loop
    // handles the three fits with their own number of terms.
    struct Shape {
        const char* name;
        int terms;
        double MeasurementPoint::*field;
    };
    const Shape shapes[] = {{"current", 2, &MeasurementPoint::Conso}, {"speed", 4, &MeasurementPoint::Vitesse},
        {"deflection", 3, &MeasurementPoint::Fleche}};
    const int counts[] = {6, 8, 12, 15, 20, 30, 45};
    const double maxTorques[] = {2500, 8000, 24000, 40000};

    // The count printed is 7 point counts × 4 torques × 3 voltages = 84 sets for each shape.
    std::printf("Correct significant digits of PolyFit against QR in long double, worst over %zu sets\n"
                "(coefficients, then the fitted curve at the points relative to its largest value):\n",
        std::size(counts) * std::size(maxTorques) * 3);
    for (const Shape& shape : shapes) {
        std::vector<double> worst(std::size_t(shape.terms), 17.0);
        double worstCurve = 17.0;
        // Restarts for each shape and rises with each set, so the three shapes are run with the
        // same 84 argument combinations.
        unsigned seed = 0;
        for (int count : counts) {
            for (double maxTorque : maxTorques) {
                for (double voltage : {4.8, 6.0, 7.4}) {
                    const MeasurementSet set = servoSet(count, maxTorque, voltage, ++seed);
                    std::vector<double> x, y;
                    for (const MeasurementPoint& p : set) {
                        x.push_back(p.Couple);
                        y.push_back(p.*shape.field);
                    }
                    const std::vector<double> fitted = polyFit(x, y, shape.terms);
                    const std::vector<Real> reference = qrLeastSquares(x, y, shape.terms);
                    for (std::size_t j = 0; j < fitted.size(); ++j)
                        worst[j] = std::min(worst[j], digits(fitted[j], reference[j]));
                    // Compares the curves as well as the coefficients, since errors in separate
                    // coefficients can offset each other over the measured torques. That is why
                    // the curve is held to 12 digits and the coefficients to 8.
                    Real largest = 0, deviation = 0;
                    for (double c : x) {
                        Real f = 0, r = 0;
                        // Horner's scheme from the highest power down, in long double for both
                        // curves, so the evaluation adds little error of its own.
                        for (std::size_t j = fitted.size(); j-- > 0;) {
                            f = f * c + fitted[j];
                            r = r * c + reference[j];
                        }
                        largest = std::max(largest, std::fabs(r));
                        deviation = std::max(deviation, std::fabs(f - r));
                    }
                    // Passing largest + deviation against largest makes digits() work on deviation
                    // / largest. Dividing by the local value instead would blow up wherever the
                    // curve nears 0.
                    worstCurve = std::min(worstCurve, digits(double(largest + deviation), largest));
                }
            }
        }
        std::printf("  %-10s", shape.name);
        for (std::size_t j = worst.size(); j-- > 0;)
            std::printf("  C^%zu: %4.1f", j, worst[j]);
        std::printf("  curve: %4.1f\n", worstCurve);
        for (std::size_t j = 0; j < worst.size(); ++j)
            EXPECT_GE(worst[j], 8.0) << shape.name << " coefficient of C^" << j;
        EXPECT_GE(worstCurve, 12.0) << shape.name << " curve";
    }
}

TEST(FitAccuracy, NistPontiusQuadratic)
{
    // The path is joined by string literal concatenation, so KESTROVA_TEST_DIR has to expand to a
    // quoted literal.
    QFile file(QStringLiteral(KESTROVA_TEST_DIR "/pontius.dat"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    std::vector<double> x, y;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList parts = in.readLine().split(' ', Qt::SkipEmptyParts);
        bool yOk = false, xOk = false;
        // Keeps just the lines made of two numbers, which skips headings and text. The file gives
        // y before x.
        if (parts.size() == 2) {
            const double yValue = parts[0].toDouble(&yOk);
            const double xValue = parts[1].toDouble(&xOk);
            if (yOk && xOk) {
                y.push_back(yValue);
                x.push_back(xValue);
            }
        }
    }
    // Guards the line filter above: a heading taken for data or a dropped row would change the
    // count. It is an ASSERT because a fit on other points could not be compared with the
    // certified values.
    ASSERT_EQ(x.size(), 40u);

    // Constant term first, the order in which PolyFit returns its coefficients.
    const Real certified[] = {6.73565789473684E-04L, 7.32059160401003E-07L, -3.16081871345029E-15L};
    const std::vector<double> fitted = polyFit(x, y, 3);
    const std::vector<Real> qr = qrLeastSquares(x, y, 3);
    std::printf("NIST Pontius, correct significant digits (PolyFit / QR long double):\n");
    for (int j = 0; j < 3; ++j) {
        const double d = digits(fitted[std::size_t(j)], certified[j]);
        std::printf("  b%d = %.15e  %5.1f / %5.1f\n", j, fitted[std::size_t(j)], d,
            digits(double(qr[std::size_t(j)]), certified[j]));
        // The limit applies to PolyFit alone. The QR digits are printed beside it for comparison
        // and are not checked.
        EXPECT_GE(d, 7.0) << "b" << j;
    }
}
