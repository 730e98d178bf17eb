// File menu: New, Open, Save, Save As, Clear Recent and Exit.

#include "platform/editor/plaintextpane.h"
#include "platform/files/bytefingerprint.h"
#include "platform/files/documentfile.h"
#include "platform/widgets/messageboxes.h"
#include "platform/widgets/textholder.h"
#include "ui_workspacewindow.h"
#include "workspace/documentrecovery.h"
#include "workspace/recentdocuments.h"
#include "workspace/workspacewindow.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

namespace {

// Puts a name in a file dialog's name field, or empties the field.
void setDialogFileName(QFileDialog* dialog, const QString& name) {
    if (!name.isEmpty()) {
        dialog->selectFile(name);
        return;
    }
    // selectFile ignores an empty name; the non-native dialog's name field is emptied here.
    if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        edit->clear();
    // A file still selected in the list from the last use would come back into the field
    // when the list is next sorted.
    if (auto* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView")))
        list->clearSelection();
}

// The chosen file's full path, or empty when the dialog was cancelled.
QString runFileDialog(QFileDialog* dialog) {
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return QString();
    return dialog->selectedFiles().constFirst();
}

// The start document's lines as New restores them: each, the last one included, ends with a
// line break.
DocumentText withFinalLineBreak(DocumentText document) {
    if (!document.utf8.isEmpty() && !document.utf8.endsWith('\n'))
        document.utf8.append('\n');
    return document;
}

// Writes the editing pane's text to `path`; afterwards the pane holds the encoding written.
// Returns the fingerprint of the bytes written, taken as they went by.
ByteFingerprint saveTo(PlainTextPane* pane, const QString& path) {
    ByteFingerprint written;
    const TextEncoding encoding = writeDocument(path, [pane, &written](const ByteSink& sink) {
        return pane->writeForSaving([&](QByteArrayView bytes) {
            written.add(bytes);
            return sink(bytes);
        });
    });
    pane->setEncoding(encoding);
    pane->setModified(false);
    return written;
}

} // namespace

void TKYVProgram::New1Click() {
    if (!askConfirmation(
            QStringLiteral("Are you sure? If your present document is not saved please do so.")))
        return;
    m_recovery->discardingText();
    ui->saveloadbox->clear();
    ui->editingtext->setDocument(withFinalLineBreak(ui->Memo1->document()));
    m_recovery->textIsClean();
}

QString TKYVProgram::fileDialogFolder() const {
    QStringList files = m_recentDocuments->paths();
    if (!ui->saveloadbox->text().isEmpty())
        files.prepend(ui->saveloadbox->text());
    for (const QString& file : std::as_const(files)) {
        const QString folder = QFileInfo(file).absolutePath();
        if (QFileInfo(folder).isDir())
            return folder;
    }
    return QString();
}

void TKYVProgram::Open1Click() {
    if (const QString folder = fileDialogFolder(); !folder.isEmpty())
        OpenDialog1->setDirectory(folder);
    setDialogFileName(OpenDialog1, QString());
    const QString name = runFileDialog(OpenDialog1);
    DocumentText document;
    try {
        document = readDocument(name);
    } catch (const FileOpenFailure&) {
        return; // cancelled, or a name that cannot be opened: nothing changes
    }
    showDocument(name, document);
}

void TKYVProgram::openDocument(const QString& path) {
    showDocument(path, readDocument(path));
}

void TKYVProgram::showDocument(const QString& path, const DocumentText& document) {
    m_recovery->discardingText();
    ui->editingtext->setDocument(document);
    ui->saveloadbox->setText(path);
    m_recovery->textIsClean();
    m_recentDocuments->note(path);
}

void TKYVProgram::Save1Click() {
    const QString path = ui->saveloadbox->text();
    if (path.isEmpty()) {
        SaveAs1Click();
        return;
    }
    m_recovery->textIsSaved(saveTo(ui->editingtext, path));
    m_recentDocuments->note(path);
}

void TKYVProgram::SaveAs1Click() {
    if (const QString folder = fileDialogFolder(); !folder.isEmpty())
        SaveDialog1->setDirectory(folder);
    // The document's own name; none for a document that has never been saved.
    setDialogFileName(SaveDialog1, QFileInfo(ui->saveloadbox->text()).fileName());
    const QString name = runFileDialog(SaveDialog1);
    if (name.isEmpty())
        return;
    if (QFileInfo::exists(name) &&
        !askConfirmation(QStringLiteral("Are you sure you want to overwrite this file?")))
        return;
    ui->saveloadbox->setText(name);
    m_recovery->textIsSaved(saveTo(ui->editingtext, name));
    m_recentDocuments->note(name);
}

void TKYVProgram::ClearRecent1Click() {
    m_recentDocuments->clear();
}

void TKYVProgram::Exit2Click() {
    if (askConfirmation(QStringLiteral("Are you sure you want to exit?")))
        close();
}
