#pragma once

#include <QByteArray>
#include <QString>

// One sure mend of a fault: `removed` bytes at `position` of the document replaced by
// `inserted`.
struct QuickFix {
    QString title; // what it does, as a menu shows it: "Add ;"
    qsizetype position = -1;
    qsizetype removed = 0;
    QByteArray inserted;

    bool isValid() const { return position >= 0; }
};

// A fault of a config document: what kind, where (bytes of the document's text), what is
// wrong, and the mend when there is one sure mend.
struct ConfigFault {
    enum class Kind { Error, Warning };
    Kind kind = Kind::Error;
    qsizetype position = 0;
    qsizetype length = 0;
    QString message;
    QuickFix fix;
};
