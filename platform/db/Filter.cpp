#include "platform/db/Filter.h"

#include <cmath>
#include "platform/core/Currency.h"
#include "platform/core/Locale.h"
#include "platform/db/Errors.h"

namespace db {

QString quoteIdent(const QString& name)
{
    QString s = name;
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString filterQuote(const QString& value)
{
    QString s = value;
    s.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

namespace {

enum class Tok { End, LParen, RParen, Field, String, Number, Op, And, Or, Not, True, False, Null, Is };

struct Token {
    Tok kind = Tok::End;
    QString text;
    int pos = 0;
};

bool isOpChar(QChar c) { return c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('!'); }

class Lexer {
public:
    explicit Lexer(const QString& s) : m_s(s) {}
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
                const int end = m_s.indexOf(QLatin1Char(']'), m_i + 1);
                if (end < 0) fail(QStringLiteral("missing ]"));
                t.kind = Tok::Field;
                t.text = m_s.mid(m_i + 1, end - m_i - 1).trimmed();
                m_i = end + 1;
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                t.kind = Tok::String;
                ++m_i;
                while (true) {
                    if (m_i >= m_s.size()) fail(QStringLiteral("unterminated text"));
                    if (m_s.at(m_i) == c) {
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
                const QChar n = m_i < m_s.size() ? m_s.at(m_i) : QChar();
                if ((c == QLatin1Char('<') && (n == QLatin1Char('>') || n == QLatin1Char('='))) ||
                    ((c == QLatin1Char('>') || c == QLatin1Char('!')) && n == QLatin1Char('=')))
                    t.text += m_s.at(m_i++);
                if (t.text == QLatin1String("!=")) t.text = QStringLiteral("<>");
                if (t.text == QLatin1String("!")) fail(QStringLiteral("unknown operator"));
            } else if (c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('+')) && m_i + 1 < m_s.size() &&
                                       (m_s.at(m_i + 1).isDigit() || m_s.at(m_i + 1) == QLatin1Char('.')))) {
                t.kind = Tok::Number;
                int j = m_i + 1;
                while (j < m_s.size() && (m_s.at(j).isDigit() || m_s.at(j) == QLatin1Char('.')))
                    ++j;
                t.text = m_s.mid(m_i, j - m_i);
                m_i = j;
                // a bare name may begin with digits ("6a")
                if (m_i < m_s.size() && (m_s.at(m_i).isLetter() || m_s.at(m_i) == QLatin1Char('_'))) {
                    m_i = t.pos;
                    t = bareName();
                }
            } else {
                t = bareName();
            }
            out << t;
        }
    }

private:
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
    [[noreturn]] void fail(const QString& what)
    {
        throw EngineError(QStringLiteral("Filter expression incorrectly formed (%1 at %2): %3").arg(what).arg(m_i).arg(m_s));
    }
    const QString& m_s;
    int m_i = 0;
};

class Parser {
public:
    Parser(const QString& text, const QList<Token>& toks, const FilterFieldResolver& fields, FilterOptions opts)
        : m_text(text), m_t(toks), m_fields(fields), m_opts(opts) {}

    CompiledFilter run()
    {
        CompiledFilter out;
        out.sql = orExpr();
        if (peek().kind != Tok::End)
            fail(QStringLiteral("unexpected text"));
        out.values = m_values;
        return out;
    }

private:
    const Token& peek() const { return m_t.at(m_p); }
    Token take() { return m_t.at(m_p++); }
    [[noreturn]] void fail(const QString& what) const
    {
        throw EngineError(QStringLiteral("Filter expression incorrectly formed (%1 at %2): %3").arg(what).arg(peek().pos).arg(m_text));
    }

    QString orExpr()
    {
        QString s = andExpr();
        while (peek().kind == Tok::Or) { take(); s = QStringLiteral("(%1 OR %2)").arg(s, andExpr()); }
        return s;
    }
    QString andExpr()
    {
        QString s = notExpr();
        while (peek().kind == Tok::And) { take(); s = QStringLiteral("(%1 AND %2)").arg(s, notExpr()); }
        return s;
    }
    QString notExpr()
    {
        if (peek().kind == Tok::Not) { take(); return QStringLiteral("(NOT %1)").arg(notExpr()); }
        return primary();
    }
    QString primary()
    {
        if (peek().kind == Tok::LParen) {
            // "(" may open a nested condition or, rarely, wrap an operand; conditions are all we accept.
            take();
            QString s = orExpr();
            if (take().kind != Tok::RParen) fail(QStringLiteral("missing )"));
            return s;
        }
        return comparison();
    }

    struct Operand {
        bool isField = false;
        FilterField field;
        QString fieldName;
        Token lit;
    };

    Operand operand()
    {
        Token t = take();
        Operand o;
        switch (t.kind) {
        case Tok::Field: {
            auto f = m_fields(t.text);
            if (!f)
                throw EngineError(QStringLiteral("Field '%1' not found").arg(t.text));
            o.isField = true;
            o.field = *f;
            o.fieldName = t.text;
            return o;
        }
        case Tok::String: case Tok::Number: case Tok::True: case Tok::False: case Tok::Null:
            o.lit = t;
            return o;
        default:
            --m_p;
            fail(QStringLiteral("value or field expected"));
        }
    }

    QString comparison()
    {
        Operand a = operand();
        QString op;
        if (peek().kind == Tok::Is) {
            take();
            bool neg = false;
            if (peek().kind == Tok::Not) { take(); neg = true; }
            if (peek().kind != Tok::Null) fail(QStringLiteral("null expected"));
            take();
            if (!a.isField) fail(QStringLiteral("field expected"));
            return QStringLiteral("(%1 IS %2NULL)").arg(a.field.sqlExpr, neg ? QStringLiteral("NOT ") : QString());
        }
        if (peek().kind != Tok::Op) fail(QStringLiteral("operator expected"));
        op = take().text;
        Operand b = operand();
        if (!a.isField && b.isField) {
            std::swap(a, b);
            if (op == QLatin1String("<")) op = QStringLiteral(">");
            else if (op == QLatin1String(">")) op = QStringLiteral("<");
            else if (op == QLatin1String("<=")) op = QStringLiteral(">=");
            else if (op == QLatin1String(">=")) op = QStringLiteral("<=");
        }
        if (!a.isField) fail(QStringLiteral("field expected"));
        if (b.isField)
            return QStringLiteral("coalesce(%1 %2 %3, 0)").arg(a.field.sqlExpr, sqlOp(op), b.field.sqlExpr);
        return fieldVsValue(a, op, b.lit);
    }

    static QString sqlOp(const QString& op) { return op; }

    bool isText(FieldType t) const { return t == FieldType::Alpha || t == FieldType::Memo; }

    QVariant convert(const Operand& f, const Token& lit) const
    {
        const FieldType type = f.field.type;
        const QString s = lit.text;
        if (f.field.untyped && lit.kind == Tok::Number) {
            bool ok = false;
            const qint64 i = s.toLongLong(&ok);
            if (ok) return i;
            return s.toDouble();
        }
        auto bad = [&]() -> QVariant {
            throw EngineError(QStringLiteral("'%1' is not a valid value for field '%2'").arg(s, f.fieldName));
        };
        if (lit.kind == Tok::True || lit.kind == Tok::False) {
            const bool b = lit.kind == Tok::True;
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
        case FieldType::Long: case FieldType::Short: case FieldType::AutoInc: {
            bool ok = false;
            const qint64 v = s.trimmed().toLongLong(&ok);
            if (ok) return v;
            const double d = s.trimmed().toDouble(&ok);
            if (ok) return d;
            return bad();
        }
        case FieldType::Number: {
            bool ok = false;
            const double d = s.trimmed().toDouble(&ok);
            if (ok) return d;
            if (auto p = core::parseNumber(s)) return *p;
            return bad();
        }
        case FieldType::Money: {
            core::Currency c;
            if (core::Currency::parse(s.trimmed(), c)) return c.toDouble();
            return bad();
        }
        case FieldType::Date: case FieldType::DateTime: {
            const QString t = s.trimmed();
            QDate d = QDate::fromString(t.left(10), Qt::ISODate);
            if (!d.isValid()) {
                auto p = core::parseDate(t.section(QLatin1Char(' '), 0, 0));
                if (!p) return bad();
                d = *p;
            }
            if (type == FieldType::Date) return d.toString(Qt::ISODate);
            const QString rest = t.section(QLatin1Char(' '), 1).trimmed();
            return rest.isEmpty() ? d.toString(Qt::ISODate) + QStringLiteral(" 00:00:00")
                                  : d.toString(Qt::ISODate) + QLatin1Char(' ') + rest;
        }
        case FieldType::Time:
            return s.trimmed();
        case FieldType::Blob:
            return bad();
        }
        return s;
    }

    QString bind(const QVariant& v)
    {
        m_values << v;
        return QStringLiteral("?");
    }

    QString fieldVsValue(const Operand& f, const QString& op, const Token& lit)
    {
        const QString col = f.field.sqlExpr;
        const bool blank = lit.kind == Tok::Null || (lit.kind == Tok::String && lit.text.isEmpty());
        if (blank) {
            // blank text is stored as null: '' and null mean "no value"
            if (op == QLatin1String("=")) return QStringLiteral("(%1 IS NULL)").arg(col);
            if (op == QLatin1String("<>")) return QStringLiteral("(%1 IS NOT NULL)").arg(col);
            if (op == QLatin1String(">")) return QStringLiteral("(%1 IS NOT NULL)").arg(col);
            return QStringLiteral("(0)");
        }
        const bool text = isText(f.field.type) && !(f.field.untyped && lit.kind == Tok::Number);
        const bool ci = text && m_opts.testFlag(FilterOption::CaseInsensitive);
        const QString lhs = ci ? QStringLiteral("sr_lower(%1)").arg(col) : col;
        if (text && lit.kind == Tok::String && !m_opts.testFlag(FilterOption::NoPartialCompare) &&
            lit.text.endsWith(QLatin1Char('*')) && (op == QLatin1String("=") || op == QLatin1String("<>"))) {
            QString prefix = lit.text.left(lit.text.size() - 1);
            if (ci) prefix = prefix.toLower();
            if (prefix.isEmpty())
                return op == QLatin1String("=") ? QStringLiteral("(%1 IS NOT NULL)").arg(col) : QStringLiteral("(%1 IS NULL)").arg(col);
            const QString n = bind(QVariant::fromValue<qint64>(prefix.size()));
            const QString p = bind(prefix);
            return QStringLiteral("(substr(%1, 1, %2) IS %3%4)")
                .arg(lhs, n, op == QLatin1String("<>") ? QStringLiteral("NOT ") : QString(), p);
        }
        QVariant v = convert(f, lit);
        if (ci) v = v.toString().toLower();
        const QString ph = bind(v);
        if (op == QLatin1String("=")) return QStringLiteral("(%1 IS %2)").arg(lhs, ph);
        if (op == QLatin1String("<>")) return QStringLiteral("(%1 IS NOT %2)").arg(lhs, ph);
        if (op == QLatin1String("<") || op == QLatin1String(">") || op == QLatin1String("<=") || op == QLatin1String(">="))
            return QStringLiteral("(%1 %2 %3 AND %4 IS NOT NULL)").arg(lhs, op, ph, col);
        fail(QStringLiteral("unknown operator"));
    }

    const QString& m_text;
    const QList<Token>& m_t;
    const FilterFieldResolver& m_fields;
    FilterOptions m_opts;
    int m_p = 0;
    QVariantList m_values;
};

} // namespace

CompiledFilter compileFilter(const QString& filter, const FilterFieldResolver& fields, FilterOptions options)
{
    if (filter.trimmed().isEmpty())
        return {};
    const QList<Token> toks = Lexer(filter).run();
    return Parser(filter, toks, fields, options).run();
}

} // namespace db
