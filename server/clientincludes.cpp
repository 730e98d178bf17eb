#include "server/clientincludes.h"

#include "platform/files/includecache.h"

IncludeFiles::Result ClientIncludes::read(const QString& path) {
    const auto open = m_openTexts.constFind(path);
    if (open != m_openTexts.constEnd()) {
        Result result;
        result.status = Result::Status::Read;
        result.utf8 = open.value();
        return result;
    }
    return m_disk->read(path);
}
