#pragma once

#include <QObject>

#include <functional>

class ProjectPanel;
class Prompter;
class TFdata;
class QWidget;

// The main window's project actions: new project, properties and project management. Each runs
// guarded: a failure shows the error box and leaves the program as it was.
class ProjectActions final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProjectActions)

public:
    ProjectActions(TFdata& data, Prompter& prompter, QWidget* window, QObject* parent = nullptr);
    ~ProjectActions() override;

    ProjectPanel* panel() const { return m_panel; }

    void at_file_itemnewExecute(const QString& caption);
    void at_file_itemprosExecute();
    void at_file_itemopenExecute();
    // The panel's OK: validates, creates or updates, and closes the host on success.
    bool btnokClick();

    // Set by the main window.
    std::function<void()> cancelRolling;
    std::function<void()> loadProject;
    std::function<void(const QString& name, const QString& title)> setTitles;
    std::function<void()> openHelp;
    std::function<bool()> helpAfterNewProject;

private:
    bool requireDrawRight();
    void showProperties();
    bool applyPanel();
    int showPanel(const QString& caption);

    TFdata& m_data;
    Prompter& m_prompter;
    QWidget* m_window;
    ProjectPanel* m_panel;
    QWidget* m_host = nullptr;
};
