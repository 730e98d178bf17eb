/*
 * Gathers one picture: word takes its format, size and scale from control words, while hexText
 * appends the bytes that its hex digits spell. The digits may arrive in pieces cut anywhere, since
 * an unpaired one waits in m_nibble for the next call.
 */
#include "platform/rtf/rtfpictures.h"

#include <algorithm>
#include <array>

void RtfPictures::word(RtfKeyword keyword, int param) {
    switch (keyword) {
    case RtfKeyword::PngBlip:
        m_picture.kind = RtfPicture::Kind::Png;
        break;
    case RtfKeyword::JpegBlip:
        m_picture.kind = RtfPicture::Kind::Jpeg;
        break;
    case RtfKeyword::PicWidthGoal:
        m_picture.widthGoal = std::clamp(param, 0, kRtfMaxTwips);
        break;
    case RtfKeyword::PicHeightGoal:
        m_picture.heightGoal = std::clamp(param, 0, kRtfMaxTwips);
        break;
    case RtfKeyword::PicScaleX:
        m_picture.scaleX = std::clamp(param, 1, 1000);
        break;
    case RtfKeyword::PicScaleY:
        m_picture.scaleY = std::clamp(param, 1, 1000);
        break;
    default:
        break;
    }
}

void RtfPictures::hexText(const char* data, int size) {
    static constexpr auto table = [] {
        std::array<qint8, 256> t{};
        t.fill(-1);
        for (int i = 0; i < 10; ++i)
            t['0' + i] = static_cast<qint8>(i);
        for (int i = 0; i < 6; ++i) {
            t['a' + i] = static_cast<qint8>(10 + i);
            t['A' + i] = static_cast<qint8>(10 + i);
        }
        return t;
    }();
    QByteArray& bytes = m_picture.data;
    const qsizetype start = bytes.size();
    // Room for the most this call can add: a waiting digit and 3 new ones make 3 / 2 + 1 = 2
    // bytes. The last resize trims the excess.
    bytes.resize(start + size / 2 + 1);
    char* dst = bytes.data() + start;
    int high = m_nibble;
    for (int i = 0; i < size; ++i) {
        const int v = table[static_cast<unsigned char>(data[i])];
        // Line breaks and other characters that are not digits may even split a pair.
        if (v < 0)
            continue;
        if (high < 0) {
            high = v;
        } else {
            *dst++ = static_cast<char>(high << 4 | v);
            high = -1;
        }
    }
    m_nibble = high;
    bytes.resize(dst - bytes.data());
}
