#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QStringView>

// Compact JSON written straight into bytes, for the server's long answers: a document's
// symbols, its folding ranges and its diagnostics, which for a large document run to
// hundreds of thousands of items. Built of QJsonObject, each item takes kilobytes and most of
// the answer's time; written here, it takes the bytes of its text. The caller nests objects
// and arrays as JSON does; commas and the escapes of strings are the writer's.
class JsonWriter {
public:
    JsonWriter& beginObject() { return open('{'); }
    JsonWriter& endObject() { return close('}'); }
    JsonWriter& beginArray() { return open('['); }
    JsonWriter& endArray() { return close(']'); }
    // The name of the next member of an object.
    JsonWriter& key(QLatin1StringView name);

    JsonWriter& value(QStringView text);
    JsonWriter& value(QLatin1StringView text);
    JsonWriter& value(qint64 number);
    JsonWriter& value(int number) { return value(qint64(number)); }
    JsonWriter& value(bool truth);
    // Any value, as Qt writes it (numbers that are whole without a fraction).
    JsonWriter& value(const QJsonValue& value);
    // A value written as JSON already.
    JsonWriter& raw(QByteArrayView json);

    const QByteArray& json() const { return m_json; }
    QByteArray take() { return std::move(m_json); }

    // `value` as compact JSON text.
    static QByteArray text(const QJsonValue& value);

private:
    JsonWriter& open(char bracket);
    JsonWriter& close(char bracket);
    // A comma where a value or a member comes after another.
    void separate();
    void string(QStringView text);

    QByteArray m_json;
    bool m_afterValue = false; // a value or a member was the last thing written
};
