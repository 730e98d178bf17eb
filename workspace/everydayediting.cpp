/*
 * Gives the editing pane its everyday comforts and carries out the find, replace and line
 * commands. The constructor sets font, margin and indentation and creates the find bar and the
 * line dialog; each command shows the pane before using them, because a match or caret in a hidden
 * pane would go unseen.
 */
#include "workspace/everydayediting.h"

#include "platform/editor/findbar.h"
#include "platform/editor/indentation.h"
#include "platform/editor/plaintextpane.h"
#include "platform/widgets/floatingwindow.h"
#include "platform/widgets/gotolinedialog.h"

#include <QFontDatabase>
#include <Qsci/qsciscintilla.h>

namespace {

using Sci = QsciScintillaBase;

// The desktop's fixed-width font, `pixels` high.
QFont fixedWidthFont(int pixels) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(pixels);
    return font;
}

} // namespace

EverydayEditing::EverydayEditing(PlainTextPane* editing, QWidget* window)
    : QObject(window)
    , m_editing(editing) {
    setObjectName(QStringLiteral("everydayEditing"));
    // Text aligned in columns lines up.
    editing->setFont(fixedWidthFont(window->font().pixelSize()));
    editing->setLineNumbersShown(true);
    new Indentation(editing);
    m_findBar = new FindBar(editing);
    // The bar in the window's font, every part of it set, so that none comes from the pane.
    QFont barFont = window->font();
    // Setting a family to its own value is not idle: it marks the family as explicitly set, so the
    // bar does not inherit the pane's fixed-width one.
    barFont.setFamily(barFont.family());
    barFont.setStyleHint(QFont::AnyStyle);
    barFont.setFixedPitch(false);
    m_findBar->setFont(barFont);
    m_goToLine = new GoToLineDialog(window);
}

void EverydayEditing::showEditingPane() {
    if (m_editing->isHidden())
        FloatingWindow::showPane(m_editing);
}

void EverydayEditing::showFind() {
    showEditingPane();
    m_findBar->showFind();
}

void EverydayEditing::showReplace() {
    showEditingPane();
    m_findBar->showReplace();
}

void EverydayEditing::findNext() {
    showEditingPane();
    m_findBar->findNext();
    // With the bar open the focus stays where it is, so searching can go on from there.
    if (!m_findBar->isVisible())
        m_editing->setFocus();
}

void EverydayEditing::findPrevious() {
    showEditingPane();
    m_findBar->findPrevious();
    if (!m_findBar->isVisible())
        m_editing->setFocus();
}

void EverydayEditing::goToLine() {
    showEditingPane();
    QsciScintilla* code = m_editing->codeEditor();
    const long lines = code->SendScintilla(Sci::SCI_GETLINECOUNT);
    const long current =
        code->SendScintilla(Sci::SCI_LINEFROMPOSITION, code->SendScintilla(Sci::SCI_GETCURRENTPOS));
    const qint64 line = m_goToLine->ask(lines, current + 1);
    if (line <= 0)
        return;
    const long start =
        code->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line - 1));
    // Equal ends select nothing and leave just a caret.
    m_editing->selectBytes(start, start);
    m_editing->setFocus();
}
