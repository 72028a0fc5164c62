#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

// Every message box, question, input box and chooser of the program goes through one prompter.
// The Qt one shows real dialogs; tests install a scripted one that answers from a queue and
// records what was asked. Captions and texts are catalogue codes; the prompter looks them up.
class Prompter
{
public:
    enum class BoxKind {
        Warning,                // OK, exclamation
        Information,            // OK, information
        Question,               // Yes/No, question
        QuestionNoFirst,        // Yes/No, question, No is the default
        WarningQuestion,        // Yes/No, exclamation
        WarningQuestionNoFirst, // Yes/No, exclamation, No is the default
        InformationQuestion,    // Yes/No, information
        ThreeWay,               // Yes/No/Cancel, question
    };
    enum class Answer { Ok, Yes, No, Cancel };

    virtual ~Prompter() = default;

    // A catalogued box: caption code ("010"), text code ("0058") and the text's format arguments.
    virtual Answer message(BoxKind kind, const QString& captionCode, const QString& textCode,
                           const QVariantList& args = {}) = 0;
    // A box whose texts are fixed and not catalogued (the database failure at start-up).
    virtual Answer plainMessage(BoxKind kind, const QString& caption, const QString& text) = 0;
    // An unexpected platform error (database, file): shown with its own text; the program goes on.
    virtual void error(const QString& text) = 0;

    // An input box; nullopt when cancelled.
    virtual std::optional<QString> input(const QString& captionCode, const QString& promptCode,
                                         const QVariantList& args = {}, const QString& initial = {}) = 0;

    // Choosers; an empty string / nullopt when cancelled. Titles are texts, filters in Qt form.
    virtual QString openFile(const QString& title, const QString& filter, const QString& folder = {}) = 0;
    // `selectedFilter`, when given, receives the file type the operator chose (one entry of `filter`).
    virtual QString saveFile(const QString& title, const QString& filter, const QString& defaultSuffix,
                             const QString& proposedName = {}, QString* selectedFilter = nullptr) = 0;
    virtual QString folder(const QString& title, const QString& initial = {}) = 0;
    virtual std::optional<QFont> font(const QFont& initial) = 0;
    virtual std::optional<QColor> colour(const QColor& initial) = 0;
};
