#pragma once

#include "prompt/prompter.h"

#include <QList>
#include <QQueue>
#include <QVariant>

#include <functional>

// A strict prompter for tests. Every message, error and plain box the code under test shows must
// have been declared beforehand, in the order it appears, together with the answer it gets.
// Input boxes and choosers answer from their own queues. A box nobody declared, or a chooser with
// nothing queued, fails the running test at once and gets a harmless answer (Ok, No, Cancel,
// nothing chosen). Expectations or answers left unused fail the test in verifyDone(), which the
// destructor calls. Every box shown is recorded.
class ScriptedPrompter final : public Prompter
{
public:
    struct Record
    {
        QString what; // "message", "plain", "error", "input", "openFile", ...
        BoxKind kind = BoxKind::Warning;
        QString caption;
        QString text;
        QVariantList args;
    };

    ScriptedPrompter() = default;
    ScriptedPrompter(const ScriptedPrompter&) = delete;
    ScriptedPrompter& operator=(const ScriptedPrompter&) = delete;
    ~ScriptedPrompter() override;

    Answer message(BoxKind kind, const QString& captionCode, const QString& textCode,
                   const QVariantList& args = {}) override;
    Answer plainMessage(BoxKind kind, const QString& caption, const QString& text) override;
    void error(const QString& text) override;
    std::optional<QString> input(const QString& captionCode, const QString& promptCode, const QVariantList& args = {},
                                 const QString& initial = {}) override;
    QString openFile(const QString& title, const QString& filter, const QString& folder = {}) override;
    QString saveFile(const QString& title, const QString& filter, const QString& defaultSuffix,
                     const QString& proposedName = {}, QString* selectedFilter = nullptr) override;
    QString folder(const QString& title, const QString& initial = {}) override;
    std::optional<QFont> font(const QFont& initial) override;
    std::optional<QColor> colour(const QColor& initial) override;

    // The next catalogued box must show text `textCode` and gets `answer`. A question box met with
    // Answer::Ok takes it as Yes; an OK-only box accepts only Answer::Ok.
    void expect(const QString& textCode, Answer answer = Answer::Ok);
    // The next box must be an error box whose text contains `containing`.
    void expectError(const QString& containing = {});
    // The next box must be a plain (uncatalogued) box whose text contains `containing`.
    void expectPlain(const QString& containing = {}, Answer answer = Answer::Ok);

    // Queued answers for input boxes and choosers, taken in order by the kind of request they fit.
    void answerInput(const std::optional<QString>& text) { m_inputs.enqueue(text); }
    void answerPath(const QString& path) { m_paths.enqueue(path); }
    // The file type the next save chooser that reports one answers with (its position in the
    // filter); without one queued it answers with the first, as the dialog preselects it.
    void answerFileType(int index) { m_fileTypes.enqueue(index); }
    void answerFont(const std::optional<QFont>& f) { m_fonts.enqueue(f); }
    void answerColour(const std::optional<QColor>& c) { m_colours.enqueue(c); }
    // Called when an input box is shown and no input answer is queued, with the box's arguments
    // (to read a confirmation code).
    std::function<std::optional<QString>(const QVariantList&)> inputHandler;

    // Fails the running test when expectations or queued answers are left unused, then drops them.
    void verifyDone();
    // Drops the declared boxes not shown yet (a box that a try may or may not reach); returns
    // how many there were.
    int dropExpected();
    // True while expectations or queued answers wait.
    bool pending() const;
    // Receives each complaint; unset, a complaint fails the running test (QTest::qFail).
    std::function<void(const QString&)> onUnexpected;

    QList<Record> records;
    void clear() { records.clear(); }
    // Text codes of the catalogued boxes shown, in order.
    QStringList codes() const;
    const Record* last() const { return records.isEmpty() ? nullptr : &records.last(); }

private:
    enum class Box { Message, Plain, Error };
    struct Expectation
    {
        Box box;
        QString text; // the code of a message; the part of the text of a plain or error box
        Answer answer;
    };

    Answer takeAnswer(const Record& shown, Box box);
    void unexpected(const Record& shown, const QString& why);
    void fail(const QString& message);

    QQueue<Expectation> m_expected;
    QQueue<std::optional<QString>> m_inputs;
    QQueue<QString> m_paths;
    QQueue<int> m_fileTypes;
    QQueue<std::optional<QFont>> m_fonts;
    QQueue<std::optional<QColor>> m_colours;
};
