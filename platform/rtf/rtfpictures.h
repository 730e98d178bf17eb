#pragma once

#include "platform/rtf/rtfkeywords.h"
#include "platform/rtf/rtfoutput.h"

#include <utility>

// The picture being read: its kind and size from the picture group's words, its data from
// the group's hex digits or binary payload.
class RtfPictures {
public:
    // A picture group begins, or reading starts over: nothing read so far is kept.
    void start() {
        m_picture = RtfPicture();
        m_nibble = -1;
    }
    void word(RtfKeyword keyword, int param);
    // Hex digits; blanks and stray characters between them are passed over.
    void hexText(const char* data, int size);
    void binary(const char* data, int size) {
        m_nibble = -1;
        m_picture.data.append(data, size);
    }
    // The picture read, leaving none; a trailing half byte is dropped.
    RtfPicture take() {
        m_nibble = -1;
        return std::exchange(m_picture, RtfPicture());
    }

private:
    RtfPicture m_picture;
    int m_nibble = -1; // the high half of a byte whose low half is still to come
};
