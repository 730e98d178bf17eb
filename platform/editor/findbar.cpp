#include "platform/editor/findbar.h"

#include "platform/editor/documentfind.h"
#include "platform/editor/plaintextpane.h"
#include "platform/widgets/guard.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QToolButton>
#include <Qsci/qsciscintilla.h>

namespace {

using Sci = QsciScintillaBase;

QToolButton* toolButton(QWidget* parent, const char* name, const QString& tip) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QCheckBox* option(QWidget* parent, const char* name, const QString& text) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setFocusPolicy(Qt::TabFocus);
    return box;
}

} // namespace

FindBar::FindBar(PlainTextPane* pane)
    : QWidget(pane)
    , m_pane(pane)
    , m_find(new DocumentFind(pane)) {
    setObjectName(QStringLiteral("findBar"));
    setAutoFillBackground(true);

    m_findText = new QLineEdit(this);
    m_findText->setObjectName(QStringLiteral("findText"));
    m_findText->setPlaceholderText(QStringLiteral("Find"));
    m_findText->setAccessibleName(QStringLiteral("Find"));
    m_findText->setClearButtonEnabled(true);
    m_previous = toolButton(this, "findPrevious", QStringLiteral("Find Previous (Shift+F3)"));
    m_previous->setArrowType(Qt::UpArrow);
    m_next = toolButton(this, "findNext", QStringLiteral("Find Next (F3)"));
    m_next->setArrowType(Qt::DownArrow);
    m_close = toolButton(this, "closeFind", QStringLiteral("Close (Escape)"));
    m_close->setText(QStringLiteral("\u00D7"));

    m_matchCase = option(this, "matchCase", QStringLiteral("Match case"));
    m_wholeWord = option(this, "wholeWord", QStringLiteral("Whole word"));
    m_pattern = option(this, "regularExpression", QStringLiteral("Regular expression"));

    m_replaceRow = new QWidget(this);
    m_replaceRow->setObjectName(QStringLiteral("replaceRow"));
    m_replaceText = new QLineEdit(m_replaceRow);
    m_replaceText->setObjectName(QStringLiteral("replaceText"));
    m_replaceText->setPlaceholderText(QStringLiteral("Replace with"));
    m_replaceText->setAccessibleName(QStringLiteral("Replace with"));
    m_replace = new QPushButton(QStringLiteral("Replace"), m_replaceRow);
    m_replace->setObjectName(QStringLiteral("replaceOne"));
    m_replace->setAutoDefault(false);
    m_replaceAll = new QPushButton(QStringLiteral("Replace All"), m_replaceRow);
    m_replaceAll->setObjectName(QStringLiteral("replaceAll"));
    m_replaceAll->setAutoDefault(false);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("findStatus"));
    m_status->setWordWrap(true);
    m_status->setTextFormat(Qt::PlainText);

    auto* replaceLayout = new QHBoxLayout(m_replaceRow);
    replaceLayout->setContentsMargins(0, 0, 0, 0);
    replaceLayout->setSpacing(3);
    replaceLayout->addWidget(m_replaceText, 1);
    replaceLayout->addWidget(m_replace);
    replaceLayout->addWidget(m_replaceAll);

    auto* options = new QHBoxLayout;
    options->setSpacing(6);
    options->addWidget(m_matchCase);
    options->addWidget(m_wholeWord);
    options->addWidget(m_pattern);
    options->addStretch(1);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setHorizontalSpacing(2);
    layout->setVerticalSpacing(2);
    layout->addWidget(m_findText, 0, 0);
    layout->addWidget(m_previous, 0, 1);
    layout->addWidget(m_next, 0, 2);
    layout->addWidget(m_close, 0, 3);
    layout->addLayout(options, 1, 0, 1, 4);
    layout->addWidget(m_replaceRow, 2, 0, 1, 4);
    layout->addWidget(m_status, 3, 0, 1, 4);
    layout->setColumnStretch(0, 1);

    connect(m_findText, &QLineEdit::textChanged, this, guarded([this] { queryEdited(); }));
    for (QCheckBox* box : {m_matchCase, m_wholeWord, m_pattern})
        connect(box, &QCheckBox::toggled, this, guarded([this] { queryEdited(); }));
    connect(m_findText, &QLineEdit::returnPressed, this, guarded([this] { findNext(); }));
    connect(m_replaceText, &QLineEdit::returnPressed, this, guarded([this] { replace(); }));
    connect(m_previous, &QToolButton::clicked, this, guarded([this] { findPrevious(); }));
    connect(m_next, &QToolButton::clicked, this, guarded([this] { findNext(); }));
    connect(m_close, &QToolButton::clicked, this, guarded([this] { closeBar(); }));
    connect(m_replace, &QPushButton::clicked, this, guarded([this] { replace(); }));
    connect(m_replaceAll, &QPushButton::clicked, this, guarded([this] { replaceAll(); }));
    connect(m_find, &DocumentFind::countChanged, this, [this] {
        selectFirstWhenCounted();
        updateStatus();
    });
    // What the bar said of the last search or replacement no longer holds once the text
    // changes otherwise (typing, Undo, Redo): the count of the text as it stands is said.
    auto textChanged = [this] {
        if (m_replacing || (m_note.isEmpty() && m_done.isEmpty()))
            return;
        m_note.clear();
        m_done.clear();
        updateStatus();
    };
    connect(pane, &PlainTextPane::textChanged, this, textChanged);
    connect(pane, &TextPane::textReplaced, this, textChanged);
    // The place of the selected match among all follows the selection.
    connect(pane->codeEditor(), &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        if ((updated & Sci::SC_UPDATE_SELECTION) && isVisible())
            updateStatus();
    });
    // Escape anywhere in the bar closes it.
    for (QWidget* w : {static_cast<QWidget*>(m_findText), static_cast<QWidget*>(m_replaceText),
                       static_cast<QWidget*>(m_matchCase), static_cast<QWidget*>(m_wholeWord),
                       static_cast<QWidget*>(m_pattern), static_cast<QWidget*>(m_replace),
                       static_cast<QWidget*>(m_replaceAll)})
        w->installEventFilter(this);

    pane->layout()->addWidget(this);
    hide();
}

void FindBar::showFind() {
    open(false);
}

void FindBar::showReplace() {
    open(true);
}

void FindBar::open(bool replacing) {
    m_replaceRow->setVisible(replacing);
    // A selection within one line is what the author wants to find.
    const QString selected = m_pane->selectedText();
    if (!selected.isEmpty() && !selected.contains(QLatin1Char('\n'))) {
        const QSignalBlocker blocker(m_findText);
        m_findText->setText(selected);
    }
    // The bar takes its room from the text at once: a caret in view stays in view, with the
    // selection.
    QsciScintilla* code = m_pane->codeEditor();
    const long caret = code->SendScintilla(Sci::SCI_GETCURRENTPOS);
    const long caretLine = code->SendScintilla(
        Sci::SCI_VISIBLEFROMDOCLINE, code->SendScintilla(Sci::SCI_LINEFROMPOSITION, caret));
    const long firstLine = code->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE);
    const bool caretShown = caretLine >= firstLine &&
                            caretLine < firstLine + code->SendScintilla(Sci::SCI_LINESONSCREEN);
    show();
    m_pane->layout()->activate();
    if (caretShown)
        code->SendScintilla(Sci::SCI_SCROLLRANGE, static_cast<unsigned long>(caret),
                            code->SendScintilla(Sci::SCI_GETANCHOR));
    m_find->setMarking(true);
    m_note.clear();
    m_done.clear();
    m_find->setQuery(m_findText->text(),
                     {m_matchCase->isChecked(), m_wholeWord->isChecked(), m_pattern->isChecked()});
    m_findText->selectAll();
    m_findText->setFocus();
    updateStatus();
}

void FindBar::closeBar() {
    m_firstFrom = -1;
    hide();
    m_find->setMarking(false);
    m_pane->setFocus();
}

void FindBar::queryEdited() {
    m_note.clear();
    m_done.clear();
    m_find->setQuery(m_findText->text(),
                     {m_matchCase->isChecked(), m_wholeWord->isChecked(), m_pattern->isChecked()});
    // The first match from where the selection starts, once the matches are counted: typing
    // never waits for a search through a big text.
    m_firstFrom = m_find->isReady()
                      ? long(m_pane->codeEditor()->SendScintilla(Sci::SCI_GETSELECTIONSTART))
                      : -1;
    selectFirstWhenCounted();
    updateStatus();
}

void FindBar::selectFirstWhenCounted() {
    if (m_firstFrom < 0 || !m_find->isCounted())
        return;
    const long from = m_firstFrom;
    m_firstFrom = -1;
    if (m_find->matchCount() == 0)
        return;
    // The selection is looked from: an empty one at the place the typing began.
    m_pane->codeEditor()->SendScintilla(Sci::SCI_SETEMPTYSELECTION,
                                        static_cast<unsigned long>(from));
    showResult(int(m_find->findNext(true)), false);
}

bool FindBar::askForText() {
    if (m_find->isReady() || (isVisible() && !m_findText->text().isEmpty()))
        return false;
    showFind();
    return true;
}

void FindBar::findNext() {
    if (askForText())
        return;
    m_firstFrom = -1;
    showResult(int(m_find->findNext()), false);
}

void FindBar::findPrevious() {
    if (askForText())
        return;
    m_firstFrom = -1;
    showResult(int(m_find->findPrevious()), true);
}

void FindBar::replace() {
    m_firstFrom = -1;
    showResult(int(m_find->replace(m_replaceText->text())), false);
}

void FindBar::replaceAll() {
    m_firstFrom = -1;
    if (!m_find->isReady())
        return; // nothing to look for, or a bad pattern: said already
    qsizetype count = 0;
    {
        const QScopedValueRollback<bool> replacing(m_replacing, true);
        count = m_find->replaceAll(m_replaceText->text());
    }
    m_note.clear();
    // With nothing replaced, the count says why: no matches.
    m_done = count > 0 ? QStringLiteral("Replaced %1.").arg(count) : QString();
    updateStatus();
}

void FindBar::showResult(int result, bool backward) {
    m_done.clear();
    if (static_cast<DocumentFind::Result>(result) != DocumentFind::Result::Wrapped)
        m_note.clear();
    else if (backward)
        m_note = QStringLiteral("reached the start, continued from the end");
    else
        m_note = QStringLiteral("reached the end, continued from the start");
    updateStatus();
}

QString FindBar::statusText() const {
    return m_status->text();
}

void FindBar::updateStatus() {
    QString text;
    bool bad = false;
    if (!m_done.isEmpty()) {
        text = m_done;
    } else if (!m_find->patternError().isEmpty()) {
        text = QStringLiteral("Bad regular expression: %1").arg(m_find->patternError());
        bad = true;
    } else if (!m_find->isReady()) {
        text.clear();
    } else if (!m_find->isCounted()) {
        text = QStringLiteral("Counting\u2026");
    } else if (m_find->matchCount() == 0) {
        text = QStringLiteral("No matches");
        bad = true;
    } else if (const qsizetype current = m_find->currentMatch()) {
        text = QStringLiteral("%1 of %2").arg(current).arg(m_find->matchCount());
    } else {
        text = m_find->matchCount() == 1 ? QStringLiteral("1 match")
                                         : QStringLiteral("%1 matches").arg(m_find->matchCount());
    }
    if (!m_note.isEmpty())
        text = text.isEmpty() ? m_note : text + QStringLiteral(", ") + m_note;
    m_status->setText(text);
    QPalette palette = this->palette();
    if (bad)
        palette.setColor(QPalette::WindowText, QColor(0xB0, 0x00, 0x00));
    m_status->setPalette(palette);
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            closeBar();
            return true;
        }
        if (watched == m_findText &&
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers() == Qt::ShiftModifier) {
            runGuarded([this] { findPrevious(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
