#pragma once

#include <QApplication>

#include <functional>

// The application object with a last resort: an exception that leaves any slot, timer or event
// handler is caught here, shown through `reportError` and the program goes on. Slots guard
// their own work (guardedslot.h); this catches what nobody expected.
class SafeApplication final : public QApplication
{
public:
    SafeApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows the error's text; unset, it goes to the log. An error while one is being shown goes
    // to the log too, so that a failing timer cannot pile boxes on boxes.
    std::function<void(const QString& what)> reportError;

private:
    void report(const QString& what);

    bool m_reporting = false;
};
