#pragma once

#include "platform/rtf/rtfpieces.h"
#include "platform/textpane.h"

#include <QPointer>
#include <QTextCursor>

class QTextDocument;
class QTextEdit;

// The rich view: the reference panes, the About and Help texts and the Preferences
// preview. A QTextEdit shows a document that the RTF reader builds directly; a file that
// is not RTF is shown as plain text. Long paragraphs are held in pieces and short ones may
// share blocks (rtfpieces.h); positions and text are those of the paragraphs all the same.
class RichTextPane : public TextPane {
    Q_OBJECT
public:
    explicit RichTextPane(QWidget* parent = nullptr);
    ~RichTextPane() override;

    QTextEdit* richEditor() const { return m_rich; }
    QTextDocument* document() const;
    QTextCursor textCursor() const;
    void setTextCursor(const QTextCursor& cursor);

    // An RTF file is shown formatted, anything else as plain text.
    void loadFromFile(const QString& path) override;
    void setText(const QString& text) override;
    QString text() const override;
    QString cachedText() const override;
    QString firstLine() const override;
    qsizetype textLength() const override;

    int selStart() const override;
    void setSelStart(int position) override;
    int selLength() const override;
    void setSelLength(int length) override;
    QString selectedText() const override;

    void setReadOnly(bool readOnly) override;
    bool isReadOnly() const override;

    // Whether paragraphs are held in pieces or share blocks (rtfpieces.h).
    bool hasPieces() const { return m_hasPieces; }

private:
    // Shows a document built for the editor, deleting the one built before.
    void replaceDocument(QTextDocument* document, bool pieces);
    void setPieces(bool pieces);
    void forgetPieceBreaks();
    const RtfPieceBreaks& pieceBreaks() const;
    // Positions in the document and in text().
    int textPosition(int position) const;
    int documentPosition(int position) const;

    QTextEdit* m_rich = nullptr;
    QTextDocument* m_ownDocument = nullptr; // the last document built from RTF
    mutable QString m_cachedText;
    mutable QPointer<QTextDocument> m_cachedFrom; // the document m_cachedText was read from
    mutable bool m_cachedValid = false;
    // The editor takes U+2029, U+FDD0 and U+FDD1 for line breaks; a text holding them
    // keeps each as a stand-in character it does not otherwise hold (empty: none needed).
    QString m_standIns;
    bool m_hasPieces = false;
    mutable RtfPieceBreaks m_pieceBreaks;
    mutable bool m_pieceBreaksValid = false;
};
