#pragma once

#include "language/configsyntax.h"

#include <Qsci/qscilexercustom.h>
#include <vector>

class QsciScintilla;

// Colours the addon config language in a QsciScintilla: comments, strings, numbers,
// keywords, preprocessor lines, class heads and array names, as ConfigSyntax reads them.
//
// It styles whole lines straight from the editor's bytes and hands Scintilla one buffer
// of styles per request. What a line leaves open for the next (a block comment, a
// preprocessor line continued with a backslash, a class head still waiting for its name
// or base) is kept in Scintilla's line state, so that styling can restart at any line
// and an edit restyles from its own line only.
//
// The font is the editor's own, whatever it is when the lexer is attached or later
// changed to; only keywords are drawn bold.
class ConfigLexer : public QsciLexerCustom {
    Q_OBJECT
public:
    // The styles of the config syntax (configsyntax.h).
    enum Style {
        Default = ConfigSyntax::Default,
        Comment = ConfigSyntax::Comment,
        String = ConfigSyntax::String,
        Number = ConfigSyntax::Number,
        Keyword = ConfigSyntax::Keyword,
        ClassName = ConfigSyntax::ClassName,
        BaseClass = ConfigSyntax::BaseClass,
        ArrayName = ConfigSyntax::ArrayName,
        Preprocessor = ConfigSyntax::Preprocessor,
        Operator = ConfigSyntax::Operator,
        StyleCount = ConfigSyntax::StyleCount
    };

    explicit ConfigLexer(QObject* parent = nullptr);

    const char* language() const override;
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
    QColor defaultPaper(int style) const override;
    QFont defaultFont(int style) const override;
    QFont font(int style) const override;
    int braceStyle() const override;
    int defaultStyle() const override;

    void setEditor(QsciScintilla* editor) override;
    void styleText(int start, int end) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<char> m_styles; // reused between requests
};
