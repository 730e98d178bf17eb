#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <optional>

// The preferences file: line 1 the screen size code, line 2 the default file entry.

// The keyword of line 2 that names the template file; compared byte for byte.
inline constexpr char kTemplateKeyword[] = "TEMPLATE";
inline constexpr char kTemplateFileName[] = "template.kyv";

// kyvwendrake.cfg in the user's configuration folder ($XDG_CONFIG_HOME, default ~/.config).
QString preferencesFilePath();

// Whole-number syntax of line 1: leading spaces, then an optional sign and decimal digits,
// or a hexadecimal number after $, x, X, 0x or 0X; nothing after the digits. Decimal numbers
// lie in the 32-bit range; up to eight significant hexadecimal digits, read as a 32-bit
// pattern. Returns nothing for anything else.
std::optional<int> parseWholeNumber(const QString& text);

// As parseWholeNumber, but a text that is not a whole number throws
// ConvertFailure("'<text>' is not a valid integer value").
int toWholeNumber(const QString& text);

// Outer window size for a screen size code; nothing for codes that keep the design size.
std::optional<QSize> windowSizeForCode(int code);

// An open preferences file, read line by line. The whole file is read when it is opened
// and released at once, so that the file can be rewritten in the same run.
class PreferencesFile {
public:
    // Throws InOutFailure with the cause: "File not found", "Invalid filename",
    // "Too many open files", "File access denied" or "I/O error <errno>".
    explicit PreferencesFile(const QString& path);

    // The next line: a line ends at LF or CR LF; a CR not followed by LF is left out of
    // the line; the last line may end at the end of the file. Empty past the end.
    QByteArray readLine();

private:
    QByteArray m_bytes;
    qsizetype m_pos = 0;
};

// Writes the preferences file: the size choice digit and CR LF, then the default file
// entry with no line end. With no size choice (nullopt) line 1 is -1, a whole number that
// keeps the design size. Written through a temporary file and a rename, so that a failed
// write leaves any old file as it was. Throws FileCreateFailure.
void writePreferencesFile(const QString& path, std::optional<int> sizeChoice,
                          const QString& defaultFileEntry);

// Text of line 2 as a file path, and back.
QString entryFromBytes(const QByteArray& line);
QByteArray entryToBytes(const QString& entry);
