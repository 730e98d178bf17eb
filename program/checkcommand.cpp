#include "program/checkcommand.h"

#include "language/configchecks.h"
#include "language/parser.h"
#include "platform/errors/errors.h"
#include "platform/files/includecache.h"
#include "platform/files/textcodec.h"
#include "program/commandline.h"
#include "program/listfolder.h"
#include "program/unreadablefile.h"

#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <optional>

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

// A file's text as the check reads it: an ordinary file, mapped in place where the system
// can map it (no copy of a text that is UTF-8 already, and none of the editor's limits,
// which come from its 32-bit positions), else read whole; text in Windows-1252 made UTF-8, as the
// editor reads it. Line ends stay as they are: the library reads LF, CR LF and CR alike.
class CheckedText {
public:
    // Throws Failure when the file cannot be opened or read.
    explicit CheckedText(const QString& name)
        : m_file(name) {
        // Only an ordinary file: a pipe or a device could be read for ever.
        if (!QFileInfo(name).isFile() || !m_file.open(QIODevice::ReadOnly))
            throw FileOpenFailure(name);
        const qint64 size = m_file.size();
        uchar* mapped = size > 0 ? m_file.map(0, size) : nullptr;
        QByteArray bytes;
        if (mapped) {
            bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), qsizetype(size));
        } else {
            bytes = m_file.readAll();
            if (m_file.error() != QFileDevice::NoError)
                throw InOutFailure(QStringLiteral("Cannot read file %1").arg(name));
        }
        switch (detectEncoding(bytes)) {
        case TextEncoding::Utf8:
            m_utf8 = bytes;
            break;
        case TextEncoding::Utf8WithBom:
            m_utf8 = mapped ? QByteArray::fromRawData(bytes.constData() + kUtf8Bom.size(),
                                                      bytes.size() - kUtf8Bom.size())
                            : bytes.sliced(kUtf8Bom.size());
            break;
        case TextEncoding::Windows1252:
            m_utf8 = windows1252ToUtf8(bytes);
            break;
        }
    }
    // Valid while the object lives.
    const QByteArray& utf8() const { return m_utf8; }

private:
    QFile m_file;
    QByteArray m_utf8;
};

// Checks the file `name` (as given) and prints its faults; returns the exit status it
// asks for.
int checkFile(const QString& name, const ListedClasses& lists, IncludeCache& includes) {
    if (name.isEmpty()) {
        tell(QStringLiteral("a file name is empty"));
        return kCheckFailed;
    }
    std::optional<CheckedText> document;
    try {
        document.emplace(name);
    } catch (const Failure& failure) {
        const QString why = whyUnreadable(name);
        tell(why.isEmpty() ? failure.message() : QStringLiteral("%1: %2").arg(name, why));
        return kCheckFailed;
    }
    // Includes are read from the file's own folder.
    ParsedConfig parsed = parseConfig(document->utf8(), absoluteFilePath(name), &includes);
    const std::vector<ConfigFault> faults = checkConfig(parsed, &lists);

    const QByteArray shownName = name.toUtf8();
    TextPlaces places(document->utf8());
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
