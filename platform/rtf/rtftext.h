#pragma once

#include "platform/rtf/rtfoutput.h"

#include <QString>

// The text of the document the builder would make from the interpreter's output, told
// without building it: runs as they come, a picture as U+FFFC, a paragraph end as "\n",
// as the built document reads back (rtfpieces.h). Where the builder's document reads back
// otherwise, or might (tables; characters that Qt turns into block breaks), the text is
// not sure, and only the built document can tell it.
class RtfTextCollector : public RtfOutput {
public:
    // Room for the text of `bytes` bytes of RTF, about.
    void expect(qsizetype bytes);
    // The text collected, once the interpreter is done; meaningful only when sure().
    QString takeText();
    bool sure() const { return m_sure; }

    void text(const QString& text, const RtfCharFormat& format) override;
    void picture(const RtfPicture& picture, const RtfCharFormat& format) override;
    void paragraphEnd(const RtfParaFormat& format) override;
    void cellStart(int columnsHint, int leftEdge) override;
    void cellEnd(const RtfParaFormat& format) override;
    void rowEnd() override;
    void tableEnd() override;
    void finish(const RtfParaFormat& format) override;

private:
    void unsure();

    QString m_text;
    bool m_sure = true;
};
