#pragma once

#include "language/classlist.h"
#include "language/documentclasses.h"
#include "language/documentfacts.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// One reference list's entries as read, sorted by name: never changed once made, so that it
// can be read anywhere, a worker thread included, while the index takes a newer one.
class ListEntries {
public:
    ListEntries(QString text, std::vector<ListEntry> entries);

    const QString& text() const { return m_text; }
    size_t size() const { return m_entries.size(); }
    QStringView nameOf(qint32 entry) const {
        const ListEntry& e = m_entries[size_t(entry)];
        return QStringView(m_text).sliced(e.nameStart, e.nameLength);
    }
    const ListEntry& entry(qint32 entry) const { return m_entries[size_t(entry)]; }
    // Entries by name, in the order of the completion list.
    const std::vector<qint32>& order() const { return m_order; }
    // The first entry of `order()` whose name does not sort before `name`.
    std::vector<qint32>::const_iterator lowerBound(QStringView name) const;
    bool has(QStringView name) const;

private:
    QString m_text;
    std::vector<ListEntry> m_entries;
    std::vector<qint32> m_order;
};

// The classes the editor knows: the entries of the reference lists, each list a source of
// its own, and the classes the document declares.
class ClassIndex {
public:
    // Where a name comes from: a list by its number, or the document.
    using Source = int;
    using Lists = std::vector<std::shared_ptr<const ListEntries>>;

    ClassIndex(const QStringList& listNames, const DocumentLines& document);

    int listCount() const { return int(m_lists.size()); }
    QString listName(int list) const { return m_names[list]; }
    // The source that stands for the document.
    Source documentSource() const { return listCount(); }
    // The source that stands for the files the document includes.
    Source includedSource() const { return listCount() + 1; }

    // Takes a list's entries, read from `text`, which is kept, in place of what it had.
    void setList(int list, QString text, std::vector<ListEntry> entries);
    // Takes a list's entries as read already, shared with other indexes (null: none).
    void setList(int list, std::shared_ptr<const ListEntries> entries) {
        m_lists[size_t(list)] = std::move(entries);
    }
    bool hasList(int list) const { return m_lists[size_t(list)] != nullptr; }
    // The lists as they are now (null where a list is not read yet), to be read anywhere.
    const Lists& lists() const { return m_lists; }
    // Entries in all lists.
    size_t entryCount() const;

    DocumentClasses& document() { return m_document; }
    const DocumentClasses& document() const { return m_document; }

    // The classes the document's included files declare, and the property names the
    // document and those files use (the most used first), as the last check read them.
    void setIncluded(const std::vector<IncludedClass>& classes, std::vector<QByteArray> properties);
    // The classes named `name` that an included file declares, letter case not counted, as
    // the game compares names; in the order of the completion list.
    struct IncludedHit {
        QString name; // as the file writes it
        QString file; // as the #include writes it
        QString path;
        int line = 0;   // from 1
        int column = 0; // of the name, in bytes of its line
        bool defined = false;
        QString declaration; // its line, as a look-up shows it
    };
    std::vector<IncludedHit> includedEntries(QStringView name) const;
    // Property names that begin with `prefix`, letters compared as capitals, the most used
    // first, at most `limit`.
    QStringList properties(QStringView prefix, int limit) const;

    // Names that begin with `prefix`, letters compared as capitals, in the order of the
    // completion list (capitals, then as written), each once, at most `limit` of them.
    // A name both lists and the document have comes from the document when it defines the
    // class there, else from the first list that has it.
    struct Completion {
        QString name;
        Source source = 0;
    };
    // A name the included files have comes after the lists and before the document's
    // declarations.
    std::vector<Completion> complete(QStringView prefix, int limit) const;

    // The entries of the lists named `name`, letter case not counted, list by list.
    struct ListHit {
        int list = 0;
        ListEntry entry;
        QStringView line; // the entry's line as its pane shows it
    };
    std::vector<ListHit> listEntries(QStringView name) const;

private:
    struct Included {
        QString name;
        IncludedHit hit;
    };
    // Whether `a` and `b` are one name as the game compares them.
    static bool sameName(QStringView a, QStringView b);

    QStringList m_names;
    Lists m_lists;
    DocumentClasses m_document;
    std::vector<Included> m_included; // in the order of the completion list
    QStringList m_properties;         // the most used first
};

// The order of the completion list: letters compared as capitals, then as written.
int compareClassNames(QStringView a, QStringView b);
// Whether `name` begins with `prefix`, letters compared as capitals (0), or sorts before
// (<0) or after (>0) the names that do.
int compareClassPrefix(QStringView name, QStringView prefix);
