#pragma once

#include "platform/files/documentfile.h"

#include <QWidget>

// A hidden control that holds a document's text and encoding, as loaded, and shows
// nothing. It keeps the bytes the editing pane was given, shared rather than copied. Its
// text reads as the property plainText, as a memo's does.
class TextHolder : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString plainText READ plainText)
public:
    explicit TextHolder(QWidget* parent = nullptr);

    const DocumentText& document() const { return m_document; }
    void setDocument(const DocumentText& document) { m_document = document; }

    // The text, each line break as "\n", decoded from the bytes kept each time it is read.
    QString plainText() const { return QString::fromUtf8(m_document.utf8); }
    void setText(const QString& text);
    TextEncoding encoding() const { return m_document.encoding; }
    void setEncoding(TextEncoding encoding) { m_document.encoding = encoding; }

private:
    DocumentText m_document;
};
