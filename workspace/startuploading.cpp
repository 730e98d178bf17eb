// Start-up loading of the workspace window: preferences, start document, reference data.

#include "platform/editor/plaintextpane.h"
#include "platform/files/documentfile.h"
#include "platform/textpane.h"
#include "platform/widgets/textholder.h"
#include "shell/preferences.h"
#include "ui_workspacewindow.h"
#include "workspace/documentrecovery.h"
#include "workspace/workspacewindow.h"

void TKYVProgram::FormCreate() {
    PreferencesFile preferences(preferencesFilePath());

    const int code = toWholeNumber(QString::fromLatin1(preferences.readLine()));
    if (const auto size = windowSizeForCode(code))
        setOuterSize(*size);
    move(1, 1);
    ui->centralwidget->placeFloatingPane(QPoint(0, 0));

    const QByteArray entry = preferences.readLine();
    const QString startDocument =
        entry == kTemplateKeyword ? QString::fromLatin1(kTemplateFileName) : entryFromBytes(entry);

    // Read as Open reads a document; kept as loaded for New, with the encoding it was read
    // in.
    const DocumentText start = readDocument(startDocument);
    ui->editingtext->setDocument(start);
    m_recovery->textIsClean();
    ui->Memo1->setDocument(start);

    for (const PaneRow& row : kPaneTable) {
        if (row.dataFile)
            paneOf(row)->loadFromFile(QString::fromLatin1(row.dataFile));
    }
}
