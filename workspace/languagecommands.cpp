#include "workspace/languagecommands.h"

#include "platform/editor/codechecks.h"
#include "platform/editor/gotoclass.h"
#include "platform/editor/plaintextpane.h"
#include "platform/widgets/guard.h"

#include <QAction>
#include <QMenu>
#include <Qsci/qsciscintilla.h>
#include <memory>

LanguageCommands::LanguageCommands(PlainTextPane* editing, CodeChecks* checks, QObject* parent)
    : QObject(parent)
    , m_editing(editing)
    , m_checks(checks) {
    setObjectName(QStringLiteral("languageCommands"));
    // Both keys work where the editing pane has the focus, docked or floating.
    QuickFix1 = new QAction(tr("Quick Fix"), this);
    QuickFix1->setObjectName(QStringLiteral("QuickFix1"));
    QuickFix1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Period));
    QuickFix1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    editing->addAction(QuickFix1);
    connect(QuickFix1, &QAction::triggered, this, guarded([this] { QuickFix1Click(); }));
    GoToClass1 = new QAction(tr("Go to Class..."), this);
    GoToClass1->setObjectName(QStringLiteral("GoToClass1"));
    GoToClass1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    GoToClass1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    editing->addAction(GoToClass1);
    connect(GoToClass1, &QAction::triggered, this, guarded([this] { GoToClass1Click(); }));
}

void LanguageCommands::addTo(QMenu* editMenu, const QAction* after, QMenu* popup) {
    // The Edit menu holds both, and the editing pane's pop-up menu the mend, below the Edit
    // menu's commands on the text; both name the mend at the caret, when there is one.
    const QList<QAction*> editItems = editMenu->actions();
    const qsizetype next = editItems.indexOf(after) + 1;
    editMenu->insertAction(next < editItems.size() ? editItems[next] : nullptr, GoToClass1);
    editMenu->addAction(QuickFix1);
    nameQuickFixIn(editMenu);
    if (popup) {
        popup->addAction(QuickFix1);
        nameQuickFixIn(popup);
    }
}

void LanguageCommands::nameQuickFixIn(QMenu* menu) {
    connect(menu, &QMenu::aboutToShow, this, [this] {
        const long caret =
            m_editing->codeEditor()->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
        const QuickFix fix = m_editing->isReadOnly() ? QuickFix() : m_checks->fixAt(caret);
        QuickFix1->setText(fix.isValid() ? tr("Quick Fix: %1").arg(fix.title) : tr("Quick Fix"));
        QuickFix1->setEnabled(fix.isValid());
    });
    // The key works whenever the menus are closed: with no mend at the caret it does nothing.
    connect(menu, &QMenu::aboutToHide, this, [this] {
        QuickFix1->setText(tr("Quick Fix"));
        QuickFix1->setEnabled(true);
    });
}

void LanguageCommands::QuickFix1Click() {
    m_checks->applyFixAtCaret();
}

void LanguageCommands::GoToClass1Click() {
    // The classes as the text stands now: read again first when it has changed.
    auto show = [this] {
        auto* box = new GoToClass(m_editing->codeEditor(), m_checks->facts().outline);
        box->show();
    };
    if (m_checks->isCurrent()) {
        show();
        return;
    }
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(m_checks, &CodeChecks::documentRead, this, [this, connection, show] {
        disconnect(*connection);
        if (m_checks->isCurrent())
            show();
    });
    if (!m_checks->marksCurrent())
        m_checks->checkNow();
}
