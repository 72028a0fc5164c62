#pragma once

#include <QString>

class IniFile;
class QWidget;

// Static texts of a window replaced from, or harvested into, the localisation pack
// (cjpk_<lang>.ini), component by component through the object names.
//
// Pack layout: [Formname] <window>=<window> marks a window as harvested; [Caption] <window> holds
// its caption, which is also where the applied caption is read from; section [<window>] holds
// <object>_cap, <object>_hint and <dataset><field>_field.
//
// Components by kind (a missing key keeps the current text where marked "kept", else blanks it):
//   QAction        text -> _cap (kept), status tip and tool tip -> _hint (kept)
//   QMenu          title -> _cap (kept); Qt keeps menu titles apart from the actions
//   QLabel         text -> _cap (kept), tool tip -> _hint (kept)
//   QLabel "img*"  a picture: tool tip -> _hint
//   QPushButton, QToolButton   text -> _cap, tool tip -> _hint (tool buttons showing an action
//                  are left alone: they show the action's texts)
//   QRadioButton   text -> _cap (kept)
//   QCheckBox, QGroupBox, pages of QTabWidget and QToolBox (by the page's name)   -> _cap
//   Dataset children of the window: display labels -> <dataset><field>_field
// Objects without a name or named "qt_*", EffectLabel and FadeText widgets, other kinds and any
// object whose property "localise" is false are not touched. Child dialogs and main windows
// are windows of their own and are skipped with their contents.
namespace FormTexts {

// What every localised window calls in its constructor right after setupUi(): applies the
// texts of the data module's pack when the window is listed there, else harvests them into it.
// Does nothing without a data module.
void localise(QWidget* window, const QString& windowName);

bool IsFormListed(const IniFile& pack, const QString& windowName);
void ApplyFormTexts(QWidget* window, const QString& windowName, const IniFile& pack);
void HarvestFormTexts(QWidget* window, const QString& windowName, IniFile& pack);

} // namespace FormTexts
