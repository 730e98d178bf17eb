// Feeds arbitrary bytes to the config language: the colouring's tokenizer, the parser with
// included files made of the same bytes (so that includes nest and loop), every check with
// a few listed classes, and what the editor keeps of a reading.
#include "language/configchecks.h"
#include "language/configsyntax.h"
#include "language/documentfacts.h"
#include "language/includes.h"
#include "language/outline.h"
#include "language/parser.h"

#include <cstdint>
#include <vector>

namespace {

// a.hpp is the input's second half, b.hpp the whole input; any other file is missing.
class Files : public IncludeFiles {
public:
    explicit Files(QByteArray bytes)
        : m_bytes(std::move(bytes)) {}
    Result read(const QString& path) override {
        Result result;
        if (path.endsWith(QLatin1String("/a.hpp"))) {
            result.status = Result::Status::Read;
            result.utf8 = m_bytes.mid(m_bytes.size() / 2);
        } else if (path.endsWith(QLatin1String("/b.hpp"))) {
            result.status = Result::Status::Read;
            result.utf8 = m_bytes;
        }
        return result;
    }

private:
    QByteArray m_bytes;
};

class Lists : public ListedClasses {
public:
    std::optional<Listing> find(QByteArrayView name) const override {
        for (const char* listed : {"BulletBase", "RifleBase", "Base"})
            if (name.compare(QByteArrayView(listed), Qt::CaseInsensitive) == 0)
                return Listing{QByteArray(listed), QStringLiteral("Ammo")};
        return std::nullopt;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    std::vector<char> styles(size);
    ConfigSyntax::scanConfig(data, size, 0, styles.data(), [](int, size_t) {});

    Files files(bytes);
    const Lists lists;
    ParsedConfig parsed = parseConfig(bytes, QStringLiteral("/fuzz/Config.cpp"), &files);
    for (std::uint32_t i = 0; i < parsed.tree.size(); ++i)
        if (parsed.tree.next(i) <= i || parsed.tree.next(i) > parsed.tree.size())
            __builtin_trap(); // a class whose body does not lie after it
    for (const ConfigFault& fault : checkConfig(parsed, &lists)) {
        if (fault.position < 0 || fault.position + fault.length > bytes.size())
            __builtin_trap(); // a mark outside the text
        if (fault.fix.isValid() && fault.fix.position + fault.fix.removed > bytes.size())
            __builtin_trap(); // a mend outside the text
    }
    (void)includedClasses(parsed.tree);
    (void)propertyNames(parsed.tree);
    const std::vector<OutlineClass> outline = outlineOf(parsed.tree);
    for (size_t entry = 0; entry < outline.size(); ++entry)
        (void)pathOf(outline, entry, bytes);
    return 0;
}
