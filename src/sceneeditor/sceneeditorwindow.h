#pragma once

#include "scene/scenedocument.h"
#include "sceneeditor/viewscale.h"

#include <QDialog>
#include <QImage>

#include <array>

class CoupletPanel;
class PropertyPanel;
class PartView;
class Prompter;
class QAction;
class QComboBox;
class QMenu;
class QToolButton;
class SceneEdit;
class SelectionFrame;
class TFdata;

// The scene editor: covers the screen, shows the twenty parts of one scene as editable copies
// with their outline frames and the selection frame, and writes the whole scene file back.
// Parts move and change size with Ctrl/Shift and the arrow keys (locked or not) and with the
// mouse (unlocked ones); every change can be undone (Ctrl+Z) and redone (Ctrl+Y).
class TFdesignedt final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFdesignedt)

public:
    TFdesignedt(TFdata& data, Prompter& prompter, const QString& sceneFile, QWidget* parent = nullptr);
    ~TFdesignedt() override;

    // Opens the editor on `sceneFile` modally; true when the file was saved at least once.
    static bool editScene(TFdata& data, Prompter& prompter, const QString& sceneFile, QWidget* parent = nullptr);

    SceneEdit& edit() { return *m_edit; }
    const SceneEdit& edit() const { return *m_edit; }
    bool hasOutline(int index) const { return !m_unnamed.at(static_cast<size_t>(index)); }
    PartView* partView(int index) const { return m_views.at(static_cast<size_t>(index)); }
    QWidget* selectionFrame() const;
    PropertyPanel* inspector() const { return m_inspector; }
    CoupletPanel* coupletPanel() const { return m_couplets; }
    QAction* action(const QString& name) const;
    QComboBox* comparisonList() const { return m_compare; }
    bool saved() const { return m_saved; }
    QString sceneFile() const { return m_file; }
    // The background picture file the editor shows (the main window's; may not exist).
    QString backgroundFile() const { return m_background; }
    // How the scene is shown: design pixels to the pixels of its views.
    const ViewScale& viewScale() const { return m_scale; }

    void LoadSceneIntoEditor();
    void SelectPart(int index);
    void PlaceSelectionFrame();
    // The preview: the screen less 22 pixels at the bottom, 205 x 168, JPEG of quality 95.
    QByteArray CaptureScenePreview();
    bool at_saveExecute();
    // The property inspector in the host window, run modally (at_stp_bu, double click).
    void openInspector();
    // The couplet panel in the host window, run modally (at_stp_dl).
    void openCouplets();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void buildActions();
    // Fits the design screen into the window and shows every part at that scale.
    void placeCanvas();
    // 工具->>: the toolbar's commands as a menu.
    void showToolsMenu();
    void showPart(int index);
    void runAlign(int how);
    void editEffect(int index);
    void choosePicture(int index);
    void leave();
    QImage pictureOf(int index) const;

    TFdata& m_data;
    Prompter& m_prompter;
    QString m_file;
    QString m_background;
    int m_codePage; // the language's: the seed's script, and the texts of an older scene file
    SceneEdit* m_edit = nullptr;
    QWidget* m_room = nullptr;   // the window's area above the toolbar
    QWidget* m_canvas = nullptr; // the design screen, as shown
    ViewScale m_scale;
    std::array<PartView*, ScenePartCount> m_views{};
    SelectionFrame* m_frame = nullptr;
    PropertyPanel* m_inspector = nullptr;
    CoupletPanel* m_couplets = nullptr;
    QComboBox* m_compare = nullptr;
    QToolButton* m_objmode = nullptr;
    QMenu* m_tools = nullptr;
    std::array<QImage, ScenePartCount> m_placeholders;
    std::array<bool, ScenePartCount> m_unnamed{}; // stored without a name: no outline frame
    bool m_saved = false;
    bool m_leaving = false;
};
