#include "program/checkcommand.h"

#include "language/configchecks.h"
#include "language/parser.h"
#include "platform/errors/errors.h"
#include "platform/files/documentfile.h"
#include "platform/files/includecache.h"
#include "program/commandline.h"
#include "program/listfolder.h"
#include "program/unreadablefile.h"

#include <QByteArrayView>
#include <QDir>
#include <algorithm>
#include <cstdio>

namespace {

// Lines and columns, from 1, of positions in a text asked in ascending order: each is
// counted on from the one before, so that many faults on long lines cost one pass over the
// text. Lines end at LF, CR LF or CR and columns count characters of UTF-8, as the editor
// counts them (LineIndex).
class TextPlaces {
public:
    explicit TextPlaces(QByteArrayView text)
        : m_text(text) {}

    struct Place {
        qsizetype line = 1;
        qsizetype column = 1;
    };

    Place at(qsizetype position) {
        position = std::clamp<qsizetype>(position, 0, m_text.size());
        if (position < m_position) {
            m_position = 0;
            m_place = Place();
        }
        const char* const text = m_text.data();
        for (; m_position < position; ++m_position) {
            const char c = text[m_position];
            const bool lineEnd =
                c == '\n' ||
                (c == '\r' && (m_position + 1 == m_text.size() || text[m_position + 1] != '\n'));
            if (lineEnd) {
                ++m_place.line;
                m_place.column = 1;
            } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) { // a character begins
                ++m_place.column;
            }
        }
        return m_place;
    }

private:
    QByteArrayView m_text;
    qsizetype m_position = 0;
    Place m_place;
};

// Tells the user on standard error, after what standard output holds so far.
void tell(const QString& message) {
    std::fflush(stdout);
    const QByteArray line = "kyvwendrake: " + message.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
}

// Checks the file `name` (as given) and prints its faults; returns the exit status it
// asks for.
int checkFile(const QString& name, const ListedClasses& lists, IncludeCache& includes) {
    if (name.isEmpty()) {
        tell(QStringLiteral("a file name is empty"));
        return kCheckFailed;
    }
    DocumentText document;
    try {
        document = readDocument(name);
    } catch (const Failure& failure) {
        const QString why = whyUnreadable(name);
        tell(why.isEmpty() ? failure.message() : QStringLiteral("%1: %2").arg(name, why));
        return kCheckFailed;
    }
    // Includes are read from the file's own folder.
    ParsedConfig parsed = parseConfig(document.utf8, absoluteFilePath(name), &includes);
    const std::vector<ConfigFault> faults = checkConfig(parsed, &lists);

    const QByteArray shownName = name.toUtf8();
    TextPlaces places(document.utf8);
    QByteArray line;
    bool error = false;
    for (const ConfigFault& fault : faults) {
        const TextPlaces::Place place = places.at(fault.position);
        const bool isError = fault.kind == ConfigFault::Kind::Error;
        error = error || isError;
        line.clear();
        line += shownName;
        line += ':';
        line += QByteArray::number(place.line);
        line += ':';
        line += QByteArray::number(place.column);
        line += isError ? ": error: " : ": warning: ";
        line += fault.message.toUtf8();
        line += '\n';
        // Standard output is buffered (a line at a time on a terminal), not written per call.
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    }
    return error ? kCheckFoundErrors : kCheckPassed;
}

} // namespace

int runCheck(const QStringList& files, const QString& listsFolder) {
    const QString folder = listsFolder.isEmpty() ? QDir::currentPath() : listsFolder;
    const ListFolder lists = readListFolder(folder);
    for (const QString& message : lists.messages)
        tell(message);
    if (!lists.lists)
        return kCheckFailed;

    int status = lists.unreadable ? kCheckFailed : kCheckPassed;
    IncludeCache includes; // a file that several include is read once
    for (const QString& name : files)
        status = std::max(status, checkFile(name, *lists.lists, includes));

    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("kyvwendrake: cannot write to the standard output\n", stderr);
        return kCheckFailed;
    }
    return status;
}
