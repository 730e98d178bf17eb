#pragma once

#include <QString>
#include <exception>

// A failure the program reports to the user: the message is shown in an error box.
class Failure : public std::exception {
public:
    explicit Failure(QString message)
        : m_message(std::move(message))
        , m_utf8(m_message.toUtf8()) {}
    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A file could not be opened for reading ("Cannot open file ...").
class FileOpenFailure : public Failure {
public:
    explicit FileOpenFailure(const QString& fileName)
        : Failure(QStringLiteral("Cannot open file %1").arg(fileName)) {}
};

// A file could not be created or written ("Cannot create file ...").
class FileCreateFailure : public Failure {
public:
    explicit FileCreateFailure(const QString& fileName)
        : Failure(QStringLiteral("Cannot create file %1").arg(fileName)) {}
};

// An input/output failure with its cause ("File not found", "I/O error 5", ...).
class InOutFailure : public Failure {
public:
    using Failure::Failure;
};

// A text that is not a whole number.
class ConvertFailure : public Failure {
public:
    using Failure::Failure;
};
