/*
 * Merges class names from several sorted sources into one completion list and finds list entries
 * by exact name. For a list, setList keeps the text and sorts entry numbers by name, so the names
 * with a common prefix stand side by side and a binary search finds the first. complete then walks
 * the lists and the document's names in step, taking the least name each round. All of this rests
 * on compareClassNames: the sorting, the searches and the merge have to agree on one order.
 */
#include "platform/editor/classindex.h"

#include <algorithm>

namespace {

// ASCII letters alone are folded; other characters compare as they are.
char16_t capital(char16_t c) {
    return c >= 'a' && c <= 'z' ? char16_t(c - ('a' - 'A')) : c;
}

// Compares the first `length` letters of `a` with `prefix` as capitals: whether `a` begins
// with it (0), or sorts before (<0) or after (>0) the names that do.
int comparePrefix(QStringView a, QStringView prefix) {
    const qsizetype common = std::min(a.size(), prefix.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = capital(a[i].unicode());
        const char16_t y = capital(prefix[i].unicode());
        if (x != y)
            return x < y ? -1 : 1;
    }
    // A name that ends before the prefix does sorts ahead of it: "Ca" against "CAR" gives -1.
    return a.size() < prefix.size() ? -1 : 0;
}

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
    // With `b` cut to the length of `a`, comparePrefix can't report a missing end, so a result
    // other than 0 means two letters differ.
    if (const int c = comparePrefix(a, b.first(std::min(a.size(), b.size()))); c != 0)
        return c;
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    // Names that differ in case alone are still ordered, "CAR" before "Car", so 0 means the same
    // spelling. The merge in complete needs this to tell duplicates.
    return a.compare(b);
}

ClassIndex::ClassIndex(const QStringList& listNames, const DocumentLines& document)
    : m_document(document) {
    for (const QString& name : listNames) {
        List list;
        list.name = name;
        m_lists.push_back(std::move(list));
    }
}

void ClassIndex::setList(int index, QString text, std::vector<ListEntry> entries) {
    List& list = m_lists[size_t(index)];
    // Text and entries go in before the sort, because nameOf cuts each name out of them.
    list.text = std::move(text);
    list.entries = std::move(entries);
    list.order.resize(list.entries.size());
    for (size_t i = 0; i < list.order.size(); ++i)
        list.order[i] = qint32(i);
    // Stable, so entries with the same name stay in the order the list has them.
    std::stable_sort(list.order.begin(), list.order.end(), [&list](qint32 a, qint32 b) {
        return compareClassNames(list.nameOf(a), list.nameOf(b)) < 0;
    });
    list.read = true;
}

std::vector<ClassIndex::Completion> ClassIndex::complete(QStringView prefix, int limit) const {
    struct ListCursor : Cursor {
        const List* list;
        int number;
        QStringView prefix;
        std::vector<qint32>::const_iterator at;
        bool atEnd() const override {
            return at == list->order.end() || comparePrefix(list->nameOf(*at), prefix) != 0;
        }
        QString name() const override { return list->nameOf(*at).toString(); }
        ClassIndex::Source source() const override { return number; }
        void next() override { ++at; }
    };
    struct DocumentCursor : Cursor {
        const DocumentClasses::Names* names;
        QByteArray prefix;
        Source document;
        DocumentClasses::Names::const_iterator at;
        bool atEnd() const override {
            // The length is checked first, since the comparison below reads prefix.size() bytes of
            // the name.
            if (at == names->end() || at->first.size() < size_t(prefix.size()))
                return true;
            return comparePrefix(QString::fromLatin1(at->first.data(), prefix.size()),
                                 QString::fromLatin1(prefix)) != 0;
        }
        QString name() const override { return QString::fromLatin1(at->first); }
        // A name the document only declares with `class Name;` counts after the lists.
        ClassIndex::Source source() const override {
            // These numbers lie on either side of the lists' own. With two lists, 0 and 1, a
            // definition is -1 and a declaration 3, while documentSource() is 2.
            return at->second.defined > 0 ? -1 : document + 1;
        }
        void next() override { ++at; }
    };

    std::vector<ListCursor> lists;
    for (size_t i = 0; i < m_lists.size(); ++i) {
        const List& list = m_lists[i];
        if (!list.read)
            continue;
        ListCursor cursor;
        cursor.list = &list;
        cursor.number = int(i);
        cursor.prefix = prefix;
        cursor.at = std::partition_point(list.order.begin(), list.order.end(), [&](qint32 e) {
            return comparePrefix(list.nameOf(e), prefix) < 0;
        });
        lists.push_back(cursor);
    }
    DocumentCursor document;
    document.names = &m_document.names();
    document.prefix = prefix.toLatin1();
    document.document = documentSource();
    document.at = m_document.lowerBound(document.prefix);

    // Pointers are taken once `lists` is full, as a growing vector would move the cursors.
    std::vector<Cursor*> cursors;
    for (ListCursor& cursor : lists)
        cursors.push_back(&cursor);
    cursors.push_back(&document);

    // Priority of a source when several have a name: the document's definition, then the
    // lists in order, then the document's declaration.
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
        // The same name from another source comes out in the next round, so comparing with the
        // last one taken is enough to join them.
        if (!found.empty() && leastName == last) {
            if (rank(source) < rank(found.back().source))
                found.back().source = source;
            continue;
        }
        // Checked when a further name turns up, not when the last is added, so that the last one
        // can still get a source of better rank.
        if (int(found.size()) == limit)
            break;
        last = leastName;
        found.push_back({leastName, source});
    }
    // The document's own sources by the number that stands for it.
    for (Completion& completion : found) {
        // Done after the merge, which needs definition and declaration apart: with two lists, -1
        // and 3 both become 2.
        if (completion.source < 0 || completion.source > documentSource())
            completion.source = documentSource();
    }
    return found;
}

std::vector<ClassIndex::ListHit> ClassIndex::listEntries(QStringView name) const {
    std::vector<ListHit> hits;
    for (size_t i = 0; i < m_lists.size(); ++i) {
        const List& list = m_lists[i];
        if (!list.read)
            continue;
        auto at = std::partition_point(list.order.begin(), list.order.end(), [&](qint32 e) {
            return compareClassNames(list.nameOf(e), name) < 0;
        });
        // The search stops at the first entry not before `name`, and equal spellings follow one
        // another from there. "Car" does not match "CAR".
        for (; at != list.order.end() && list.nameOf(*at) == name; ++at) {
            const ListEntry& entry = list.entries[size_t(*at)];
            // The line is a view into the list's text, so a hit must not be used after setList has
            // replaced that text.
            hits.push_back(
                {int(i), entry, QStringView(list.text).sliced(entry.lineStart, entry.lineLength)});
        }
    }
    return hits;
}
