#pragma once

#include "language/includes.h"

#include <QHash>
#include <QString>
#include <memory>

class IncludeCache;

// The files a document includes, as the server reads them: the text of a document that the
// client has open at that path (as it was when the reading began), else the file on disk.
class ClientIncludes : public IncludeFiles {
public:
    ClientIncludes(QHash<QString, QByteArray> openTexts, std::shared_ptr<IncludeCache> disk)
        : m_openTexts(std::move(openTexts))
        , m_disk(std::move(disk)) {}

    Result read(const QString& path) override;

private:
    QHash<QString, QByteArray> m_openTexts; // by cleaned absolute path
    std::shared_ptr<IncludeCache> m_disk;
};
