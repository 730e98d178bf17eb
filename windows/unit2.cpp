/*
 * Builds the Help window, a text pane above a Back button. The document is loaded apart from
 * construction, by FormCreate, and Back merely hides the window, so the text need not be loaded
 * again.
 */
#include "windows/unit2.h"

#include "platform/guard.h"
#include "platform/textpane.h"

#include <QAbstractScrollArea>
#include <QPushButton>

// No close-button hint is given, so the title bar offers none and Back does the hiding.
TForm2::TForm2(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("Form2"));
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("Help"));
    resize(654, 590);
    move(213, 91);

    RichEdit1 = new RichTextPane(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setGeometry(0, 0, 645, 533);
    RichEdit1->editor()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Button1 = new QPushButton(QStringLiteral("Back"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(0, 536, 645, 25);
    connect(Button1, &QPushButton::clicked, this, guarded([this] { Button1Click(); }));
}

void TForm2::FormCreate() {
    RichEdit1->loadFromFile(QStringLiteral("helpfiledoc.rtf"));
}

void TForm2::Button1Click() {
    hide();
}
