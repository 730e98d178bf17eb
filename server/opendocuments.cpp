#include "server/opendocuments.h"

#include "platform/files/includecache.h"
#include "server/clientincludes.h"
#include "server/protocoljson.h"

namespace {

// A text the server holds: a reading takes a copy, which shares its bytes until the text
// changes, so that the tree read from it can be kept.
class HeldText : public TextLease {
public:
    explicit HeldText(QByteArray text)
        : m_text(std::move(text)) {}
    QByteArray text() const override { return m_text; }
    bool lasts() const override { return true; }

private:
    QByteArray m_text;
};

} // namespace

OpenDocuments::OpenDocuments(const QStringList& listNames, QObject* parent)
    : QObject(parent)
    , m_listNames(listNames)
    , m_listEntries(size_t(listNames.size()))
    , m_disk(std::make_shared<IncludeCache>()) {
    m_indexing.setSingleShot(true);
    m_indexing.setInterval(0);
    connect(&m_indexing, &QTimer::timeout, this, &OpenDocuments::indexStep);
    connect(&m_watcher, &PathWatcher::changed, this, &OpenDocuments::fileChanged);
}

OpenDocuments::~OpenDocuments() {
    for (auto& [uri, document] : m_documents)
        document->readings.reset(); // asks its reading to stop
    m_workers.waitForDone();
}

void OpenDocuments::setLists(const ClassIndex::Lists& entries,
                             std::shared_ptr<const ListedClasses> lists) {
    m_listEntries = entries;
    m_listEntries.resize(size_t(m_listNames.size()));
    m_lists = std::move(lists);
    m_listsRead = true;
    for (const auto& [uri, document] : m_documents) {
        for (int list = 0; list < m_listNames.size(); ++list)
            document->index.setList(list, m_listEntries[size_t(list)]);
        document->readings->setLists(m_lists);
    }
}

OpenDocument* OpenDocuments::find(const QString& uri) const {
    const auto it = m_documents.find(uri);
    return it == m_documents.end() ? nullptr : it->second.get();
}

OpenDocument* OpenDocuments::open(const QString& uri, QByteArray text, qint64 version) {
    close(uri);
    auto document = std::make_unique<OpenDocument>(++m_serials, uri, Lsp::pathOfUri(uri),
                                                   std::move(text), m_listNames);
    OpenDocument* opened = document.get();
    opened->clientVersion = version;
    for (int list = 0; list < m_listNames.size(); ++list)
        opened->index.setList(list, m_listEntries[size_t(list)]);
    DocumentReadings::Host host;
    host.text = [opened] { return std::make_shared<HeldText>(opened->text.text()); };
    // Included files from the client's open documents as they are now, else from the disk.
    host.includes = [this] {
        QHash<QString, QByteArray> openTexts;
        for (const auto& [uri, open] : m_documents)
            if (!open->path.isEmpty())
                openTexts.insert(open->path, open->text.text());
        return std::make_shared<ClientIncludes>(std::move(openTexts), m_disk);
    };
    opened->readings = std::make_unique<DocumentReadings>(host, &opened->index, &m_workers);
    DocumentReadings* readings = opened->readings.get();
    connect(readings, &DocumentReadings::read, this, [this, opened] { emit checked(opened); });
    connect(readings, &DocumentReadings::dependenciesChanged, this, &OpenDocuments::watchIncludes);
    connect(readings, &DocumentReadings::readingFailed, this, [this, opened] {
        emit readingFailed(
            opened, QStringLiteral("There is not memory enough to check %1.").arg(opened->uri));
    });
    readings->setPath(opened->path);
    m_documents[uri] = std::move(document);
    if (m_listsRead)
        readings->setLists(m_lists);
    // Documents that include it read it from the client from now on.
    fileChanged(opened->path);
    m_indexing.start();
    return opened;
}

void OpenDocuments::replace(OpenDocument* document, qsizetype from, qsizetype to,
                            QByteArrayView text) {
    // The index is told while the old text is still there.
    document->index.document().beforeDelete(from, to - from);
    document->text.replace(from, to, text);
}

void OpenDocuments::replaceAll(OpenDocument* document, QByteArray text) {
    document->text = TextDocument(std::move(text));
    document->index.document().reset();
}

void OpenDocuments::changed(OpenDocument* document) {
    document->readings->textChanged();
    fileChanged(document->path);
    m_indexing.start();
}

void OpenDocuments::saved(OpenDocument* document) {
    document->readings->includesChanged();
}

void OpenDocuments::close(const QString& uri) {
    const auto it = m_documents.find(uri);
    if (it == m_documents.end())
        return;
    std::unique_ptr<OpenDocument> document = std::move(it->second);
    m_documents.erase(it);
    // What waits for its reading is answered with nothing; its reading is asked to stop.
    document->readings->giveUpWaiting();
    document->readings.reset();
    // Documents that include it read it from the disk again.
    fileChanged(document->path);
    watchIncludes();
}

void OpenDocuments::whenCurrent(OpenDocument* document, std::function<void(const Reading*)> then) {
    document->readings->whenCurrent(std::move(then));
}

void OpenDocuments::fileChanged(const QString& path) {
    if (path.isEmpty())
        return;
    for (const auto& [uri, document] : m_documents)
        if (document->path != path)
            document->readings->fileChanged(path);
}

void OpenDocuments::watchIncludes() {
    QStringList wanted;
    for (const auto& [uri, document] : m_documents)
        wanted += document->readings->dependencies();
    m_watcher.watch(wanted);
}

void OpenDocuments::indexStep() {
    bool more = false;
    for (const auto& [uri, document] : m_documents)
        if (!document->index.document().update(kIndexStep))
            more = true;
    if (more)
        m_indexing.start();
}
