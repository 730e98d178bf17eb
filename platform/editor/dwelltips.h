#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QsciScintilla;

// The tip that shows when the mouse rests on a code editor's text: each source says what
// it knows of the place (a fault marked there, the class named there), and the tip shows
// what they say, one after the other. Resting on the margins left of the text, the tip says
// what the line source knows of the line (the faults marked on it). It goes when the mouse
// moves on or leaves the text (EditorTip); a rest that ends outside the text, or while the
// window is not the active one, shows nothing.
class DwellTips : public QObject {
    Q_OBJECT
public:
    // How long the mouse rests before the tip shows, in milliseconds.
    static constexpr int kDwellTime = 500;

    // What a source says of the byte at a position; empty for nothing.
    using Source = std::function<QString(long position)>;
    // What the line source says of a line (from 0); empty for nothing.
    using LineSource = std::function<QString(long line)>;

    explicit DwellTips(QsciScintilla* editor);

    void addSource(Source source) { m_sources.push_back(std::move(source)); }
    void setLineSource(LineSource source) { m_lineSource = std::move(source); }
    // What the tip for `position` says.
    QString tipAt(long position) const;
    // What the tip for the margins beside `line` says.
    QString tipForLine(long line) const;

private:
    void rested(long position, int x, int y);
    // Where the text begins, right of the margins, in the viewport.
    int textStart() const;

    QsciScintilla* m_editor;
    std::vector<Source> m_sources;
    LineSource m_lineSource;
};
