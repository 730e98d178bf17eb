// The About and Help windows: their controls and pictures, showing and hiding from the
// Help menu, and what they keep between showings.

#include "modalanswerer.h"
#include "platform/richtext/richtextpane.h"
#include "platform/textpane.h"
#include "platform/widgets/picturebox.h"
#include "shell/application.h"
#include "testenvironment.h"
#include "windows/aboutwindow.h"
#include "windows/helpwindow.h"
#include "workspace/workspacewindow.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextLayout>

namespace {

// A help document long enough to scroll.
QByteArray longHelpDocument() {
    QByteArray rtf = "{\\rtf1\\ansi{\\b Help}\\par ";
    for (int i = 0; i < 200; ++i)
        rtf += "Line " + QByteArray::number(i) + " of the help document.\\par ";
    return rtf + "}";
}

void start(TestEnvironment& env, const QByteArray& helpDocument) {
    for (const char* name :
         {"ammos.kyv", "weps.kyv", "highs.kyv", "lands.kyv", "airs.kyv", "ships.kyv", "miscs.kyv"})
        env.writeFile(QString::fromLatin1(name), "classes\r\n");
    env.writeFile(QStringLiteral("template.kyv"), "class A {};\r\n");
    env.writeFile(QStringLiteral("helpfiledoc.rtf"), helpDocument);
    env.writePreferences("1\r\nTEMPLATE");
    initialiseApplication();
    createWindowSet();
    QVERIFY(QTest::qWaitForWindowExposed(KYVProgram));
}

void trigger(const char* action) {
    KYVProgram->findChild<QAction*>(QString::fromLatin1(action))->trigger();
}

QWidget* window(const QString& name) {
    return name == QLatin1String("Form1") ? static_cast<QWidget*>(Form1) : Form2;
}

// A grab of the control is the picture's top-left part, pixel for pixel.
void verifyDrawnUnscaled(PictureBox* picture) {
    const QImage drawn = picture->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage expected = picture->image()
                                .copy(QRect(QPoint(0, 0), picture->size()))
                                .convertToFormat(QImage::Format_RGB32);
    QCOMPARE(drawn, expected);
}

} // namespace

class AboutAndHelpTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { destroyWindowSet(); }

    void controls_data();
    void controls();
    void aboutWindow();
    void helpWindow();
    void pictureThatDoesNotDecode();
    void helpDocumentFormatted();
    void helpBulletsHangInFrontOfTheirText();
    void showHideKeepsEditsAndScroll_data();
    void showHideKeepsEditsAndScroll();
    void showingVisibleWindowLeavesItCovered();
};

void AboutAndHelpTest::controls_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::newRow("About RichEdit1") << "Form1"
                                     << "RichEdit1" << QRect(0, 0, 289, 301) << QString();
    QTest::newRow("About Image1") << "Form1"
                                  << "Image1" << QRect(60, -104, 769, 305) << QString();
    QTest::newRow("About Image2") << "Form1"
                                  << "Image2" << QRect(0, 200, 769, 441) << QString();
    QTest::newRow("About OK") << "Form1"
                              << "OK" << QRect(340, 544, 75, 25) << "OK";
    QTest::newRow("Help RichEdit1") << "Form2"
                                    << "RichEdit1" << QRect(0, 0, 645, 533) << QString();
    QTest::newRow("Help Button1") << "Form2"
                                  << "Button1" << QRect(0, 536, 645, 25) << "Back";
}

void AboutAndHelpTest::controls() {
    QFETCH(QString, form);
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    TestEnvironment env;
    ModalAnswerer answerer;
    start(env, "help");
    QWidget* owner = window(form);
    owner->show();
    QVERIFY(QTest::qWaitForWindowExposed(owner));
    auto* control = owner->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget(), owner);
    QCOMPARE(control->geometry(), geometry);
    if (auto* button = qobject_cast<QPushButton*>(control))
        QCOMPARE(button->text(), text);
    if (auto* pane = qobject_cast<TextPane*>(control))
        QVERIFY(!pane->isReadOnly());
    // Pictures lie underneath the text and the button.
    if (qobject_cast<PictureBox*>(control))
        for (const char* above : {"RichEdit1", "OK"})
            QVERIFY(owner->children().indexOf(control) <
                    owner->children().indexOf(owner->findChild<QWidget*>(above)));
}

void AboutAndHelpTest::aboutWindow() {
    TestEnvironment env;
    ModalAnswerer answerer;
    start(env, "help");
    trigger("About1");
    QVERIFY(QTest::qWaitForWindowExposed(Form1));

    QCOMPARE(Form1->windowTitle(), QStringLiteral("About KYV Wendrake"));
    QCOMPARE(Form1->frameGeometry().topLeft(), QPoint(220, 32));
    QCOMPARE(Form1->size(), QSize(770, 639));
    QCOMPARE(Form1->minimumSize(), Form1->maximumSize()); // fixed size
    QVERIFY(Form1->windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(
        !(Form1->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

    // The pictures at their own sizes, drawn unscaled from the top-left and clipped.
    PictureBox* image1 = Form1->ui.Image1;
    PictureBox* image2 = Form1->ui.Image2;
    QCOMPARE(image1->image().size(), QSize(769, 392));
    QCOMPARE(image2->image().size(), QSize(800, 590));
    verifyDrawnUnscaled(image1);
    verifyDrawnUnscaled(image2);

    // The text pane: no border, no scroll bars, the program's name first.
    QTextEdit* text = Form1->ui.RichEdit1->richEditor();
    QCOMPARE(text->frameShape(), QFrame::NoFrame);
    QCOMPARE(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    const QString about = Form1->ui.RichEdit1->text();
    QVERIFY(about.startsWith(QStringLiteral("KYV Wendrake\n")));
    QVERIFY(text->document()->firstBlock().blockFormat().indent() > 0);
    QVERIFY(about.contains(QStringLiteral("@example.org")));
    // All of it fits in the pane.
    QVERIFY(text->document()->size().height() <= text->viewport()->height());
}

void AboutAndHelpTest::helpWindow() {
    TestEnvironment env;
    ModalAnswerer answerer;
    start(env, "help");
    trigger("Help2");
    QVERIFY(QTest::qWaitForWindowExposed(Form2));
    QCOMPARE(Form2->windowTitle(), QStringLiteral("Help"));
    QCOMPARE(Form2->frameGeometry(), QRect(213, 91, 654, 590));
    // No caption-bar buttons; the border resizes.
    QVERIFY(
        !(Form2->windowFlags() & (Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                  Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(Form2->minimumSize() != Form2->maximumSize());
    QCOMPARE(Form2->ui.RichEdit1->editor()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    // Resizing leaves the controls where they are.
    Form2->resize(400, 300);
    QCOMPARE(Form2->ui.RichEdit1->geometry(), QRect(0, 0, 645, 533));
    QCOMPARE(Form2->ui.Button1->geometry(), QRect(0, 536, 645, 25));
}

void AboutAndHelpTest::pictureThatDoesNotDecode() {
    PictureBox picture;
    picture.resize(40, 30);
    picture.setJpeg("not a picture");
    QVERIFY(picture.image().isNull());
    picture.setJpegFile(QStringLiteral("/no/such/picture.jpg"));
    QVERIFY(picture.image().isNull());
    QImage drawn = picture.grab().toImage();
    QCOMPARE(drawn.size(), QSize(40, 30));
}

// The help document is read at start-up, RTF shown formatted; replacing it later changes
// nothing until the next start.
void AboutAndHelpTest::helpDocumentFormatted() {
    TestEnvironment env;
    ModalAnswerer answerer;
    start(env, "{\\rtf1\\ansi Press {\\b Back} to close.\\par}");
    RichTextPane* pane = Form2->ui.RichEdit1;
    QCOMPARE(pane->text().trimmed(), QStringLiteral("Press Back to close."));
    QTextCursor cursor(pane->document());
    cursor.setPosition(pane->text().indexOf(QStringLiteral("Back")) + 1);
    QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Bold));

    env.writeFile(QStringLiteral("helpfiledoc.rtf"), "replaced");
    trigger("Help2");
    QCOMPARE(pane->text().trimmed(), QStringLiteral("Press Back to close."));
    QVERIFY(answerer.seen.isEmpty());
}

// Our own help document, shown in the Help window: each list item's text starts just right
// of its bullet, on the item's indent, and so do the lines it wraps to. Read from a grab of
// the pane as drawn.
void AboutAndHelpTest::helpBulletsHangInFrontOfTheirText() {
    TestEnvironment env;
    ModalAnswerer answerer;
    start(env, bundledData(QStringLiteral("helpfiledoc.rtf")));
    trigger("Help2");
    QVERIFY(QTest::qWaitForWindowExposed(Form2));
    QTextEdit* edit = Form2->ui.RichEdit1->richEditor();
    QTextDocument* document = edit->document();
    const QTextCursor found = document->find(QStringLiteral("Reference panes"));
    QVERIFY(!found.isNull());
    const QTextBlock item = found.block();
    QVERIFY(item.text().startsWith(u"\u2022\t"_qs));
    QVERIFY(item.layout()->lineCount() > 1); // it wraps
    edit->verticalScrollBar()->setValue(0);
    const QImage shot = edit->viewport()->grab().toImage();
    QVERIFY(!shot.isNull());

    // Columns with ink in a line of the item, from left to right.
    const QRectF itemRect = document->documentLayout()->blockBoundingRect(item);
    const auto inkColumns = [&](const QTextLine& line) {
        QList<int> columns;
        const int top = qRound(itemRect.top() + line.y());
        const int bottom = qMin(qRound(itemRect.top() + line.y() + line.height()), shot.height());
        for (int x = 0; x < shot.width() / 2; ++x)
            for (int y = top; y < bottom; ++y)
                if (qGray(shot.pixel(x, y)) < 128) {
                    columns.append(x);
                    break;
                }
        return columns;
    };
    const QList<int> first = inkColumns(item.layout()->lineAt(0));
    const QList<int> second = inkColumns(item.layout()->lineAt(1));
    QVERIFY(!first.isEmpty() && !second.isEmpty());

    // The bullet, a gap, then the text: the gap is the bullet's room on the indent, not a
    // default tab stop further on.
    int gapEnd = 0;
    for (int i = 1; i < first.size() && !gapEnd; ++i)
        if (first[i] - first[i - 1] > 2)
            gapEnd = i;
    QVERIFY(gapEnd > 0);
    const int bulletRight = first[gapEnd - 1];
    const int textLeft = first[gapEnd];
    const int indent = qRound(item.layout()->position().x() + item.blockFormat().leftMargin());
    QVERIFY2(
        textLeft - bulletRight < 24,
        qPrintable(QStringLiteral("bullet ends at %1, text at %2").arg(bulletRight).arg(textLeft)));
    QVERIFY2(qAbs(textLeft - indent) <= 3,
             qPrintable(QStringLiteral("text at %1, indent at %2").arg(textLeft).arg(indent)));
    QVERIFY(first.first() < indent - 8); // the bullet hangs left of the indent
    // The wrapped line starts on the indent as well.
    QVERIFY2(qAbs(second.first() - indent) <= 3,
             qPrintable(QStringLiteral("second line at %1").arg(second.first())));
}

void AboutAndHelpTest::showHideKeepsEditsAndScroll_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("showAction");
    QTest::addColumn<QString>("hideButton"); // empty: the close box
    QTest::newRow("About, OK") << "Form1"
                               << "About1"
                               << "OK";
    QTest::newRow("About, close box") << "Form1"
                                      << "About1" << QString();
    QTest::newRow("Help, Back") << "Form2"
                                << "Help2"
                                << "Button1";
}

// Shown from the Help menu, hidden by its button; typed text and the scroll position stay,
// also when the window is shown twice in a row.
void AboutAndHelpTest::showHideKeepsEditsAndScroll() {
    QFETCH(QString, form);
    QFETCH(QString, showAction);
    QFETCH(QString, hideButton);
    TestEnvironment env;
    ModalAnswerer answerer;
    start(env, longHelpDocument());
    QWidget* owner = window(form);
    auto* pane = owner->findChild<RichTextPane*>(QStringLiteral("RichEdit1"));
    const QByteArray action = showAction.toLatin1();

    trigger(action);
    QVERIFY(QTest::qWaitForWindowExposed(owner));
    QVERIFY(KYVProgram->isVisible()); // the workspace window stays usable
    QVERIFY(!QApplication::activeModalWidget());
    pane->setFocus();
    pane->setSelStart(0);
    QTest::keyClicks(pane->editor(), "typed ");
    QScrollBar* scroll = pane->richEditor()->verticalScrollBar();
    const bool scrolls = scroll->maximum() > 0;
    QCOMPARE(scrolls, form == QLatin1String("Form2"));
    if (scrolls)
        scroll->setValue(scroll->maximum() / 2);
    const int position = scroll->value();

    trigger(action); // shown again while visible: nothing changes
    QCOMPARE(scroll->value(), position);

    if (hideButton.isEmpty())
        QVERIFY(owner->close());
    else
        QTest::mouseClick(owner->findChild<QPushButton*>(hideButton), Qt::LeftButton);
    QVERIFY(!owner->isVisible());
    QVERIFY(KYVProgram->isVisible());

    trigger(action);
    QVERIFY(QTest::qWaitForWindowExposed(owner));
    QVERIFY(pane->text().startsWith(QStringLiteral("typed ")));
    QCOMPARE(scroll->value(), position);
    QVERIFY(answerer.seen.isEmpty());
}

// Showing a window that is visible already does not bring it forward: the workspace
// window stays the active one. The offscreen platform keeps no stacking order of its own,
// so the activation is what can be observed here.
void AboutAndHelpTest::showingVisibleWindowLeavesItCovered() {
    TestEnvironment env;
    ModalAnswerer answerer;
    start(env, "help");
    for (const char* action : {"About1", "Help2"}) {
        const QString form = action == QByteArray("About1") ? "Form1" : "Form2";
        QWidget* owner = window(form);
        trigger(action);
        QVERIFY(QTest::qWaitForWindowActive(owner));

        KYVProgram->activateWindow();
        KYVProgram->raise();
        QVERIFY(QTest::qWaitForWindowActive(KYVProgram));
        trigger(action);
        QTest::qWait(50);
        QCOMPARE(QApplication::activeWindow(), KYVProgram);

        // Hidden and shown again, it comes to the front.
        owner->hide();
        trigger(action);
        QVERIFY(QTest::qWaitForWindowActive(owner));
    }
}

QTEST_MAIN(AboutAndHelpTest)
#include "tst_aboutandhelp.moc"
