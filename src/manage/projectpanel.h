#pragma once

#include "engine/projectstore.h"

#include <QWidget>

#include <memory>

namespace Ui {
class ProjectPanel;
}

// The new-project / project-properties panel (panitemadd). It lives hidden on the main window
// and is shown inside the panel host window. Its tag tells the mode.
class ProjectPanel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProjectPanel)

public:
    enum Mode { NewProject = 1, Properties = 2 };

    explicit ProjectPanel(QWidget* parent = nullptr);
    ~ProjectPanel() override;

    int tag() const { return m_tag; }
    // New project: id shown read-only, defaults for the texts, copy boxes visible.
    void prepareNew(const QString& id, const QString& defaultName, const QString& defaultTitle);
    // Properties: the current project's values, copy boxes hidden, id disabled.
    void prepareProperties(const QString& id, const ProjectStore::ProjectFields& fields);

    QString projectId() const;
    ProjectStore::ProjectFields fields() const;
    bool copyPrizes() const;
    bool copyLists() const;
    void focusName();
    void focusTitle();

    Ui::ProjectPanel& ui() { return *m_ui; }

signals:
    void okClicked();
    void cancelClicked();

private:
    const std::unique_ptr<Ui::ProjectPanel> m_ui;
    int m_tag = NewProject;
};
