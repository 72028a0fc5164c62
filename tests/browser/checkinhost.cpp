// The check-in server on loopback for the browser test: a fresh program folder with the sample
// project (staff 0001..0150 with the code "C<number>"), the server on a free port. With
// "--guests N" the list gets N more participants P00001.. with the code "C<number>" (the load
// script's guests). Prints the
// page's address on its first line; then each line read from standard input is a command:
// "draw" records one draw of the current prize and prints its winners, "quit" ends.
#include "engine/enginefixture.h"

#include "checkin/checkinserver.h"
#include "i18n/messagecatalogue.h"

#include <QFile>
#include <QGuiApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    EngineFixture f;
    QFile::copy(QStringLiteral(BELMOR_ASSETS_DIR "/cjmsg_big5.ini"), f.folder.path() + QStringLiteral("cjmsg_big5.ini"));
    LoadCatalogue(*f.data);
    f.data->exec(QStringLiteral("update cj_person set pn_verify = 'C' || pn_num where pn_file=? and pn_team='01'"),
                 {f.project});
    if (argc == 3 && QByteArray(argv[1]) == "--guests") {
        Transaction transaction(*f.data);
        for (int i = 1, n = QByteArray(argv[2]).toInt(); i <= n; ++i) {
            const QString number = QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0'));
            f.data->exec(QStringLiteral("insert into cj_person(pn_file,pn_team,pn_num,pn_verify,pn_tel,pn_lock,"
                                        "pn_remark,pn_photoname,pn_photopath) values(?,'01',?,?,'','','','','')"),
                         {f.project, number, QStringLiteral("C") + number});
        }
        transaction.commit();
    }
    f.load();
    CheckinServer server(*f.data);
    CheckinOptions options;
    options.address = QHostAddress::LocalHost;
    options.port = 0;
    options.mask = {true, 2, 2, QStringLiteral("**")};
    QString error;
    if (!server.start(options, &error)) {
        std::fprintf(stderr, "cannot start: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("%s\n", qPrintable(server.pageUrl(QStringLiteral("127.0.0.1")).toString()));
    std::fflush(stdout);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        std::string line;
        if (!std::getline(std::cin, line) || line == "quit") {
            app.quit();
            return;
        }
        if (line == "draw") {
            const QStringList winners = f.drawOnce();
            std::printf("%s\n", qPrintable(winners.join(QLatin1Char(' '))));
            std::fflush(stdout);
        }
    });
    return app.exec();
}
