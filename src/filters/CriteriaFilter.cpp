/*
 * Turns a typed criteria text into a predicate that tests dataset rows. A recursive descent parser
 * reads the text once, checks each clause against its field's kind and builds a tree of
 * conditions; the predicate keeps that tree and walks it for each row. Errors of syntax and of
 * type both end as "no predicate", while a blank text gives an empty predicate, so callers must
 * tell the two apart. Columns are bound by index during parsing, so the predicate fits only rows
 * with the layout the fields were taken from.
 */
#include "filters/CriteriaFilter.h"

#include "common/TypedText.h"

#include <QDateTime>

#include <cmath>
#include <memory>
#include <vector>

namespace kestrova {
namespace {

// Bounds the recursion of the parser, and with it the depth of the tree that test walks: 64 nested
// parentheses are accepted, a 65th is rejected.
constexpr int kMaxDepth = 64;

// Thrown inside the parser only; compileCriteria turns it into "rejected".
struct Rejected { };

enum class Op { Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual, Like };

// order is negative, zero or positive as the stored value lies before, at or after the constant.
// Like is no ordering: bind gives it a condition of its own, so it does not arrive here.
bool holds(Op op, int order)
{
    switch (op) {
    case Op::Equal:
        return order == 0;
    case Op::NotEqual:
        return order != 0;
    case Op::Less:
        return order < 0;
    case Op::Greater:
        return order > 0;
    case Op::LessEqual:
        return order <= 0;
    case Op::GreaterEqual:
        return order >= 0;
    case Op::Like:
        return false;
    }
    return false;
}

template <typename T> int order(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// --- compiled conditions ----------------------------------------------------------------------

struct Node {
    // Needed because conditions are deleted through pointers to this base.
    virtual ~Node() = default;
    virtual bool test(const Dataset::RowView& row) const = 0;
};
using NodePtr = std::unique_ptr<Node>;

// Clauses joined by AND (all must hold) or by OR (one is enough).
struct Junction : Node {
    bool any = false;
    std::vector<NodePtr> parts;
    bool test(const Dataset::RowView& row) const override
    {
        // any is also the result that settles the matter: OR stops at the first true part, AND at
        // the first false one. For AND with parts true and false, the second equals any and gives
        // false; if no part settles it, the opposite of any is the answer.
        for (const NodePtr& part : parts)
            if (part->test(row) == any)
                return any;
        return !any;
    }
};

// A field's value compared with a constant. A value that reads as nothing (null, or not of the
// field's kind) satisfies <> only.
template <typename T, std::optional<T> (*read)(const Dataset::RowView&, int), int (*orderOf)(const T&, const T&)>
struct Comparison : Node {
    int column;
    Op op;
    T value;
    Comparison(int c, Op o, T v) : column(c), op(o), value(std::move(v)) { }
    bool test(const Dataset::RowView& row) const override
    {
        const std::optional<T> stored = read(row, column);
        if (!stored)
            return op == Op::NotEqual;
        return holds(op, orderOf(*stored, value));
    }
};

// The readers give the row's accessors the plain function signature that Comparison needs for its
// template argument.
std::optional<double> readNumber(const Dataset::RowView& row, int column)
{
    return row.number(column);
}
std::optional<QString> readText(const Dataset::RowView& row, int column)
{
    return row.text(column);
}
// Dates compare by their wall-clock time, as the list shows them.
std::optional<qint64> readDate(const Dataset::RowView& row, int column)
{
    return row.dateKey(column);
}

// Ignores case, so "abc" equals "ABC", and reduces the result of compare, of which only the sign
// matters, to -1, 0 or 1.
int textOrder(const QString& a, const QString& b)
{
    return order(QString::compare(a, b, Qt::CaseInsensitive), 0);
}

using NumberCondition = Comparison<double, readNumber, order<double>>;
using TextCondition = Comparison<QString, readText, textOrder>;
using DateCondition = Comparison<qint64, readDate, order<qint64>>;

// LIKE: the pattern cut at its wildcards; the first piece must start the text, the last must end
// it, and the others must follow in order between them.
struct LikeCondition : Node {
    int column;
    QStringList pieces;
    LikeCondition(int c, const QString& pattern) : column(c)
    {
        // Each wildcard closes a piece, so n wildcards give n + 1 pieces, some perhaps empty:
        // "ab*c%" becomes "ab", "c" and "".
        QString piece;
        for (QChar ch : pattern) {
            if (ch == u'*' || ch == u'%') {
                pieces.append(piece);
                piece.clear();
            } else {
                piece += ch;
            }
        }
        // Added even when empty: an empty last piece is what lets a pattern that ends in a
        // wildcard accept every ending.
        pieces.append(piece);
    }
    bool test(const Dataset::RowView& row) const override
    {
        const std::optional<QString> stored = row.text(column);
        if (!stored)
            return false;
        const QString& text = *stored;
        // A single piece means there was no wildcard, so the whole text must match.
        if (pieces.size() == 1)
            return QString::compare(text, pieces.front(), Qt::CaseInsensitive) == 0;
        const QString& head = pieces.front();
        const QString& tail = pieces.back();
        // The length test keeps head and tail from sharing characters: without it "aba*ba" would
        // accept "aba".
        if (text.size() < head.size() + tail.size() || !text.startsWith(head, Qt::CaseInsensitive)
            || !text.endsWith(tail, Qt::CaseInsensitive))
            return false;
        qsizetype from = head.size();
        const qsizetype end = text.size() - tail.size();
        // Taking the leftmost match of each middle piece leaves the most room for the rest, so no
        // other position need be tried. For "a*b*c" on "abxc", from is 1 and end is 3; "b" is
        // found at 1 and from becomes 2. An empty piece, from two wildcards in a row, matches at
        // once.
        for (qsizetype i = 1; i + 1 < pieces.size(); ++i) {
            const qsizetype at = text.indexOf(pieces[i], from, Qt::CaseInsensitive);
            if (at < 0 || at + pieces[i].size() > end)
                return false;
            from = at + pieces[i].size();
        }
        return true;
    }
};

struct BoolCondition : Node {
    int column;
    bool wanted; // the row passes when its value equals this
    BoolCondition(int c, bool w) : column(c), wanted(w) { }
    bool test(const Dataset::RowView& row) const override { return row.flag(column) == wanted; }
};

// --- literals ---------------------------------------------------------------------------------

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Letters of every script count, so an accented field name needs no brackets; one with a blank in
// it does.
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Length of the number that starts at from, 0 when none: sign, digits with one decimal point or
// comma, optional exponent.
qsizetype numberLength(QStringView text, qsizetype from)
{
    qsizetype i = from;
    const qsizetype size = text.size();
    if (i < size && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < size && isDigit(text[i]))
        ++i, ++digits;
    if (i < size && (text[i] == u'.' || text[i] == u',')) {
        ++i;
        while (i < size && isDigit(text[i]))
            ++i, ++digits;
    }
    // A lone sign or decimal point is no number, while ".5" and "5." are.
    if (digits == 0)
        return 0;
    if (i < size && (text[i] == u'e' || text[i] == u'E')) {
        // Looks ahead with j and moves i only once the exponent has a digit, so "12em" gives 2 and
        // the letters stay unread.
        qsizetype j = i + 1;
        if (j < size && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        if (j < size && isDigit(text[j])) {
            while (j < size && isDigit(text[j]))
                ++j;
            i = j;
        }
    }
    return i - from;
}

std::optional<double> toNumber(QStringView text)
{
    // The whole text must be one number, so "12 mA" is refused. The empty text needs its own test
    // because its length of 0 equals its size.
    if (numberLength(text, 0) != text.size() || text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = text.toString().replace(u',', u'.').toDouble(&ok);
    // Catches numbers that are well formed but too large for a double, such as 1e999.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// --- parser -----------------------------------------------------------------------------------

struct Value {
    // text is filled for every kind; number holds a result for Number alone, so a quoted number is
    // still to be converted by bind.
    enum class Kind { Number, Quoted, Date, Word } kind;
    QString text;
    double number = 0.0;
};

// Works through the text with one position, m_pos, that each successful step moves forward. It
// keeps references to the text and the fields, so both must outlive it, and one object serves for
// one parse.
class Parser {
public:
    Parser(const QString& text, const CriteriaFields& fields) : m_text(text), m_fields(fields) { }

    NodePtr parseAll()
    {
        NodePtr root = parseOr(0);
        skipBlanks();
        // Anything left after a complete expression, such as a stray closing parenthesis or a
        // second clause without a keyword, rejects the whole text.
        if (m_pos != m_text.size())
            throw Rejected{};
        return root;
    }

private:
    NodePtr parseOr(int depth) { return parseJoined(depth, u"OR"); }

    // A list of terms joined by one keyword; the terms of OR are AND lists, those of AND factors.
    NodePtr parseJoined(int depth, QStringView keyword)
    {
        const bool any = keyword == u"OR";
        auto junction = std::make_unique<Junction>();
        junction->any = any;
        // Asking for AND lists inside OR makes AND bind tighter: A=1 OR B=2 AND C=3 becomes an OR
        // of A=1 with the AND of the other two. The loop runs at least once, so a junction is
        // never without parts.
        do
            junction->parts.push_back(any ? parseJoined(depth, u"AND") : parseFactor(depth));
        while (takeKeyword(keyword));
        // A single term is returned bare, so a plain clause costs no junction at each level when
        // rows are tested.
        if (junction->parts.size() == 1)
            return std::move(junction->parts.front());
        return junction;
    }

    NodePtr parseFactor(int depth)
    {
        skipBlanks();
        if (!take(u'('))
            return parseClause();
        if (depth >= kMaxDepth)
            throw Rejected{};
        // The only place where depth grows, as only parentheses nest without limit in the grammar.
        NodePtr inner = parseOr(depth + 1);
        skipBlanks();
        if (!take(u')'))
            throw Rejected{};
        return inner;
    }

    NodePtr parseClause()
    {
        // Each call advances the position, so the three must stay separate statements: as
        // arguments of one call, C++ would not fix their order.
        const CriteriaField& field = parseField();
        const Op op = parseOperator();
        const Value value = parseValue();
        return bind(field, op, value);
    }

    const CriteriaField& parseField()
    {
        QString name;
        if (take(u'[')) {
            // A bracketed name is taken as it stands up to the first closing bracket, blanks
            // included.
            const qsizetype close = m_text.indexOf(u']', m_pos);
            if (close < 0)
                throw Rejected{};
            name = m_text.mid(m_pos, close - m_pos);
            m_pos = close + 1;
        } else {
            name = takeWord();
        }
        if (name.isEmpty())
            throw Rejected{};
        for (const CriteriaField& field : m_fields)
            if (QString::compare(field.name, name, Qt::CaseInsensitive) == 0)
                return field;
        // An unknown field rejects the text instead of dropping the clause, which would let
        // through rows the user meant to exclude.
        throw Rejected{};
    }

    Op parseOperator()
    {
        skipBlanks();
        if (take(u'='))
            return Op::Equal;
        // The longer operators are tried before the plain sign. Their two characters must touch:
        // in "< =" the equals sign is left for parseValue, which rejects it.
        if (take(u'<')) {
            if (take(u'='))
                return Op::LessEqual;
            if (take(u'>'))
                return Op::NotEqual;
            return Op::Less;
        }
        if (take(u'>'))
            return take(u'=') ? Op::GreaterEqual : Op::Greater;
        if (takeKeyword(u"LIKE"))
            return Op::Like;
        throw Rejected{};
    }

    Value parseValue()
    {
        skipBlanks();
        if (take(u'\''))
            return {Value::Kind::Quoted, takeQuoted()};
        if (take(u'#')) {
            const qsizetype close = m_text.indexOf(u'#', m_pos);
            if (close < 0)
                throw Rejected{};
            Value date{Value::Kind::Date, m_text.mid(m_pos, close - m_pos)};
            m_pos = close + 1;
            return date;
        }
        // Comes before the word because a word may also begin with a digit. From "12abc" it takes
        // 12, and the rest makes the parse fail later.
        if (const qsizetype length = numberLength(m_text, m_pos); length > 0) {
            Value number{Value::Kind::Number, m_text.mid(m_pos, length)};
            m_pos += length;
            const std::optional<double> parsed = toNumber(number.text);
            if (!parsed)
                throw Rejected{};
            number.number = *parsed;
            return number;
        }
        // An unquoted word is of use to yes/no fields alone; bind refuses it for the other kinds.
        const QString word = takeWord();
        if (word.isEmpty())
            throw Rejected{};
        return {Value::Kind::Word, word};
    }

    // The text up to the closing quote, '' standing for one quote.
    QString takeQuoted()
    {
        // Starts just after the opening quote: l''arc' gives l'arc. A text that ends before its
        // closing quote is rejected.
        QString text;
        while (m_pos < m_text.size()) {
            const QChar c = m_text[m_pos++];
            if (c != u'\'') {
                text += c;
                continue;
            }
            if (!take(u'\''))
                return text;
            text += u'\'';
        }
        throw Rejected{};
    }

    // Checks the kinds while parsing, so that a clause that makes no sense is refused before a row
    // is tested.
    static NodePtr bind(const CriteriaField& field, Op op, const Value& value)
    {
        const int column = field.column;
        switch (field.kind) {
        case FieldKind::Text:
        case FieldKind::Memo:
            if (value.kind != Value::Kind::Quoted)
                throw Rejected{};
            if (op == Op::Like)
                return std::make_unique<LikeCondition>(column, value.text);
            return std::make_unique<TextCondition>(column, op, value.text);
        case FieldKind::Integer:
        case FieldKind::AutoInc:
        case FieldKind::Float:
        case FieldKind::Currency: {
            // Numbers may be typed with or without quotes; the quoted form may have blanks around
            // it.
            std::optional<double> number;
            if (value.kind == Value::Kind::Number)
                number = value.number;
            else if (value.kind == Value::Kind::Quoted)
                number = toNumber(value.text.trimmed());
            if (!number || op == Op::Like)
                throw Rejected{};
            return std::make_unique<NumberCondition>(column, op, *number);
        }
        case FieldKind::Bool: {
            // Yes and no have no order, so only = and <> are accepted.
            if (value.kind == Value::Kind::Date || (op != Op::Equal && op != Op::NotEqual))
                throw Rejected{};
            const std::optional<bool> flag = parseYesNo(value.text);
            if (!flag)
                throw Rejected{};
            // Folds <> into the wanted value: "different from yes" is stored as "equal to no", and
            // the condition needs no operator.
            return std::make_unique<BoolCondition>(column, op == Op::Equal ? *flag : !*flag);
        }
        case FieldKind::DateTime: {
            if (op == Op::Like || (value.kind != Value::Kind::Date && value.kind != Value::Kind::Quoted))
                throw Rejected{};
            const std::optional<QDateTime> date = parseDateText(value.text);
            if (!date)
                throw Rejected{};
            // The constant is turned into an integer key once, here, and each row's key is
            // compared with it.
            return std::make_unique<DateCondition>(column, op, RowStore::dateKey(*date));
        }
        }
        throw Rejected{};
    }

    void skipBlanks()
    {
        while (m_pos < m_text.size()
            && (m_text[m_pos] == u' ' || m_text[m_pos] == u'\t' || m_text[m_pos] == u'\r' || m_text[m_pos] == u'\n'))
            ++m_pos;
    }

    // Does not skip blanks itself, which is what makes the two characters of an operator or of a
    // doubled quote adjacent; callers skip them where they are allowed.
    bool take(QChar c)
    {
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    QString takeWord()
    {
        skipBlanks();
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && isNameChar(m_text[m_pos]))
            ++m_pos;
        return m_text.mid(start, m_pos - start);
    }

    // Consumes the keyword when the next word is exactly it; leaves the position alone otherwise.
    bool takeKeyword(QStringView keyword)
    {
        // Compares a whole word, so a name that merely begins with "OR" is not taken for the
        // keyword. Restoring the position also gives back the blanks that takeWord skipped.
        const qsizetype saved = m_pos;
        if (QString::compare(takeWord(), keyword, Qt::CaseInsensitive) == 0)
            return true;
        m_pos = saved;
        return false;
    }

    const QString& m_text;
    const CriteriaFields& m_fields;
    qsizetype m_pos = 0;
};

} // namespace

// Notes each field's kind and column index, which the parser needs to check and bind a clause
// without the dataset.
CriteriaFields criteriaFields(const Dataset& dataset)
{
    CriteriaFields fields;
    for (const QString& name : dataset.fieldNames())
        fields.append({name, dataset.fieldDef(name).kind, dataset.fieldIndex(name)});
    return fields;
}

std::optional<Dataset::Predicate> compileCriteria(const QString& text, const CriteriaFields& fields)
{
    if (text.trimmed().isEmpty())
        return Dataset::Predicate{};
    try {
        // Shared ownership keeps the lambda copyable, which a captured unique_ptr would prevent;
        // the copies use one constant tree. The tree holds its own values, so text and fields need
        // not outlive this call.
        std::shared_ptr<const Node> root = Parser(text, fields).parseAll();
        return Dataset::Predicate([root](const Dataset::RowView& row) { return root->test(row); });
    } catch (const Rejected&) {
        return std::nullopt;
    }
}

} // namespace kestrova
