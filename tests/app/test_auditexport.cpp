#include "mainfixture.h"

#include "app/auditexport.h"

#include <QAction>
#include <QFile>
#include <QProcess>
#include <QtTest>

class TestAuditExport : public QObject
{
    Q_OBJECT

private slots:
    // The menu's export writes the drawn project's chain where the operator chose, and the
    // verifier accepts it; a cancelled chooser writes nothing.
    void theMenuExportsAChainTheVerifierAccepts()
    {
        MainFixture f;
        f.load();
        const QStringList first = f.drawOnce();
        f.drawOnce();

        f.prompter().answerPath(QString());
        f.main->action(QStringLiteral("at_md_audit"))->trigger();
        const QString file = f.folder.file(QStringLiteral("chain"));
        QVERIFY(!QFile::exists(file + QStringLiteral(".jsonl")));

        f.prompter().answerPath(file);
        f.prompter().expect(QStringLiteral("0230"));
        f.main->action(QStringLiteral("at_md_audit"))->trigger();
        f.prompter().verifyDone();
        QCOMPARE(f.prompter().records.last().args.value(0).toInt(), 2);
        QFile out(file + QStringLiteral(".jsonl"));
        QVERIFY(out.open(QIODevice::ReadOnly));
        const QList<QByteArray> all = out.readAll().trimmed().split('\n');
        // Each draw's pool, given once before the entry that names it, then the entry.
        QCOMPARE(all.size(), 4);
        QVERIFY(all.at(0).startsWith("{\"pool_sha256\":"));
        QList<QByteArray> lines;
        for (const QByteArray& line : all)
            if (!line.startsWith("{\"pool_sha256\":"))
                lines << line;
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.first().contains(QByteArray("\"winners\":[\"") + first.first().toUtf8() + '"'));

        QProcess python;
        python.start(QStringLiteral("python3"), {QStringLiteral(VERIFY_AUDIT_SCRIPT), out.fileName()});
        QVERIFY(python.waitForFinished(-1));
        QVERIFY2(python.exitCode() == 0, python.readAllStandardOutput().constData());

        // A file that cannot be written is named with the reason.
        const QString nowhere = f.folder.file(QStringLiteral("missing/folder/chain.jsonl"));
        f.prompter().answerPath(nowhere);
        f.prompter().expect(QStringLiteral("0231"));
        f.main->action(QStringLiteral("at_md_audit"))->trigger();
        f.prompter().verifyDone();
        QVERIFY(f.prompter().records.last().args.value(0).toString().endsWith(QStringLiteral("chain.jsonl")));
        QVERIFY(!QFile::exists(nowhere));
    }
};

QTEST_MAIN(TestAuditExport)
#include "test_auditexport.moc"
