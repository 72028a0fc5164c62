/*
 * Turns filter text into a list of terms and tests rows against them. `parse` drives a `Scanner`
 * through the pattern field, operator, value, then either "and" or the end of the text. A row is
 * tested either by field name through `matches`, or through a `Bound` filter whose columns were
 * looked up once by `bind`. Both paths follow the same rules: a quoted value compares as text, an
 * unquoted one as a number, and `like` goes through `likeMatch`.
 */
#include "datasetfilter.h"

namespace {

// A cursor over the filter text. Each reader skips spaces first, and `symbol` and `keyword` move
// the cursor only when they match.
class Scanner
{
public:
    explicit Scanner(const QString& text)
        : m_text(text)
    {
    }
    void skipSpace()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }
    bool atEnd()
    {
        skipSpace();
        return m_pos >= m_text.size();
    }
    // Returns an empty string when no letter, digit or underscore follows, which `parse` treats as
    // an error.
    QString identifier()
    {
        skipSpace();
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && (m_text.at(m_pos).isLetterOrNumber() || m_text.at(m_pos) == QLatin1Char('_')))
            ++m_pos;
        return m_text.mid(start, m_pos - start);
    }
    bool symbol(const QString& s)
    {
        skipSpace();
        if (m_text.mid(m_pos, s.size()) == s) {
            m_pos += s.size();
            return true;
        }
        return false;
    }
    // Matches case-insensitively and only as a whole word, so "andx" or "like_" are not taken as
    // keywords.
    bool keyword(const QString& word)
    {
        skipSpace();
        if (m_text.mid(m_pos, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        const qsizetype after = m_pos + word.size();
        if (after < m_text.size() && (m_text.at(after).isLetterOrNumber() || m_text.at(after) == QLatin1Char('_')))
            return false;
        m_pos = after;
        return true;
    }
    // A doubled quote inside quotes gives one quote: 'O''Neil' yields O'Neil. Text that ends
    // before the closing quote gives nullopt.
    std::optional<QVariant> value()
    {
        skipSpace();
        if (m_pos >= m_text.size())
            return std::nullopt;
        if (m_text.at(m_pos) == QLatin1Char('\'')) {
            QString out;
            ++m_pos;
            while (m_pos < m_text.size()) {
                const QChar c = m_text.at(m_pos++);
                if (c == QLatin1Char('\'')) {
                    if (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char('\'')) {
                        out += c;
                        ++m_pos;
                        continue;
                    }
                    return QVariant(out);
                }
                out += c;
            }
            return std::nullopt; // unterminated
        }
        // An unquoted value is a run of digits, dots and minus signs, tried as an integer first:
        // "3" gives qlonglong 3 and "2.5" gives double 2.5. An empty or malformed run such as
        // "1-2" fails both conversions and gives nullopt.
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && (m_text.at(m_pos).isDigit() || m_text.at(m_pos) == QLatin1Char('.') ||
                                         m_text.at(m_pos) == QLatin1Char('-')))
            ++m_pos;
        const QString number = m_text.mid(start, m_pos - start);
        bool ok = false;
        const qlonglong whole = number.toLongLong(&ok);
        if (ok)
            return QVariant(whole);
        const double real = number.toDouble(&ok);
        if (ok)
            return QVariant(real);
        return std::nullopt;
    }

private:
    QString m_text;
    qsizetype m_pos = 0;
};

// True for NULL and for values whose text is empty or only spaces.
bool isBlank(const QVariant& v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// A quoted wanted value compares as exact, case-sensitive text. A blank one also matches NULL. A
// numeric wanted value matches any non-NULL row value that converts to the same double, so the
// text "3.0" equals 3.
bool equalValues(const QVariant& rowValue, const QVariant& wanted)
{
    if (wanted.typeId() == QMetaType::QString) {
        const QString w = wanted.toString();
        if (w.trimmed().isEmpty())
            return isBlank(rowValue);
        return !rowValue.isNull() && rowValue.toString() == w;
    }
    if (rowValue.isNull())
        return false;
    bool ok = false;
    const double d = rowValue.toDouble(&ok);
    return ok && d == wanted.toDouble();
}

} // namespace

// Blank text gives an empty filter, which matches every row. Anything after a term other than
// "and" followed by another term rejects the whole text.
std::optional<DatasetFilter> DatasetFilter::parse(const QString& text)
{
    DatasetFilter filter;
    Scanner s(text);
    if (s.atEnd())
        return filter;
    for (;;) {
        Term term;
        term.field = s.identifier();
        if (term.field.isEmpty())
            return std::nullopt;
        if (s.symbol(QStringLiteral("<>")))
            term.op = Term::Op::NotEqual;
        else if (s.symbol(QStringLiteral("=")))
            term.op = Term::Op::Equal;
        else if (s.keyword(QStringLiteral("like")))
            term.op = Term::Op::Like;
        else
            return std::nullopt;
        const auto value = s.value();
        if (!value)
            return std::nullopt;
        term.value = *value;
        filter.m_terms.append(term);
        if (s.atEnd())
            return filter;
        if (!s.keyword(QStringLiteral("and")))
            return std::nullopt;
    }
}

DatasetFilter DatasetFilter::equal(const QString& field, const QVariant& value)
{
    DatasetFilter f;
    f.m_terms.append(Term{field, Term::Op::Equal, value});
    return f;
}

DatasetFilter& DatasetFilter::andTerm(const Term& term)
{
    m_terms.append(term);
    return *this;
}

// Backtracking uses only the last '%' seen. On a mismatch that '%' absorbs one more character and
// matching resumes after it. For "ABC" against "a%c", 'a' matches 'A', then 'c' fails on 'B', so
// the '%' takes 'B' and 'c' matches 'C'.
bool DatasetFilter::likeMatch(const QString& text, const QString& pattern)
{
    // Iterative wildcard match: '%' any run, '_' any one character; case-insensitive.
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern.at(p) == QLatin1Char('_') ||
                                   (pattern.at(p) != QLatin1Char('%') &&
                                    pattern.at(p).toCaseFolded() == text.at(t).toCaseFolded()))) {
            ++t;
            ++p;
        } else if (p < pattern.size() && pattern.at(p) == QLatin1Char('%')) {
            starP = p++;
            starT = t;
        } else if (starP >= 0) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // Trailing '%' characters match an empty remainder of the text.
    while (p < pattern.size() && pattern.at(p) == QLatin1Char('%'))
        ++p;
    return p == pattern.size();
}

// Every term must hold. A `like` on NULL fails, while `<>` is the plain negation of equality, so
// NULL <> 'x' holds and NULL <> '' does not.
bool DatasetFilter::matches(const std::function<QVariant(const QString&)>& valueOf) const
{
    for (const Term& term : m_terms) {
        const QVariant v = valueOf(term.field);
        bool ok = false;
        switch (term.op) {
        case Term::Op::Equal:
            ok = equalValues(v, term.value);
            break;
        case Term::Op::NotEqual:
            ok = !equalValues(v, term.value);
            break;
        case Term::Op::Like:
            ok = !v.isNull() && likeMatch(v.toString(), term.value.toString());
            break;
        }
        if (!ok)
            return false;
    }
    return true;
}

// Fields unknown to the layout get column -1 and are read as NULL. The number is computed for
// quoted values too, but only unquoted ones use it.
DatasetFilter::Bound DatasetFilter::bind(const std::function<int(const QString&)>& columnOf) const
{
    Bound bound;
    bound.m_items.reserve(m_terms.size());
    for (const Term& term : m_terms) {
        Bound::Item item;
        item.column = columnOf(term.field);
        item.op = term.op;
        item.text = term.value.typeId() == QMetaType::QString;
        item.wanted = term.value.toString();
        item.blank = item.text && item.wanted.trimmed().isEmpty();
        item.number = term.value.toDouble();
        bound.m_items.append(item);
    }
    return bound;
}

bool DatasetFilter::Bound::matches(const QVector<QVariant>& values) const
{
    // A static NULL, so that a reference can stand for a missing column without copying row
    // values.
    static const QVariant null;
    for (const Item& item : m_items) {
        const QVariant& v = item.column >= 0 && item.column < values.size() ? values[item.column] : null;
        bool ok = false;
        if (item.op == Term::Op::Like) {
            ok = !v.isNull() && likeMatch(v.toString(), item.wanted);
        } else {
            // The rules of equalValues, with the wanted value prepared.
            bool equal = false;
            if (item.blank) {
                equal = isBlank(v);
            } else if (item.text) {
                // Texts are compared in place, other values as their text.
                if (v.typeId() == QMetaType::QString)
                    equal = !v.isNull() && *static_cast<const QString*>(v.constData()) == item.wanted;
                else
                    equal = !v.isNull() && v.toString() == item.wanted;
            } else if (!v.isNull()) {
                bool isNumber = false;
                const double d = v.toDouble(&isNumber);
                equal = isNumber && d == item.number;
            }
            // `<>` negates the equality result, matching the `NotEqual` case of `matches()`.
            ok = item.op == Term::Op::Equal ? equal : !equal;
        }
        if (!ok)
            return false;
    }
    return true;
}
