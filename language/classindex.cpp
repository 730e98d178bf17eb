#include "language/classindex.h"

#include <algorithm>

namespace {

char16_t capital(char16_t c) {
    return c >= 'a' && c <= 'z' ? char16_t(c - ('a' - 'A')) : c;
}

} // namespace

int compareClassPrefix(QStringView a, QStringView prefix) {
    const qsizetype common = std::min(a.size(), prefix.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = capital(a[i].unicode());
        const char16_t y = capital(prefix[i].unicode());
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() < prefix.size() ? -1 : 0;
}

namespace {

// One source's names that begin with a prefix, in order.
struct Cursor {
    virtual ~Cursor() = default;
    virtual bool atEnd() const = 0;
    virtual QString name() const = 0;
    virtual ClassIndex::Source source() const = 0;
    virtual void next() = 0;
};

} // namespace

int compareClassNames(QStringView a, QStringView b) {
    if (const int c = compareClassPrefix(a, b.first(std::min(a.size(), b.size()))); c != 0)
        return c;
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

ListEntries::ListEntries(QString text, std::vector<ListEntry> entries)
    : m_text(std::move(text))
    , m_entries(std::move(entries)) {
    m_order.resize(m_entries.size());
    for (size_t i = 0; i < m_order.size(); ++i)
        m_order[i] = qint32(i);
    std::stable_sort(m_order.begin(), m_order.end(), [this](qint32 a, qint32 b) {
        return compareClassNames(nameOf(a), nameOf(b)) < 0;
    });
}

std::vector<qint32>::const_iterator ListEntries::lowerBound(QStringView name) const {
    return std::partition_point(m_order.begin(), m_order.end(),
                                [&](qint32 e) { return compareClassNames(nameOf(e), name) < 0; });
}

bool ListEntries::has(QStringView name) const {
    const auto at = lowerBound(name);
    return at != m_order.end() && nameOf(*at) == name;
}

ClassIndex::ClassIndex(const QStringList& listNames, const DocumentLines& document)
    : m_names(listNames)
    , m_lists(size_t(listNames.size()))
    , m_document(document) {}

void ClassIndex::setList(int list, QString text, std::vector<ListEntry> entries) {
    m_lists[size_t(list)] =
        std::make_shared<const ListEntries>(std::move(text), std::move(entries));
}

size_t ClassIndex::entryCount() const {
    size_t count = 0;
    for (const auto& list : m_lists)
        count += list ? list->size() : 0;
    return count;
}

std::vector<ClassIndex::Completion> ClassIndex::complete(QStringView prefix, int limit) const {
    struct ListCursor : Cursor {
        const ListEntries* list;
        int number;
        QStringView prefix;
        std::vector<qint32>::const_iterator at;
        bool atEnd() const override {
            return at == list->order().end() || compareClassPrefix(list->nameOf(*at), prefix) != 0;
        }
        QString name() const override { return list->nameOf(*at).toString(); }
        ClassIndex::Source source() const override { return number; }
        void next() override { ++at; }
    };
    struct IncludedCursor : Cursor {
        const std::vector<Included>* included;
        QStringView prefix;
        Source source_;
        std::vector<Included>::const_iterator at;
        bool atEnd() const override {
            return at == included->end() || compareClassPrefix(at->name, prefix) != 0;
        }
        QString name() const override { return at->name; }
        ClassIndex::Source source() const override { return source_; }
        void next() override { ++at; }
    };
    struct DocumentCursor : Cursor {
        ClassNameTable::Cursor at;
        QByteArray prefix;
        Source document;
        bool atEnd() const override {
            if (at.atEnd() || at.name().size() < prefix.size())
                return true;
            return compareClassPrefix(QString::fromLatin1(at.name().first(prefix.size())),
                                      QString::fromLatin1(prefix)) != 0;
        }
        QString name() const override { return QString::fromLatin1(at.name()); }
        // A name the document only declares with `class Name;` counts after the lists and
        // the included files.
        ClassIndex::Source source() const override {
            return at.counts().defined > 0 ? -1 : document + 2;
        }
        void next() override { at.next(); }
    };

    std::vector<ListCursor> lists;
    for (size_t i = 0; i < m_lists.size(); ++i) {
        const ListEntries* list = m_lists[i].get();
        if (!list)
            continue;
        ListCursor cursor;
        cursor.list = list;
        cursor.number = int(i);
        cursor.prefix = prefix;
        cursor.at = std::partition_point(list->order().begin(), list->order().end(), [&](qint32 e) {
            return compareClassPrefix(list->nameOf(e), prefix) < 0;
        });
        lists.push_back(cursor);
    }
    DocumentCursor document;
    document.prefix = prefix.toLatin1();
    document.document = documentSource();
    document.at = m_document.names().from(document.prefix);

    IncludedCursor included;
    included.included = &m_included;
    included.prefix = prefix;
    included.source_ = includedSource();
    included.at =
        std::partition_point(m_included.begin(), m_included.end(), [&](const Included& i) {
            return compareClassPrefix(i.name, prefix) < 0;
        });

    std::vector<Cursor*> cursors;
    for (ListCursor& cursor : lists)
        cursors.push_back(&cursor);
    cursors.push_back(&included);
    cursors.push_back(&document);

    // Priority of a source when several have a name: the document's definition, then the
    // lists in order, then the included files, then the document's declaration.
    auto rank = [](Source source) { return source; };
    std::vector<Completion> found;
    QString last;
    while (true) {
        Cursor* least = nullptr;
        QString leastName;
        for (Cursor* cursor : cursors) {
            if (cursor->atEnd())
                continue;
            QString name = cursor->name();
            if (!least || compareClassNames(name, leastName) < 0) {
                least = cursor;
                leastName = std::move(name);
            }
        }
        if (!least)
            break;
        const Source source = least->source();
        least->next();
        if (!found.empty() && leastName == last) {
            if (rank(source) < rank(found.back().source))
                found.back().source = source;
            continue;
        }
        if (int(found.size()) == limit)
            break;
        last = leastName;
        found.push_back({leastName, source});
    }
    // The document's own sources by the number that stands for it.
    for (Completion& completion : found) {
        if (completion.source < 0 || completion.source > includedSource())
            completion.source = documentSource();
    }
    return found;
}

void ClassIndex::setIncluded(const std::vector<IncludedClass>& classes,
                             std::vector<QByteArray> properties) {
    m_included.clear();
    m_included.reserve(classes.size());
    for (const IncludedClass& c : classes) {
        const QString name = QString::fromUtf8(c.name);
        m_included.push_back(
            {name, {name, c.file, c.path, c.line, c.column, c.defined, c.declaration}});
    }
    std::stable_sort(
        m_included.begin(), m_included.end(),
        [](const Included& a, const Included& b) { return compareClassNames(a.name, b.name) < 0; });
    m_properties.clear();
    m_properties.reserve(qsizetype(properties.size()));
    for (const QByteArray& name : properties)
        m_properties.append(QString::fromUtf8(name));
}

bool ClassIndex::sameName(QStringView a, QStringView b) {
    return a.size() == b.size() && compareClassPrefix(a, b) == 0;
}

std::vector<ClassIndex::IncludedHit> ClassIndex::includedEntries(QStringView name) const {
    std::vector<IncludedHit> hits;
    if (name.isEmpty())
        return hits;
    // Every spelling of a name sorts together: from the first that does not sort before it.
    auto at = std::partition_point(m_included.begin(), m_included.end(), [&](const Included& i) {
        return compareClassPrefix(i.name, name) < 0;
    });
    for (; at != m_included.end() && compareClassPrefix(at->name, name) == 0; ++at)
        if (at->name.size() == name.size())
            hits.push_back(at->hit);
    return hits;
}

QStringList ClassIndex::properties(QStringView prefix, int limit) const {
    QStringList found;
    for (const QString& name : m_properties) {
        if (found.size() >= limit)
            break;
        if (compareClassPrefix(name, prefix) == 0)
            found.append(name);
    }
    return found;
}

std::vector<ClassIndex::ListHit> ClassIndex::listEntries(QStringView name) const {
    std::vector<ListHit> hits;
    for (size_t i = 0; i < m_lists.size(); ++i) {
        const ListEntries* list = m_lists[i].get();
        if (!list)
            continue;
        if (name.isEmpty())
            break;
        // Every spelling of a name sorts together, from the first that does not sort before
        // it: its capitals.
        auto at = std::partition_point(list->order().begin(), list->order().end(), [&](qint32 e) {
            return compareClassPrefix(list->nameOf(e), name) < 0;
        });
        for (; at != list->order().end() && compareClassPrefix(list->nameOf(*at), name) == 0;
             ++at) {
            if (!sameName(list->nameOf(*at), name))
                continue;
            const ListEntry& entry = list->entry(*at);
            hits.push_back({int(i), entry,
                            QStringView(list->text()).sliced(entry.lineStart, entry.lineLength)});
        }
    }
    return hits;
}
