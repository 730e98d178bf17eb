#include "platform/editor/bracematcher.h"

#include "platform/editor/editorbuffer.h"

#include <QByteArrayView>
#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>
#include <algorithm>
#include <utility>

namespace {

using Sci = QsciScintillaBase;

// The brace that pairs with `c`, and whether it lies after it; 0 when `c` is no brace.
std::pair<char, bool> partnerOf(char c) {
    switch (c) {
    case '{':
        return {'}', true};
    case '(':
        return {')', true};
    case '[':
        return {']', true};
    case '}':
        return {'{', false};
    case ')':
        return {'(', false};
    case ']':
        return {'[', false};
    default:
        return {0, false};
    }
}

// Walks `piece` from index `from` one byte at a time in direction `step`, counting `same`
// up and `seek` down from `depth`; returns the index where the depth reaches 0, or -1.
qsizetype walk(QByteArrayView piece, qsizetype from, int step, char same, char seek,
               qsizetype& depth) {
    const char* const data = piece.data();
    for (qsizetype i = from; i >= 0 && i < piece.size(); i += step) {
        const char c = data[i];
        if (c == same)
            ++depth;
        else if (c == seek && --depth == 0)
            return i;
    }
    return -1;
}

// The partner of the brace at `brace` in the text made of `first` followed by `second`,
// or -1. Braces are ASCII, never part of a UTF-8 sequence, so bytes can be compared.
qsizetype findPartner(QByteArrayView first, QByteArrayView second, qsizetype brace) {
    const char c = brace < first.size() ? first[brace] : second[brace - first.size()];
    const auto [seek, forward] = partnerOf(c);
    qsizetype depth = 1;
    if (forward) {
        const qsizetype from = brace + 1;
        if (from < first.size()) {
            if (const qsizetype found = walk(first, from, 1, c, seek, depth); found >= 0)
                return found;
        }
        const qsizetype found =
            walk(second, std::max<qsizetype>(0, from - first.size()), 1, c, seek, depth);
        return found >= 0 ? found + first.size() : -1;
    }
    const qsizetype from = brace - 1;
    if (from >= first.size()) {
        if (const qsizetype found = walk(second, from - first.size(), -1, c, seek, depth);
            found >= 0)
            return found + first.size();
    }
    return walk(first, std::min(from, first.size() - 1), -1, c, seek, depth);
}

} // namespace

BraceMatcher::BraceMatcher(QsciScintilla* editor)
    : QObject(editor)
    , m_editor(editor) {
    connect(editor, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        if (updated & (Sci::SC_UPDATE_CONTENT | Sci::SC_UPDATE_SELECTION))
            update();
    });
}

void BraceMatcher::forget() {
    m_caret = -1;
}

void BraceMatcher::update() {
    auto send = [this](unsigned int message, unsigned long wParam = 0, long lParam = 0) {
        return m_editor->SendScintilla(message, wParam, lParam);
    };
    const QsciLexer* lexer = m_editor->lexer();
    const long caret = send(Sci::SCI_GETCURRENTPOS);
    // With a lexer, styling done since counts as a change too.
    const long styled = lexer ? send(Sci::SCI_GETENDSTYLED) : 0;
    if (caret == m_caret && styled == m_styled)
        return;
    m_caret = caret;
    m_styled = styled;
    // The brace before the caret, or else the one after it. With a lexer, only braces
    // styled as such count, not those in strings or comments.
    const int braceStyle = lexer ? lexer->braceStyle() : -1;
    auto isBrace = [&](long at) {
        if (at < 0 || at >= send(Sci::SCI_GETLENGTH))
            return false;
        return partnerOf(char(send(Sci::SCI_GETCHARAT, at))).first != 0 &&
               (braceStyle < 0 || send(Sci::SCI_GETSTYLEAT, at) == braceStyle);
    };
    const long brace = isBrace(caret - 1) ? caret - 1 : isBrace(caret) ? caret : -1;
    if (brace < 0) {
        send(Sci::SCI_BRACEHIGHLIGHT, static_cast<unsigned long>(-1), -1);
        return;
    }
    long partner = -1;
    if (lexer) {
        partner = send(Sci::SCI_BRACEMATCH, brace, 0);
    } else {
        const auto [first, second] = bufferPieces(*m_editor);
        partner = long(findPartner(first, second, brace));
    }
    if (partner < 0)
        send(Sci::SCI_BRACEBADLIGHT, brace);
    else
        send(Sci::SCI_BRACEHIGHLIGHT, brace, partner);
}
