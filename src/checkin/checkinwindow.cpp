/*
 * The check-in dialog. On the left are the server's settings, a start/stop button, the guests'
 * address, the present count, a desk field to check a number in or out, and the list of those
 * absent; on the right, the address as a QR code. Settings are read from the display ini when the
 * dialog is built and written back after a successful start, or on stop with autostart off. Each
 * action, and each presentChanged from the shared server, runs through Guarded::run and ends in
 * refresh, which queries the counts and the absent list again.
 */
#include "checkin/checkinwindow.h"

#include "checkin/checkinserver.h"
#include "checkin/checkinstore.h"
#include "data/datamodule.h"
#include "data/inifile.h"
#include "prompt/prompter.h"
#include "settings/displaysettings.h"
#include "ui/guardedslot.h"
#include "verify/qrcodelabel.h"

#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkInterface>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

// The window's texts come from the catalogue, in the program's language.
namespace {
using Box = Prompter::BoxKind;
}

QString TFcheckin::guestHost(const QString& chosen)
{
    if (chosen != QLatin1String("*") && !chosen.isEmpty())
        return chosen;
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            return a.toString();
    return QStringLiteral("127.0.0.1");
}

TFcheckin::TFcheckin(TFdata& data, Prompter& prompter, CheckinServer& server, const PrivacyMask& mask,
                     QWidget* parent)
    : QDialog(parent), m_data(data), m_prompter(prompter), m_server(server), m_mask(mask)
{
    setObjectName(QStringLiteral("Fcheckin"));
    setWindowTitle(m_data.CatalogueText(QStringLiteral("0500")));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    layout->addLayout(left, 1);
    auto* form = new QFormLayout;
    left->addLayout(form);

    const CheckinSetup setup = CheckinSetup::read(*DisplaySettings::open(m_data));
    m_address = new QComboBox(this);
    m_address->setObjectName(QStringLiteral("cbcbaddress"));
    m_address->addItem(m_data.CatalogueText(QStringLiteral("0519")), QStringLiteral("*"));
    // Unlike guestHost, this also lists loopback addresses.
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            m_address->addItem(a.toString(), a.toString());
    // A stored address that no interface has now is still added, so findData below finds it
    // instead of returning -1 and leaving the box empty.
    if (m_address->findData(setup.address) < 0)
        m_address->addItem(setup.address, setup.address);
    m_address->setCurrentIndex(m_address->findData(setup.address));
    form->addRow(m_data.CatalogueText(QStringLiteral("0520")), m_address);

    m_port = new QSpinBox(this);
    m_port->setObjectName(QStringLiteral("spport"));
    // The same range read() enforces, so port 0 (any free port) cannot be chosen here.
    m_port->setRange(1, 65535);
    m_port->setValue(setup.port);
    form->addRow(m_data.CatalogueText(QStringLiteral("0521")), m_port);

    m_second = new QComboBox(this);
    m_second->setObjectName(QStringLiteral("cbcbsecond"));
    m_second->addItem(m_data.CatalogueText(QStringLiteral("0502")));
    m_second->addItem(m_data.CatalogueText(QStringLiteral("0503")));
    // The item order must stay: index 0 is the verification code and 1 the phone's digits, as
    // CheckinSetup numbers them.
    m_second->setCurrentIndex(setup.secondItem);
    form->addRow(m_data.CatalogueText(QStringLiteral("0522")), m_second);

    m_certificate = new QLineEdit(setup.certificate, this);
    m_certificate->setObjectName(QStringLiteral("edtcert"));
    form->addRow(m_data.CatalogueText(QStringLiteral("0523")), m_certificate);
    m_key = new QLineEdit(setup.key, this);
    m_key->setObjectName(QStringLiteral("edtkey"));
    form->addRow(m_data.CatalogueText(QStringLiteral("0524")), m_key);

    m_start = new QPushButton(this);
    m_start->setObjectName(QStringLiteral("btnstart"));
    left->addWidget(m_start);
    m_url = new QLabel(this);
    m_url->setObjectName(QStringLiteral("lblurl"));
    m_url->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_url->setWordWrap(true);
    left->addWidget(m_url);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("lblcount"));
    QFont big = m_count->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    m_count->setFont(big);
    left->addWidget(m_count);

    // The desk: a guest by number, in or out.
    auto* desk = new QHBoxLayout;
    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("edtnumber"));
    m_number->setPlaceholderText(m_data.CatalogueText(QStringLiteral("0501")));
    auto* in = new QPushButton(m_data.CatalogueText(QStringLiteral("0504")), this);
    in->setObjectName(QStringLiteral("btncheckin"));
    auto* out = new QPushButton(m_data.CatalogueText(QStringLiteral("0527")), this);
    out->setObjectName(QStringLiteral("btncheckout"));
    desk->addWidget(m_number, 1);
    desk->addWidget(in);
    desk->addWidget(out);
    left->addLayout(desk);
    auto* absentLabel = new QLabel(m_data.CatalogueText(QStringLiteral("0528")), this);
    absentLabel->setObjectName(QStringLiteral("lblabsent"));
    left->addWidget(absentLabel);
    m_absent = new QListWidget(this);
    m_absent->setObjectName(QStringLiteral("lstabsent"));
    left->addWidget(m_absent, 1);

    m_qr = new QrCodeLabel(this);
    m_qr->setObjectName(QStringLiteral("imgqr"));
    m_qr->setMinimumSize(320, 320);
    layout->addWidget(m_qr, 1);

    // Enter belongs to the number field: no button takes it.
    for (QPushButton* button : {m_start, in, out})
        button->setAutoDefault(false);
    m_number->setFocus();
    connect(m_start, &QPushButton::clicked, this, &TFcheckin::btnstartClick);
    connect(in, &QPushButton::clicked, this, &TFcheckin::btncheckinClick);
    connect(out, &QPushButton::clicked, this, &TFcheckin::btncheckoutClick);
    // Enter in the number field checks the guest in.
    connect(m_number, &QLineEdit::returnPressed, this, &TFcheckin::btncheckinClick);
    // `this` is the connection's context, so the connection ends when the dialog is destroyed.
    connect(&m_server, &CheckinServer::presentChanged, this, [this] { Guarded::run(m_prompter, [this] { refresh(); }); });
    Guarded::run(m_prompter, [this] { refresh(); });
}

void TFcheckin::showWindow(TFdata& data, Prompter& prompter, CheckinServer& server, const PrivacyMask& mask,
                           QWidget* parent)
{
    // The dialog lives on the stack and runs modally, so it is destroyed when exec returns.
    TFcheckin window(data, prompter, server, mask, parent);
    window.resize(900, 620);
    window.exec();
}

CheckinSetup TFcheckin::setupFromControls() const
{
    CheckinSetup s;
    s.address = m_address->currentData().toString();
    s.port = m_port->value();
    s.secondItem = m_second->currentIndex();
    s.certificate = m_certificate->text().trimmed();
    s.key = m_key->text().trimmed();
    // Settings from the controls are written only when starting, so autostart is on. Stopping
    // overrides it.
    s.autostart = true;
    // The board choice is not on this form, so it is read again to keep what is stored.
    s.board = CheckinSetup::read(*DisplaySettings::open(m_data)).board;
    return s;
}

void TFcheckin::btnstartClick()
{
    Guarded::run(m_prompter, [this] {
        if (m_server.isRunning()) {
            m_server.stop();
            // Closed by hand: it stays closed at the next start.
            CheckinSetup s = setupFromControls();
            s.autostart = false;
            s.write(*DisplaySettings::open(m_data));
        } else {
            startServer();
        }
        // Runs after a failed start too, so the button and fields show the real state.
        refresh();
    });
}

void TFcheckin::startServer()
{
    const CheckinSetup s = setupFromControls();
    QString error;
    // On failure the reason is shown and nothing is written, so the stored settings stay those of
    // the last start that worked.
    if (!m_server.start(s.options(m_mask), &error)) {
        m_prompter.message(Box::Warning, QStringLiteral("010"), QStringLiteral("0517"), {error});
        return;
    }
    s.write(*DisplaySettings::open(m_data));
}

void TFcheckin::setPresent(bool present)
{
    Guarded::run(m_prompter, [this, present] {
        const QString number = m_number->text().trimmed();
        // A blank number does nothing, without any message.
        if (number.isEmpty())
            return;
        const QSqlDatabase db = m_data.database();
        // The desk needs only a number on the current project's list, with no second item.
        QSqlQuery known = m_data.exec(QStringLiteral("select count(*) from cj_person where pn_file=? and pn_num=?"),
                                      {m_data.currentProject, number});
        if (!known.next() || known.value(0).toInt() == 0) {
            m_prompter.message(Box::Warning, QStringLiteral("010"), QStringLiteral("0518"), {number});
            return;
        }
        // An already-present guest keeps the first time; "desk" marks these rows apart from the
        // phones'.
        CheckinStore::setPresent(db, m_data.currentProject, number, present,
                                 QDateTime::currentDateTime().toString(Qt::ISODate), QStringLiteral("desk"));
        m_number->clear();
        // Lets the server count again, so its counts and presentChanged include the desk's change.
        m_server.recount();
        refresh();
    });
}

void TFcheckin::btncheckinClick()
{
    setPresent(true);
}

void TFcheckin::btncheckoutClick()
{
    setPresent(false);
}

void TFcheckin::refresh()
{
    const bool running = m_server.isRunning();
    m_start->setText(m_data.CatalogueText(running ? QStringLiteral("0526") : QStringLiteral("0525")));
    // Settings only take effect at start, so they are locked while the server runs.
    for (QWidget* w : {static_cast<QWidget*>(m_address), static_cast<QWidget*>(m_port),
                       static_cast<QWidget*>(m_second), static_cast<QWidget*>(m_certificate),
                       static_cast<QWidget*>(m_key)})
        w->setEnabled(!running);
    // When stopped, the address is empty and the QR code gets empty text.
    const QString url = running ? m_server.pageUrl(guestHost(m_address->currentData().toString())).toString() : QString();
    m_url->setText(running ? url : QString());
    m_qr->setText(url);
    const QSqlDatabase db = m_data.database();
    const int present = CheckinStore::presentCount(db, m_data.currentProject);
    const int size = CheckinStore::listSize(db, m_data.currentProject);
    // The English locale keeps the digits ASCII, with group separators: 1234 shows as "1,234".
    m_count->setText(m_data.CatalogueFormat(QStringLiteral("0514"), {QLocale(QLocale::English).toString(present),
                                                                     QLocale(QLocale::English).toString(size)}));
    m_absent->clear();
    // The absent list is rebuilt from scratch on every refresh.
    m_absent->addItems(CheckinStore::absent(db, m_data.currentProject));
}
