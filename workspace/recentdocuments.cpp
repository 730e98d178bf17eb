#include "workspace/recentdocuments.h"

#include "platform/errors/errors.h"
#include "platform/files/recentfiles.h"
#include "platform/widgets/guard.h"

#include <QDir>
#include <QFontMetrics>
#include <QMenu>

namespace {

// How wide a path may be in the menu before its middle is left out, in pixels.
constexpr int kWidestPath = 480;

} // namespace

RecentDocuments::RecentDocuments(QMenu* menu, QAction* clear, Open open, QObject* parent)
    : QObject(parent)
    , m_menu(menu)
    , m_clear(clear)
    , m_open(std::move(open)) {
    setObjectName(QStringLiteral("recentDocuments"));
    m_files = new RecentFiles(this);
    m_files->setObjectName(QStringLiteral("recentFiles"));
    // Read afresh each time the menu opens: another window of the program may have added.
    connect(m_menu, &QMenu::aboutToShow, this, [this] { fillMenu(); });
    fillMenu();
}

void RecentDocuments::fillMenu() {
    for (QAction* action : m_menu->actions()) {
        if (action != m_clear) {
            m_menu->removeAction(action);
            action->deleteLater();
        }
    }
    const QStringList listed = m_files->existing();
    const QFontMetrics metrics(m_menu->font());
    int number = 0;
    for (const QString& path : listed) {
        ++number;
        QString shown =
            metrics.elidedText(QDir::toNativeSeparators(path), Qt::ElideMiddle, kWidestPath);
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto* action = new QAction(QStringLiteral("&%1 %2").arg(number % 10).arg(shown), m_menu);
        action->setObjectName(QStringLiteral("RecentFile%1").arg(number));
        action->setData(path);
        action->setToolTip(path);
        connect(action, &QAction::triggered, this, guarded([this, path] { open(path); }));
        m_menu->insertAction(m_clear, action);
    }
    if (!listed.isEmpty())
        m_menu->insertSeparator(m_clear);
    m_clear->setEnabled(!m_files->paths().isEmpty());
}

void RecentDocuments::open(const QString& path) {
    try {
        m_open(path);
    } catch (const FileOpenFailure&) {
        // Gone or unreadable since the menu was filled: named in the error box, and off
        // the list.
        m_files->remove(path);
        throw;
    }
}

void RecentDocuments::clear() {
    m_files->clear();
    fillMenu();
}

void RecentDocuments::note(const QString& path) {
    // A list that cannot be written goes on in memory for the run.
    m_files->add(path);
}

QStringList RecentDocuments::paths() const {
    return m_files->paths();
}
