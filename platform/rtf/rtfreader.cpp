#include "platform/rtf/rtfreader.h"

#include "platform/rtf/rtfdocumentbuilder.h"
#include "platform/rtf/rtfinterpreter.h"
#include "platform/rtf/rtftext.h"

#include <QTextDocument>

#include <cctype>

namespace {

// The paragraph ends in RTF bytes: \par not followed by a letter (\pard is another word).
// Now and then wrong (an escaped backslash before "par"), as a hint may be.
qsizetype paragraphMarks(const QByteArray& bytes) {
    const QByteArrayView view(bytes);
    qsizetype count = 0;
    for (qsizetype at = view.indexOf("\\par"); at >= 0; at = view.indexOf("\\par", at + 4)) {
        const qsizetype next = at + 4;
        if (next >= view.size() || !std::isalpha(static_cast<unsigned char>(view[next])))
            ++count;
    }
    return count;
}

} // namespace

bool isRtf(const QByteArray& bytes) {
    return bytes.startsWith("{\\rtf");
}

RtfDocumentBuild::RtfDocumentBuild(const QByteArray& bytes, QTextDocument* document)
    : m_bytes(bytes)
    , m_builder(std::make_unique<RtfDocumentBuilder>(document))
    , m_interpreter(std::make_unique<RtfInterpreter>(*m_builder)) {
    m_builder->paragraphsExpected(paragraphMarks(m_bytes));
    m_interpreter->start(m_bytes);
}

RtfDocumentBuild::~RtfDocumentBuild() = default;

bool RtfDocumentBuild::step(qint64 tokens) {
    if (m_whole)
        return true;
    m_builder->resume();
    m_whole = m_interpreter->step(tokens);
    m_builder->pause();
    return m_whole;
}

int RtfDocumentBuild::pieces() const {
    return m_builder->pieces();
}

int buildRtfDocument(const QByteArray& bytes, QTextDocument* document) {
    if (!document)
        return 0;
    RtfDocumentBuilder builder(document);
    builder.paragraphsExpected(paragraphMarks(bytes));
    RtfInterpreter interpreter(builder);
    interpreter.run(bytes);
    return builder.pieces();
}

std::optional<QString> readRtfText(const QByteArray& bytes) {
    // A document of very many paragraphs lets line breaks share blocks with paragraph
    // ends, and they read back as paragraph ends.
    if (paragraphMarks(bytes) > RtfDocumentBuilder::CompactAfter)
        return std::nullopt;
    RtfTextCollector collector;
    collector.expect(bytes.size());
    RtfInterpreter interpreter(collector);
    interpreter.run(bytes);
    if (!collector.sure())
        return std::nullopt;
    return collector.takeText();
}

int buildTextDocument(const QString& text, QTextDocument* document) {
    if (!document)
        return 0;
    const QTextOption option = document->defaultTextOption();
    int pieces = 0;
    {
        RtfDocumentBuilder builder(document);
        const RtfCharFormat plain;
        const RtfParaFormat paragraph;
        qsizetype from = 0;
        for (;;) {
            const qsizetype end = text.indexOf(u'\n', from);
            const qsizetype to = end < 0 ? text.size() : end;
            if (to > from)
                builder.text(text.mid(from, to - from), plain);
            if (end < 0)
                break;
            builder.paragraphEnd(paragraph);
            from = end + 1;
        }
        builder.finish(paragraph);
        pieces = builder.pieces();
    }
    document->setDefaultTextOption(option); // the tab stops of plain text
    return pieces;
}
