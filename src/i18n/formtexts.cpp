/*
 * Walks a window's object tree depth first and turns each named component into Text entries, each
 * pairing a pack key with the component's current text and a setter that writes a new text back.
 * ApplyFormTexts reads each key from the window's section and calls the setter only when the value
 * differs. HarvestFormTexts writes the current texts in one batch and marks the window under
 * [Formname], so the next localise call for that window applies instead of harvesting. Both go
 * through the same collect pass, so the keys written and the keys read match as long as the
 * components keep their object names.
 */
#include "formtexts.h"

#include "data/datamodule.h"
#include "data/dataset.h"
#include "data/inifile.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBox>
#include <QToolButton>

#include <functional>

namespace FormTexts {

namespace {

// A non-blank entry for the window in this section is what decides between applying and
// harvesting.
const QString kFormname = QStringLiteral("Formname");
const QString kCaption = QStringLiteral("Caption");

// One replaceable text of a component.
struct Text
{
    // Key inside the window's section, such as "btnOk_cap" or "btnOk_hint".
    QString key;
    // The text at collection time; applying compares the pack value with it so that unchanged
    // texts are not set again.
    QString current;
    // When true, a missing key reads back as `current` and nothing changes; when false, a missing
    // key gives an empty string and the text is blanked.
    bool keptWhenMissing = false;
    // The lambdas hold raw pointers to the components, so a list is only used while its window
    // lives.
    std::function<void(const QString&)> set;
};

QString capKey(const QObject* o)
{
    return o->objectName() + QStringLiteral("_cap");
}

QString hintKey(const QObject* o)
{
    return o->objectName() + QStringLiteral("_hint");
}

// Qt answers an unset action tool tip with the action's text; that is no hint of ours.
QString actionHint(const QAction* a)
{
    if (!a->statusTip().isEmpty())
        return a->statusTip();
    QString automatic = a->text();
    automatic.remove(QStringLiteral("..."));
    automatic.remove(QLatin1Char('&'));
    return a->toolTip() == automatic ? QString() : a->toolTip();
}

bool isSkipped(const QObject* o)
{
    // Skipped by class name. A "localise" property opts out only when it is set and false; an
    // absent property keeps the object.
    if (o->inherits("EffectLabel") || o->inherits("FadeText"))
        return true;
    const QVariant flag = o->property("localise");
    return flag.isValid() && !flag.toBool();
}

bool isOtherWindow(const QObject* o)
{
    return qobject_cast<const QDialog*>(o) || qobject_cast<const QMainWindow*>(o);
}

bool isNamed(const QObject* o)
{
    // Qt gives its internal children names starting with "qt_"; those are left out along with
    // unnamed objects.
    return !o->objectName().isEmpty() && !o->objectName().startsWith(QLatin1String("qt_"));
}

void widgetTexts(QWidget* w, bool withCaption, bool keep, QList<Text>& out,
                 const std::function<QString()>& caption, const std::function<void(const QString&)>& setCaption)
{
    // The caption getter runs now, so `current` holds the text as it is at collection time.
    if (withCaption)
        out.append({capKey(w), caption(), keep, setCaption});
    out.append({hintKey(w), w->toolTip(), keep, [w](const QString& t) { w->setToolTip(t); }});
}

void pageTexts(const QString& name, const QString& current, QList<Text>& out, std::function<void(const QString&)> set)
{
    // The key comes from the page widget's name, but the setter addresses the page by its index
    // `i`.
    if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
        out.append({name + QStringLiteral("_cap"), current, false, std::move(set)});
}

// The replaceable texts of one object, in the order they are written.
void textsOf(QObject* o, QList<Text>& out)
{
    // Datasets skip the name check. The key joins the dataset name and the field name with no
    // separator: "qyName" and "title" give "qyNametitle_field".
    if (auto* d = qobject_cast<Dataset*>(o)) {
        for (const QString& field : d->fieldNames())
            out.append({d->objectName() + field + QStringLiteral("_field"), d->displayLabel(field), false,
                        [d, field](const QString& t) { d->setDisplayLabel(field, t); }});
        return;
    }
    if (!isNamed(o))
        return;
    if (auto* a = qobject_cast<QAction*>(o)) {
        out.append({capKey(a), a->text(), true, [a](const QString& t) { a->setText(t); }});
        out.append({hintKey(a), actionHint(a), true, [a](const QString& t) {
                        a->setStatusTip(t);
                        a->setToolTip(t);
                    }});
    } else if (auto* m = qobject_cast<QMenu*>(o)) {
        out.append({capKey(m), m->title(), true, [m](const QString& t) { m->setTitle(t); }});
    } else if (auto* l = qobject_cast<QLabel*>(o)) {
        // Labels whose names start with "img" (in any case) give only a hint, and that hint is not
        // kept when missing.
        const bool picture = l->objectName().startsWith(QLatin1String("img"), Qt::CaseInsensitive);
        widgetTexts(
            l, !picture, !picture, out, [l] { return l->text(); }, [l](const QString& t) { l->setText(t); });
    } else if (auto* r = qobject_cast<QRadioButton*>(o)) {
        out.append({capKey(r), r->text(), true, [r](const QString& t) { r->setText(t); }});
    } else if (auto* c = qobject_cast<QCheckBox*>(o)) {
        out.append({capKey(c), c->text(), false, [c](const QString& t) { c->setText(t); }});
    } else if (auto* p = qobject_cast<QPushButton*>(o)) {
        widgetTexts(
            p, true, false, out, [p] { return p->text(); }, [p](const QString& t) { p->setText(t); });
    } else if (auto* b = qobject_cast<QToolButton*>(o)) {
        // A tool button that shows an action is left alone; the action itself is collected as its
        // own child.
        if (!b->defaultAction())
            widgetTexts(
                b, true, false, out, [b] { return b->text(); }, [b](const QString& t) { b->setText(t); });
    } else if (auto* g = qobject_cast<QGroupBox*>(o)) {
        out.append({capKey(g), g->title(), false, [g](const QString& t) { g->setTitle(t); }});
    } else if (auto* tabs = qobject_cast<QTabWidget*>(o)) {
        for (int i = 0; i < tabs->count(); ++i)
            pageTexts(tabs->widget(i)->objectName(), tabs->tabText(i), out,
                      [tabs, i](const QString& t) { tabs->setTabText(i, t); });
    } else if (auto* box = qobject_cast<QToolBox*>(o)) {
        for (int i = 0; i < box->count(); ++i)
            pageTexts(box->widget(i)->objectName(), box->itemText(i), out,
                      [box, i](const QString& t) { box->setItemText(i, t); });
    }
}

// The window's own objects in creation order, depth first.
void collect(QObject* parent, QList<Text>& out)
{
    // A child's own texts come before its children's. A skipped child or a separate window is
    // passed over together with its whole subtree, because collect is not called for it.
    for (QObject* child : parent->children()) {
        if (isOtherWindow(child) || isSkipped(child))
            continue;
        textsOf(child, out);
        collect(child, out);
    }
}

} // namespace

bool IsFormListed(const IniFile& pack, const QString& windowName)
{
    // Trimmed, so an entry of only spaces counts as not listed and the window is harvested again.
    return !pack.readString(kFormname, windowName).trimmed().isEmpty();
}

void ApplyFormTexts(QWidget* window, const QString& windowName, const IniFile& pack)
{
    // The current title is the default, so a missing caption entry leaves the title unchanged.
    const QString caption = pack.readString(kCaption, windowName, window->windowTitle());
    if (caption != window->windowTitle())
        window->setWindowTitle(caption);
    QList<Text> texts;
    collect(window, texts);
    for (const Text& t : texts) {
        // A component's texts are read from the section named after the window; the caption comes
        // from [Caption].
        const QString value = pack.readString(windowName, t.key, t.keptWhenMissing ? t.current : QString());
        if (value != t.current)
            t.set(value);
    }
}

void HarvestFormTexts(QWidget* window, const QString& windowName, IniFile& pack)
{
    QList<Text> texts;
    collect(window, texts);
    // All of the writes go between beginBatch and endBatch.
    pack.beginBatch();
    // This entry is what IsFormListed checks on the next start.
    pack.writeString(kFormname, windowName, windowName);
    pack.writeString(kCaption, windowName, window->windowTitle());
    for (const Text& t : texts)
        pack.writeString(windowName, t.key, t.current);
    pack.endBatch();
}

void localise(QWidget* window, const QString& windowName)
{
    // A missing data module, a missing pack or a null window makes the call do nothing.
    TFdata* data = TFdata::instance();
    IniFile* pack = data ? data->localisationPack() : nullptr;
    if (!window || !pack)
        return;
    if (IsFormListed(*pack, windowName))
        ApplyFormTexts(window, windowName, *pack);
    else
        HarvestFormTexts(window, windowName, *pack);
}

} // namespace FormTexts
