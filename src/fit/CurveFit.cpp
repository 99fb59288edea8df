// Least-squares polynomial fit and the Gauss-Jordan solver behind it.
#include "fit/CurveFit.h"

#include <cmath>

namespace kestrova {

namespace {

// The texts carry accents and are held as UTF-8 bytes, so they must go through QString::fromUtf8
// when thrown; a Latin-1 conversion would garble them.
const char* const kPolyFitNoTerm = "Routine PolyFit appelée avec moins de un point";
const char* const kPolyFitOnePoint = "Routine PolyFit appelée avec moins de deux points";
// The two singular texts tell which stage noticed: kSingular2 comes from the pivot search,
// kSingular from the count made after the last step.
const char* const kSingular = "Erreur dans GaussJordan: la matrice est singulière";
const char* const kSingular2 = "Erreur dans GaussJordan2: la matrice est singulière";

// A longer array passes and its extra slots are ignored: the generators hand PolyFit five
// coefficient slots for fits of two to four terms.
void requireLength(int length, int needed)
{
    if (length < needed)
        throw RangeError(
            QStringLiteral("Erreur de limite : tableau de %1 éléments pour %2 valeurs.").arg(length).arg(needed));
}

// One row of the pivot table: the pivot position chosen in step i, and the use counter of
// index i (-1 unused, 0 used once as pivot column, above 0 used again).
struct PivotEntry {
    int row = 0;
    int column = 0;
    int counter = -1;
};

// The working state of one elimination, released with it on every exit.
class Elimination {
public:
    // B is copied into m_rhs and stays as it was, while A is worked on directly, so a failure part
    // way leaves the caller's matrix half transformed.
    Elimination(matrix& A, const Vector& B, int n, bool& error)
        : m_A(A), m_B(B), m_n(n), m_error(error), m_pivots(n), m_rhs(n)
    {
    }

    void GaussJordan2();
    void unscrambleColumns();
    void checkEveryIndexUsedOnce();
    double solution(int l) const { return m_rhs[l]; }

private:
    void InterchangeRows(int row, int column);
    [[noreturn]] void singular(const char* message)
    {
        m_error = true;
        throw MathError(QString::fromUtf8(message));
    }

    matrix& m_A;
    const Vector& m_B;
    int m_n;
    bool& m_error;
    CheckedArray<PivotEntry> m_pivots;
    Vector m_rhs;
};

// Each step takes the largest element found in rows and columns not used yet, brings it to the
// diagonal, scales its row and clears its column in the rows above as well as below. No back
// substitution is needed: after the last step m_rhs is the solution, and A holds the inverse with
// its columns still out of order.
void Elimination::GaussJordan2()
{
    m_error = false;
    for (int i = 0; i < m_n; ++i) {
        m_rhs[i] = m_B[i];
        m_pivots[i].counter = -1;
    }
    // No previous pivot before the first step: finding nothing there means a singular matrix.
    int pivotRow = -1;
    int pivotColumn = -1;
    for (int i = 0; i < m_n; ++i) {
        double largest = 0.0;
        for (int j = 0; j < m_n; ++j) {
            // The row has already served as a pivot row; taking it again would undo an earlier
            // step.
            if (m_pivots[j].counter == 0)
                continue;
            for (int k = 0; k < m_n; ++k) {
                // A count above 0 means that the previous step found no pivot and fell back on an
                // old position.
                if (m_pivots[k].counter > 0)
                    singular(kSingular2);
                // Strictly greater: among equal magnitudes the first met, row by row, wins.
                if (m_pivots[k].counter < 0 && std::fabs(m_A[j][k]) > largest) {
                    pivotRow = j;
                    pivotColumn = k;
                    largest = std::fabs(m_A[j][k]);
                }
            }
        }
        // Reached in the first step alone, for instance when A is all zeros; later steps still
        // hold the position of the step before.
        if (pivotColumn < 0)
            singular(kSingular2);
        // If a later step finds nothing above 0, the old position is counted a second time, and
        // that is how singularity shows. With rows (1, 1) and (1, 1), step 0 uses index 0 and
        // leaves 0 at [1][1]; step 1 falls back on index 0, whose counter goes from 0 to 1, and
        // checkEveryIndexUsedOnce then throws.
        m_pivots[pivotColumn].counter += 1;
        m_pivots[i].row = pivotRow;
        m_pivots[i].column = pivotColumn;

        // The pivot must stand on the diagonal, at [c][c], for the lines below. Swapping rows, not
        // columns, keeps the unknowns in their order, so m_rhs needs no reordering at the end.
        InterchangeRows(pivotRow, pivotColumn);

        const int c = pivotColumn;
        const double p = m_A[c][c];
        // Only the fall-back pivot of a singular matrix can be zero.
        if (p == 0.0)
            throw FloatError(QStringLiteral("Division par zéro en virgule flottante."));
        // Setting 1 before the division leaves 1/p here, the inverse's element, in place of a
        // useless 1. For n = 1, A = 4 and B = 8 become 0.25 and 2.
        m_A[c][c] = 1.0;
        for (int l = 0; l < m_n; ++l)
            m_A[c][l] = m_A[c][l] / p;
        m_rhs[c] = m_rhs[c] / p;

        for (int ll = 0; ll < m_n; ++ll) {
            if (ll == c)
                continue;
            // The factor is saved before its cell is cleared. Starting from 0, the cell then
            // receives -d/p, which is the inverse's share, so the loop must run over column c too.
            const double d = m_A[ll][c];
            m_A[ll][c] = 0.0;
            for (int l = 0; l < m_n; ++l)
                m_A[ll][l] = m_A[ll][l] - m_A[c][l] * d;
            m_rhs[ll] = m_rhs[ll] - m_rhs[c] * d;
        }
    }
}

void Elimination::InterchangeRows(int row, int column)
{
    if (row == column)
        return;
    for (int l = 0; l < m_n; ++l)
        Exchange(m_A[row][l], m_A[column][l]);
    Exchange(m_rhs[row], m_rhs[column]);
}

// The row swaps left the inverse's columns permuted; they are undone from the last step back to
// the first, because the swaps can overlap. With rows (0, 2) and (4, 0), step 0 swaps rows 1 and 0
// and the elimination ends on (0.25, 0) and (0, 0.5); swapping the columns gives the inverse, (0,
// 0.25) and (0.5, 0).
void Elimination::unscrambleColumns()
{
    for (int l = m_n - 1; l >= 0; --l) {
        const PivotEntry& step = m_pivots[l];
        if (step.row == step.column)
            continue;
        for (int k = 0; k < m_n; ++k)
            Exchange(m_A[k][step.row], m_A[k][step.column]);
    }
}

// Catches a fall-back made in the last step, after which no further pivot search would see the
// raised counter.
void Elimination::checkEveryIndexUsedOnce()
{
    for (int k = 0; k < m_n; ++k) {
        if (m_pivots[k].counter != 0)
            singular(kSingular);
    }
}

} // namespace

void Exchange(double& a, double& b)
{
    const double t = a;
    a = b;
    b = t;
}

// Element [i][j] is the sum of design[k][i] * design[k][j], which is symmetric, so the lower
// triangle is summed and mirrored. For x = 1, 2, 3, y = 2, 4, 6 and two terms, the matrix has rows
// (3, 6) and (6, 14) and rhs is (12, 28), solved by c0 = 0 and c1 = 2.
void NormalEquations(const matrix& design, const Vector& y, matrix& normal, Vector& rhs, int NPoints, int NTerms)
{
    for (int i = 0; i < NTerms; ++i) {
        for (int j = 0; j <= i; ++j) {
            normal[i][j] = 0.0;
            for (int k = 0; k < NPoints; ++k)
                normal[i][j] = normal[i][j] + design[k][j] * design[k][i];
            if (j != i)
                normal[j][i] = normal[i][j];
        }
        rhs[i] = 0.0;
        for (int k = 0; k < NPoints; ++k)
            rhs[i] = rhs[i] + y[k] * design[k][i];
    }
}

void GaussJordan(matrix& A, const Vector& B, Vector& X, int n, bool& error)
{
    // Lengths are tested before any work, so a RangeError from here leaves A and the error flag as
    // they were.
    requireLength(A.size(), n);
    for (int k = 0; k < n; ++k)
        requireLength(A[k].size(), n);
    requireLength(B.size(), n);
    requireLength(X.size(), n);

    Elimination elimination(A, B, n, error);
    elimination.GaussJordan2();
    elimination.unscrambleColumns();
    elimination.checkEveryIndexUsedOnce();
    for (int l = 0; l < n; ++l)
        X[l] = elimination.solution(l);
}

void PolyFit(const Vector& x, const Vector& y, Vector& coefficients, double& correlation, int NPoints, int NTerms)
{
    if (NTerms < 1)
        throw MathError(QString::fromUtf8(kPolyFitNoTerm));
    if (NPoints < 2)
        throw MathError(QString::fromUtf8(kPolyFitOnePoint));
    requireLength(x.size(), NPoints);
    requireLength(y.size(), NPoints);
    requireLength(coefficients.size(), NTerms);

    matrix design(NPoints, Vector(NTerms));
    matrix normal(NTerms, Vector(NTerms));
    Vector rhs(NTerms);

    // Row i holds the powers of x[i], each built from the one before: x = 2 with four terms gives
    // 1, 2, 4, 8.
    for (int i = 0; i < NPoints; ++i) {
        design[i][0] = 1.0;
        for (int j = 1; j < NTerms; ++j)
            design[i][j] = design[i][j - 1] * x[i];
    }
    NormalEquations(design, y, normal, rhs, NPoints, NTerms);

    // Solved into a copy so that the caller's coefficients change only when everything succeeded.
    Vector solution(NTerms);
    bool error = false;
    GaussJordan(normal, rhs, solution, NTerms, error);

    double sumY = 0.0;
    double sumY2 = 0.0;
    double residuals = 0.0;
    for (int i = 0; i < NPoints; ++i) {
        double fitted = 0.0;
        for (int j = 0; j < NTerms; ++j)
            fitted = fitted + solution[j] * design[i][j];
        residuals = residuals + (fitted - y[i]) * (fitted - y[i]);
        sumY = sumY + y[i];
        sumY2 = sumY2 + y[i] * y[i];
    }
    // Sum of squared deviations from the mean, without a second pass: y = 1, 2, 3 gives 14 - 36 /
    // 3 = 2.
    const double total = sumY2 - sumY * sumY / double(NPoints);
    const double q = total != 0.0 ? residuals / total : 0.0;
    // A fit no better than the plain mean gives q of 1 or more; it is reported as 0 instead of
    // taking the root of a negative number. The result carries no sign, so a falling curve also
    // gives a positive figure.
    const double r = q >= 1.0 ? 0.0 : std::sqrt(1.0 - q);

    // A NaN in the sums reaches r through the root, so this test catches it along with infinities,
    // before either output is written.
    bool finite = std::isfinite(r);
    for (int j = 0; j < NTerms; ++j)
        finite = finite && std::isfinite(solution[j]);
    if (!finite)
        throw FloatError(QStringLiteral("Dépassement de capacité en virgule flottante dans PolyFit."));

    for (int j = 0; j < NTerms; ++j)
        coefficients[j] = solution[j];
    correlation = r;
}

} // namespace kestrova
