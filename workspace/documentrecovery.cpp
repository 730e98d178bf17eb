#include "workspace/documentrecovery.h"

#include "platform/editor/plaintextpane.h"
#include "platform/files/documentfile.h"
#include "platform/files/recoverystore.h"

#include <QFileInfo>
#include <QLineEdit>

DocumentRecovery::DocumentRecovery(PlainTextPane* editing, const QLineEdit* documentPath,
                                   QObject* parent)
    : QObject(parent)
    , m_editing(editing)
    , m_documentPath(documentPath) {
    setObjectName(QStringLiteral("documentRecovery"));
    m_store = new RecoveryStore(this);
    m_store->setObjectName(QStringLiteral("recovery"));
    // The text is read for the copy on the store's thread: a big document would hold up the
    // program while its bytes were made here.
    m_store->setSource([this]() -> std::optional<RecoveryReading> {
        if (!m_editing->isModified())
            return std::nullopt;
        return RecoveryReading{m_editing->readingForSaving(), documentName()};
    });
    connect(editing, &PlainTextPane::textChanged, m_store, &RecoveryStore::noteChange);
    textIsClean();
}

QByteArray DocumentRecovery::documentBytes() const {
    QByteArray bytes;
    m_editing->encodeForSaving(bytes);
    return bytes;
}

QString DocumentRecovery::documentName() const {
    return QFileInfo(m_documentPath->text()).fileName();
}

void DocumentRecovery::discardingText() {
    // The modified flag first: text nobody touched is not even converted.
    if (!m_editing->isModified())
        return;
    try {
        m_store->keepDiscarded({documentBytes(), documentName()});
    } catch (...) {
        // No copy; the command goes on as if there had been nothing to keep.
    }
}

void DocumentRecovery::textIsClean() {
    // Taken from the bytes as a save would write them, without putting them together.
    ByteFingerprint clean;
    try {
        m_editing->writeForSaving([&clean](QByteArrayView bytes) {
            clean.add(bytes);
            return true;
        });
    } catch (...) {
        // Without the clean text's fingerprint, a later copy is kept needlessly at worst.
        m_editing->setModified(false);
        return;
    }
    textIsSaved(clean);
}

void DocumentRecovery::textIsSaved(const ByteFingerprint& written) {
    m_editing->setModified(false);
    m_store->noteClean(written);
}

void DocumentRecovery::windowClosing() {
    // Unsaved text is kept; with nothing unsaved the rolling copy goes.
    if (!m_editing->isModified()) {
        m_store->removeRollingCopy();
        return;
    }
    try {
        const QByteArray bytes = documentBytes();
        m_store->keepDiscarded({bytes, documentName()});
        // Kept once: closing again keeps nothing more.
        m_editing->setModified(false);
        m_store->noteClean(bytes);
    } catch (...) {
        // No copy; the window closes all the same.
    }
}
