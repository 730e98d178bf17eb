#include "program/listfolder.h"

#include "language/classindex.h"
#include "language/classlist.h"
#include "platform/errors/errors.h"
#include "platform/files/documentfile.h"
#include "platform/files/textcodec.h"
#include "platform/rtf/rtfpieces.h"
#include "platform/rtf/rtfreader.h"
#include "program/listcatalogue.h"
#include "program/unreadablefile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextDocument>

QString listText(const QByteArray& bytes) {
    if (!isRtf(bytes))
        return normaliseLineEnds(decodeText(bytes).text);
    if (std::optional<QString> told = readRtfText(bytes))
        return std::move(*told);
    // Only the built document can tell this one's text (tables, or very many paragraphs):
    // it is built as the pane builds it, and read back as the pane reads it.
    QTextDocument document;
    const int pieces = buildRtfDocument(bytes, &document);
    QString text = document.toRawText();
    if (pieces > 0)
        text = RtfPieceBreaks(document).shownText(std::move(text));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

ListFolder readListFolder(const QString& folder) {
    ListFolder result;
    const QDir dir(folder);
    const QStringList fileNames = referenceListFiles();
    result.names = referenceListNames();
    for (const QString& fileName : fileNames)
        result.files.append(dir.filePath(fileName));
    result.entries.resize(size_t(fileNames.size()));

    const QFileInfo info(folder);
    if (!info.exists()) {
        result.messages.append(QStringLiteral("the lists folder %1 does not exist").arg(folder));
        return result;
    }
    if (!info.isDir()) {
        result.messages.append(QStringLiteral("%1 is not a folder of lists").arg(folder));
        return result;
    }

    QStringList missing;
    for (qsizetype list = 0; list < fileNames.size(); ++list) {
        const QString& fileName = fileNames[list];
        const QString& caption = result.names[list];
        const QString& path = result.files[list];
        const QFileInfo file(path);
        if (!file.exists() && !file.isSymLink()) {
            missing.append(
                QStringLiteral("%1 holds no %2 list (%3)").arg(folder, caption, fileName));
            continue;
        }
        try {
            QString text = listText(readWholeFile(path));
            std::vector<ListEntry> entries;
            readListEntries(text, 0, text.size(), entries);
            result.entries[size_t(list)] =
                std::make_shared<const ListEntries>(std::move(text), std::move(entries));
        } catch (const Failure&) {
            result.unreadable = true;
            const QString why = whyUnreadable(path);
            result.messages.append(
                QStringLiteral("cannot read the %1 list %2: %3")
                    .arg(caption, path, why.isEmpty() ? QStringLiteral("it cannot be read") : why));
        }
    }
    if (missing.size() == fileNames.size()) {
        result.messages.append(QStringLiteral("%1 holds none of the reference lists (%2)")
                                   .arg(folder, fileNames.join(QStringLiteral(", "))));
        return result;
    }
    result.messages += missing;
    result.lists.emplace(result.entries, result.names);
    return result;
}

QString defaultListsFolder(const QString& installed) {
    const QStringList files = referenceListFiles();
    auto holdsAList = [&](const QString& folder) {
        if (folder.isEmpty())
            return false;
        const QDir dir(folder);
        for (const QString& file : files) {
            const QFileInfo info(dir.filePath(file));
            if (info.exists() || info.isSymLink())
                return true;
        }
        return false;
    };
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString own = dataHome.isEmpty() ? QString() : dataHome + QStringLiteral("/kyvwendrake");
    if (holdsAList(own))
        return own;
    if (holdsAList(installed))
        return installed;
    return QDir::currentPath();
}
