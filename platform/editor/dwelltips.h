#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QsciScintilla;

// The tip that shows when the mouse rests on a code editor's text: each source says what
// it knows of the place (a fault marked there, the class named there), and the tip shows
// what they say, one after the other. It goes when the mouse moves on or leaves the text
// (EditorTip); a rest that ends outside the text, or while the window is not the active one,
// shows nothing.
class DwellTips : public QObject {
    Q_OBJECT
public:
    // How long the mouse rests before the tip shows, in milliseconds.
    static constexpr int kDwellTime = 500;

    // What a source says of the byte at a position; empty for nothing.
    using Source = std::function<QString(long position)>;

    explicit DwellTips(QsciScintilla* editor);

    void addSource(Source source) { m_sources.push_back(std::move(source)); }
    // What the tip for `position` says.
    QString tipAt(long position) const;

private:
    void rested(long position);

    QsciScintilla* m_editor;
    std::vector<Source> m_sources;
};
