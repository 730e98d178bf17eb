#pragma once

#include "language/classindex.h"
#include "language/documentreadings.h"
#include "language/textdocument.h"

#include <QString>
#include <QStringList>
#include <memory>

// A document the client has open: its text as the client's changes make it, its class
// index (the lists, its own classes kept current change by change, what its includes
// declare), and its readings by the language library.
struct OpenDocument {
    OpenDocument(quint64 serial, QString uri, QString path, QByteArray text,
                 const QStringList& listNames)
        : serial(serial)
        , uri(std::move(uri))
        , path(std::move(path))
        , text(std::move(text))
        , index(listNames, this->text) {}
    OpenDocument(const OpenDocument&) = delete;
    OpenDocument& operator=(const OpenDocument&) = delete;

    const quint64 serial; // tells this opening from another of the same document
    const QString uri;
    const QString path;       // the file's path, empty for a document that has none
    qint64 clientVersion = 0; // as the client numbers its versions
    TextDocument text;
    ClassIndex index; // over `text`
    // Made last, gone first: a reading's answer never finds the rest gone.
    std::unique_ptr<DocumentReadings> readings;

    // Counts the changes of the text.
    quint64 generation() const { return readings->generation(); }
    // The last reading, when it is of the text as it is now.
    const Reading* currentReading() const {
        return readings->readingCurrent() ? readings->reading().get() : nullptr;
    }
};
