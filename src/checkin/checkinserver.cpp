/*
 * Runs an HTTP or HTTPS server for the check-in page, where every path must begin with a random
 * token made on each start. watch() caps connections, bytes and lifetime per socket.
 * handleRequest() filters requests by address limits, size limits and the token, then serves
 * resource files with catalogue texts filled in or queues check-in and lookup posts. flush()
 * writes the queue in one database transaction after a short timer, waiting if another transaction
 * is open, and answers each queued responder only after the commit. A repeating timer recounts
 * present guests and emits presentChanged only when the figures change.
 */
#include "checkinserver.h"

#include "data/datamodule.h"
#include "data/dberror.h"

#include <QDateTime>
#include <QFile>
#include <QHttpServerRequest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

#include <sodium.h>

// The page's files live in the library's resources, which a static library must register.
static void registerPageResources()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, so this helper stays outside the
    // anonymous one.
    Q_INIT_RESOURCE(checkin);
}

namespace {

// A plain listener that hands each new connection to `watch` before the HTTP server sees it.
class WatchedTcpServer final : public QTcpServer
{
public:
    WatchedTcpServer(std::function<void(QTcpSocket*)> watch, QObject* parent)
        : QTcpServer(parent), m_watch(std::move(watch))
    {
    }

protected:
    // The socket is parented to the listener, so stop() can find it with findChildren. watch()
    // runs before addPendingConnection, so its limits are in place before any request bytes are
    // handled.
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        m_watch(socket);
        addPendingConnection(socket);
    }

private:
    std::function<void(QTcpSocket*)> m_watch;
};

QString newToken()
{
    // An empty result means sodium_init failed; start() turns that into an error.
    if (sodium_init() < 0)
        return {};
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    // The 16 random bytes become 32 lowercase hex characters, which travel in the path without
    // escaping.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes).toHex());
}

bool sameToken(const QByteArray& given, const QString& token)
{
    const QByteArray expected = token.toLatin1();
    // The lengths are checked first, then the bytes are compared in constant time with
    // sodium_memcmp. An empty token never matches, so once stop() clears it every path fails.
    return !expected.isEmpty() && given.size() == expected.size() &&
           sodium_memcmp(given.constData(), expected.constData(), static_cast<size_t>(expected.size())) == 0;
}

// The token travels in the address: no page may pass it on, and nothing is kept.
void send(QHttpServerResponder& responder, int status, const QByteArray& type, const QByteArray& body)
{
    // Every answer, errors included, goes through here, so all responses carry the same headers.
    responder.write(body,
                    {{"Content-Type", type},
                     {"Cache-Control", "no-store"},
                     {"Referrer-Policy", "no-referrer"},
                     {"X-Content-Type-Options", "nosniff"},
                     {"X-Frame-Options", "DENY"},
                     {"Content-Security-Policy", "default-src 'self'; frame-ancestors 'none'; form-action 'self'"}},
                    static_cast<QHttpServerResponder::StatusCode>(status));
}

QString catalogueText(const TFdata& data, const char* code)
{
    return data.CatalogueText(QString::fromLatin1(code));
}

} // namespace

CheckinServer::CheckinServer(TFdata& data, QObject* parent) : QAbstractHttpServer(parent), m_data(data)
{
    registerPageResources();
    m_clock.start();
    m_flushTimer.setSingleShot(true);
    // A single shot of 10 ms gathers posts that arrive together into one batch for flush().
    m_flushTimer.setInterval(10);
    connect(&m_flushTimer, &QTimer::timeout, this, &CheckinServer::flush);
    // On a shared server other stations check guests in too.
    m_countTimer.setInterval(3000);
    connect(&m_countTimer, &QTimer::timeout, this, &CheckinServer::recount);
}

CheckinServer::~CheckinServer()
{
    stop();
}

bool CheckinServer::start(const CheckinOptions& options, QString* error)
{
    // Each start stops the old listener and makes a fresh token, so an earlier page address stops
    // working.
    stop();
    m_options = options;
    m_token = newToken();
    if (m_token.isEmpty()) {
        if (error)
            *error = QStringLiteral("no random source");
        return false;
    }
    // TLS is chosen when either file name is set, and both files must then be readable PEM. The
    // key is tried as RSA first, then as EC.
    const bool secure = !options.certificateFile.isEmpty() || !options.keyFile.isEmpty();
    QTcpServer* server = nullptr;
    if (secure) {
        QFile certFile(options.certificateFile);
        QFile keyFile(options.keyFile);
        if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("cannot read the certificate or the key");
            return false;
        }
        const QList<QSslCertificate> chain = QSslCertificate::fromData(certFile.readAll(), QSsl::Pem);
        const QByteArray keyData = keyFile.readAll();
        QSslKey key(keyData, QSsl::Rsa, QSsl::Pem);
        if (key.isNull())
            key = QSslKey(keyData, QSsl::Ec, QSsl::Pem);
        if (chain.isEmpty() || key.isNull()) {
            if (error)
                *error = QStringLiteral("the certificate or the key is not a PEM file");
            return false;
        }
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificateChain(chain);
        config.setPrivateKey(key);
        // No client certificate is requested from the phones.
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        auto* ssl = new QSslServer(this);
        ssl->setSslConfiguration(config);
        // With TLS, a socket is first exposed when its handshake starts, so it is watched there.
        connect(ssl, &QSslServer::startedEncryptionHandshake, this, [this](QSslSocket* s) { watch(s); });
        server = ssl;
    } else {
        server = new WatchedTcpServer([this](QTcpSocket* s) { watch(s); }, this);
    }
    // A burst of guests connects at once: a short queue would drop connections, which the
    // phones then try again only a second later.
    server->setListenBacklogSize(MaxConnections);
    // On a failed listen the server object is deleted at once. m_tcp is still null from stop(), so
    // no state changes.
    if (!server->listen(options.address, options.port)) {
        if (error)
            *error = server->errorString();
        delete server;
        return false;
    }
    bind(server);
    m_tcp = server;
    // Read back from the listener, so a requested port of 0 reports the port actually chosen.
    m_port = server->serverPort();
    m_secure = secure;
    m_running = true;
    m_countTimer.start();
    // Counting at once lets presentChanged fire before the first 3 s tick.
    recount();
    return true;
}

// Can run when nothing is started, as start() and the destructor do. Queued posts are dropped with
// the queue, sockets under the listener are aborted, and the listener is deleted later through the
// event loop.
void CheckinServer::stop()
{
    m_countTimer.stop();
    m_flushTimer.stop();
    m_queue.clear();
    if (m_tcp) {
        m_tcp->close();
        // Open connections end with the server.
        for (QTcpSocket* socket : m_tcp->findChildren<QTcpSocket*>())
            socket->abort();
        m_tcp->deleteLater();
    }
    m_tcp = nullptr;
    m_running = false;
    m_token.clear();
    m_port = 0;
}

QUrl CheckinServer::pageUrl(const QString& host) const
{
    QUrl url;
    url.setScheme(m_secure ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(host);
    url.setPort(m_port);
    // The token is the whole first segment with a trailing slash. "/<token>/" splits into "",
    // token, "", which is the three-part form handleRequest requires for the page itself.
    url.setPath(QLatin1Char('/') + m_token + QLatin1Char('/'));
    return url;
}

void CheckinServer::recount()
{
    // A DbError below leaves m_present and m_listSize unchanged. The signal carries both figures
    // whenever either one moves.
    if (!m_running || m_data.currentProject.isEmpty())
        return;
    try {
        const int present = CheckinStore::presentCount(m_data.database(), m_data.currentProject);
        const int size = CheckinStore::listSize(m_data.database(), m_data.currentProject);
        if (present != m_present || size != m_listSize) {
            m_present = present;
            m_listSize = size;
            emit presentChanged(present, size);
        }
    } catch (const DbError&) {
        // The counter keeps its last figures; the next count tries again.
    }
}

void CheckinServer::watch(QTcpSocket* socket)
{
    // Live sockets are counted, and the count drops in the destroyed handler, whatever ends the
    // socket.
    if (m_connections >= MaxConnections) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    ++m_connections;
    connect(socket, &QObject::destroyed, this, [this] { --m_connections; });
    // Connected before the HTTP server's own reader: the bytes not yet read are the new ones.
    auto received = std::make_shared<qint64>(0);
    // The shared counter totals bytes over every read on the connection, so many small requests on
    // one socket still reach MaxConnectionBytes. ConnectionLifeMs then bounds the socket's life
    // whatever it is doing.
    connect(socket, &QIODevice::readyRead, socket, [socket, received] {
        *received += socket->bytesAvailable();
        if (*received > MaxConnectionBytes)
            socket->abort();
    });
    QTimer::singleShot(ConnectionLifeMs, socket, [socket] { socket->abort(); });
}

bool CheckinServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    // The checks run cheapest first: a blocked address, then the target length (414), the body
    // size (413) and the token path. Each branch returns true to tell the HTTP layer the request
    // is taken, including posts whose responder moves into the queue and is answered later by
    // flush().
    QHttpServerResponder responder = makeResponder(request, socket);
    const QString address = request.remoteAddress().toString();
    if (m_byAddress.blocked(address, now())) {
        answerJson(responder, "limited", catalogueText(m_data, "0508"), 429);
        return true;
    }
    const QByteArray target = request.url().toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
    if (target.size() > MaxTarget) {
        answerPlain(responder, 414);
        return true;
    }
    if (request.body().size() > MaxBody) {
        answerPlain(responder, 413);
        return true;
    }
    // "/<token>/<what>": anything else is unknown, and a failure of the address.
    const QList<QByteArray> parts = request.url().path(QUrl::FullyEncoded).toLatin1().split('/');
    // A wrong path counts as a failure against the address, so repeated wrong paths from one
    // address lead to its block.
    if (parts.size() != 3 || !parts.at(0).isEmpty() || !sameToken(parts.at(1), m_token)) {
        m_byAddress.fail(address, now());
        answerPlain(responder, 404);
        return true;
    }
    const QByteArray what = parts.at(2);
    const bool get = request.method() == QHttpServerRequest::Method::Get;
    const bool post = request.method() == QHttpServerRequest::Method::Post;
    try {
        // An empty last part means the page itself. Only these three names reach servePage, so no
        // other resource file can be fetched.
        if (get && (what.isEmpty() || what == "page.js" || what == "page.css"))
            servePage(responder, QString::fromLatin1(what));
        else if (get && what == "winners")
            serveWinners(responder);
        else if (post && (what == "checkin" || what == "lookup")) {
            // Form encoding writes a space as "+"; a plus sign itself comes as "%2B".
            const QUrlQuery form(QString::fromUtf8(QByteArray(request.body()).replace('+', "%20")));
            // The number and second item are trimmed and cut to 64 characters. The state and
            // message stay empty until flush() fills them.
            Pending p{socket, std::move(responder), what == "lookup",
                      form.queryItemValue(QStringLiteral("number"), QUrl::FullyDecoded).trimmed().left(64),
                      form.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded).trimmed().left(64), address,
                      QByteArray(), QString()};
            // A missing field is answered at once with 400 and is not counted as a failure.
            if (p.number.isEmpty() || p.second.isEmpty()) {
                answerJson(p.responder, "wrong", catalogueText(m_data, "0507"), 400);
                return true;
            }
            // A number with too many failed pairs is refused before it reaches the queue.
            if (m_byNumber.blocked(p.number, now())) {
                answerJson(p.responder, "limited", catalogueText(m_data, "0508"), 429);
                return true;
            }
            m_queue.push_back(std::move(p));
            // Only the first post of a burst starts the timer, so the burst is flushed 10 ms after
            // its first member.
            if (!m_flushTimer.isActive())
                m_flushTimer.start();
        } else {
            answerPlain(responder, 404);
        }
    } catch (const DbError&) {
        // Database errors while building an answer are reported to the page as busy with 503.
        answerJson(responder, "busy", catalogueText(m_data, "0516"), 503);
    }
    return true;
}

void CheckinServer::missingHandler(const QHttpServerRequest&, QTcpSocket* socket)
{
    // Not reached: every request is answered above. Closing is the safe answer.
    socket->disconnectFromHost();
}

void CheckinServer::answerPlain(QHttpServerResponder& responder, int status)
{
    send(responder, status, "text/plain; charset=utf-8", QByteArray());
}

void CheckinServer::answerJson(QHttpServerResponder& responder, const QByteArray& state, const QString& message,
                               int status)
{
    // The body is compact JSON with exactly two fields; the status defaults when a caller gives
    // none.
    const QJsonObject body{{QStringLiteral("state"), QString::fromLatin1(state)}, {QStringLiteral("message"), message}};
    send(responder, status, "application/json", QJsonDocument(body).toJson(QJsonDocument::Compact));
}

void CheckinServer::servePage(QHttpServerResponder& responder, const QString& asset)
{
    const QString name = asset.isEmpty() ? QStringLiteral("page.html") : asset;
    // The type follows the extension. Only HTML goes through the catalogue substitution.
    QFile file(QStringLiteral(":/checkin/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        answerPlain(responder, 404);
        return;
    }
    QByteArray content = file.readAll();
    QByteArray type = "text/html; charset=utf-8";
    if (name.endsWith(QLatin1String(".js")))
        type = "text/javascript; charset=utf-8";
    else if (name.endsWith(QLatin1String(".css")))
        type = "text/css; charset=utf-8";
    else {
        // The page's texts come from the catalogue, escaped for HTML: {{0500}} is text 0500.
        QString page = QString::fromUtf8(content);
        qsizetype at = 0;
        // The search resumes after the inserted text, so braces inside a catalogue text are never
        // expanded. For "<h1>{{0500}}</h1>", at is 4, end is 10, and the code is mid(6, 4),
        // "0500". An unclosed "{{" ends the scan.
        while ((at = page.indexOf(QLatin1String("{{"), at)) >= 0) {
            const qsizetype end = page.indexOf(QLatin1String("}}"), at);
            if (end < 0)
                break;
            const QString code = page.mid(at + 2, end - at - 2);
            QString text = m_data.CatalogueText(code).toHtmlEscaped();
            // With PhoneLast4 as the second item, code 0502 takes the text of 0503 instead.
            if (code == QLatin1String("0502") && m_options.secondItem == CheckinStore::SecondItem::PhoneLast4)
                text = m_data.CatalogueText(QStringLiteral("0503")).toHtmlEscaped();
            page.replace(at, end + 2 - at, text);
            at += text.size();
        }
        content = page.toUtf8();
    }
    send(responder, 200, type, content);
}

void CheckinServer::serveWinners(QHttpServerResponder& responder)
{
    const CheckinStore::LastDraw last = CheckinStore::lastDraw(m_data.database(), m_data.currentProject);
    QJsonArray numbers;
    // Each winning number goes through the options' mask before it is sent. The page also receives
    // catalogue text 0513 under "empty".
    for (const QString& n : last.numbers)
        numbers.append(m_options.mask.apply(n));
    const QJsonObject body{{QStringLiteral("draw"), last.draw},
                           {QStringLiteral("level"), last.level},
                           {QStringLiteral("caption"), last.caption},
                           {QStringLiteral("numbers"), numbers},
                           {QStringLiteral("empty"), catalogueText(m_data, "0513")}};
    send(responder, 200, "application/json", QJsonDocument(body).toJson(QJsonDocument::Compact));
}

void CheckinServer::flush()
{
    if (m_queue.empty())
        return;
    // Never inside another transaction (a dialog's save, a draw's record): its rollback would
    // take the check-ins with it. Tried again shortly.
    if (m_data.inTransaction()) {
        m_flushTimer.start(50);
        return;
    }
    std::deque<Pending> batch;
    // The swap takes the whole queue, so posts arriving during the work wait for the next flush.
    batch.swap(m_queue);
    bool checkedIn = false;
    try {
        Transaction transaction(m_data);
        // Every check-in in the batch shares one timestamp and one transaction.
        const QString time = QDateTime::currentDateTime().toString(Qt::ISODate);
        const QSqlDatabase db = m_data.database();
        const QString& project = m_data.currentProject;
        for (Pending& p : batch) {
            // A lookup only reads: a wrong pair marks it "wrong", otherwise its wins decide
            // between "won" and "notwon".
            if (p.lookup) {
                if (!CheckinStore::pairMatches(db, project, p.number, p.second, m_options.secondItem)) {
                    p.state = "wrong";
                    continue;
                }
                const QStringList wins = CheckinStore::winsOf(db, project, p.number);
                p.state = wins.isEmpty() ? "notwon" : "won";
                p.message = wins.isEmpty() ? catalogueText(m_data, "0511")
                                           : m_data.CatalogueFormat(QStringLiteral("0510"), {wins.join(QStringLiteral("、"))});
                continue;
            }
            switch (CheckinStore::checkIn(db, project, p.number, p.second, m_options.secondItem, time, p.address)) {
            case CheckinStore::Outcome::WrongPair:
                p.state = "wrong";
                break;
            case CheckinStore::Outcome::CheckedIn:
                p.state = "in";
                p.message = catalogueText(m_data, "0505");
                checkedIn = true;
                break;
            case CheckinStore::Outcome::AlreadyIn:
                p.state = "again";
                p.message = catalogueText(m_data, "0506");
                break;
            }
        }
        transaction.commit();
    } catch (const DbError&) {
        // If any step throws, the whole batch is answered with 503, and no failure is counted
        // against addresses or numbers.
        for (Pending& p : batch)
            if (p.socket)
                answerJson(p.responder, "busy", catalogueText(m_data, "0516"), 503);
        return;
    }
    // Answers go out only after the commit, so a guest told "in" is already stored.
    for (Pending& p : batch) {
        if (p.state == "wrong") {
            // Whether the number exists or not, the answer is the same.
            m_byAddress.fail(p.address, now());
            m_byNumber.fail(p.number, now());
            p.message = catalogueText(m_data, "0507");
        }
        if (p.socket)
            answerJson(p.responder, p.state, p.message);
    }
    // Only a new check-in triggers a recount; "again" and lookups change no figures.
    if (checkedIn)
        recount();
}
