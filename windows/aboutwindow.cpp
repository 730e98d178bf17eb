#include "windows/aboutwindow.h"

#include "platform/richtext/richtextpane.h"
#include "platform/widgets/guard.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

void writeAboutText(QTextDocument* document) {
    document->clear();
    QTextCursor cursor(document);

    QTextBlockFormat title;
    title.setIndent(2);
    title.setBottomMargin(8);
    QTextCharFormat titleChars;
    titleChars.setFontWeight(QFont::Bold);
    titleChars.setFontPointSize(16);
    titleChars.setForeground(QColor(0x80, 0, 0));
    cursor.setBlockFormat(title);
    cursor.insertText(QStringLiteral("KYV Wendrake"), titleChars);

    QTextBlockFormat body;
    body.setBottomMargin(6);
    QTextCharFormat plain;
    plain.setFontPointSize(9);
    QTextCharFormat strong = plain;
    strong.setFontWeight(QFont::Bold);
    QTextCharFormat link = plain;
    link.setForeground(QColor(0, 0, 0xc0));
    link.setFontUnderline(true);

    cursor.insertBlock(body);
    cursor.insertText(QStringLiteral("Written by Alex Example, a member of the Example Addon "
                                     "Makers' Guild: "),
                      plain);
    cursor.insertText(QStringLiteral("https://www.example.org/"), link);

    cursor.insertBlock(body);
    cursor.insertText(QStringLiteral("KYV Wendrake was made to make writing addons for the game "
                                     "easier: write your Config.cpp beside the game's own class "
                                     "lists."),
                      plain);

    cursor.insertBlock(body);
    cursor.insertText(QStringLiteral("Disclaimer: "), strong);
    cursor.insertText(QStringLiteral("the author is not responsible for any damage to your "
                                     "computer or to your copy of the game."),
                      plain);

    cursor.insertBlock(body);
    cursor.insertText(QStringLiteral("Thanks to the Guild for its guides and references, "
                                     "without which this program could not have been written."),
                      plain);

    cursor.insertBlock(body);
    cursor.insertText(QStringLiteral("Please send reports of faults, and your comments, to "),
                      plain);
    cursor.insertText(QStringLiteral("wendrake@example.org"), link);
}

TForm1::TForm1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    Q_INIT_RESOURCE(resources); // the pictures
    ui.setupUi(this);
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(770, 639);
    move(220, 32);

    // Text pane without border or scroll bars.
    QTextEdit* text = ui.RichEdit1->richEditor();
    text->setFrameShape(QFrame::NoFrame);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    writeAboutText(text->document());

    connect(ui.OK, &QPushButton::clicked, this, guarded([this] { OKClick(); }));
}

void TForm1::OKClick() {
    hide();
}
