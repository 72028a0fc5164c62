#pragma once

#include "data/textcatalogue.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariantList>

// The key the shipped catalogues are scrambled with (cntcj.ini's DBPassword when it is not set).
inline constexpr char kShippedCatalogueKey[] = "plume4417";

class Dataset;
class TFdata;

// The message catalogue of the active language: texts by 3- or 4-digit code.
class MessageCatalogue final : public TextCatalogue
{
public:
    // The catalogue the data module holds; an empty one is installed when it holds none.
    static MessageCatalogue& of(TFdata& data);

    // Fills the catalogue from cjmsg_<lang>.ini and the couplet record sets from dl_<lang>.ini
    // (both found without regard to case, decoded in the language's code page). A missing file
    // behaves as an empty one; a catalogue value that cannot be unscrambled is left out.
    // The record sets must be open in memory; they are emptied first.
    void load(const QString& programFolder, const QString& language, const QByteArray& key, Dataset* messages,
              Dataset* coupletGroups, Dataset* coupletTexts);

    // The text of the code; the code itself when there is no entry. Exact, case-sensitive lookup.
    QString text(const QString& code) const override;
    // The text of the code used as a format pattern (%s, %d, upper or lower case).
    QString format(const QString& code, const QVariantList& args) const override;

    // Formats a pattern the way the catalogue does; public for the prompter and the tests.
    static QString formatPattern(const QString& pattern, const QVariantList& args);
    // The kinds of the pattern's placeholders in order, lower case ("sdd"); "%%" is no placeholder.
    static QString placeholders(const QString& pattern);

    int size() const { return static_cast<int>(m_texts.size()); }
    // Values left out at the last load because they could not be unscrambled, as "section/key".
    QStringList rejected() const { return m_rejected; }
    // True when the key given turned the catalogue into noise and the shipped key read it.
    bool keyFallback() const { return m_keyFallback; }

    void clear() { m_texts.clear(); }
    void setText(const QString& code, const QString& text) { m_texts.insert(code, text); }

private:
    QHash<QString, QString> m_texts;
    QStringList m_rejected;
    bool m_keyFallback = false;
};

// Loads the catalogue and the couplets of the data module's language (cjmsg_<lang>.ini,
// dl_<lang>.ini in its program folder) and hands the catalogue to the data module. Called right
// after the data module is created, and again to reload. Returns the catalogue now in use.
MessageCatalogue& LoadCatalogue(TFdata& data);
