#include "language/configchecks.h"

#include "language/configsyntax.h"

#include <algorithm>
#include <cstring>

namespace {

using namespace ConfigSyntax;

// The text is read in pieces of about this many bytes, each ending at a line end, so that
// the styles of a piece stay small whatever the document's size.
constexpr qsizetype kPieceBytes = 256 * 1024;

const QString kNothingToClose = QStringLiteral("No class is open here to close.");
const QString kNeverClosed = QStringLiteral("This brace is never closed.");
const QString kBlockWithoutSemicolon = QStringLiteral("A class block ends with };");

bool isAsciiName(std::string_view name) {
    if (name.empty() || isDigit(static_cast<unsigned char>(name[0])))
        return false;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80 || !isWordByte(u))
            return false;
    }
    return true;
}

// Walks the significant parts of the text (not blanks, comments or preprocessor lines) and
// keeps track of class heads and braces.
class Reader {
public:
    explicit Reader(ConfigReading& reading)
        : m_reading(reading) {}

    void read(const char* text, const char* styles, qsizetype offset, qsizetype length);
    void finish();

private:
    enum class Head { None, Name, Colon, Base };
    struct Brace {
        qsizetype position;
        bool classBlock;
    };

    void token(char c, char style, qsizetype position);
    void nameRun(char style, qsizetype position, qsizetype length);
    // The class head read so far ends here: `forward`, with `;`; `withBase`, its base is
    // sure (no macro in it).
    void endHead(bool forward, bool withBase = true);

    ConfigReading& m_reading;
    const char* m_text = nullptr; // the whole text
    Head m_head = Head::None;
    std::string_view m_name;
    std::string_view m_base;
    qsizetype m_namePosition = 0;
    qsizetype m_basePosition = 0;
    std::vector<Brace> m_braces;
    qsizetype m_wantSemicolon = -1; // a class block's `}` waiting for its `;`
};

void Reader::read(const char* text, const char* styles, qsizetype offset, qsizetype length) {
    m_text = text - offset;
    for (qsizetype i = 0; i < length; ++i) {
        const char style = styles[i];
        const char c = text[i];
        if (style == Comment || style == Preprocessor ||
            (style == Default && static_cast<unsigned char>(c) <= ' '))
            continue;
        if (style == ClassName || style == BaseClass) {
            qsizetype end = i + 1;
            while (end < length && styles[end] == style)
                ++end;
            nameRun(style, offset + i, end - i);
            i = end - 1;
            continue;
        }
        token(c, style, offset + i);
    }
}

void Reader::nameRun(char style, qsizetype position, qsizetype length) {
    if (m_wantSemicolon >= 0) {
        m_reading.faults.push_back(
            {ConfigFault::Kind::Error, m_wantSemicolon, 1, kBlockWithoutSemicolon});
        m_wantSemicolon = -1;
    }
    const std::string_view name(m_text + position, size_t(length));
    if (style == ClassName) {
        if (m_head != Head::None)
            endHead(false);
        m_head = Head::Name;
        m_name = name;
        m_namePosition = position;
        m_base = {};
        return;
    }
    if (m_head == Head::Colon) {
        m_head = Head::Base;
        m_base = name;
        m_basePosition = position;
    }
}

void Reader::token(char c, char style, qsizetype position) {
    const bool isOperator = style == Operator;
    if (m_wantSemicolon >= 0) {
        if (!(isOperator && c == ';'))
            m_reading.faults.push_back(
                {ConfigFault::Kind::Error, m_wantSemicolon, 1, kBlockWithoutSemicolon});
        m_wantSemicolon = -1;
    }
    if (m_head != Head::None) {
        if (isOperator && c == ':' && m_head == Head::Name) {
            m_head = Head::Colon;
            return;
        }
        if (isOperator && c == '(') {
            // A macro: in place of the name nothing of the head is sure; in place of the
            // base, the name is.
            if (m_head == Head::Base)
                endHead(false, false);
            m_head = Head::None;
        } else {
            const bool block = isOperator && c == '{' && m_head != Head::Colon;
            endHead(isOperator && c == ';');
            if (block) {
                m_braces.push_back({position, true});
                return;
            }
        }
    }
    if (!isOperator)
        return;
    if (c == '{') {
        m_braces.push_back({position, false});
    } else if (c == '}') {
        if (m_braces.empty()) {
            m_reading.faults.push_back({ConfigFault::Kind::Error, position, 1, kNothingToClose});
            return;
        }
        if (m_braces.back().classBlock)
            m_wantSemicolon = position;
        m_braces.pop_back();
    }
}

void Reader::endHead(bool forward, bool withBase) {
    const Head head = m_head;
    m_head = Head::None;
    if (!isAsciiName(m_name))
        return;
    m_reading.heads.push_back(
        {m_name, forward ? ConfigReading::kForward : ConfigReading::kDefined});
    if (forward)
        m_reading.forwards[m_name].push_back(m_namePosition);
    if (head == Head::Base && withBase && isAsciiName(m_base))
        m_reading.bases[m_base].push_back(m_basePosition);
}

void Reader::finish() {
    if (m_wantSemicolon >= 0)
        m_reading.faults.push_back(
            {ConfigFault::Kind::Error, m_wantSemicolon, 1, kBlockWithoutSemicolon});
    if (m_head != Head::None)
        endHead(false);
    for (const Brace& brace : m_braces)
        m_reading.faults.push_back({ConfigFault::Kind::Error, brace.position, 1, kNeverClosed});
}

// The names that differ from `name` by one character: one left out, one put in, or one
// put in place of another.
template <typename Found> QByteArray oneCharacterAway(QByteArrayView name, Found&& found) {
    static const QByteArray letters =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
    QByteArray variant;
    for (qsizetype i = 0; i <= name.size(); ++i) {
        for (const char c : letters) {
            variant = name.toByteArray();
            variant.insert(i, c);
            if (found(variant))
                return variant;
        }
        if (i == name.size())
            break;
        variant = name.toByteArray();
        variant.remove(i, 1);
        if (!variant.isEmpty() && found(variant))
            return variant;
        for (const char c : letters) {
            if (c == name[i])
                continue;
            variant = name.toByteArray();
            variant[i] = c;
            if (found(variant))
                return variant;
        }
    }
    return QByteArray();
}

// Whether `a` becomes `b` by leaving out, putting in or changing one character.
bool oneCharacterApart(std::string_view a, std::string_view b) {
    if (a.size() > b.size())
        std::swap(a, b);
    if (b.size() - a.size() > 1)
        return false;
    size_t i = 0;
    while (i < a.size() && a[i] == b[i])
        ++i;
    if (a.size() == b.size())
        return i < a.size() && a.substr(i + 1) == b.substr(i + 1);
    return a.substr(i) == b.substr(i + 1);
}

bool sameButCase(std::string_view a, QByteArrayView b) {
    if (qsizetype(a.size()) != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[qsizetype(i)]);
        if ((x | 0x20) != (y | 0x20) || (x != y && !((x | 0x20) >= 'a' && (x | 0x20) <= 'z')))
            return false;
    }
    return true;
}

} // namespace

ConfigReading readConfig(QByteArray text) {
    ConfigReading reading;
    reading.text = std::move(text);
    Reader reader(reading);
    const char* bytes = reading.text.constData();
    const qsizetype size = reading.text.size();
    std::vector<char> styles;
    int state = 0;
    for (qsizetype start = 0; start < size;) {
        qsizetype end = std::min(size, start + kPieceBytes);
        if (end < size) {
            // To the end of a line: the scanner starts each piece at a line start.
            const void* lineEnd = std::memchr(bytes + end, '\n', size_t(size - end));
            end = lineEnd ? static_cast<const char*>(lineEnd) - bytes + 1 : size;
        }
        const qsizetype length = end - start;
        if (styles.size() < size_t(length))
            styles.resize(size_t(length));
        state = scanConfig(reinterpret_cast<const unsigned char*>(bytes + start), size_t(length),
                           state, styles.data(), [](int, size_t) {});
        reader.read(bytes + start, styles.data(), start, length);
        start = end;
    }
    reader.finish();
    // How the document declares each name the checks ask about: few names, looked up in one
    // pass over the heads.
    for (const auto& [name, places] : reading.bases)
        reading.declared.emplace(name, 0);
    for (const auto& [name, places] : reading.forwards)
        reading.declared.emplace(name, 0);
    if (!reading.declared.empty()) {
        for (const ConfigReading::Head& head : reading.heads) {
            const auto it = reading.declared.find(head.name);
            if (it != reading.declared.end())
                it->second |= head.how;
        }
    }
    return reading;
}

std::vector<ConfigFault> checkNames(const ConfigReading& reading, const ListedClasses* lists) {
    std::vector<ConfigFault> faults;
    if (!lists)
        return faults;
    for (const auto& [base, positions] : reading.bases) {
        const QByteArrayView name(base.data(), qsizetype(base.size()));
        if (reading.declared.at(base) != 0 || lists->has(name))
            continue;
        // The name meant: one that differs only in letter case, in the document or the
        // lists, else one a character away; the document's heads are read once for both.
        std::string_view caseInDocument;
        std::string_view nearInDocument;
        for (const ConfigReading::Head& head : reading.heads) {
            if (caseInDocument.empty() && sameButCase(head.name, name))
                caseInDocument = head.name;
            else if (nearInDocument.empty() && oneCharacterApart(head.name, base))
                nearInDocument = head.name;
        }
        auto bytes = [](std::string_view view) {
            return QByteArray(view.data(), qsizetype(view.size()));
        };
        QByteArray meant = bytes(caseInDocument);
        if (meant.isEmpty())
            meant = lists->sameButCase(name);
        if (meant.isEmpty())
            meant = bytes(nearInDocument);
        if (meant.isEmpty())
            meant = oneCharacterAway(
                name, [&](const QByteArray& variant) { return lists->has(variant); });
        QString message =
            QStringLiteral("%1 is not a class of this document nor of the reference lists.")
                .arg(QString::fromLatin1(name));
        if (!meant.isEmpty())
            message += QStringLiteral(" Did you mean %1?").arg(QString::fromLatin1(meant));
        for (const qsizetype position : positions)
            faults.push_back({ConfigFault::Kind::Error, position, name.size(), message});
    }
    for (const auto& [forward, positions] : reading.forwards) {
        const QByteArrayView name(forward.data(), qsizetype(forward.size()));
        if (lists->has(name) || (reading.declared.at(forward) & ConfigReading::kDefined))
            continue;
        const QString message =
            QStringLiteral("%1 is declared as a class of the game, but no reference list has it.")
                .arg(QString::fromLatin1(name));
        for (const qsizetype position : positions)
            faults.push_back({ConfigFault::Kind::Warning, position, name.size(), message});
    }
    return faults;
}

std::vector<ConfigFault> allFaults(const ConfigReading& reading, const ListedClasses* lists) {
    std::vector<ConfigFault> faults = reading.faults;
    const std::vector<ConfigFault> names = checkNames(reading, lists);
    faults.insert(faults.end(), names.begin(), names.end());
    std::stable_sort(faults.begin(), faults.end(), [](const ConfigFault& a, const ConfigFault& b) {
        return a.position < b.position;
    });
    return faults;
}
