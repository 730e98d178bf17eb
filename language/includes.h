#pragma once

#include <QByteArray>
#include <QString>

// The files a config text includes. The library reads no file itself: whoever uses it
// hands it the text of each included file, read from the disk, from an editor's buffer or
// from a client's open documents.
class IncludeFiles {
public:
    virtual ~IncludeFiles() = default;

    struct Result {
        enum class Status { Read, Missing, NotAFile, Unreadable, NoFolder };
        Status status = Status::Missing;
        QByteArray utf8; // the file's text, as a document is read
        QString reason;  // why it could not be read, for Unreadable
    };
    // The text of the file at `path`, an absolute path with / between folders, cleaned.
    virtual Result read(const QString& path) = 0;
};

namespace Includes {

// Where `written`, a path as an #include writes it (\ or / between folders), points from
// a file at `includingFile`: relative to that file's folder, or as it is when absolute.
// Empty when it cannot be known: the including file has no folder (a new document) and the
// path is relative.
QString resolve(const QString& includingFile, const QString& written);

// The message of a file that cannot be read: "Cannot read cfgAmmo.hpp: no such file."
QString cannotRead(const QString& written, const IncludeFiles::Result& result);

} // namespace Includes
