// Reading of makers' figures. The text is scanned for numbers followed by a unit; voltages are
// then attached to the torque and speed figures by their place in the text.
#include "data/MakerClaims.h"

#include "common/NumberFormat.h"

#include <QRegularExpression>

#include <cmath>

namespace kestrova {
namespace {

enum class Kind { Torque, Speed, Volts };

// One "figure(s) unit" of the text: "10,8 kg.cm", "4,8/6,0 V".
struct Token {
    Kind kind = Kind::Volts;
    // Left at its default for a voltage, where it means nothing: check kind before reading it.
    ClaimUnit unit = ClaimUnit::KgCm;
    QList<double> values;
    // Offsets into the scanned text, end being just past the unit. The text between two tokens is
    // what decides whether they belong together.
    qsizetype start = 0;
    qsizetype end = 0;
    int line = 0;
    bool range = false; // "10-12 kg.cm", "4,8 à 6 V": no single figure
};

const QRegularExpression& figurePattern()
{
    // Numbers with a decimal comma or point, blanks between thousands, lists joined by "/".
    static const QString number = QStringLiteral(R"((?:\d{1,3}(?:[ \x{00A0}\x{202F}]\d{3})+|\d+)(?:[.,]\d+)?)");
    // The separator inside a compound unit is optional, so "kg.cm", "kg·cm", "kg cm" and "kgcm"
    // all match.
    static const QString joint = QStringLiteral(R"(\s*[·.\-*∙⋅]?\s*)");
    // The lookbehind keeps a match from starting inside a word or a number, and the final
    // lookahead refuses a unit that runs on into a letter or digit, so "5 vis" is not read as 5 V.
    // Exactly one of the named unit groups is filled, which scan relies on to tell the units
    // apart.
    static const QRegularExpression pattern(
        QStringLiteral(
            R"((?<![\p{L}\d.,])(?<list>%1(?:\s*/\s*%1)*)\s*(?:)"
            R"((?<kg>kgf?%2cm|kgf?\s*/\s*cm)|)"
            R"((?<g>gf?%2cm)|)"
            R"((?<oz>ozf?%2in(?:ch)?)|)"
            R"((?<nm>n%2m)|)"
            R"((?<speed>(?:s|sec|secs|seconde?s?)\.?\s*/\s*(?<angle>60|45)\s*(?:°|º|deg\p{L}*|degr\p{L}*)?)|)"
            R"((?<volts>v(?:olts?)?))(?![\p{L}\d]))")
            .arg(number, joint),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

double readNumber(QString text)
{
    text.removeIf([](QChar c) { return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F); });
    text.replace(u',', u'.');
    return text.toDouble();
}

bool endsWithRangeStart(QStringView before)
{
    // The digit must stand right before the dash or word: "10-" before "12 kg.cm" marks a range,
    // while "6 V - " before "10 kg.cm" does not, because the unit comes between. Only the last 12
    // characters are looked at.
    static const QRegularExpression range(QStringLiteral(R"(\d\s*(?:[-–~]|à|a|to)\s*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return range.match(before.right(12)).hasMatch();
}

QList<Token> scan(const QString& text)
{
    QList<Token> tokens;
    auto it = figurePattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        Token token;
        // Holds for the four torque units; the speed and voltage branches replace it.
        token.kind = Kind::Torque;
        if (m.capturedLength(u"kg"))
            token.unit = ClaimUnit::KgCm;
        else if (m.capturedLength(u"g"))
            token.unit = ClaimUnit::GCm;
        else if (m.capturedLength(u"oz"))
            token.unit = ClaimUnit::OzIn;
        else if (m.capturedLength(u"nm"))
            token.unit = ClaimUnit::Nm;
        else if (m.capturedLength(u"speed")) {
            token.kind = Kind::Speed;
            token.unit = m.captured(u"angle") == u"45" ? ClaimUnit::SecPer45 : ClaimUnit::SecPer60;
        } else
            token.kind = Kind::Volts;
        for (const QString& part : m.captured(u"list").split(u'/'))
            token.values.append(readNumber(part.trimmed()));
        token.start = m.capturedStart();
        token.end = m.capturedEnd();
        token.line = int(QStringView(text).left(token.start).count(u'\n'));
        token.range = endsWithRangeStart(QStringView(text).left(token.start));
        // A figure that is not above zero borrows the range flag so that it is dropped as well.
        // Claims read from text are therefore positive, and nearestVerdict can divide by them.
        for (double value : token.values)
            token.range = token.range || !(value > 0);
        tokens.append(token);
    }
    return tokens;
}

// Words that may stand between a figure and the voltage it is given at: "sous", "@", "(".
bool joinsFigureToVoltage(QStringView between)
{
    // The whole gap must match, and an empty gap does. Line breaks count as blanks, so a voltage
    // at the start of the next line can still join the figure above it.
    static const QRegularExpression joint(
        QStringLiteral(R"(^[\s(\[@,:–—-]*(?:(?:sous|à|a|at|under|avec|with|pour|for|en|on)(?![\p{L}])[\s(\[@,:]*)?$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return joint.match(between).hasMatch();
}

// "6,0 V :" heads the figures after it.
bool headsFigures(const QString& text, const Token& volts)
{
    static const QRegularExpression colon(QStringLiteral(R"(^\s*[)\]]?\s*[:=])"));
    return colon.match(QStringView(text).mid(volts.end)).hasMatch();
}

// The voltage token a figure token is given at, or -1.
int voltageOf(const QString& text, const QList<Token>& tokens, int figure)
{
    // Three attempts, from the surest to the loosest: a voltage joined after the figure, a heading
    // before it, then a voltage without rival. In "6 V : 10 kg.cm, 0,16 s/60°" both figures reach
    // the heading, because the backward search skips figures.
    const Token& claim = tokens[figure];
    // Directly after the figure.
    if (figure + 1 < tokens.size()) {
        const Token& next = tokens[figure + 1];
        // Without the heading test, "10 kg.cm" followed on the next line by "7,4 V : 12 kg.cm"
        // would take 7.4 V, which belongs to the second figure.
        if (next.kind == Kind::Volts && !headsFigures(text, next)
            && joinsFigureToVoltage(QStringView(text).mid(claim.end, next.start - claim.end)))
            return figure + 1;
    }
    // A heading voltage before it: one that is not itself given to the figure before it.
    for (int t = figure - 1; t >= 0; --t) {
        if (tokens[t].kind != Kind::Volts)
            continue;
        const bool givenToPrevious = t > 0 && tokens[t - 1].kind != Kind::Volts && !headsFigures(text, tokens[t])
            && joinsFigureToVoltage(QStringView(text).mid(tokens[t - 1].end, tokens[t].start - tokens[t - 1].end));
        if (!givenToPrevious)
            return t;
        // The nearest voltage before belongs to another figure, so older headings are not
        // searched. In "10 kg.cm sous 6 V, 0,16 s/60°" the speed still gets 6 V below, as the only
        // voltage of its line.
        break;
    }
    // The only voltage of the line, then of the text.
    for (bool sameLine : {true, false}) {
        int found = -1;
        bool several = false;
        for (int t = 0; t < tokens.size(); ++t) {
            if (tokens[t].kind != Kind::Volts || tokens[t].range || (sameLine && tokens[t].line != claim.line))
                continue;
            // The same voltage written twice is no conflict; different ones make the choice
            // ambiguous. The flag stays set once raised, so 6, 7.4, 6 is still ambiguous.
            several = several || (found >= 0 && tokens[found].values != tokens[t].values);
            found = t;
        }
        // Conflicting voltages on the line end the search with -1; the whole text is tried only
        // when the line has no usable voltage.
        if (found >= 0)
            return several ? -1 : found;
    }
    return -1;
}

} // namespace

double Claim::inProgramUnits() const
{
    switch (unit) {
    case ClaimUnit::KgCm:
        return value * 1000;
    case ClaimUnit::GCm:
        return value;
    case ClaimUnit::OzIn:
        return value * kGcmPerOzIn;
    case ClaimUnit::Nm:
        return value * kGcmPerNm;
    case ClaimUnit::SecPer60:
        return value;
    case ClaimUnit::SecPer45:
        // Time grows with the angle: 0.12 s/45° is 0.16 s/60°.
        return value * 4 / 3;
    }
    return value;
}

MakerClaims readMakerClaims(const QString& text)
{
    MakerClaims claims;
    const QList<Token> tokens = scan(text);
    for (int t = 0; t < tokens.size(); ++t) {
        const Token& figure = tokens[t];
        if (figure.kind == Kind::Volts || figure.range)
            continue;
        const int v = voltageOf(text, tokens, t);
        if (v < 0 || tokens[v].range)
            continue;
        const QList<double>& volts = tokens[v].values;
        // A list of figures takes a list of as many voltages, in order; one voltage serves one figure.
        if (volts.size() != figure.values.size())
            continue;
        // "10/12 kg.cm (4,8/6 V)" gives 10 at 4.8 V and 12 at 6 V.
        for (int i = 0; i < figure.values.size(); ++i) {
            const Claim claim{figure.values[i], figure.unit, volts[i]};
            (figure.kind == Kind::Torque ? claims.torques : claims.speeds).append(claim);
        }
    }
    return claims;
}

qint64 ClaimVerdict::roundedPercent() const
{
    return qint64(std::round(percent));
}

namespace {

std::optional<ClaimVerdict> nearestVerdict(
    const QList<Claim>& claims, const std::array<MeasuredSet, 3>& sets, bool torque)
{
    std::optional<ClaimVerdict> best;
    double bestDistance = 0;
    for (const Claim& claim : claims) {
        for (int n = 0; n < 3; ++n) {
            const MeasuredSet& set = sets[n];
            const double measured = torque ? set.maxTorqueGcm : set.timeAtZeroTorque;
            // Written as negated comparisons so that NaN is refused too. Infinity passes them,
            // hence isfinite; measured also divides the speed percentage.
            if (!(set.volts > 0) || !(measured > 0) || !std::isfinite(measured))
                continue;
            // Voltages are written with one or two decimals: closer than a microvolt is a tie.
            const double distance = std::abs(claim.volts - set.volts);
            const bool tie = best && std::abs(distance - bestDistance) < 1e-6;
            // On a tie the higher claimed voltage wins, then the higher set voltage. The stored
            // set number starts at 1, hence the -1 to index the array.
            const bool nearer = !best || (!tie && distance < bestDistance)
                || (tie
                    && (claim.volts > best->claim.volts
                        || (claim.volts == best->claim.volts && set.volts > sets[best->set - 1].volts)));
            if (!nearer)
                continue;
            const double claimed = claim.inProgramUnits();
            // The ratio is inverted for speeds because a shorter time is better: 0.16 s claimed
            // and 0.20 s measured give 80 %. Above 100 % the servo beats its claim in both cases.
            const double percent = torque ? measured * 100 / claimed : claimed * 100 / measured;
            best = ClaimVerdict{claim, n + 1, measured, percent};
            bestDistance = distance;
        }
    }
    return best;
}

QString unitText(ClaimUnit unit)
{
    switch (unit) {
    case ClaimUnit::KgCm:
        return QStringLiteral("kg·cm");
    case ClaimUnit::GCm:
        return QStringLiteral("g·cm");
    case ClaimUnit::OzIn:
        return QStringLiteral("oz·in");
    case ClaimUnit::Nm:
        return QStringLiteral("N·m");
    case ClaimUnit::SecPer60:
        return QStringLiteral("s/60°");
    case ClaimUnit::SecPer45:
        return QStringLiteral("s/45°");
    }
    return {};
}

// A value in a claim's unit, from the program's units.
double inClaimUnit(double value, ClaimUnit unit)
{
    // Divides by what one unit is worth, so 10420 g·cm becomes 10.42 kg·cm and the factors stay in
    // inProgramUnits alone.
    return value / Claim{1, unit, 0}.inProgramUnits();
}

QString figureText(double value, ClaimUnit unit)
{
    // N·m and both speed units share the last, finest pattern: a thousandth of a N·m is already
    // about 10 g·cm.
    const QString pattern = unit == ClaimUnit::GCm ? QStringLiteral("# ##0")
        : unit == ClaimUnit::OzIn                  ? QStringLiteral("0.#")
        : unit == ClaimUnit::KgCm                  ? QStringLiteral("0.0#")
                                                   : QStringLiteral("0.00#");
    return formatPattern(value, pattern) + u' ' + unitText(unit);
}

} // namespace

std::optional<ClaimVerdict> torqueVerdict(const MakerClaims& claims, const std::array<MeasuredSet, 3>& sets)
{
    return nearestVerdict(claims.torques, sets, true);
}

std::optional<ClaimVerdict> speedVerdict(const MakerClaims& claims, const std::array<MeasuredSet, 3>& sets)
{
    return nearestVerdict(claims.speeds, sets, false);
}

QString percentText(const std::optional<ClaimVerdict>& verdict)
{
    if (!verdict)
        return QStringLiteral("non lu");
    return QString::number(verdict->roundedPercent()) + QStringLiteral(" %");
}

QString verdictText(const std::optional<ClaimVerdict>& verdict)
{
    if (!verdict)
        return QStringLiteral("non lu");
    const Claim& claim = verdict->claim;
    const bool torque = claim.isTorque();
    // The French wording agrees with the noun, masculine for a torque and feminine for a speed.
    // The measure is converted back to the claim's unit so that the two figures can be compared by
    // eye.
    return (torque ? QStringLiteral("annoncé ") : QStringLiteral("annoncée ")) + figureText(claim.value, claim.unit)
        + QStringLiteral(" sous ") + formatPattern(claim.volts, QStringLiteral("0.#")) + QStringLiteral(" V — ")
        + (torque ? QStringLiteral("mesuré ") : QStringLiteral("mesurée "))
        + figureText(inClaimUnit(verdict->measured, claim.unit), claim.unit) + QStringLiteral(" : ")
        + percentText(verdict);
}

} // namespace kestrova
