#include "platform/textpane.h"

#include "platform/documentfile.h"
#include "platform/errors.h"
#include "platform/rtf/rtfreader.h"

#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

QByteArray readWholeFile(const QString& path) {
    QFile file(path);
    // Only ordinary files: a device or a pipe could be read for ever.
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw FileOpenFailure(path);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileOpenFailure(path);
    return bytes;
}

TextPane::TextPane(Mode mode, QWidget* parent)
    : QWidget(parent)
    , m_mode(mode) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (mode == Mode::Plain) {
        auto* edit = new QPlainTextEdit(this);
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        edit->setTabChangesFocus(false);
        edit->document()->setUndoRedoEnabled(true);
        connect(edit, &QPlainTextEdit::textChanged, this, &TextPane::textChanged);
        m_editor = edit;
    } else {
        auto* edit = new QTextEdit(this);
        edit->setAcceptRichText(true);
        m_editor = edit;
    }
    m_editor->setObjectName(QStringLiteral("editor"));
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(m_editor);
    setFocusProxy(m_editor);
    m_editor->installEventFilter(this);

    m_editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_editor, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (m_popup)
            m_popup->popup(m_editor->viewport()->mapToGlobal(pos));
    });
}

QPlainTextEdit* TextPane::plainEditor() const {
    return qobject_cast<QPlainTextEdit*>(m_editor);
}

QTextEdit* TextPane::richEditor() const {
    return qobject_cast<QTextEdit*>(m_editor);
}

QTextDocument* TextPane::document() const {
    if (auto* plain = plainEditor())
        return plain->document();
    return richEditor()->document();
}

void TextPane::loadFromFile(const QString& path) {
    if (m_mode == Mode::Plain) {
        // A document for editing: within the limits of what the editor can hold.
        const DecodedText decoded = readDocument(path);
        m_encoding = decoded.encoding;
        setText(decoded.text);
        return;
    }
    const QByteArray bytes = readWholeFile(path);
    if (isRtf(bytes)) {
        // Built apart from the view, then shown in one step.
        auto* document = new QTextDocument(this);
        document->setDefaultFont(m_editor->font());
        buildRtfDocument(bytes, document);
        replaceDocument(document);
        return;
    }
    DecodedText decoded = decodeText(bytes);
    m_encoding = decoded.encoding;
    setText(decoded.text);
}

void TextPane::replaceDocument(QTextDocument* document) {
    QTextDocument* old = m_ownDocument;
    richEditor()->setDocument(document);
    m_ownDocument = document;
    m_standIns.clear();
    delete old;
}

namespace {

// Characters the editor turns into line breaks, so that they cannot be held as they are.
constexpr char16_t kBreakingCharacters[] = {0x2029, 0xFDD0, 0xFDD1};

// Private-use characters the text does not hold, one for each breaking character.
QString chooseStandIns(const QString& text) {
    constexpr char16_t first = 0xE000;
    constexpr char16_t last = 0xF8FF;
    std::vector<bool> used(last - first + 1);
    for (const QChar ch : text) {
        if (ch.unicode() >= first && ch.unicode() <= last)
            used[ch.unicode() - first] = true;
    }
    QString standIns;
    for (char16_t u = last; u >= first && standIns.size() < 3; --u) {
        if (!used[u - first])
            standIns.append(QChar(u));
    }
    if (standIns.size() < 3)
        throw Failure(QStringLiteral("The text holds too many special characters to be edited"));
    return standIns;
}

} // namespace

void TextPane::setText(const QString& text) {
    QString normalised = normaliseLineEnds(text);
    QString standIns;
    if (std::any_of(std::begin(kBreakingCharacters), std::end(kBreakingCharacters),
                    [&](char16_t u) { return normalised.contains(QChar(u)); })) {
        standIns = chooseStandIns(normalised);
        for (int i = 0; i < 3; ++i)
            normalised.replace(QChar(kBreakingCharacters[i]), standIns[i]);
    }
    m_standIns = standIns;
    if (auto* plain = plainEditor())
        plain->setPlainText(normalised);
    else
        richEditor()->setPlainText(normalised);
}

QString TextPane::text() const {
    // toRawText keeps non-breaking spaces, which toPlainText would turn into spaces.
    QString raw = document()->toRawText();
    raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    for (int i = 0; i < m_standIns.size(); ++i)
        raw.replace(m_standIns[i], QChar(kBreakingCharacters[i]));
    return raw;
}

QString TextPane::cachedText() const {
    QTextDocument* current = document();
    if (m_cachedFrom != current) {
        // A loaded file may have brought the editor a document of its own.
        m_cachedFrom = current;
        m_cachedValid = false;
        connect(current, &QTextDocument::contentsChange, this, [this] { m_cachedValid = false; });
    }
    if (!m_cachedValid) {
        m_cachedText = text();
        m_cachedValid = true;
    }
    return m_cachedText;
}

bool TextPane::isModified() const {
    return document()->isModified();
}

void TextPane::setModified(bool modified) {
    document()->setModified(modified);
}

QTextCursor TextPane::textCursor() const {
    return plainEditor() ? plainEditor()->textCursor() : richEditor()->textCursor();
}

void TextPane::setTextCursor(const QTextCursor& cursor) {
    if (auto* plain = plainEditor())
        plain->setTextCursor(cursor);
    else
        richEditor()->setTextCursor(cursor);
}

int TextPane::selStart() const {
    const QTextCursor cursor = textCursor();
    return cursor.selectionStart();
}

int TextPane::selLength() const {
    const QTextCursor cursor = textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

QString TextPane::selectedText() const {
    const QTextCursor cursor = textCursor();
    QString selected = cursor.selectedText();
    selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return selected;
}

void TextPane::setSelStart(int position) {
    QTextCursor cursor(document());
    const int last = document()->characterCount() - 1;
    cursor.setPosition(qBound(0, position, qMax(0, last)));
    setTextCursor(cursor);
}

void TextPane::setSelLength(int length) {
    const int start = selStart();
    QTextCursor cursor(document());
    const int last = qMax(0, document()->characterCount() - 1);
    cursor.setPosition(qBound(0, start, last));
    cursor.setPosition(qBound(0, start + qMax(0, length), last), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    if (auto* plain = plainEditor())
        plain->ensureCursorVisible();
    else
        richEditor()->ensureCursorVisible();
}

void TextPane::setReadOnly(bool readOnly) {
    if (auto* plain = plainEditor())
        plain->setReadOnly(readOnly);
    else
        richEditor()->setReadOnly(readOnly);
}

bool TextPane::isReadOnly() const {
    return plainEditor() ? plainEditor()->isReadOnly() : richEditor()->isReadOnly();
}

void TextPane::setReservedShortcuts(const QList<QKeySequence>& shortcuts) {
    m_reserved = shortcuts;
}

void TextPane::setPopupMenu(QMenu* menu) {
    m_popup = menu;
}

bool TextPane::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_editor && event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        if (m_reserved.contains(pressed)) {
            // Leave the key to the menu shortcut (Ctrl+A is Save As, not select-all).
            key->ignore();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
