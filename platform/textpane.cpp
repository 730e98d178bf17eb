#include "platform/textpane.h"

#include "platform/textsearch.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QMenu>
#include <QVBoxLayout>

TextPane::TextPane(QWidget* parent)
    : QWidget(parent) {
    // A pane hides what lies under it: Qt then paints nothing beneath it, such as the other
    // panes stacked under the one in front.
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

TextPane::~TextPane() = default;

void TextPane::setEditor(QAbstractScrollArea* editor) {
    Q_ASSERT(!m_editor);
    m_editor = editor;
    editor->setObjectName(QStringLiteral("editor"));
    editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout()->addWidget(editor);
    setFocusProxy(editor);
    editor->installEventFilter(this);

    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(editor, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (m_popup)
            m_popup->popup(m_editor->viewport()->mapToGlobal(pos));
    });
}

qsizetype TextPane::find(QStringView what, qsizetype from, qsizetype to,
                         Qt::CaseSensitivity sensitivity) const {
    return findInRange(cachedText(), what, from, to, sensitivity);
}

void TextPane::setReservedShortcuts(const QList<QKeySequence>& shortcuts) {
    m_reserved = shortcuts;
    reservedShortcutsChanged();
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
