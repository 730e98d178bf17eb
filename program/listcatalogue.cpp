#include "program/listcatalogue.h"

QStringList referenceListNames() {
    QStringList names;
    for (const ReferenceList& list : kReferenceLists)
        names.append(QString::fromLatin1(list.name));
    return names;
}

QStringList referenceListFiles() {
    QStringList files;
    for (const ReferenceList& list : kReferenceLists)
        files.append(QString::fromLatin1(list.file));
    return files;
}
