#pragma once

#include "checkin/checkinstore.h"
#include "checkin/ratelimit.h"
#include "settings/privacymask.h"

#include <QAbstractHttpServer>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <deque>

class QTcpServer;
class TFdata;

// What the operator chose for the guests' check-in.
struct CheckinOptions
{
    QHostAddress address = QHostAddress::Any;
    quint16 port = 8080; // 0: any free port
    CheckinStore::SecondItem secondItem = CheckinStore::SecondItem::VerifyCode;
    QString certificateFile; // PEM; with the key, the server speaks HTTPS
    QString keyFile;
    PrivacyMask mask; // how winners' numbers are shown on the audience's page
};

// The guests' check-in server: a small page of its own where a guest checks in with their number
// and a second item the list holds, asks whether they won, and sees the winners of the latest
// draw. Every address starts with the event's token (128 random bits, new at every start);
// nothing else is served. Check-ins are written in batches on the program's own connection,
// between the board's work, never inside another transaction; a fault in here is answered to
// the phone and never reaches a draw.
class CheckinServer final : public QAbstractHttpServer
{
    Q_OBJECT

public:
    // Limits, stated in the README.
    static constexpr int FailuresPerAddress = 10;  // failed attempts per address ...
    static constexpr int FailuresPerNumber = 5;    // ... and per number ...
    static constexpr qint64 FailureWindowMs = 600000; // ... within 10 minutes
    static constexpr qsizetype MaxBody = 2048;     // bytes of a request's body
    static constexpr qsizetype MaxTarget = 1024;   // bytes of a request's path and query
    static constexpr qint64 MaxConnectionBytes = 65536; // bytes a connection may send in all
    static constexpr int ConnectionLifeMs = 30000; // a connection is closed after this
    static constexpr int MaxConnections = 1024;    // open at once

    explicit CheckinServer(TFdata& data, QObject* parent = nullptr);
    ~CheckinServer() override;

    // Starts listening with a new token; false with the reason in `error` when it cannot.
    bool start(const CheckinOptions& options, QString* error);
    void stop();
    bool isRunning() const { return m_running; }

    QString token() const { return m_token; }
    quint16 port() const { return m_port; }
    bool isSecure() const { return m_secure; }
    // The page's address for the guests, on `host` (the address chosen, or the one given).
    QUrl pageUrl(const QString& host) const;
    // The last counts sent with presentChanged.
    int presentCount() const { return m_present; }
    int listSize() const { return m_listSize; }
    // Counts again (another station's check-ins count here too) and signals a change.
    void recount();

signals:
    void presentChanged(int present, int listSize);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    struct Pending
    {
        QPointer<QTcpSocket> socket;
        QHttpServerResponder responder;
        bool lookup; // the "did I win?" question, else a check-in
        QString number;
        QString second;
        QString address;
        QByteArray state; // the answer: in, again, wrong, won, notwon
        QString message;
    };

    void watch(QTcpSocket* socket);
    void answerJson(QHttpServerResponder& responder, const QByteArray& state, const QString& message,
                    int status = 200);
    void answerPlain(QHttpServerResponder& responder, int status);
    void servePage(QHttpServerResponder& responder, const QString& asset);
    void serveWinners(QHttpServerResponder& responder);
    void flush();
    qint64 now() const { return m_clock.elapsed(); }

    TFdata& m_data;
    CheckinOptions m_options;
    QString m_token;
    quint16 m_port = 0;
    bool m_secure = false;
    bool m_running = false;
    QPointer<QTcpServer> m_tcp;
    int m_connections = 0;
    QElapsedTimer m_clock;
    FailureLimiter m_byAddress{FailuresPerAddress, FailureWindowMs};
    FailureLimiter m_byNumber{FailuresPerNumber, FailureWindowMs};
    std::deque<Pending> m_queue;
    QTimer m_flushTimer;
    QTimer m_countTimer;
    int m_present = -1;
    int m_listSize = -1;
};
