#include "server/jsonwriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace {

// The escape of a character that JSON does not take as it is in a string, or null.
const char* escapeOf(char16_t c) {
    switch (c) {
    case u'"':
        return "\\\"";
    case u'\\':
        return "\\\\";
    case u'\n':
        return "\\n";
    case u'\r':
        return "\\r";
    case u'\t':
        return "\\t";
    case u'\b':
        return "\\b";
    case u'\f':
        return "\\f";
    default:
        return nullptr;
    }
}

} // namespace

void JsonWriter::separate() {
    if (m_afterValue)
        m_json += ',';
}

JsonWriter& JsonWriter::open(char bracket) {
    separate();
    m_json += bracket;
    m_afterValue = false;
    return *this;
}

JsonWriter& JsonWriter::close(char bracket) {
    m_json += bracket;
    m_afterValue = true;
    return *this;
}

JsonWriter& JsonWriter::key(QLatin1StringView name) {
    // Names are the protocol's own, in plain ASCII: nothing in them is escaped.
    separate();
    m_json += '"';
    m_json += QByteArrayView(name.data(), name.size());
    m_json += "\":";
    m_afterValue = false;
    return *this;
}

void JsonWriter::string(QStringView text) {
    m_json += '"';
    for (qsizetype i = 0; i < text.size();) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80) {
            // A run of other characters, surrogate pairs whole, in UTF-8.
            qsizetype end = i + 1;
            while (end < text.size() && text[end].unicode() >= 0x80)
                ++end;
            m_json += text.sliced(i, end - i).toUtf8();
            i = end;
            continue;
        }
        if (c >= 0x20 && c != u'"' && c != u'\\') {
            m_json += char(c);
        } else if (const char* escape = escapeOf(c)) {
            m_json += escape;
        } else {
            char code[7];
            std::snprintf(code, sizeof code, "\\u%04x", unsigned(c));
            m_json += code;
        }
        ++i;
    }
    m_json += '"';
}

JsonWriter& JsonWriter::value(QStringView text) {
    separate();
    string(text);
    m_afterValue = true;
    return *this;
}

JsonWriter& JsonWriter::value(QLatin1StringView text) {
    return value(QStringView(QString(text)));
}

JsonWriter& JsonWriter::value(qint64 number) {
    separate();
    m_json += QByteArray::number(number);
    m_afterValue = true;
    return *this;
}

JsonWriter& JsonWriter::value(bool truth) {
    separate();
    m_json += truth ? "true" : "false";
    m_afterValue = true;
    return *this;
}

JsonWriter& JsonWriter::value(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Bool:
        return this->value(value.toBool());
    case QJsonValue::String:
        return this->value(QStringView(value.toString()));
    default:
        return raw(text(value));
    }
}

JsonWriter& JsonWriter::raw(QByteArrayView json) {
    separate();
    m_json += json;
    m_afterValue = true;
    return *this;
}

QByteArray JsonWriter::text(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Object:
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    case QJsonValue::Array:
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    default: {
        // A lone value, as Qt writes it inside an array.
        const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        return array.sliced(1, array.size() - 2);
    }
    }
}
