/*
 * A Prompter for tests that answers dialogs from queues the test fills beforehand, and records
 * every dialog in records. takeAnswer matches message, plain and error boxes in order against the
 * expected queue, and turns the declared answer into one the box kind can give. Input, file,
 * folder, font and colour requests draw from their own queues. A mismatch or an empty queue goes
 * through fail, and the dialog still gets a harmless answer, so the code under test runs on.
 * verifyDone reports what was declared but never used, and the destructor calls it unless the test
 * has failed already.
 */
#include "scriptedprompter.h"

#include <QTest>

namespace {

// Warning and Information boxes are treated as having only an OK button.
bool okOnly(Prompter::BoxKind kind)
{
    return kind == Prompter::BoxKind::Warning || kind == Prompter::BoxKind::Information;
}

// What a box answers when nobody declared it: the answer that changes nothing.
Prompter::Answer harmless(Prompter::BoxKind kind)
{
    if (okOnly(kind))
        return Prompter::Answer::Ok;
    // A three-way box falls back to Cancel; any other question box falls back to No.
    return kind == Prompter::BoxKind::ThreeWay ? Prompter::Answer::Cancel : Prompter::Answer::No;
}

QString kindName(Prompter::BoxKind kind)
{
    switch (kind) {
    case Prompter::BoxKind::Warning:
        return QStringLiteral("Warning");
    case Prompter::BoxKind::Information:
        return QStringLiteral("Information");
    case Prompter::BoxKind::Question:
        return QStringLiteral("Question");
    case Prompter::BoxKind::QuestionNoFirst:
        return QStringLiteral("QuestionNoFirst");
    case Prompter::BoxKind::WarningQuestion:
        return QStringLiteral("WarningQuestion");
    case Prompter::BoxKind::WarningQuestionNoFirst:
        return QStringLiteral("WarningQuestionNoFirst");
    case Prompter::BoxKind::InformationQuestion:
        return QStringLiteral("InformationQuestion");
    case Prompter::BoxKind::ThreeWay:
        return QStringLiteral("ThreeWay");
    }
    // Reached only by a value that matches none of the listed enumerators.
    return QStringLiteral("?");
}

QString answerName(Prompter::Answer answer)
{
    switch (answer) {
    case Prompter::Answer::Ok:
        return QStringLiteral("Ok");
    case Prompter::Answer::Yes:
        return QStringLiteral("Yes");
    case Prompter::Answer::No:
        return QStringLiteral("No");
    case Prompter::Answer::Cancel:
        return QStringLiteral("Cancel");
    }
    return QStringLiteral("?");
}

// Builds the one-line text used in failure messages. For example, a message record of kind
// Question with text "X" and no caption or args gives: message Question, code "X". Only message
// and plain records show their kind, and the text is labelled "code" only for messages.
QString describe(const ScriptedPrompter::Record& r)
{
    QString out = r.what;
    if (r.what == QLatin1String("message") || r.what == QLatin1String("plain"))
        out += QLatin1Char(' ') + kindName(r.kind);
    if (!r.caption.isEmpty())
        out += QStringLiteral(", caption \"%1\"").arg(r.caption);
    if (!r.text.isEmpty())
        out += (r.what == QLatin1String("message") ? QStringLiteral(", code \"%1\"") : QStringLiteral(", text \"%1\""))
                   .arg(r.text);
    if (!r.args.isEmpty()) {
        QStringList args;
        for (const QVariant& a : r.args)
            args << a.toString();
        out += QStringLiteral(", args (%1)").arg(args.join(QStringLiteral(", ")));
    }
    return out;
}

} // namespace

// onUnexpected comes first so a test can collect mismatches itself instead of failing.
// QTest::qFail is called only while a test function is running.
void ScriptedPrompter::fail(const QString& message)
{
    if (onUnexpected)
        onUnexpected(message);
    else if (QTest::currentTestFunction())
        QTest::qFail(message.toUtf8().constData(), __FILE__, __LINE__);
    else // outside any test function there is no test to fail
        qCritical("%s", qPrintable(message));
}

ScriptedPrompter::~ScriptedPrompter()
{
    // A test that failed already may stop before the boxes it declared; that is no news.
    if (!QTest::currentTestFailed())
        verifyDone();
}

void ScriptedPrompter::expect(const QString& textCode, Answer answer)
{
    m_expected.enqueue({Box::Message, textCode, answer});
}

// Returns how many expectations were thrown away, so a test can drop the rest of its script
// without verifyDone reporting it.
int ScriptedPrompter::dropExpected()
{
    const int n = int(m_expected.size());
    m_expected.clear();
    return n;
}

// An error box is always answered Ok, and it matches any error whose text contains the given part.
void ScriptedPrompter::expectError(const QString& containing)
{
    m_expected.enqueue({Box::Error, containing, Answer::Ok});
}

// A plain box matches by substring, while a message box needs the exact text code.
void ScriptedPrompter::expectPlain(const QString& containing, Answer answer)
{
    m_expected.enqueue({Box::Plain, containing, answer});
}

void ScriptedPrompter::unexpected(const Record& shown, const QString& why)
{
    QString text = QStringLiteral("Unexpected %1").arg(describe(shown));
    if (!why.isEmpty())
        text += QStringLiteral(" (%1)").arg(why);
    fail(text);
}

// Only the head of the queue is compared, so expectations must be declared in the order the boxes
// appear. A mismatch does not dequeue, so the head can still match a later box.
Prompter::Answer ScriptedPrompter::takeAnswer(const Record& shown, Box box)
{
    if (m_expected.isEmpty()) {
        unexpected(shown, QStringLiteral("no box expected"));
        return harmless(shown.kind);
    }
    const Expectation& next = m_expected.head();
    // Message boxes compare the text code exactly; plain and error boxes only need to contain the
    // expected text.
    const bool matches = next.box == box && (box == Box::Message ? shown.text == next.text : shown.text.contains(next.text));
    if (!matches) {
        static const char* const names[] = {"message", "plain", "error"};
        unexpected(shown, QStringLiteral("expected %1 \"%2\"").arg(QLatin1String(names[int(next.box)]), next.text));
        return harmless(shown.kind);
    }
    const Answer answer = m_expected.dequeue().answer;
    // For an OK-only box, any declared answer yields Ok, and a declared answer other than Ok is
    // also reported.
    if (okOnly(shown.kind)) {
        if (answer != Answer::Ok)
            unexpected(shown, QStringLiteral("an OK box cannot answer %1").arg(answerName(answer)));
        return Answer::Ok;
    }
    // Declaring Ok for a question box counts as Yes.
    if (answer == Answer::Ok)
        return Answer::Yes;
    // Cancel is accepted only from a three-way box. Anywhere else it is reported and replaced by
    // No.
    if (answer == Answer::Cancel && shown.kind != BoxKind::ThreeWay) {
        unexpected(shown, QStringLiteral("a Yes/No box cannot answer Cancel"));
        return Answer::No;
    }
    return answer;
}

Prompter::Answer ScriptedPrompter::message(BoxKind kind, const QString& captionCode, const QString& textCode,
                                           const QVariantList& args)
{
    // The record is stored before answering, so records also holds boxes that failed to match.
    records.append({QStringLiteral("message"), kind, captionCode, textCode, args});
    return takeAnswer(records.last(), Box::Message);
}

Prompter::Answer ScriptedPrompter::plainMessage(BoxKind kind, const QString& caption, const QString& text)
{
    records.append({QStringLiteral("plain"), kind, caption, text, {}});
    return takeAnswer(records.last(), Box::Plain);
}

void ScriptedPrompter::error(const QString& text)
{
    records.append({QStringLiteral("error"), BoxKind::Warning, {}, text, {}});
    // The answer is discarded because an error box returns nothing, but the box is still checked
    // against the queue.
    takeAnswer(records.last(), Box::Error);
}

std::optional<QString> ScriptedPrompter::input(const QString& captionCode, const QString& promptCode,
                                               const QVariantList& args, const QString& initial)
{
    Q_UNUSED(initial);
    records.append({QStringLiteral("input"), BoxKind::Question, captionCode, promptCode, args});
    // Queued inputs are used before inputHandler, which is consulted only when the queue is empty.
    // With neither, the call is reported and returns no value.
    if (!m_inputs.isEmpty())
        return m_inputs.dequeue();
    if (inputHandler)
        return inputHandler(args);
    unexpected(records.last(), QStringLiteral("no input queued"));
    return std::nullopt;
}

QString ScriptedPrompter::openFile(const QString& title, const QString& filter, const QString& folder)
{
    // openFile, saveFile and folder all take from m_paths, so paths must be queued in the order
    // those dialogs are opened.
    records.append({QStringLiteral("openFile"), BoxKind::Question, title, filter, {folder}});
    if (!m_paths.isEmpty())
        return m_paths.dequeue();
    unexpected(records.last(), QStringLiteral("no path queued"));
    return {};
}

QString ScriptedPrompter::saveFile(const QString& title, const QString& filter, const QString& defaultSuffix,
                                   const QString& proposedName, QString* selectedFilter)
{
    records.append({QStringLiteral("saveFile"), BoxKind::Question, title, filter, {defaultSuffix, proposedName}});
    // The filter is split at ";;" and the queued index picks one entry; with nothing queued the
    // first entry is used. For example, "A (*.a);;B (*.b)" with index 1 gives "B (*.b)", and an
    // index past the end gives an empty string. A file type is dequeued only when the caller asks
    // for the selected filter.
    if (selectedFilter) {
        const QStringList types = filter.split(QStringLiteral(";;"));
        *selectedFilter = types.value(m_fileTypes.isEmpty() ? 0 : m_fileTypes.dequeue());
    }
    if (!m_paths.isEmpty())
        return m_paths.dequeue();
    unexpected(records.last(), QStringLiteral("no path queued"));
    return {};
}

QString ScriptedPrompter::folder(const QString& title, const QString& initial)
{
    records.append({QStringLiteral("folder"), BoxKind::Question, title, {}, {initial}});
    if (!m_paths.isEmpty())
        return m_paths.dequeue();
    unexpected(records.last(), QStringLiteral("no path queued"));
    return {};
}

std::optional<QFont> ScriptedPrompter::font(const QFont& initial)
{
    // The initial font is recorded in its string form, and the initial colour by its "#rrggbb"
    // name.
    records.append({QStringLiteral("font"), BoxKind::Question, {}, {}, {initial.toString()}});
    if (!m_fonts.isEmpty())
        return m_fonts.dequeue();
    unexpected(records.last(), QStringLiteral("no font queued"));
    return std::nullopt;
}

std::optional<QColor> ScriptedPrompter::colour(const QColor& initial)
{
    records.append({QStringLiteral("colour"), BoxKind::Question, {}, {}, {initial.name()}});
    if (!m_colours.isEmpty())
        return m_colours.dequeue();
    unexpected(records.last(), QStringLiteral("no colour queued"));
    return std::nullopt;
}

bool ScriptedPrompter::pending() const
{
    // File types count as pending too, so one queued for a save dialog that never asked for its
    // filter is reported.
    return !m_expected.isEmpty() || !m_inputs.isEmpty() || !m_paths.isEmpty() || !m_fonts.isEmpty() ||
           !m_colours.isEmpty() || !m_fileTypes.isEmpty();
}

// All queues are cleared before failing, so a later call, such as the destructor's after an
// explicit verifyDone, does not report the same items twice.
void ScriptedPrompter::verifyDone()
{
    if (!pending())
        return;
    QStringList left;
    static const char* const names[] = {"message", "plain", "error"};
    for (const Expectation& e : m_expected)
        left << QStringLiteral("%1 \"%2\" (%3)").arg(QLatin1String(names[int(e.box)]), e.text, answerName(e.answer));
    if (!m_inputs.isEmpty())
        left << QStringLiteral("%1 input answer(s)").arg(m_inputs.size());
    if (!m_paths.isEmpty())
        left << QStringLiteral("%1 path(s)").arg(m_paths.size());
    if (!m_fonts.isEmpty())
        left << QStringLiteral("%1 font(s)").arg(m_fonts.size());
    if (!m_fileTypes.isEmpty())
        left << QStringLiteral("%1 file type(s)").arg(m_fileTypes.size());
    if (!m_colours.isEmpty())
        left << QStringLiteral("%1 colour(s)").arg(m_colours.size());
    m_expected.clear();
    m_inputs.clear();
    m_paths.clear();
    m_fonts.clear();
    m_colours.clear();
    m_fileTypes.clear();
    fail(QStringLiteral("Boxes expected but never shown: %1").arg(left.join(QStringLiteral("; "))));
}

// Returns the text codes of message boxes only, in the order they were shown.
QStringList ScriptedPrompter::codes() const
{
    QStringList out;
    for (const Record& r : records)
        if (r.what == QLatin1String("message"))
            out << r.text;
    return out;
}
