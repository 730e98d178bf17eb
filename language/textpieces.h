#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <utility>

// A document's text as two pieces, one after the other, read in place: a code editor's gap
// buffer gives its text so, without moving the gap; a text in one array is its first piece.
struct TextPieces {
    QByteArrayView first;
    QByteArrayView second;

    TextPieces() = default;
    TextPieces(QByteArrayView first, QByteArrayView second = {})
        : first(first)
        , second(second) {}
    TextPieces(std::pair<QByteArrayView, QByteArrayView> pieces)
        : first(pieces.first)
        , second(pieces.second) {}

    qsizetype size() const { return first.size() + second.size(); }
    char at(qsizetype i) const { return i < first.size() ? first[i] : second[i - first.size()]; }
    // The bytes [from, to), copied.
    QByteArray slice(qsizetype from, qsizetype to) const {
        QByteArray bytes;
        bytes.reserve(to - from);
        if (from < first.size())
            bytes.append(first.sliced(from, std::min(to, first.size()) - from));
        if (to > first.size()) {
            const qsizetype start = std::max(from, first.size()) - first.size();
            bytes.append(second.sliced(start, to - first.size() - start));
        }
        return bytes;
    }
};
