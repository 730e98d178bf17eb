#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

class QAction;
class QMenu;
class RecentFiles;

// File, Open Recent: the documents opened or saved last, newest first, kept between runs
// (`recentFiles`). The menu is filled afresh each time it opens, since another window of the
// program may have added to the list.
class RecentDocuments : public QObject {
    Q_OBJECT
public:
    // Opens a document as File, Open does; throws FileOpenFailure when it cannot be read.
    using Open = std::function<void(const QString& path)>;

    // `menu`: the Open Recent menu, holding `clear` (Clear Recent), below which the documents
    // are listed.
    RecentDocuments(QMenu* menu, QAction* clear, Open open, QObject* parent);

    // A document was opened from or saved to `path`: it goes first.
    void note(const QString& path);
    // Empties the list.
    void clear();
    // The documents listed, newest first, those gone since included.
    QStringList paths() const;

private:
    void fillMenu();
    // Opens a listed document; one that cannot be read is named in the error box and goes
    // off the list.
    void open(const QString& path);

    QMenu* m_menu;
    QAction* m_clear;
    Open m_open;
    RecentFiles* m_files;
};
