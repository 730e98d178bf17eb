#pragma once

#include <QObject>

class ByteFingerprint;
class PlainTextPane;
class QLineEdit;
class RecoveryStore;

// Recovery copies of the editing pane's unsaved text (`recovery`): kept quietly when the
// text is thrown away (close box, Exit, New, Open) and, while the author types, as a rolling
// copy.
class DocumentRecovery : public QObject {
    Q_OBJECT
public:
    // `documentPath`: the box holding the current document path, whose file name the copies
    // are named after.
    DocumentRecovery(PlainTextPane* editing, const QLineEdit* documentPath, QObject* parent);

    // The editing pane's text is about to be replaced: a copy is kept if it is unsaved.
    void discardingText();
    // The editing pane holds what was just loaded or saved.
    void textIsClean();
    // The same, after a save that wrote bytes of this fingerprint.
    void textIsSaved(const ByteFingerprint& written);
    // The window closes: unsaved text is kept, once; with nothing unsaved the rolling copy
    // goes.
    void windowClosing();

private:
    // The editing pane's text as a save writes it: its encoding, CR LF line ends.
    QByteArray documentBytes() const;
    QString documentName() const;

    PlainTextPane* m_editing;
    const QLineEdit* m_documentPath;
    RecoveryStore* m_store;
};
