/*
 * Compiles a filter text typed by a user or built by code into an SQL condition with '?'
 * placeholders and the list of values to bind. The text is cut into tokens, a recursive-descent
 * parser turns these into a tree of conditions, and a writer turns the tree into SQL. Field names
 * go through the caller's resolver, and values are converted to the type of the field they are
 * compared with. The one rule that holds all this together is order: the values must stand in the
 * list as their placeholders stand in the SQL. Whatever can't be read or converted ends in an
 * EngineError.
 */
#include "platform/db/Filter.h"

#include <cmath>
#include <vector>
#include <QHash>
#include <QRegularExpression>
#include "platform/core/Currency.h"
#include "platform/core/Locale.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"

namespace db {

// Doubles the quotes inside the name, so that a"b becomes "a""b" and stays one identifier.
QString quoteIdent(const QString& name)
{
    QString s = name;
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// The reverse of how a quoted text is read: the lexer undoes the doubled quotes, fieldVsValue the
// doubled stars. O'Neil* becomes 'O''Neil**', which reads back as O'Neil* and matches exactly.
QString filterQuote(const QString& value)
{
    QString s = value;
    s.replace(QLatin1Char('\''), QStringLiteral("''"));
    // trailing stars doubled: the value is matched exactly, never as a prefix
    qsizetype stars = 0;
    while (stars < s.size() && s.at(s.size() - 1 - stars) == QLatin1Char('*'))
        ++stars;
    // Only the stars at the end are doubled; one inside the value has no special meaning to the
    // reader.
    s += QString(stars, QLatin1Char('*'));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

namespace {

// And, Or, Not, True, False, Null and Is come from bare words alone; a name in brackets, such as
// [not], is a Field whatever it spells.
enum class Tok { End, LParen, RParen, Field, String, Number, Param, Op, And, Or, Not, True, False, Null, Is };

// The text is kept as the parser needs it: names without brackets or colon, quoted text without
// its quotes and with doubled ones made single. pos is the offset in the filter, for messages.
struct Token {
    Tok kind = Tok::End;
    QString text;
    int pos = 0;
    bool star = false;   // Param: ":name*", a prefix
};

// ASCII digits only, to agree with the pattern below; QChar::isDigit would also let in the digits
// of other scripts.
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Digits with at most one decimal point and an optional sign: 12, -1.5, 20., -.5
bool wellFormedNumber(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    return re.match(s).hasMatch();
}

bool isOpChar(QChar c) { return c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('!'); }

// Cuts the filter into tokens in one pass. m_i is the read position, and each branch must leave it
// just past its token, or the loop in run() would stand still or lose text.
class Lexer {
public:
    explicit Lexer(const QString& s) : m_s(s) {}
    // The list ends with an End token, even for a blank text; the parser relies on that and
    // doesn't check its index.
    QList<Token> run()
    {
        QList<Token> out;
        while (true) {
            while (m_i < m_s.size() && m_s.at(m_i).isSpace())
                ++m_i;
            Token t;
            t.pos = m_i;
            if (m_i >= m_s.size()) { out << t; return out; }
            const QChar c = m_s.at(m_i);
            if (c == QLatin1Char('(')) { t.kind = Tok::LParen; ++m_i; }
            else if (c == QLatin1Char(')')) { t.kind = Tok::RParen; ++m_i; }
            else if (c == QLatin1Char('[')) {
                // The first ] ends the name, as there is no way to escape one. Blanks inside are
                // kept, so a name of several words has to be written in brackets.
                const int end = m_s.indexOf(QLatin1Char(']'), m_i + 1);
                if (end < 0) fail(QStringLiteral("missing ]"));
                t.kind = Tok::Field;
                t.text = m_s.mid(m_i + 1, end - m_i - 1).trimmed();
                m_i = end + 1;
            } else if (c == QLatin1Char(':')) {
                // a placeholder, :name or :name* (a prefix)
                int j = m_i + 1;
                while (j < m_s.size() && (m_s.at(j).isLetterOrNumber() || m_s.at(j) == QLatin1Char('_')))
                    ++j;
                if (j == m_i + 1) fail(QStringLiteral("parameter name expected"));
                t.kind = Tok::Param;
                t.text = m_s.mid(m_i + 1, j - m_i - 1);
                m_i = j;
                // The star has to follow the name directly; after a blank it would be read as a
                // token of its own.
                if (m_i < m_s.size() && m_s.at(m_i) == QLatin1Char('*')) { t.star = true; ++m_i; }
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                t.kind = Tok::String;
                ++m_i;
                while (true) {
                    if (m_i >= m_s.size()) fail(QStringLiteral("unterminated text"));
                    if (m_s.at(m_i) == c) {
                        // A doubled quote of the kind that opened the text stands for one such
                        // quote; the other kind needs no doubling, as in "it's".
                        if (m_i + 1 < m_s.size() && m_s.at(m_i + 1) == c) { t.text += c; m_i += 2; continue; }
                        ++m_i;
                        break;
                    }
                    t.text += m_s.at(m_i++);
                }
            } else if (isOpChar(c)) {
                t.kind = Tok::Op;
                t.text = c;
                ++m_i;
                // At the end of the text n is a null character, which matches none of the second
                // characters tested below.
                const QChar n = m_i < m_s.size() ? m_s.at(m_i) : QChar();
                if ((c == QLatin1Char('<') && (n == QLatin1Char('>') || n == QLatin1Char('='))) ||
                    ((c == QLatin1Char('>') || c == QLatin1Char('!')) && n == QLatin1Char('=')))
                    t.text += m_s.at(m_i++);
                // From here on there is one spelling of "not equal", so the parser and the
                // comparisons test for "<>" alone.
                if (t.text == QLatin1String("!=")) t.text = QStringLiteral("<>");
                if (t.text == QLatin1String("!")) fail(QStringLiteral("unknown operator"));
            } else if (isDigit(c) || ((c == QLatin1Char('-') || c == QLatin1Char('+')) && m_i + 1 < m_s.size() &&
                                      (isDigit(m_s.at(m_i + 1)) || m_s.at(m_i + 1) == QLatin1Char('.')))) {
                t.kind = Tok::Number;
                int j = m_i + 1;
                while (j < m_s.size() && (isDigit(m_s.at(j)) || m_s.at(j) == QLatin1Char('.')))
                    ++j;
                t.text = m_s.mid(m_i, j - m_i);
                m_i = j;
                // a bare name may begin with digits ("6a")
                if (m_i < m_s.size() && (m_s.at(m_i).isLetter() || m_s.at(m_i) == QLatin1Char('_'))) {
                    // Goes back to the start and reads the whole word again: in "6a" the digits
                    // were taken first, and the name would otherwise lose them.
                    m_i = t.pos;
                    t = bareName();
                } else if (!wellFormedNumber(t.text)) {
                    // fail() reports m_i, so it is set back to make the message point at the start
                    // of the number: 1.2.3 is refused at its first digit.
                    m_i = t.pos;
                    fail(QStringLiteral("malformed number"));
                }
            } else {
                t = bareName();
            }
            out << t;
        }
    }

private:
    // Reads up to a blank, an operator character, a parenthesis, a quote or "[". A minus doesn't
    // end a name, so a-5 is one name. Keywords are compared as whole words in any case: "OR" is an
    // operator, "Order" a field.
    Token bareName()
    {
        Token t;
        t.pos = m_i;
        int j = m_i;
        while (j < m_s.size()) {
            const QChar c = m_s.at(j);
            if (c.isSpace() || isOpChar(c) || c == QLatin1Char('(') || c == QLatin1Char(')') ||
                c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('['))
                break;
            ++j;
        }
        if (j == m_i) fail(QStringLiteral("unexpected character"));
        t.text = m_s.mid(m_i, j - m_i);
        m_i = j;
        const QString l = t.text.toLower();
        if (l == QLatin1String("and")) t.kind = Tok::And;
        else if (l == QLatin1String("or")) t.kind = Tok::Or;
        else if (l == QLatin1String("not")) t.kind = Tok::Not;
        else if (l == QLatin1String("true")) t.kind = Tok::True;
        else if (l == QLatin1String("false")) t.kind = Tok::False;
        else if (l == QLatin1String("null")) t.kind = Tok::Null;
        else if (l == QLatin1String("is")) t.kind = Tok::Is;
        else t.kind = Tok::Field;
        return t;
    }
    // Reports the current read position, so a caller that has moved past the faulty place must set
    // m_i back first.
    [[noreturn]] void fail(const QString& what)
    {
        throw EngineError(QStringLiteral("Filter expression incorrectly formed (%1 at %2): %3").arg(what).arg(m_i).arg(m_s));
    }
    // A reference, so the filter text must outlive the lexer.
    const QString& m_s;
    int m_i = 0;
};

// Input deeper than this ("(" and "not" each count) is refused before it can
// exhaust the stack.
constexpr int MaxNesting = 256;
// SQLite's parser keeps a short stack (about 30 nested "(" ... "or" levels):
// the condition handed to it never nests deeper than this.
constexpr int MaxSqlNesting = 20;
// Terms joined flat by one operator; longer chains become a tree of such runs,
// so neither the parser stack nor SQLite's expression depth limit is reached.
constexpr int ChainRun = 16;

// A condition as parsed. Comparisons are two-valued, so "not" is pushed down to
// the comparisons (De Morgan) and runs of one operator are merged.
struct Node {
    // Or and And use kids and leave the leaf members empty. As these nodes are made by combine(),
    // a child is never of the same kind as its parent.
    enum Kind { Or, And, Leaf } kind = Leaf;
    std::vector<Node> kids;
    // Leaf: SQL with '?' placeholders and its values, in order.
    QString sql;
    QVariantList values;
    // Kept apart from sql, which stays in its positive form; the writer decides how the negation
    // is spelled.
    bool negated = false;
    // A plain "field = value" leaf (negated: "<>"): runs of them on one field
    // become one IN list.
    bool equality = false;
    // The left side as SQL, and the key by which the writer groups equalities. For a prefix it is
    // the substr(...) expression, length included.
    QString lhs;

    // sql must hold exactly as many '?' as there are values.
    static Node leaf(QString sql, QVariantList values = {})
    {
        Node n;
        n.sql = std::move(sql);
        n.values = std::move(values);
        return n;
    }
};

// The start of a long filter, for a message.
QString excerpt(const QString& text)
{
    return text.size() <= 60 ? text : text.left(60) + QStringLiteral("...");
}

// Callers pass at least one part. A single part is returned as it is, so redundant parentheses add
// no level; "(a or b) or c" becomes one Or with three children.
Node combine(Node::Kind kind, std::vector<Node> parts)
{
    if (parts.size() == 1)
        return std::move(parts.front());
    Node n;
    n.kind = kind;
    for (Node& p : parts) {
        // Taking over the children of one level is enough, because p was itself merged when it was
        // made.
        if (p.kind == kind)
            for (Node& k : p.kids) n.kids.push_back(std::move(k));
        else
            n.kids.push_back(std::move(p));
    }
    return n;
}

// "not (a or b)" becomes "not a and not b", down to the leaves, so that the writer never has to
// put NOT around a group.
Node negate(Node n)
{
    if (n.kind == Node::Leaf) {
        // Toggled rather than set: "not x <> 5" starts as a negated equality and ends as x = 5.
        n.negated = !n.negated;
        return n;
    }
    std::vector<Node> kids;
    kids.reserve(n.kids.size());
    for (Node& k : n.kids)
        kids.push_back(negate(std::move(k)));
    return combine(n.kind == Node::Or ? Node::And : Node::Or, std::move(kids));
}

// Writes the tree as SQL and collects the values on the way. A piece of SQL has to be placed in
// the same order in which its values were added to m_values, else values would be bound to the
// wrong placeholders.
class SqlWriter {
public:
    explicit SqlWriter(const QString& text) : m_text(text) {}

    CompiledFilter run(const Node& root)
    {
        CompiledFilter out;
        // Must come before the next line, since write() is what fills m_values.
        out.sql = write(root, 0);
        out.values = std::move(m_values);
        return out;
    }

private:
    QString write(const Node& n, int depth)
    {
        if (n.kind == Node::Leaf) {
            // Added once, whichever form is chosen below: the positive SQL, IS NOT and NOT (...)
            // hold the same number of placeholders.
            m_values += n.values;
            if (!n.negated) return n.sql;
            // IS NOT instead of "<>", so that a null field counts as different from the value;
            // "<>" would give null and drop the record.
            if (n.equality) return QStringLiteral("(%1 IS NOT ?)").arg(n.lhs);
            return QStringLiteral("(NOT %1)").arg(n.sql);
        }
        // Or: "x = a or x = b" is "x IN (a, b)"; And: "x <> a and x <> b" is
        // "x NOT IN (a, b)" (null x kept, as "<>" keeps it).
        const bool isOr = n.kind == Node::Or;
        // Groups are written first, then the rest, which may change the order of the filter. "x =
        // 1 or y = 2 or x = 3" gives ((x IN (?,?)) OR (y IS ?)) with the values 1, 3, 2.
        QStringList terms;
        // A QHash has no defined order; this list keeps the order of first appearance, so the same
        // filter gives the same SQL.
        QList<QString> groupOrder;
        QHash<QString, QList<const Node*>> groups;
        QList<const Node*> rest;
        for (const Node& k : n.kids) {
            // Takes plain equalities under Or and negated ones under And. The other two pairings,
            // such as "x = 1 and x = 2", can't be said with one list and go to the rest.
            if (k.kind == Node::Leaf && k.equality && k.negated != isOr) {
                auto it = groups.find(k.lhs);
                if (it == groups.end()) { groupOrder << k.lhs; it = groups.insert(k.lhs, {}); }
                // Points into n.kids, which doesn't change while it is being written.
                it->append(&k);
            } else {
                rest << &k;
            }
        }
        for (const QString& lhs : groupOrder) {
            const QList<const Node*>& g = groups.value(lhs);
            // One equality alone keeps its simple IS or IS NOT form.
            if (g.size() == 1) { terms << write(*g.front(), depth + 1); continue; }
            QString list;
            list.reserve(g.size() * 3);
            for (const Node* k : g) {
                if (!list.isEmpty()) list += QLatin1Char(',');
                list += QLatin1Char('?');
                m_values += k->values;
            }
            // For a null x both IN and NOT IN give null. Under Or that counts as no match, and no
            // NOT is ever put around it; under And coalesce turns it into 1, as a single IS NOT
            // would give.
            terms << (isOr ? QStringLiteral("(%1 IN (%2))").arg(lhs, list)
                           : QStringLiteral("coalesce(%1 NOT IN (%2), 1)").arg(lhs, list));
        }
        for (const Node* k : rest)
            terms << write(*k, depth + 1);
        return join(terms, isOr ? QStringLiteral(" OR ") : QStringLiteral(" AND "), depth);
    }

    // Joins terms with one operator in runs of at most ChainRun.
    QString join(QStringList terms, const QString& op, int depth)
    {
        // Each round packs the terms into parenthesised runs and joins those in the next. 40 terms
        // become runs of 16, 16 and 8, which then fit into one; 300 become 19 runs, then 2, then
        // one condition.
        while (true) {
            // Tested in every round, because the runs add levels too. Depth starts at 0, so levels
            // 0 to 19 pass.
            if (depth >= MaxSqlNesting)
                throw EngineError(QStringLiteral("Filter expression nested too deeply (more than %1 levels of \"and\" and \"or\"): %2")
                                      .arg(MaxSqlNesting).arg(excerpt(m_text)));
            if (terms.size() <= ChainRun)
                return QLatin1Char('(') + terms.join(op) + QLatin1Char(')');
            QStringList runs;
            for (qsizetype i = 0; i < terms.size(); i += ChainRun)
                runs << QLatin1Char('(') + terms.mid(i, ChainRun).join(op) + QLatin1Char(')');
            terms = std::move(runs);
            ++depth;
        }
    }

    const QString& m_text;
    QVariantList m_values;
};

// One method for each level of precedence: orExpr calls andExpr, that notExpr, that primary, which
// comes back to orExpr for a parenthesis. Each leaves m_p at the first token it didn't use. Good
// for one run, as m_p isn't set back.
class Parser {
public:
    Parser(const QString& text, const QList<Token>& toks, const FilterFieldResolver& fields, FilterOptions opts,
           const QVariantMap& params)
        : m_text(text), m_t(toks), m_fields(fields), m_opts(opts), m_params(params) {}

    CompiledFilter run()
    {
        Node root = orExpr();
        // The grammar stops at the first token it can't use; a surplus ")" or a second condition
        // without "and" is caught here instead of being ignored.
        if (peek().kind != Tok::End)
            fail(QStringLiteral("unexpected text"));
        return SqlWriter(m_text).run(root);
    }

private:
    const Token& peek() const { return m_t.at(m_p); }
    // The End token stays: reading past it only ever sees End again.
    const Token& take()
    {
        // The reference stays valid after the step forward, since the token list isn't changed
        // during parsing.
        const Token& t = m_t.at(m_p);
        if (t.kind != Tok::End) ++m_p;
        return t;
    }
    // Points at the next unread token, so tests are best made before the token in question is
    // taken.
    [[noreturn]] void fail(const QString& what) const
    {
        throw EngineError(QStringLiteral("Filter expression incorrectly formed (%1 at %2): %3").arg(what).arg(peek().pos).arg(m_text));
    }
    // Called for each "(" and each "not"; the caller takes the count back when that part is
    // finished.
    void enter()
    {
        if (++m_depth > MaxNesting)
            throw EngineError(QStringLiteral("Filter expression nested too deeply (more than %1 levels of parentheses and \"not\"): %2")
                                  .arg(MaxNesting).arg(excerpt(m_text)));
    }

    // "and" binds tighter: "a or b and c" is Or(a, And(b, c)).
    Node orExpr()
    {
        std::vector<Node> parts;
        parts.push_back(andExpr());
        while (peek().kind == Tok::Or) { take(); parts.push_back(andExpr()); }
        return combine(Node::Or, std::move(parts));
    }
    Node andExpr()
    {
        std::vector<Node> parts;
        parts.push_back(notExpr());
        while (peek().kind == Tok::And) { take(); parts.push_back(notExpr()); }
        return combine(Node::And, std::move(parts));
    }
    // Applies to the next comparison or parenthesis only: "not a = 1 and b = 2" means (not a = 1)
    // and b = 2.
    Node notExpr()
    {
        const int depth = m_depth;
        bool neg = false;
        // Repeated "not" is counted in a loop and cancels in pairs; a single negate() at the end
        // is enough.
        while (peek().kind == Tok::Not) { take(); enter(); neg = !neg; }
        Node n = primary();
        // Undoes all the enter() calls of the loop at once, so that nots standing side by side in
        // a long chain don't add up to the limit.
        m_depth = depth;
        return neg ? negate(std::move(n)) : n;
    }
    Node primary()
    {
        if (peek().kind == Tok::LParen) {
            // "(" may open a nested condition or, rarely, wrap an operand; conditions are all we accept.
            take();
            enter();
            Node n = orExpr();
            if (peek().kind != Tok::RParen) fail(QStringLiteral("missing )"));
            take();
            --m_depth;
            return n;
        }
        return comparison();
    }

    // Either a field (field and fieldName are set) or a value (lit, and bound for a placeholder).
    struct Operand {
        bool isField = false;
        FilterField field;
        QString fieldName;
        Token lit;
        QVariant bound;   // lit is a Param: its value
    };

    Operand operand()
    {
        const Token& t = peek();
        Operand o;
        switch (t.kind) {
        case Tok::Field: {
            // The resolver is asked with the name as written and returns nothing for an unknown
            // one.
            auto f = m_fields(t.text);
            if (!f)
                throw EngineError(QStringLiteral("Field '%1' not found").arg(t.text));
            o.isField = true;
            o.field = *f;
            o.fieldName = t.text;
            take();
            return o;
        }
        case Tok::String: case Tok::Number: case Tok::True: case Tok::False: case Tok::Null:
            o.lit = take();
            return o;
        case Tok::Param: {
            // The exact name wins; failing that, the first key that differs only in case is taken.
            // A placeholder without an entry is an error, while one with a null value is a valid
            // blank.
            auto it = m_params.constFind(t.text);
            if (it == m_params.constEnd()) {
                for (auto j = m_params.constBegin(); j != m_params.constEnd(); ++j)
                    if (j.key().compare(t.text, Qt::CaseInsensitive) == 0) { it = j; break; }
            }
            if (it == m_params.constEnd())
                throw EngineError(QStringLiteral("Filter parameter ':%1' has no value: %2").arg(t.text, excerpt(m_text)));
            o.bound = *it;
            o.lit = take();
            return o;
        }
        default:
            fail(QStringLiteral("value or field expected"));
        }
    }

    Node comparison()
    {
        Operand a = operand();
        QString op;
        if (peek().kind == Tok::Is) {
            take();
            bool neg = false;
            if (peek().kind == Tok::Not) { take(); neg = true; }
            if (peek().kind != Tok::Null) fail(QStringLiteral("null expected"));
            take();
            // "null is null" and the like are refused: the test needs a column.
            if (!a.isField) fail(QStringLiteral("field expected"));
            return Node::leaf(QStringLiteral("(%1 IS %2NULL)").arg(a.field.sqlExpr, neg ? QStringLiteral("NOT ") : QString()));
        }
        if (peek().kind != Tok::Op) fail(QStringLiteral("operator expected"));
        op = take().text;
        Operand b = operand();
        // Brings the field to the left, so that fieldVsValue handles one arrangement. "5 < x" must
        // become "x > 5"; = and <> read the same both ways.
        if (!a.isField && b.isField) {
            std::swap(a, b);
            if (op == QLatin1String("<")) op = QStringLiteral(">");
            else if (op == QLatin1String(">")) op = QStringLiteral("<");
            else if (op == QLatin1String("<=")) op = QStringLiteral(">=");
            else if (op == QLatin1String(">=")) op = QStringLiteral("<=");
        }
        if (!a.isField) fail(QStringLiteral("field expected"));
        // With a null on either side the comparison gives 0 whatever the operator. It is thus
        // never null itself, and its negation gives 1.
        if (b.isField)
            return Node::leaf(QStringLiteral("coalesce(%1 %2 %3, 0)").arg(a.field.sqlExpr, op, b.field.sqlExpr));
        return fieldVsValue(a, op, b.lit, b.bound);
    }

    bool isText(FieldType t) const { return t == FieldType::Alpha || t == FieldType::Memo; }

    // A number written in the filter: digits with at most one decimal point,
    // read the same in every locale.
    static std::optional<double> plainNumber(const QString& s)
    {
        if (!wellFormedNumber(s)) return std::nullopt;
        bool ok = false;
        const double d = s.toDouble(&ok);
        if (!ok || !std::isfinite(d)) return std::nullopt;
        return d;
    }
    // Whole numbers stay 64-bit integers, since a double can't hold each of them above 2^53. "12"
    // gives an integer, "12.5" a double.
    static QVariant plainValue(const QString& s, double d)
    {
        bool ok = false;
        const qint64 i = s.toLongLong(&ok);
        if (ok) return i;
        return d;
    }

    // Turns a literal into the value to bind. Null and empty text don't get here: fieldVsValue
    // answers those first.
    QVariant convert(const Operand& f, const Token& lit) const
    {
        const FieldType type = f.field.type;
        const QString s = lit.text;
        // Throws, yet is declared to return a QVariant, so that "return bad();" fits wherever a
        // value is expected.
        auto bad = [&]() -> QVariant {
            throw EngineError(QStringLiteral("'%1' is not a valid value for field '%2'").arg(s, f.fieldName));
        };
        if (lit.kind == Tok::Number) {
            // the lexer has checked the form
            const std::optional<double> d = plainNumber(s);
            if (!d) return bad();
            // An untyped field has no type to convert to, so the number goes in as written.
            if (f.field.untyped) return plainValue(s, *d);
        }
        if (lit.kind == Tok::True || lit.kind == Tok::False) {
            const bool b = lit.kind == Tok::True;
            // A text column is compared with the words a logical shows as text, other columns with
            // 1 or 0.
            if (isText(type)) return b ? QStringLiteral("True") : QStringLiteral("False");
            return b ? 1 : 0;
        }
        switch (type) {
        case FieldType::Alpha: case FieldType::Memo:
            return s;
        case FieldType::Logical: {
            const QString l = s.trimmed().toLower();
            if (l == QLatin1String("true") || l == QLatin1String("t") || l == QLatin1String("1")) return 1;
            if (l == QLatin1String("false") || l == QLatin1String("f") || l == QLatin1String("0")) return 0;
            return bad();
        }
        case FieldType::Long: case FieldType::Short: case FieldType::AutoInc:
        case FieldType::Number:
        case FieldType::Money: {
            // A text ('1.234,5', a bound value) is read as the field reads it
            // ("12.500" is twelve thousand five hundred, "0.125" no number);
            // a number written in the filter itself has a decimal point.
            if (lit.kind == Tok::String) {
                // Refused here, as coerce would make null of blank text, and the comparison would
                // quietly turn into a test for "no value".
                if (s.trimmed().isEmpty()) return bad();
                return Field::coerce(s, type, 0, f.fieldName);
            }
            const QString t = s.trimmed();
            const std::optional<double> d = plainNumber(t);
            if (!d) return bad();
            if (type == FieldType::Number) return *d;
            // Integer columns get no rounding: 5 is bound as an integer, 5.5 as the double 5.5.
            if (type != FieldType::Money) return plainValue(t, *d);
            // Taken through Currency, as a bound amount is in convertBound, so both ways of giving
            // an amount produce the same double.
            core::Currency c;
            if (!core::Currency::parse(t, c)) return bad();
            return c.toDouble();
        }
        case FieldType::Date: case FieldType::DateTime: {
            const QString t = s.trimmed();
            // ISO is tried first, then the locale's form on the first word. Both "2024-03-05" and
            // a local "05.03.2024" end as ISO text, whose alphabetical order is the order of the
            // dates.
            QDate d = QDate::fromString(t.left(10), Qt::ISODate);
            if (!d.isValid()) {
                auto p = core::parseDate(t.section(QLatin1Char(' '), 0, 0));
                if (!p) return bad();
                d = *p;
            }
            // A time written after the date is dropped for a pure date field.
            if (type == FieldType::Date) return d.toString(Qt::ISODate);
            // The time is passed on as written, without a check; a missing one means midnight.
            const QString rest = t.section(QLatin1Char(' '), 1).trimmed();
            return rest.isEmpty() ? d.toString(Qt::ISODate) + QStringLiteral(" 00:00:00")
                                  : d.toString(Qt::ISODate) + QLatin1Char(' ') + rest;
        }
        case FieldType::Time:
            return s.trimmed();
        // A blob can be tested for null or blank, which is settled before this point, but not
        // compared with a text.
        case FieldType::Blob:
            return bad();
        }
        return s;
    }

    // A value bound to a placeholder, converted to what the field stores.
    // Text goes the way of a quoted value ('05.03.2024', '1.234,5').
    QVariant convertBound(const Operand& f, const QVariant& v) const
    {
        const FieldType type = f.field.type;
        // Stars have no meaning here: text for a text field is handled in fieldVsValue and doesn't
        // come this way.
        if (v.typeId() == QMetaType::QString) {
            Token t;
            t.kind = Tok::String;
            t.text = v.toString();
            return convert(f, t);
        }
        auto bad = [&]() -> QVariant {
            throw EngineError(QStringLiteral("'%1' is not a valid value for field '%2'").arg(v.toString(), f.fieldName));
        };
        // Currency is a type registered by the program, without a built-in type number to compare,
        // hence the separate test.
        const bool isCurrency = v.metaType() == QMetaType::fromType<core::Currency>();
        const bool isNumber = isCurrency || v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float ||
                              v.typeId() == QMetaType::Int || v.typeId() == QMetaType::UInt ||
                              v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::ULongLong ||
                              v.typeId() == QMetaType::Long || v.typeId() == QMetaType::ULong ||
                              v.typeId() == QMetaType::Short || v.typeId() == QMetaType::UShort;
        if (f.field.untyped) return isCurrency ? QVariant(v.value<core::Currency>().toDouble()) : v;
        switch (type) {
        case FieldType::Long: case FieldType::Short: case FieldType::AutoInc: case FieldType::Number:
            if (isCurrency) return v.value<core::Currency>().toDouble();
            if (v.typeId() == QMetaType::Bool) return v.toBool() ? 1 : 0;
            if (isNumber) return v;
            return bad();
        case FieldType::Money:
            if (isCurrency) return v.value<core::Currency>().toDouble();
            // Rounds the number the way an amount is, so a double with stray digits still equals
            // the same amount as a Currency.
            if (isNumber) return core::Currency::fromDouble(v.toDouble()).toDouble();
            return bad();
        case FieldType::Logical:
            if (v.typeId() == QMetaType::Bool || isNumber) return v.toBool() ? 1 : 0;
            return bad();
        default:
            // dates, times and text as a field stores them; never cut to the field's size
            return Field::coerce(v, type, 0, f.fieldName);
        }
    }

    // Settles the cases in a fixed order: blank values, then prefixes, then plain values. "<>" is
    // returned as a negated equality, which lets the writer gather it into a NOT IN list.
    Node fieldVsValue(const Operand& f, const QString& op, const Token& lit, const QVariant& bound)
    {
        const QString col = f.field.sqlExpr;
        const bool param = lit.kind == Tok::Param;
        // Text made of blanks isn't blank in this sense, and neither is 0.
        const bool blank = param ? bound.isNull() || (bound.typeId() == QMetaType::QString && bound.toString().isEmpty())
                                 : lit.kind == Tok::Null || (lit.kind == Tok::String && lit.text.isEmpty());
        // Says whether the rules for text apply (stars, ignoring case). An untyped field compared
        // with a number is treated as a number even if its type is a text type.
        const bool text = isText(f.field.type) && !(f.field.untyped && (lit.kind == Tok::Number || (param && bound.typeId() != QMetaType::QString)));
        const bool eqOp = op == QLatin1String("=") || op == QLatin1String("<>");
        if (param && lit.star && (!text || !eqOp))
            fail(QStringLiteral(":%1* compares text with = or <>").arg(lit.text));
        if (blank) {
            // blank text is stored as null: '' and null mean "no value"
            if (op == QLatin1String("=")) return Node::leaf(QStringLiteral("(%1 IS NULL)").arg(col));
            // Having a value counts as being greater than blank, so ">" means the same as "<>"
            // here.
            if (op == QLatin1String("<>") || op == QLatin1String(">")) return Node::leaf(QStringLiteral("(%1 IS NOT NULL)").arg(col));
            return Node::leaf(QStringLiteral("(0)"));
        }
        const bool ci = text && m_opts.testFlag(FilterOption::CaseInsensitive);
        // sr_lower is not a function of SQLite itself, so the connection has to provide it. It
        // must fold letters as toLower() does below, or equal texts wouldn't match.
        const QString lhs = ci ? QStringLiteral("sr_lower(%1)").arg(col) : col;
        // A quoted text ending in stars: each pair is one star of the value, an odd
        // one left over makes = and <> a prefix comparison (filterQuote doubles them).
        Token value = lit;
        bool prefix = param && lit.star;
        if (param && text) {
            // A bound text is taken literally, its stars included; for a placeholder the prefix is
            // asked for by the star in ":name*" alone.
            value.kind = Tok::String;
            value.text = bound.typeId() == QMetaType::QString ? bound.toString()
                                                               : Field::coerce(bound, f.field.type, 0, f.fieldName).toString();
        } else if (text && lit.kind == Tok::String) {
            qsizetype stars = 0;
            while (stars < lit.text.size() && lit.text.at(lit.text.size() - 1 - stars) == QLatin1Char('*'))
                ++stars;
            // 'ab**' has one pair and means exactly ab*; 'ab***' has a pair and one left over, and
            // means "begins with ab*".
            value.text = lit.text.left(lit.text.size() - stars) + QString(stars / 2, QLatin1Char('*'));
            if (stars % 2) {
                if (eqOp && !m_opts.testFlag(FilterOption::NoPartialCompare)) prefix = true;
                else value.text += QLatin1Char('*');
            }
        }
        if (prefix) {
            const QString p = ci ? value.text.toLower() : value.text;
            // A lone '*' fits any text there is, so it asks whether there is a value at all.
            if (p.isEmpty())
                return Node::leaf(op == QLatin1String("=") ? QStringLiteral("(%1 IS NOT NULL)").arg(col) : QStringLiteral("(%1 IS NULL)").arg(col));
            // SQLite counts characters, not UTF-16 units. The count is ours, not
            // the filter's text: written into the SQL, so that prefixes of one
            // length share an IN list.
            const qsizetype chars = p.toUcs4().size();
            // "x = 'ab*' or x = 'cd*'" is "substr(x, 1, 2) IN (...)"
            Node n = Node::leaf(QStringLiteral("(substr(%1, 1, %2) IS ?)").arg(lhs, QString::number(chars)), {p});
            n.equality = true;
            // The length is part of the key: 'ab*' and 'cd*' share a list, 'cde*' gets its own.
            n.lhs = QStringLiteral("substr(%1, 1, %2)").arg(lhs, QString::number(chars));
            n.negated = op == QLatin1String("<>");
            return n;
        }
        // For a text field the bound value is already in value, so convertBound is needed for the
        // other types only.
        QVariant v = param && !text ? convertBound(f, bound) : convert(f, value);
        if (ci) v = v.toString().toLower();
        if (eqOp) {
            // IS gives 0 for a null field where "=" would give null.
            Node n = Node::leaf(QStringLiteral("(%1 IS ?)").arg(lhs), {v});
            n.equality = true;
            n.lhs = lhs;
            n.negated = op == QLatin1String("<>");
            return n;
        }
        // A null field makes the first half null, and null AND 0 is 0, so the leaf can be put
        // under NOT and then matches the null.
        if (op == QLatin1String("<") || op == QLatin1String(">") || op == QLatin1String("<=") || op == QLatin1String(">="))
            return Node::leaf(QStringLiteral("(%1 %2 ? AND %3 IS NOT NULL)").arg(lhs, op, col), {v});
        fail(QStringLiteral("unknown operator"));
    }

    const QString& m_text;
    const QList<Token>& m_t;
    const FilterFieldResolver& m_fields;
    FilterOptions m_opts;
    const QVariantMap& m_params;
    // Index of the next token; take() never moves it past End.
    int m_p = 0;
    int m_depth = 0;
};

} // namespace

// A blank filter gives an empty result, with no SQL at all. "Iznos > 100 and not (Vrsta = 'a' or
// Vrsta = 'b')", with case respected and the names as SQL, gives (coalesce(Vrsta NOT IN (?,?), 1)
// AND (Iznos > ? AND Iznos IS NOT NULL)) with the values a, b, 100.
CompiledFilter compileFilter(const QString& filter, const FilterFieldResolver& fields, FilterOptions options,
                             const QVariantMap& values)
{
    if (filter.trimmed().isEmpty())
        return {};
    // Kept in a variable because the parser holds a reference to the list, not a copy.
    const QList<Token> toks = Lexer(filter).run();
    return Parser(filter, toks, fields, options, values).run();
}

} // namespace db
