#include "platform/editor/editoraccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QList>
#include <QPointer>
#include <Qsci/qsciscintilla.h>

namespace EditorAccessibility {
namespace {

using Sci = QsciScintillaBase;

QList<QPointer<QsciScintilla>>& editors() {
    static QList<QPointer<QsciScintilla>> list;
    return list;
}

// Whether assistive technology listens, as last told to the observer.
bool listening = false;

bool isAttached(const QObject* object) {
    for (const auto& editor : editors())
        if (editor == object)
            return true;
    return false;
}

// Asked for the editor's own class, before the library's factory is asked for its base
// class: while nothing listens the editor gets a plain accessible, otherwise the library's.
QAccessibleInterface* plainWhileInactive(const QString& className, QObject* object) {
    if (className != QLatin1String("QsciScintilla") || listening || !isAttached(object))
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::EditableText);
}

void apply(QsciScintilla* editor, bool active) {
    // Notices of inserted and deleted text make the library count characters; the notices
    // sent before a change carry no offset and tell the owner as much.
    const long mask = active ? long(Sci::SC_MODEVENTMASKALL)
                             : long(Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE);
    editor->SendScintilla(Sci::SCI_SETMODEVENTMASK, static_cast<unsigned long>(mask));
    // The accessible made for the other state is dropped; the next one asked for fits.
    if (QAccessibleInterface* cached = QAccessible::queryAccessibleInterface(editor))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(cached));
}

class Observer : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override {
        listening = active;
        editors().removeAll(nullptr);
        for (const auto& editor : editors())
            apply(editor, active);
    }
};

} // namespace

void attach(QsciScintilla* editor) {
    static const bool installed = [] {
        listening = QAccessible::isActive();
        QAccessible::installFactory(plainWhileInactive);
        static Observer observer;
        QAccessible::installActivationObserver(&observer);
        return true;
    }();
    Q_UNUSED(installed);
    editors().removeAll(nullptr);
    editors().append(editor);
    apply(editor, listening);
}

} // namespace EditorAccessibility
