// Recovery copies of the editing pane's unsaved text: kept quietly when the text is thrown
// away (close box, Exit, New, Open) and, while the author types, as a rolling copy.

#include "platform/editor/plaintextpane.h"
#include "platform/files/documentfile.h"
#include "platform/files/recoverystore.h"
#include "workspace/workspacewindow.h"

#include <QCloseEvent>
#include <QFileInfo>

void TKYVProgram::setUpRecovery() {
    recovery = new RecoveryStore(this);
    recovery->setObjectName(QStringLiteral("recovery"));
    // The text is read for the copy on the store's thread: a big document would hold up the
    // program while its bytes were made here.
    recovery->setSource([this]() -> std::optional<RecoveryReading> {
        if (!ui.editingtext->isModified())
            return std::nullopt;
        return RecoveryReading{ui.editingtext->readingForSaving(), documentName()};
    });
    connect(ui.editingtext, &PlainTextPane::textChanged, recovery, &RecoveryStore::noteChange);
    textIsClean();
}

QByteArray TKYVProgram::documentBytes() const {
    QByteArray bytes;
    ui.editingtext->encodeForSaving(bytes);
    return bytes;
}

QString TKYVProgram::documentName() const {
    return QFileInfo(ui.saveloadbox->text()).fileName();
}

void TKYVProgram::discardingText() {
    // The modified flag first: text nobody touched is not even converted.
    if (!ui.editingtext->isModified())
        return;
    try {
        recovery->keepDiscarded({documentBytes(), documentName()});
    } catch (...) {
        // No copy; the command goes on as if there had been nothing to keep.
    }
}

void TKYVProgram::textIsClean() {
    // Taken from the bytes as a save would write them, without putting them together.
    ByteFingerprint clean;
    try {
        ui.editingtext->writeForSaving([&clean](QByteArrayView bytes) {
            clean.add(bytes);
            return true;
        });
    } catch (...) {
        // Without the clean text's fingerprint, a later copy is kept needlessly at worst.
        ui.editingtext->setModified(false);
        return;
    }
    textIsSaved(clean);
}

void TKYVProgram::textIsSaved(const ByteFingerprint& written) {
    ui.editingtext->setModified(false);
    recovery->noteClean(written);
}

void TKYVProgram::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    // Unsaved text is kept; with nothing unsaved the rolling copy goes.
    if (!ui.editingtext->isModified()) {
        recovery->removeRollingCopy();
        return;
    }
    try {
        const QByteArray bytes = documentBytes();
        recovery->keepDiscarded({bytes, documentName()});
        // Kept once: closing again keeps nothing more.
        ui.editingtext->setModified(false);
        recovery->noteClean(bytes);
    } catch (...) {
        // No copy; the window closes all the same.
    }
}
