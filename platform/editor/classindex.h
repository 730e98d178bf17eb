#pragma once

#include "platform/editor/classlist.h"
#include "platform/editor/documentclasses.h"

#include <QString>
#include <QStringList>
#include <vector>

// The classes the editor knows: the entries of the reference lists, each list a source of
// its own, and the classes the document declares.
class ClassIndex {
public:
    // Where a name comes from: a list by its number, or the document.
    using Source = int;

    ClassIndex(const QStringList& listNames, const DocumentLines& document);

    int listCount() const { return int(m_lists.size()); }
    QString listName(int list) const { return m_lists[size_t(list)].name; }
    // The source that stands for the document.
    Source documentSource() const { return listCount(); }

    // Takes a list's entries, read from `text`, which is kept, in place of what it had.
    void setList(int list, QString text, std::vector<ListEntry> entries);
    bool hasList(int list) const { return m_lists[size_t(list)].read; }

    DocumentClasses& document() { return m_document; }
    const DocumentClasses& document() const { return m_document; }

    // Names that begin with `prefix`, letters compared as capitals, in the order of the
    // completion list (capitals, then as written), each once, at most `limit` of them.
    // A name both lists and the document have comes from the document when it defines the
    // class there, else from the first list that has it.
    struct Completion {
        QString name;
        Source source = 0;
    };
    std::vector<Completion> complete(QStringView prefix, int limit) const;

    // The entries of the lists named exactly `name`, list by list.
    struct ListHit {
        int list = 0;
        ListEntry entry;
        QStringView line; // the entry's line as its pane shows it
    };
    std::vector<ListHit> listEntries(QStringView name) const;

private:
    struct List {
        QString name;
        QString text;
        std::vector<ListEntry> entries;
        std::vector<qint32> order; // entries by name, in the completion list's order
        bool read = false;
        QStringView nameOf(qint32 entry) const {
            const ListEntry& e = entries[size_t(entry)];
            return QStringView(text).sliced(e.nameStart, e.nameLength);
        }
    };
    std::vector<List> m_lists;
    DocumentClasses m_document;
};

// The order of the completion list: letters compared as capitals, then as written.
int compareClassNames(QStringView a, QStringView b);
