#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <optional>

// A dataset filter of the forms the program uses: comparisons joined by "and", such as
// "jx_index like 'A%'", "pn_team='01' and pn_lock=''" or "jw_idxtime=3". Quotes inside a quoted
// value are doubled. Comparisons with '' treat NULL and blank values as empty.
class DatasetFilter final
{
public:
    struct Term
    {
        enum class Op { Equal, NotEqual, Like };
        QString field;
        Op op = Op::Equal;
        QVariant value; // QString for quoted values, qlonglong/double for numbers
    };

    // nullopt when the text is not a filter this parser understands.
    static std::optional<DatasetFilter> parse(const QString& text);
    static DatasetFilter equal(const QString& field, const QVariant& value);

    bool isEmpty() const { return m_terms.isEmpty(); }
    const QVector<Term>& terms() const { return m_terms; }
    DatasetFilter& andTerm(const Term& term);

    // `valueOf` gives a row's value of a field name.
    bool matches(const std::function<QVariant(const QString&)>& valueOf) const;

    // The filter bound to one record layout: each term's column looked up and its value
    // prepared once, so that testing a row looks nothing up. Matches as matches() does.
    class Bound
    {
    public:
        // `values` is a row in the layout the filter was bound to.
        bool matches(const QVector<QVariant>& values) const;

    private:
        friend class DatasetFilter;
        struct Item
        {
            int column = -1; // -1: not in the layout, read as NULL
            Term::Op op = Term::Op::Equal;
            bool text = false;    // a quoted value
            bool blank = false;   // a quoted value of only spaces
            QString wanted;       // the quoted value, or the like pattern
            double number = 0;    // the unquoted value
        };
        QVector<Item> m_items;
    };
    // `columnOf` gives a field's index in the layout (-1 when unknown).
    Bound bind(const std::function<int(const QString&)>& columnOf) const;

    static bool likeMatch(const QString& text, const QString& pattern);

private:
    QVector<Term> m_terms;
};
