#include "workspace/classknowledge.h"

#include "platform/editor/classcompletion.h"
#include "platform/editor/classlookup.h"
#include "platform/editor/codechecks.h"
#include "platform/editor/dwelltips.h"
#include "platform/editor/editorclassindex.h"
#include "platform/editor/plaintextpane.h"
#include "platform/editor/referencelistreader.h"

#include <QLineEdit>
#include <Qsci/qsciscintilla.h>

ClassKnowledge::ClassKnowledge(PlainTextPane* editing, const QList<TextPane*>& lists,
                               const QStringList& listNames, const QLineEdit* documentPath,
                               QObject* parent)
    : QObject(parent) {
    setObjectName(QStringLiteral("classKnowledge"));
    auto* classIndex = new EditorClassIndex(editing, listNames);
    classIndex->setObjectName(QStringLiteral("classIndex"));
    auto* referenceLists = new ReferenceListReader(classIndex->index(), lists, this);
    referenceLists->setObjectName(QStringLiteral("referenceLists"));
    // Read after the window is first painted: start-up never waits on it.
    referenceLists->startAfterFirstPaint(editing->editor()->viewport());
    new ClassCompletion(editing, classIndex);
    auto* lookup = new ClassLookup(editing, classIndex);
    m_checks = new CodeChecks(editing, classIndex, referenceLists);
    m_checks->setObjectName(QStringLiteral("codeChecks"));
    // The document's includes are read from its folder, the one it was last opened from or
    // saved to.
    m_checks->setDocumentPath(documentPath->text());
    connect(documentPath, &QLineEdit::textChanged, m_checks, &CodeChecks::setDocumentPath);
    // Resting the mouse on the text: the fault marked there, then the class named there; on
    // the margins beside a line, the faults marked on it.
    auto* tips = new DwellTips(editing->codeEditor());
    tips->addSource([checks = m_checks](long position) { return checks->messageAt(position); });
    tips->addSource([lookup](long position) { return lookup->tipAt(position); });
    tips->setLineSource([checks = m_checks](long line) { return checks->lineMessages(line); });
    connect(lookup, &ClassLookup::showListEntry, this, &ClassKnowledge::listEntryAsked);
}
