/*
 * Tests the check-in feature at three levels: CheckinStore's functions straight on the sample
 * project's database, CheckinSetup reading a hand-written settings file, and CheckinServer
 * answering real HTTP and HTTPS requests on loopback. ask() sends one request, waits for it with a
 * QSignalSpy and gathers status, body, JSON object and lowercased headers into an Answer.
 * ServerFixture builds a fresh EngineFixture, loads the shipped catalogue, gives the staff their
 * codes and starts a server on a free port, so each test that needs one gets its own. The
 * present-only draw is also checked against the exported audit log, which an external python3
 * script verifies.
 */
#include "engine/enginefixture.h"

#include "checkin/checkinserver.h"
#include "checkin/checkinsetup.h"
#include "data/inifile.h"
#include "checkin/checkinstore.h"
#include "data/schema.h"
#include "engine/auditlog.h"
#include "i18n/messagecatalogue.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QtTest>

using CheckinStore::Outcome;
using CheckinStore::SecondItem;

namespace {

// A fixed time stamp handed to every check-in and presence change, so the stored rows never depend
// on the clock.
const QString Now = QStringLiteral("2030-01-01T18:00:00");

// Gives the sample's staff 0001..0150 the code "C<number>" and a phone ending in their number.
void giveCodes(EngineFixture& f)
{
    // Built by concatenation in SQL: staff number 0042 gets the code C0042 and the phone
    // 0912-340042, whose last four digits are 0042 again. Only rows of team 01 in the project are
    // touched.
    f.data->exec(QStringLiteral("update cj_person set pn_verify = 'C' || pn_num, pn_tel = '0912-34' || pn_num "
                                "where pn_file=? and pn_team='01'"),
                 {f.project});
}

// What one request came back with; a request that got no HTTP response at all, as on a closed
// port, is left with status 0 and an empty body.
struct Answer
{
    // The status attribute is absent without an HTTP response, and toInt() of that gives 0, which
    // several tests compare against.
    int status = 0;
    QJsonObject json;
    QByteArray body;
    // ask() stores every header name lowercased, so lowering the asked name here makes the lookup
    // ignore case; a header that is not there gives an empty QByteArray.
    QByteArray header(const char* name) const { return headers.value(QByteArray(name).toLower()); }
    QHash<QByteArray, QByteArray> headers;
};

// Sends a GET, or a POST carrying form when post is set; form is ignored for a GET. The form
// content type is set on both, which a GET simply carries along.
Answer ask(QNetworkAccessManager& net, const QUrl& url, const QByteArray& form = {}, bool post = false)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    QNetworkReply* reply = post ? net.post(request, form) : net.get(request);
    // The spy is attached before the check, so a finish that lands while the wait runs is still
    // seen; an already finished reply skips the wait. After the 20 second limit the fields hold
    // whatever the unfinished reply has.
    QSignalSpy done(reply, &QNetworkReply::finished);
    if (!reply->isFinished())
        done.wait(20000);
    Answer a;
    a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    a.body = reply->readAll();
    // A body that is not a JSON object yields an empty object, so json.value("state") reads as an
    // empty string rather than failing.
    a.json = QJsonDocument::fromJson(a.body).object();
    // Lowercased here so that header() can match names whatever case the server sends them in.
    for (const auto& [name, value] : reply->rawHeaderPairs())
        a.headers.insert(name.toLower(), value);
    // The manager owns the reply; deleteLater frees it on the next pass of the event loop, after
    // the data has been copied out.
    reply->deleteLater();
    return a;
}

// Percent-encoding keeps characters such as &, = or < in test input inside their field: number
// 0042 and code C0042 give number=0042&code=C0042.
QByteArray form(const QString& number, const QString& code)
{
    return "number=" + QUrl::toPercentEncoding(number) + "&code=" + QUrl::toPercentEncoding(code);
}

struct Verdict
{
    // Stays -1 when the script did not end normally, so a crash can never pass as exit code 0.
    int exitCode = -1;
    QString output;
};

// Runs python3 on the audit script with the exported file and waits without a time limit; the
// verdict joins standard output and standard error for the failure message.
Verdict verify(const QString& file)
{
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral(VERIFY_AUDIT_SCRIPT), file});
    python.waitForFinished(-1);
    return {python.exitStatus() == QProcess::NormalExit ? python.exitCode() : -1,
            QString::fromUtf8(python.readAllStandardOutput() + python.readAllStandardError())};
}

// A running server on loopback for the sample project.
struct ServerFixture
{
    // Declared first because members are built in declaration order and the server below is
    // constructed on this fixture's data.
    EngineFixture f;
    CheckinServer server{*f.data};
    QNetworkAccessManager net;

    // Defaults to the verify code as the second item; the page test passes PhoneLast4 instead.
    explicit ServerFixture(SecondItem item = SecondItem::VerifyCode)
    {
        // The page and its answers in the shipped catalogue's texts.
        QFile::copy(QStringLiteral(BELMOR_ASSETS_DIR "/cjmsg_big5.ini"), f.folder.path() + QStringLiteral("cjmsg_big5.ini"));
        // Loaded after the copy above, so the catalogue read is the shipped one placed in the
        // fixture's folder.
        LoadCatalogue(*f.data);
        giveCodes(f);
        CheckinOptions options;
        options.address = QHostAddress::LocalHost;
        // Port 0 lets the system pick a free port; pageUrl() then carries the real one.
        options.port = 0;
        options.secondItem = item;
        // Judging by the winners test, this mask shows a number such as 0042 as 0**2: one
        // character kept, two replaced from the second on.
        options.mask = {true, 2, 2, QStringLiteral("**")};
        QString error;
        // A failed start only warns; tests then see status 0 on every request, and some check
        // isRunning() first.
        if (!server.start(options, &error))
            qWarning() << "check-in server:" << error;
    }
    // The page URL ends in the token's folder with a slash, so appending "checkin" gives
    // /<token>/checkin and an empty string gives the page itself.
    QUrl url(const QString& what) const
    {
        return QUrl(server.pageUrl(QStringLiteral("127.0.0.1")).toString() + what);
    }
    // Posts a number and code to the given endpoint; "lookup" is used for the question whether a
    // guest won.
    Answer checkIn(const QString& number, const QString& code, const QString& what = QStringLiteral("checkin"))
    {
        return ask(net, url(what), form(number, code), true);
    }
};

} // namespace

// Every slot builds its own fixture, server and database, so no test depends on what an earlier
// one left behind.
class TestCheckin : public QObject
{
    Q_OBJECT

private slots:
    // The item goes through the table as an int and is turned back into SecondItem in the test.
    // The rows expect the code compared ignoring case and surrounding spaces, the phone matched
    // only on its last four digits, and no match at all when the list holds nothing usable, even
    // if nothing is given.
    void theSecondItemMustMatchWhatTheListHolds_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("verify");
        QTest::addColumn<QString>("tel");
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("matches");
        const int code = int(SecondItem::VerifyCode);
        const int phone = int(SecondItem::PhoneLast4);
        QTest::newRow("code") << code << "Ab12" << "" << "Ab12" << true;
        QTest::newRow("code in other case, spaced") << code << "Ab12" << "" << " aB12 " << true;
        QTest::newRow("wrong code") << code << "Ab12" << "" << "Ab13" << false;
        QTest::newRow("no code on the list") << code << "" << "0912345678" << "" << false;
        QTest::newRow("no code on the list, any given") << code << " " << "" << "x" << false;
        QTest::newRow("phone's last four") << phone << "" << "0912-345-678" << "5678" << true;
        QTest::newRow("phone's other digits") << phone << "" << "0912-345-678" << "0912" << false;
        QTest::newRow("phone too short") << phone << "" << "123" << "123" << false;
        QTest::newRow("no phone") << phone << "Ab12" << "" << "" << false;
    }
    void theSecondItemMustMatchWhatTheListHolds()
    {
        QFETCH(int, item);
        QFETCH(QString, verify);
        QFETCH(QString, tel);
        QFETCH(QString, given);
        QFETCH(bool, matches);
        QCOMPARE(CheckinStore::matches(SecondItem(item), verify, tel, given), matches);
    }

    // Hand-edited settings fall back to the defaults rather than open on a wrong port or address.
    void handEditedSettingsFallBackToDefaults_data()
    {
        // Raw lines appended under a [checkin] header; the empty row leaves the section with no
        // keys at all.
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("second");
        QTest::addColumn<bool>("board");
        // The defaults every fallback row must arrive at: any address, port 8080, second item 0
        // and the board shown.
        QTest::newRow("none") << QByteArray() << "*" << 8080 << 0 << true;
        QTest::newRow("chosen") << QByteArray("address=192.168.1.5\nport=9000\nsecond=1\nboard=0\n") << "192.168.1.5"
                                << 9000 << 1 << false;
        // A blank address, a port above 65535 and an unknown second item are all expected to give
        // the defaults instead of the values written.
        QTest::newRow("out of range") << QByteArray("address= \nport=70000\nsecond=7\n") << "*" << 8080 << 0 << true;
        QTest::newRow("not numbers") << QByteArray("port=eighty\nsecond=x\n") << "*" << 8080 << 0 << true;
    }
    void handEditedSettingsFallBackToDefaults()
    {
        QFETCH(QByteArray, section);
        QFETCH(QString, address);
        QFETCH(int, port);
        QFETCH(int, second);
        QFETCH(bool, board);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("cjstp.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[checkin]\n" + section);
        file.close();
        // Read through IniFile from the written file, as the program reads its own settings.
        const CheckinSetup s = CheckinSetup::read(IniFile(file.fileName()));
        QCOMPARE(s.address, address);
        QCOMPARE(s.port, port);
        QCOMPARE(s.secondItem, second);
        QCOMPARE(s.board, board);
        // No row sets autostart, so it must stay off in each case.
        QVERIFY(!s.autostart);
    }

    // Works on the store directly, with no server running.
    void checkingInTwiceIsHarmlessAndTheDeskCanUndoIt()
    {
        EngineFixture f;
        giveCodes(f);
        const QSqlDatabase db = f.data->database();
        // An unknown number and a wrong code for a known number both come back as WrongPair, so
        // the answer does not tell which numbers exist.
        QCOMPARE(CheckinStore::checkIn(db, f.project, "0007", "C0008", SecondItem::VerifyCode, Now, "a"),
                 Outcome::WrongPair);
        QCOMPARE(CheckinStore::checkIn(db, f.project, "9999", "C9999", SecondItem::VerifyCode, Now, "a"),
                 Outcome::WrongPair);
        // The lowercase code c0007 is accepted, matching the case-insensitive rule tested above.
        QCOMPARE(CheckinStore::checkIn(db, f.project, "0007", "c0007", SecondItem::VerifyCode, Now, "a"),
                 Outcome::CheckedIn);
        QCOMPARE(CheckinStore::checkIn(db, f.project, "0007", "C0007", SecondItem::VerifyCode, Now, "b"),
                 Outcome::AlreadyIn);
        // The second check-in from device b changed nothing: the row still names device a.
        QCOMPARE(f.text(QStringLiteral("select ci_device from checkin where ci_num='0007'")), QStringLiteral("a"));
        CheckinStore::setPresent(db, f.project, "G001", true, Now, "desk");
        // G001, marked present at the desk, counts beside 0007; the list holds 200 people in all.
        QCOMPARE(CheckinStore::presentCount(db, f.project), 2);
        QCOMPARE(CheckinStore::listSize(db, f.project), 200);
        QVERIFY(!CheckinStore::absent(db, f.project).contains("G001"));
        CheckinStore::setPresent(db, f.project, "G001", false, Now, "desk");
        QCOMPARE(CheckinStore::presentCount(db, f.project), 1);
        // Undoing G001 leaves 0007 only, so 199 of 200 are absent.
        QCOMPARE(CheckinStore::absent(db, f.project).size(), 199);
    }

    // A present-only prize draws among the guests checked in only, those checked in after the
    // prize came on the board included; the log's pool is that of the guests present, and the
    // verifier agrees.
    void aPresentOnlyPrizeDrawsAmongTheGuestsPresent()
    {
        // No codes are given here; presence is set through setPresent only.
        EngineFixture f;
        const QSqlDatabase db = f.data->database();
        CheckinStore::setPresentOnly(db, f.project, "A03", true);
        QStringList present;
        // Twelve numbers, 0011, 0022 up to 0132, each zero-padded to four digits.
        for (int i = 1; i <= 12; ++i)
            present << QStringLiteral("%1").arg(i * 11, 4, 10, QLatin1Char('0'));
        for (const QString& n : present.mid(0, 8))
            CheckinStore::setPresent(db, f.project, n, true, Now, "desk");
        // Loaded with eight present, so the pool built at load holds those eight.
        f.load();
        QCOMPARE(f.cycle().state().formalIndex, QStringLiteral("A03"));
        QCOMPARE(f.cycle().state().pool.size(), 8);
        // Checked in after the load; the draws below must still include them, so the pool is taken
        // again at each draw.
        for (const QString& n : present.mid(8))
            CheckinStore::setPresent(db, f.project, n, true, Now, "desk");
        QStringList winners = f.drawOnce();
        winners += f.drawOnce();
        // The two draws together give ten winners, all from the twelve present.
        QCOMPARE(winners.size(), 10);
        for (const QString& w : winners)
            QVERIFY2(present.contains(w), qPrintable(w));
        // The next prize is not present-only: everyone still eligible.
        f.cycle().at_nextExecute();
        QCOMPARE(f.cycle().state().formalIndex, QStringLiteral("A02"));
        // 190 is the 200 on the list less the ten winners of A03.
        QCOMPARE(f.cycle().state().pool.size(), 190);
        f.drawOnce();

        const QString file = f.folder.file(QStringLiteral("audit.jsonl"));
        QString error;
        // Three log lines are expected, one per draw.
        QVERIFY2(AuditLog::exportJsonLines(db, f.project, file, &error) == 3, qPrintable(error));
        QFile log(file);
        QVERIFY(log.open(QIODevice::ReadOnly));
        QList<int> poolSizes;
        for (const QByteArray& line : log.readAll().trimmed().split('\n')) {
            const QJsonObject entry = QJsonDocument::fromJson(line).object();
            if (entry.value("kind").toString() == QLatin1String("formal"))
                poolSizes << entry.value("pool_size").toInt();
        }
        // The first draw's pool was all 12 present, the second's 7 means the first took 5, and A02
        // drew from 190.
        QCOMPARE(poolSizes, QList<int>({12, 7, 190}));
        const Verdict v = verify(file);
        QVERIFY2(v.exitCode == 0, qPrintable(v.output));
    }

    void anEarlierDatabaseGainsTheCheckinTables()
    {
        EngineFixture f;
        // The check below sets a SQLite user_version, which only a database file has.
        if (f.data->isOnServer())
            QSKIP("the schema version of a file");
        // Dropping the three check-in tables and setting version 5 makes the file look like one
        // written before check-in existed.
        f.data->exec(QStringLiteral("drop table checkin"));
        f.data->exec(QStringLiteral("drop table checkin_prize"));
        f.data->exec(QStringLiteral("drop table checkin_project"));
        f.data->exec(QStringLiteral("pragma user_version = 5"));
        QSqlDatabase db = f.data->transactions().database();
        // The upgrade must recreate the tables without touching the people already stored, hence
        // the count of 200 below.
        Schema::upgrade(f.data->transactions());
        QCOMPARE(Schema::version(db), Schema::Version);
        QCOMPARE(f.count(QStringLiteral("select count(*) from cj_person")), 200);
        CheckinStore::setPresent(db, f.project, "0001", true, Now, "desk");
        CheckinStore::setPresentOnly(db, f.project, "A01", true);
        CheckinStore::setProjectPresentOnly(db, f.project, true);
        QVERIFY(CheckinStore::isPresentOnly(db, f.project, "A01"));
        QVERIFY(CheckinStore::projectPresentOnly(db, f.project));
        QCOMPARE(CheckinStore::presentCount(db, f.project), 1);
    }

    void theServerAnswersTheGuests_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("state");
        // "no code" is refused with 400 but still answers state wrong; markup-like input in the
        // last row must be treated as an ordinary unknown pair.
        QTest::newRow("right pair") << "0042" << "C0042" << 200 << "in";
        QTest::newRow("wrong code") << "0042" << "C0043" << 200 << "wrong";
        QTest::newRow("unknown number") << "7777" << "C7777" << 200 << "wrong";
        QTest::newRow("guest without a code") << "G001" << "x" << 200 << "wrong";
        QTest::newRow("no code") << "0042" << "" << 400 << "wrong";
        QTest::newRow("hostile text") << "<script>alert(1)</script>" << "\"'><img src=x>" << 200 << "wrong";
    }
    void theServerAnswersTheGuests()
    {
        QFETCH(QString, number);
        QFETCH(QString, code);
        QFETCH(int, status);
        QFETCH(QString, state);
        ServerFixture s;
        const Answer a = s.checkIn(number, code);
        QCOMPARE(a.status, status);
        QCOMPARE(a.json.value("state").toString(), state);
        // Nothing sent back repeats what the guest typed.
        QVERIFY(!a.body.contains(number.toUtf8()) || number == QStringLiteral("0042"));
        QVERIFY(!a.body.contains('<'));
        QCOMPARE(a.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(a.header("Referrer-Policy"), QByteArray("no-referrer"));
        // A row is written only for a successful check-in.
        QCOMPARE(s.f.count(QStringLiteral("select count(*) from checkin")), state == QLatin1String("in") ? 1 : 0);
        if (state == QLatin1String("in")) {
            // Checking in again answers "again" and the present count stays at 1.
            QCOMPARE(s.checkIn(number, code).json.value("state").toString(), QStringLiteral("again"));
            QCOMPARE(s.server.presentCount(), 1);
        }
    }

    void wrongAndMissingTokensGetNothing_data()
    {
        QTest::addColumn<QString>("path");
        // Rows cover a missing token, a wrong one, a 31-character prefix of the real token, a step
        // out of the token folder, an unknown endpoint and a path below a file.
        QTest::newRow("no token") << "/";
        QTest::newRow("no token, a file") << "/page.js";
        QTest::newRow("wrong token") << "/00000000000000000000000000000000/";
        QTest::newRow("token's prefix") << "/{token-1}/";
        QTest::newRow("file beside the page") << "/{token}/../page.html";
        QTest::newRow("unknown endpoint") << "/{token}/list";
        QTest::newRow("a path inside") << "/{token}/page.js/x";
    }
    void wrongAndMissingTokensGetNothing()
    {
        QFETCH(QString, path);
        ServerFixture s;
        QUrl url = s.url(QString());
        const QString token = s.server.token();
        // The token is 32 characters, which the prefix row relies on when it takes 31.
        QCOMPARE(token.size(), 32);
        path.replace(QStringLiteral("{token-1}"), token.left(31));
        path.replace(QStringLiteral("{token}"), token);
        url.setPath(path, QUrl::StrictMode);
        const Answer a = ask(s.net, url);
        QCOMPARE(a.status, 404);
        // A refused path gets 404 with an empty body, the same for every row.
        QVERIFY(a.body.isEmpty());
        // The page itself is there.
        const Answer page = ask(s.net, s.url(QString()));
        QCOMPARE(page.status, 200);
        QVERIFY(page.body.contains("page.js"));
    }

    void theTokenIsNewAtEveryStart()
    {
        ServerFixture s;
        const QString first = s.server.token();
        CheckinOptions options;
        options.address = QHostAddress::LocalHost;
        options.port = 0;
        // A second start on the running server must hand out a new token.
        QVERIFY(s.server.start(options, nullptr));
        QVERIFY(s.server.token() != first);
        // Built by hand from the old token, since pageUrl() already carries the new one.
        QCOMPARE(ask(s.net, QUrl(QStringLiteral("http://127.0.0.1:%1/%2/").arg(s.server.port()).arg(first))).status, 404);
        const QUrl page = s.url(QString());
        s.server.stop();
        QVERIFY(!s.server.isRunning());
        // Closing check-in closes the port.
        QCOMPARE(ask(s.net, page).status, 0);
    }

    // Another station on the same database checks a guest in: the count here follows, and the
    // guest is known here as present.
    void checkInsAtAnotherStationCountHere()
    {
        ServerFixture s;
        {
            // A second connection to the same database stands for another station writing to it.
            QSqlDatabase other = QSqlDatabase::cloneDatabase(s.f.data->database(), QStringLiteral("other_station"));
            QVERIFY(other.open());
            QCOMPARE(CheckinStore::checkIn(other, s.f.project, "0042", "C0042", SecondItem::VerifyCode, Now, "desk 2"),
                     Outcome::CheckedIn);
        }
        // Removed only after the block has destroyed the connection's handle; Qt warns when a
        // connection still in use is removed.
        QSqlDatabase::removeDatabase(QStringLiteral("other_station"));
        QSignalSpy changed(&s.server, &CheckinServer::presentChanged);
        // The server only learns of the other station's row on recount(), which emits
        // presentChanged once with present and list size, here 1 and 200.
        s.server.recount();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toInt(), 1);
        QCOMPARE(changed.first().at(1).toInt(), 200);
        // The row from the other station makes this server answer "again".
        QCOMPARE(s.checkIn("0042", "C0042").json.value("state").toString(), QStringLiteral("again"));
    }

    // Two stations on one shared server database, each running a check-in server of its own: a
    // guest checked in through either counts at both (and is known at both as present), and a
    // present-only prize drawn at either station draws among those checked in only.
    void twoStationsWithServersOfTheirOwnShareTheGuestsPresent()
    {
        if (!TestFolder::onServer())
            QSKIP("needs a PostgreSQL server (BELMOR_TEST_PG)");
        ServerFixture first;
        QVERIFY(first.server.isRunning());
        CheckinStore::setPresentOnly(first.f.data->database(), first.f.project, "A03", true);

        // The second station: its own program folder, connection, server and draw engine.
        TestFolder folder{false};
        // Points the new folder at the first station's schema, so both share one database.
        TestFolder::writeServerLink(folder.path(), first.f.folder.serverSchema());
        TFdata& data = folder.createData();
        // An account with the draw right and the same current project lets this station run its
        // own draw below.
        data.account = QStringLiteral("ADMIN");
        data.drawRight = true;
        data.currentProject = first.f.project;
        CheckinServer server(data);
        CheckinOptions options;
        options.address = QHostAddress::LocalHost;
        options.port = 0;
        options.secondItem = SecondItem::VerifyCode;
        QString error;
        QVERIFY2(server.start(options, &error), qPrintable(error));
        // Each server has its own token, so the two page addresses differ.
        QVERIFY(server.pageUrl(QStringLiteral("127.0.0.1")) != first.server.pageUrl(QStringLiteral("127.0.0.1")));
        // Uses the first fixture's network manager only as a client; the request goes to the
        // second server.
        auto checkInAtSecond = [&](const QString& number) {
            return ask(first.net, QUrl(server.pageUrl(QStringLiteral("127.0.0.1")).toString() + QStringLiteral("checkin")),
                       form(number, QStringLiteral("C") + number), true);
        };

        // Each guest checks in through one of the two servers.
        const struct {
            const char* number;
            bool atFirst;
        } guests[] = {{"0011", true},  {"0022", false}, {"0033", true},  {"0044", false}, {"0055", true},  {"0066", false},
                      {"0077", true},  {"0088", false}, {"0099", true},  {"0110", false}, {"0121", true},  {"0132", false}};
        QStringList present;
        for (const auto& g : guests) {
            const QString number = QString::fromLatin1(g.number);
            const Answer a = g.atFirst ? first.checkIn(number, QStringLiteral("C") + number) : checkInAtSecond(number);
            QVERIFY2(a.status == 200, qPrintable(number + QStringLiteral(": ") + QString::fromUtf8(a.body)));
            QCOMPARE(a.json.value("state").toString(), QStringLiteral("in"));
            present << number;
        }
        // Checked in at one station, known as present at the other.
        QCOMPARE(checkInAtSecond("0011").json.value("state").toString(), QStringLiteral("again"));
        QCOMPARE(first.checkIn("0022", "C0022").json.value("state").toString(), QStringLiteral("again"));

        // Both count every guest, whichever server took them in.
        for (CheckinServer* station : {&first.server, &server}) {
            station->recount();
            // Twelve present on both, after each recounts.
            QCOMPARE(station->presentCount(), int(std::size(guests)));
            QCOMPARE(station->listSize(), 200);
        }

        // The present-only prize at the first station, then at the second: each draw among the
        // guests present who have not won yet.
        first.f.load();
        QCOMPARE(first.f.cycle().state().formalIndex, QStringLiteral("A03"));
        // The pool is exactly the twelve present.
        QCOMPARE(first.f.cycle().state().pool.size(), present.size());
        const QStringList firstWinners = first.f.drawOnce();
        QVERIFY(!firstWinners.isEmpty());

        // A second engine with a fake board, recording sound and seed 99, reading the shared
        // database.
        FakeBoard board;
        RecordingSound sound;
        SeededRandomSource random(99);
        DrawCycle engine(data, folder.prompter(), board, sound, random);
        DisplaySettings settings;
        settings.read(*DisplaySettings::open(data), data.language);
        engine.setSettings(settings);
        engine.LoadProject();
        QCOMPARE(engine.state().formalIndex, QStringLiteral("A03"));
        // The first station's winners are already gone from the pool, which shows their results
        // reached the shared database.
        QCOMPARE(engine.state().pool.size(), present.size() - firstWinners.size());
        engine.at_startExecute();
        engine.timelotteryTimer();
        // Taken after one timer tick and before stop, while the state still holds this draw's
        // winners.
        const QStringList secondWinners = engine.state().winners;
        engine.at_stopExecute();
        QVERIFY(!secondWinners.isEmpty());
        for (const QString& w : firstWinners + secondWinners)
            QVERIFY2(present.contains(w), qPrintable(w));
        for (const QString& w : secondWinners)
            QVERIFY2(!firstWinners.contains(w), qPrintable(w));
        server.stop();
    }

    void oversizeRequestsAreRefused()
    {
        ServerFixture s;
        // MaxBody bytes of padding plus the form make the body larger than MaxBody.
        const QByteArray big = form(QStringLiteral("0042"), QStringLiteral("C0042")) + "&pad=" +
                               QByteArray(CheckinServer::MaxBody, 'x');
        // An empty number and code are refused with 400 before any limit on size applies.
        QCOMPARE(s.checkIn(QString(), QString()).status, 400);
        const Answer a = ask(s.net, s.url(QStringLiteral("checkin")), big, true);
        QCOMPARE(a.status, 413);
        // Appending MaxTarget characters after "winners?" makes the request target longer than
        // MaxTarget, answered with 414.
        QCOMPARE(ask(s.net, s.url(QStringLiteral("winners?") + QString(CheckinServer::MaxTarget, 'q'))).status, 414);
        // None of the refused requests wrote a check-in row.
        QCOMPARE(s.f.count(QStringLiteral("select count(*) from checkin")), 0);
    }

    // Failures are limited per number and per address; a right pair of a limited number waits too.
    void failedAttemptsAreLimited()
    {
        ServerFixture s;
        for (int i = 0; i < CheckinServer::FailuresPerNumber; ++i)
            QCOMPARE(s.checkIn("0042", QStringLiteral("bad%1").arg(i)).json.value("state").toString(),
                     QStringLiteral("wrong"));
        // After FailuresPerNumber wrong codes for 0042, even its right code is answered 429 with
        // state limited.
        Answer a = s.checkIn("0042", "C0042");
        QCOMPARE(a.status, 429);
        QCOMPARE(a.json.value("state").toString(), QStringLiteral("limited"));
        // Other numbers from the same address still pass until the address's own limit.
        QCOMPARE(s.checkIn("0043", "C0043").json.value("state").toString(), QStringLiteral("in"));
        // Each failure uses a different number, 100 + i padded to four digits, so the address
        // reaches FailuresPerAddress failures in total without any one number adding to its own
        // count twice.
        for (int i = CheckinServer::FailuresPerNumber; i < CheckinServer::FailuresPerAddress; ++i)
            s.checkIn(QStringLiteral("%1").arg(100 + i, 4, 10, QLatin1Char('0')), "bad");
        // Once the address is limited, a right pair from it gets 429, and so does the page itself.
        QCOMPARE(s.checkIn("0044", "C0044").status, 429);
        QCOMPARE(ask(s.net, s.url(QString())).status, 429);
        // Only 0043's check-in was stored.
        QCOMPARE(s.f.count(QStringLiteral("select count(*) from checkin")), 1);
    }

    void aGuestAsksWhetherTheyWonAndSeesTheLatestWinners()
    {
        ServerFixture s;
        s.f.load();
        const QStringList winners = s.f.drawOnce();
        QString winner, other;
        // Walks 0001 to 0150 until it has one winner and one staff member who did not win; the
        // conditional picks which of the two strings receives the number.
        for (int i = 1; i <= 150 && (winner.isEmpty() || other.isEmpty()); ++i) {
            const QString n = QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
            (winners.contains(n) ? winner : other) = n;
        }
        QVERIFY(!winner.isEmpty());
        Answer a = s.checkIn(winner, "C" + winner, QStringLiteral("lookup"));
        QCOMPARE(a.json.value("state").toString(), QStringLiteral("won"));
        // The message names the level of prize A03, read from the prize table.
        QVERIFY2(a.json.value("message").toString().contains(s.f.text("select jx_level from cj_jianpin where jx_index='A03'")), qPrintable(a.json.value("message").toString()));
        QCOMPARE(s.checkIn(other, "C" + other, QStringLiteral("lookup")).json.value("state").toString(),
                 QStringLiteral("notwon"));
        // A wrong code on a lookup answers wrong, telling nothing about winning.
        QCOMPARE(s.checkIn(winner, "wrong", QStringLiteral("lookup")).json.value("state").toString(),
                 QStringLiteral("wrong"));

        const Answer last = ask(s.net, s.url(QStringLiteral("winners")));
        // One draw has been held, and the list shows all its winners.
        QCOMPARE(last.json.value("draw").toInt(), 1);
        const QJsonArray shown = last.json.value("numbers").toArray();
        QCOMPARE(shown.size(), winners.size());
        // Masked as the notice masks them: two characters from the second.
        QCOMPARE(shown.at(0).toString(), winners.at(0).left(1) + QStringLiteral("**") + winners.at(0).mid(3));
    }

    // With a certificate and its key the page is served over TLS only.
    void httpsWhenGivenACertificateAndKey()
    {
        EngineFixture f;
        giveCodes(f);
        const QString cert = f.folder.file(QStringLiteral("cert.pem"));
        const QString key = f.folder.file(QStringLiteral("key.pem"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"), {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj",
                                                  "/CN=127.0.0.1", "-days", "1", "-keyout", key, "-out", cert});
        QVERIFY(openssl.waitForFinished(60000) && openssl.exitCode() == 0);
        CheckinServer server(*f.data);
        CheckinOptions options;
        options.address = QHostAddress::LocalHost;
        options.port = 0;
        options.certificateFile = cert;
        options.keyFile = f.folder.file(QStringLiteral("missing.pem"));
        QString error;
        // A missing key file must make start fail with an error text.
        QVERIFY(!server.start(options, &error));
        QVERIFY(!error.isEmpty());
        options.keyFile = key;
        QVERIFY2(server.start(options, &error), qPrintable(error));
        QVERIFY(server.isSecure());
        const QUrl url = server.pageUrl(QStringLiteral("127.0.0.1"));
        QCOMPARE(url.scheme(), QStringLiteral("https"));

        QNetworkAccessManager net;
        QNetworkRequest request(QUrl(url.toString() + QStringLiteral("checkin")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        QNetworkReply* reply = net.post(request, form("0042", "C0042"));
        // The certificate is self-signed, so its SSL errors are ignored for this reply only.
        connect(reply, &QNetworkReply::sslErrors, reply, [reply] { reply->ignoreSslErrors(); });
        QSignalSpy done(reply, &QNetworkReply::finished);
        QVERIFY(done.wait(20000));
        QCOMPARE(QJsonDocument::fromJson(reply->readAll()).object().value("state").toString(), QStringLiteral("in"));
        reply->deleteLater();
        // Plain HTTP on the same port gets no page.
        QUrl plain = url;
        plain.setScheme(QStringLiteral("http"));
        // Plain HTTP on the TLS port gets no HTTP answer, so status 0.
        QCOMPARE(ask(net, plain).status, 0);
    }

    void thePageCarriesTheCatalogueTextsEscaped()
    {
        ServerFixture s(SecondItem::PhoneLast4);
        const Answer page = ask(s.net, s.url(QString()));
        QCOMPARE(page.status, 200);
        const QString html = QString::fromUtf8(page.body);
        // The label text comes from the catalogue for the phone item.
        QVERIFY(html.contains(QStringLiteral("<label for=\"code\">手機號碼末四碼</label>")));
        // No double brace may remain anywhere in the served page.
        QVERIFY(!html.contains(QStringLiteral("{{")));
        QVERIFY(page.header("Content-Security-Policy").startsWith("default-src 'self'"));
        // 0042 is accepted as the second item because giveCodes set 0042's phone to end in 0042.
        QCOMPARE(s.checkIn("0042", "0042").json.value("state").toString(), QStringLiteral("in"));
    }
};

// Runs each private slot in order, feeding each test the rows of its _data slot.
QTEST_MAIN(TestCheckin)
#include "test_checkin.moc"
