#pragma once

#include "platform/rtf/rtfpieces.h"
#include "platform/textpane.h"

#include <QFuture>
#include <QPointer>
#include <QTextCursor>
#include <QTimer>

#include <memory>
#include <optional>

class QTextDocument;
class QTextEdit;
class RtfDocumentBuild;

// The rich view: the reference panes, the About and Help texts and the Preferences
// preview. A QTextEdit shows a document that the RTF reader builds directly; a file that
// is not RTF is shown as plain text. Long paragraphs are held in pieces and short ones may
// share blocks (rtfpieces.h); positions and text are those of the paragraphs all the same.
//
// Building and laying out a document is most of what a pane costs, in time and memory. A
// file loaded is read at once, its text told by the RTF reader in a worker thread, and its
// document built only when it is first needed. A pane about to be painted shows its first
// page at once and builds the rest a step at a time while the program is idle, each step
// laid out as it is added; a pane asked for its document, its cursor or a selection builds
// it whole there and then. Until the document is whole the pane gives its text (waiting
// for the worker if it must), and an empty selection at the start, as the whole document
// will.
class RichTextPane : public TextPane {
    Q_OBJECT
public:
    explicit RichTextPane(QWidget* parent = nullptr);
    ~RichTextPane() override;

    QTextEdit* richEditor() const { return m_rich; }
    QTextDocument* document() const;
    QTextCursor textCursor() const;
    void setTextCursor(const QTextCursor& cursor);

    // An RTF file is shown formatted, anything else as plain text. The document is built
    // when first needed (above); the file is read, and every failure reported, at once.
    void loadFromFile(const QString& path) override;
    // Whether the document of the file last loaded is yet to be built whole.
    bool isBuildPending() const { return m_pending.has_value(); }
    // Builds the document of the file last loaded whole now, if it is not yet.
    void build();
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
    bool hasPieces() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A file loaded whose document is not built yet: what to build it from, and the text
    // the built document gives, line ends normalised, once it is told; nothing when only
    // the built document can tell it.
    struct PendingDocument {
        QByteArray rtf; // the file's bytes, when it is RTF
        QFuture<std::optional<QString>> text;
        std::shared_ptr<RtfDocumentBuild> steps; // once begun, the build a step at a time
    };

    // Begins to build the pending document a step at a time, shown as it grows.
    void beginSteps();
    void buildStep();
    // The pending document is whole: it is the pane's document from now on.
    void buildDone();

    // The pane's document, built first when it is pending.
    QTextDocument* builtDocument() const;
    // The text of the pending document, waiting for it to be told; nothing when there is
    // no pending document or only the built document can tell its text (it is built then).
    std::optional<QString> pendingText() const;
    // Shows plain text, line ends normalised; a text that holds characters the editor takes
    // for line breaks gets stand-ins for them.
    void showText(const QString& normalised);
    // Shows an RTF file's document, built from its bytes.
    void showRtf(const QByteArray& bytes);
    // Keeps `text` as the text of the document now shown, until the document changes.
    void keepCachedText(QString text) const;
    // A new document of the pane's, in the editor's font, not yet shown.
    QTextDocument* newDocument();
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
    std::optional<PendingDocument> m_pending;
    QTimer m_stepping;          // the next step of the build, while the program is idle
    qint64 m_stepTokens = 2000; // RTF tokens the next step reads: about a frame's work
    mutable RtfPieceBreaks m_pieceBreaks;
    mutable bool m_pieceBreaksValid = false;
};
