// Colouring of the config language in the editor: the style Scintilla holds at each
// place after styling, whole or restarted at a line after an edit.

#include "platform/editor/configlexer.h"

#include <QApplication>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <cmath>

using Sci = QsciScintillaBase;

namespace {

// A Scintilla editor that is never shown, with the lexer attached. Since no painting asks for
// colours, the tests request styling themselves after each edit and then read the style of single
// bytes. Positions are byte offsets, the same as indexes into text().
struct Editor {
    QsciScintilla editor;
    // Must stay below editor, as members are initialised in the order declared and the lexer is
    // given the editor's address.
    ConfigLexer* lexer = new ConfigLexer(&editor);

    explicit Editor(const QByteArray& text) {
        editor.setLexer(lexer);
        // Passing the length lets text with zero bytes in whole, which the row with every byte
        // value needs.
        editor.SendScintilla(Sci::SCI_APPENDTEXT, uintptr_t(text.size()), text.constData());
        colourFrom(0);
    }
    // Restyles from `position` to the end through Scintilla's own styling request.
    void colourFrom(long position) { editor.SendScintilla(Sci::SCI_COLOURISE, position, -1L); }
    int styleAt(long position) const {
        return int(editor.SendScintilla(Sci::SCI_GETSTYLEAT, position));
    }
    // Edits the text only. Styles read afterwards mean something once colourFrom has run from the
    // edited line.
    void insert(long position, const char* text) {
        editor.SendScintilla(Sci::SCI_INSERTTEXT, position, text);
    }
    void remove(long position, long length) {
        editor.SendScintilla(Sci::SCI_DELETERANGE, position, length);
    }
    // The pointer leads into Scintilla's own buffer and holds only until the text changes, so the
    // bytes are copied, by length because the text may contain zeros.
    QByteArray text() const {
        const long length = editor.SendScintilla(Sci::SCI_GETLENGTH);
        return QByteArray(
            static_cast<const char*>(editor.SendScintillaPtrResult(Sci::SCI_GETCHARACTERPOINTER)),
            length);
    }
    // The first place where every byte of `needle` is not in `style`, or -1.
    long offStyle(const QByteArray& needle, int style, qsizetype from = 0) const {
        // A needle that is not in the text gives -2, so a mistyped row fails instead of passing as
        // if every byte had the style.
        const qsizetype at = text().indexOf(needle, from);
        if (at < 0)
            return -2;
        for (qsizetype i = at; i < at + needle.size(); ++i)
            if (styleAt(i) != style)
                return i;
        return -1;
    }
};

} // namespace

// Each test builds its own editor, so no styles carry over from one to the next.
class ConfigLexerTest : public QObject {
    Q_OBJECT
private slots:
    void styles_data();
    void styles();
    void keywordStringAndCommentDiffer();
    void restyleFromEditedLine();
    void longTextInPieces();
    void unfinishedTokensAtTheEnd_data();
    void unfinishedTokensAtTheEnd();
    void editorFont();
};

void ConfigLexerTest::styles_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("needle"); // its first occurrence, every byte
    // The column holds an int, so every row has to cast its style: Qt Test insists that the
    // streamed type matches the column's.
    QTest::addColumn<int>("style");

    const QByteArray head = "class CfgCars : Vehicle {\n    speed = 1;\n};\n";
    QTest::newRow("keyword class") << head << QByteArray("class") << int(ConfigLexer::Keyword);
    QTest::newRow("class name") << head << QByteArray("CfgCars") << int(ConfigLexer::ClassName);
    QTest::newRow("base class") << head << QByteArray("Vehicle") << int(ConfigLexer::BaseClass);
    // Needles are found by their first occurrence, so the text is chosen to have no 9 before the
    // class named 9 and no 12 before the base named 12.
    const QByteArray digits = "class 2S6M_Tunguska : 30Rnd_Base {};\nclass 9 : 12 {};";
    QTest::newRow("class name that begins with a digit")
        << digits << QByteArray("2S6M_Tunguska") << int(ConfigLexer::ClassName);
    QTest::newRow("base that begins with a digit")
        << digits << QByteArray("30Rnd_Base") << int(ConfigLexer::BaseClass);
    QTest::newRow("class named by digits alone")
        << digits << QByteArray("9") << int(ConfigLexer::ClassName);
    QTest::newRow("base named by digits alone")
        << digits << QByteArray("12") << int(ConfigLexer::BaseClass);
    // Digits with letters are a name only within a class head. In a value 3D is neither a number
    // nor a base, even just after a head.
    QTest::newRow("digits and letters in a value") << QByteArray("class A : B {};\nsize = 3D;")
                                                   << QByteArray("3D") << int(ConfigLexer::Default);
    QTest::newRow("property after head")
        << head << QByteArray("speed") << int(ConfigLexer::Default);
    // Neither the comment nor the line end closes the head: the name after the colon is still a
    // base.
    QTest::newRow("head over lines and a comment")
        << QByteArray("class Car /* wheels */\n    : Vehicle\n{\n};") << QByteArray("Vehicle")
        << int(ConfigLexer::BaseClass);
    // With no block to open, the semicolon has to end the head, or what follows could still be
    // coloured as a part of it.
    QTest::newRow("forward declaration ends the head")
        << QByteArray("class Car;\nmodel = Wheel;") << QByteArray("Wheel")
        << int(ConfigLexer::Default);
    QTest::newRow("keyword delete")
        << QByteArray("delete OldCar;") << QByteArray("delete") << int(ConfigLexer::Keyword);
    QTest::newRow("keyword import")
        << QByteArray("import Base;") << QByteArray("import") << int(ConfigLexer::Keyword);
    QTest::newRow("keyword enum") << QByteArray("enum {\n a = 1\n};") << QByteArray("enum")
                                  << int(ConfigLexer::Keyword);
    // Keywords match whole words only, so the first five letters of classic are not coloured
    // apart.
    QTest::newRow("word starting with a keyword")
        << QByteArray("classic = 1;") << QByteArray("classic") << int(ConfigLexer::Default);

    const QByteArray path = "texture = \"\\addon\\data\\tex.paa\"; side = 1;";
    QTest::newRow("string with backslashes")
        << path << QByteArray("\"\\addon\\data\\tex.paa\"") << int(ConfigLexer::String);
    // The quote after the backslash closes the string. Were the backslash an escape, side would be
    // coloured as string.
    QTest::newRow("after a string ending in a backslash")
        << QByteArray("dir = \"C:\\\"; side = 2;") << QByteArray("side")
        << int(ConfigLexer::Default);
    // The doubled quotes belong to the string, which is one run from the first quote to the last;
    // the row after it checks that it does end there.
    const QByteArray quoted = "text = \"say \"\"hi\"\" now\"; side = 3;";
    QTest::newRow("string with doubled quotes")
        << quoted << QByteArray("\"say \"\"hi\"\" now\"") << int(ConfigLexer::String);
    QTest::newRow("after a string with doubled quotes")
        << quoted << QByteArray("side") << int(ConfigLexer::Default);
    // An open quote affects its own line alone, so one being typed does not recolour the rest of
    // the document.
    QTest::newRow("unterminated string ends with its line")
        << QByteArray("a = \"open\nside = 4;") << QByteArray("side") << int(ConfigLexer::Default);
    QTest::newRow("brace inside a string")
        << QByteArray("a = \"{\";") << QByteArray("{") << int(ConfigLexer::String);

    // The brace and the quote in the comment must open nothing, and the CR LF after it must end it
    // before side.
    const QByteArray line = "a = 1; // note { \"x\r\nside = 5;";
    QTest::newRow("line comment") << line << QByteArray("// note { \"x")
                                  << int(ConfigLexer::Comment);
    QTest::newRow("after a line comment and CR LF")
        << line << QByteArray("side") << int(ConfigLexer::Default);
    const QByteArray block = "a = 1; /* one\r\n two { \"\n three */ side = 6;";
    QTest::newRow("block comment, middle line")
        << block << QByteArray(" two { \"") << int(ConfigLexer::Comment);
    QTest::newRow("block comment, last line")
        << block << QByteArray(" three */") << int(ConfigLexer::Comment);
    QTest::newRow("after a block comment")
        << block << QByteArray("side") << int(ConfigLexer::Default);

    QTest::newRow("integer") << QByteArray("a = 42;") << QByteArray("42")
                             << int(ConfigLexer::Number);
    QTest::newRow("decimal") << QByteArray("a = 1.25;") << QByteArray("1.25")
                             << int(ConfigLexer::Number);
    QTest::newRow("leading point")
        << QByteArray("a = .5;") << QByteArray(".5") << int(ConfigLexer::Number);
    // The minus after e belongs to the number, while the one in front of 7 in the rows below is an
    // operator.
    QTest::newRow("exponent") << QByteArray("a = 2.5e-3;") << QByteArray("2.5e-3")
                              << int(ConfigLexer::Number);
    QTest::newRow("hex") << QByteArray("a = 0x1F;") << QByteArray("0x1F")
                         << int(ConfigLexer::Number);
    QTest::newRow("sign is an operator")
        << QByteArray("a = -7;") << QByteArray("-") << int(ConfigLexer::Operator);
    QTest::newRow("number after a sign")
        << QByteArray("a = -7;") << QByteArray("7") << int(ConfigLexer::Number);
    QTest::newRow("digits running into letters")
        << QByteArray("a = 3D;") << QByteArray("3D") << int(ConfigLexer::Default);

    // The whole line has one style, with its string and its trailing comment included.
    const QByteArray include = "#include \"\\addon\\cfg.hpp\" // base\nclass A {};";
    QTest::newRow("include line") << include << QByteArray("#include \"\\addon\\cfg.hpp\" // base")
                                  << int(ConfigLexer::Preprocessor);
    QTest::newRow("after an include line")
        << include << QByteArray("class") << int(ConfigLexer::Keyword);
    // Spaces may stand before the #, and a backslash at the end of a line carries the directive
    // on. The line with hit has none, so it is the last one and side is ordinary again.
    const QByteArray define = "  #define ARMOUR(x) \\\n    armor = x; \\\n    hit = 2;\nside = 7;";
    QTest::newRow("define, continuation line")
        << define << QByteArray("    armor = x; \\") << int(ConfigLexer::Preprocessor);
    QTest::newRow("define, last continued line")
        << define << QByteArray("    hit = 2;") << int(ConfigLexer::Preprocessor);
    QTest::newRow("after a continued define")
        << define << QByteArray("side") << int(ConfigLexer::Default);
    // A # begins a directive only as the first thing on its line.
    QTest::newRow("hash inside a line")
        << QByteArray("a = b # c;") << QByteArray("#") << int(ConfigLexer::Operator);

    // What makes an array name is the [ after it, so the lexer has to look past the name, and past
    // a space in the second case, before it picks the style.
    const QByteArray array = "hiddenSelections[] = {\"camo\", 1};\nweights [] += {2};";
    QTest::newRow("array name") << array << QByteArray("hiddenSelections")
                                << int(ConfigLexer::ArrayName);
    QTest::newRow("array name, space and +=")
        << array << QByteArray("weights") << int(ConfigLexer::ArrayName);
    QTest::newRow("brace") << array << QByteArray("{") << int(ConfigLexer::Operator);
}

void ConfigLexerTest::styles() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, needle);
    QFETCH(int, style);
    Editor e(text);
    // offStyle gives a long, and QCOMPARE needs both sides of one type, hence -1L.
    QCOMPARE(e.offStyle(needle, style), -1L);
}

// The table compares with the lexer's own constants and would still pass if two of them were
// equal; here the styles are compared with each other.
void ConfigLexerTest::keywordStringAndCommentDiffer() {
    Editor e("class A {\n    s = \"x\"; // note\n};\n");
    const QByteArray text = e.text();
    const int keyword = e.styleAt(text.indexOf("class"));
    const int string = e.styleAt(text.indexOf("\"x\""));
    const int comment = e.styleAt(text.indexOf("// note"));
    QVERIFY(keyword != string);
    QVERIFY(keyword != comment);
    QVERIFY(string != comment);
}

// An edit restyles from its own line, with what the lines before left open.
void ConfigLexerTest::restyleFromEditedLine() {
    Editor e("a = 1;\nb = 2;\nc = 3;\nd = 4;\n");
    // Asked anew for each use, because every edit moves the starts of the lines after it. Lines
    // count from 0.
    auto lineStart = [&](long line) {
        return e.editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
    };

    // Opening a comment on line 1 turns the rest into comment.
    e.insert(lineStart(1), "/*");
    e.colourFrom(lineStart(1));
    QCOMPARE(e.offStyle("/*b = 2;\nc = 3;\nd = 4;", ConfigLexer::Comment), -1L);
    QCOMPARE(e.offStyle("a = 1;", ConfigLexer::Comment), 0L);

    // Closing it at the end of line 2 gives line 3 back.
    e.insert(lineStart(3) - 1, "*/");
    e.colourFrom(lineStart(2));
    QCOMPARE(e.offStyle("c = 3;*/", ConfigLexer::Comment), -1L);
    QCOMPARE(e.styleAt(e.text().indexOf("d = 4")), int(ConfigLexer::Default));

    // Typing inside the comment's middle line, restyled from that line alone.
    e.insert(lineStart(2) + 1, " {");
    e.colourFrom(lineStart(2));
    QCOMPARE(e.offStyle("c { = 3;*/", ConfigLexer::Comment), -1L);
    QCOMPARE(e.styleAt(e.text().indexOf("d = 4")), int(ConfigLexer::Default));

    // Removing the opening restores every line after it.
    e.remove(lineStart(1), 2);
    e.colourFrom(lineStart(1));
    QCOMPARE(e.styleAt(e.text().indexOf("b = 2")), int(ConfigLexer::Default));
    QCOMPARE(e.styleAt(e.text().indexOf("c {")), int(ConfigLexer::Default));
    QCOMPARE(e.styleAt(e.text().indexOf("{")), int(ConfigLexer::Operator));
    QCOMPARE(e.styleAt(e.text().indexOf("*/")), int(ConfigLexer::Operator));
}

// A text longer than one piece of styling, with a comment across pieces and a line longer
// than a piece, comes out as in a short text.
void ConfigLexerTest::longTextInPieces() {
    // Fills more than 400 KB with one comment. Each line has an open quote, which would colour
    // wrongly from the first place where the lexer forgot that it is in a comment.
    QByteArray text = "/* open\n";
    while (text.size() < 400 * 1024)
        text += "x = 1; \"str\n";
    text += "*/ class Car : Vehicle {\nweights[] = {";
    // Adds 102400 times 3 bytes, about 300 KB, without a line end, so here the styling cannot be
    // divided at line starts alone.
    for (int i = 0; i < 100 * 1024; ++i)
        text += "1, ";
    text += "0x2};\n};\nclass Boat : Ship {};\n";
    Editor e(text);

    // Starts the search 300 KB into the text, deep in the comment, as the first occurrence near
    // the top would prove little.
    QCOMPARE(e.offStyle("x = 1; \"str", ConfigLexer::Comment, 300 * 1024), -1L);
    QCOMPARE(e.offStyle("*/", ConfigLexer::Comment), -1L);
    QCOMPARE(e.offStyle("class", ConfigLexer::Keyword), -1L);
    QCOMPARE(e.offStyle("Vehicle", ConfigLexer::BaseClass), -1L);
    QCOMPARE(e.offStyle("weights", ConfigLexer::ArrayName), -1L);
    // Stands at the far end of the long line, so it shows that styling stayed right across it.
    // Boat and Ship then show the same for the lines after.
    QCOMPARE(e.offStyle("0x2", ConfigLexer::Number), -1L);
    QCOMPARE(e.offStyle("Boat", ConfigLexer::ClassName), -1L);
    QCOMPARE(e.offStyle("Ship", ConfigLexer::BaseClass), -1L);
}

void ConfigLexerTest::unfinishedTokensAtTheEnd_data() {
    QTest::addColumn<QByteArray>("text");
    QByteArray everyByte;
    for (int c = 0; c < 256; ++c)
        everyByte += char(c);
    // The text is doubled so that each byte is met again in whatever state the first run leaves,
    // and the last value is followed by a zero byte.
    QTest::newRow("every byte value") << everyByte + everyByte;
    // Each ending is put at the start of a line, where # and class count as a directive and a
    // keyword. The last ones mix CR and LF in odd orders.
    for (const char* end : {"/", "/*", "*", "\"", "\"\"", "0x", "1e", "1e+", ".", "#", "#define \\",
                            "class", "class A :", "name[", "\r", "a\r\r\n\n\r"})
        QTest::newRow(end) << QByteArray("a = 1;\n") + end;
}

// Text that stops in the middle of a token is styled to its last byte.
void ConfigLexerTest::unfinishedTokensAtTheEnd() {
    QFETCH(QByteArray, text);
    Editor e(text);
    // The end of the styled part must be the end of the text. A lexer that waited for the rest of
    // a token would leave it short.
    QCOMPARE(e.editor.SendScintilla(Sci::SCI_GETENDSTYLED), long(text.size()));
}

// The styles carry the editor's font (the workspace gives it in pixels), keywords bold,
// and follow it when it changes.
void ConfigLexerTest::editorFont() {
    QsciScintilla editor;
    QFont font = QApplication::font();
    font.setPixelSize(11);
    // The font is set before the lexer is attached, so the styles must take it up on attaching.
    // The cast names QWidget's own setFont.
    static_cast<QWidget&>(editor).setFont(font);
    editor.setLexer(new ConfigLexer(&editor));

    const double dpi = editor.logicalDpiY();
    auto pixels = [&](int style) {
        // Scintilla gives the size in hundredths of a point. At 96 dpi 11 pixels are 8.25 points,
        // or 825: 825 / 100 * 96 / 72 = 11.
        return editor.SendScintilla(Sci::SCI_STYLEGETSIZEFRACTIONAL, style) / 100.0 * dpi / 72.0;
    };
    auto family = [&](int style) {
        // Called with no buffer, the message returns only the length of the name. The second call
        // fills a buffer one byte longer, for the zero at its end, which left(length) then drops.
        const long length =
            editor.SendScintilla(Sci::SCI_STYLEGETFONT, style, static_cast<char*>(nullptr));
        QByteArray name(length + 1, '\0');
        editor.SendScintilla(Sci::SCI_STYLEGETFONT, style, name.data());
        return QString::fromLatin1(name.left(length));
    };
    auto weight = [&](int style) { return editor.SendScintilla(Sci::SCI_STYLEGETWEIGHT, style); };

    // STYLE_DEFAULT is Scintilla's base style and not one of the lexer's, yet it has to carry the
    // font as well.
    for (int style : {int(ConfigLexer::Default), int(ConfigLexer::Keyword),
                      int(ConfigLexer::Comment), int(Sci::STYLE_DEFAULT)}) {
        // Half a pixel of room allows for rounding when pixels are turned into points. The message
        // gives the number of the style that failed.
        QVERIFY2(std::abs(pixels(style) - 11) < 0.5, qPrintable(QString::number(style)));
        QCOMPARE(family(style), font.family());
    }
    QVERIFY(weight(ConfigLexer::Keyword) != weight(ConfigLexer::Default));
    // Bold is for keywords and must not spread to strings.
    QCOMPARE(weight(ConfigLexer::String), weight(ConfigLexer::Default));

    font.setPixelSize(15);
    // The lexer is not attached again, nor is the text restyled: the change of the widget's font
    // alone must reach the styles.
    static_cast<QWidget&>(editor).setFont(font);
    QVERIFY(std::abs(pixels(ConfigLexer::Default) - 15) < 0.5);
    QVERIFY(std::abs(pixels(ConfigLexer::Keyword) - 15) < 0.5);
}

// Supplies the application object, which has to exist before a widget such as the editor is made.
QTEST_MAIN(ConfigLexerTest)
#include "tst_configlexer.moc"
