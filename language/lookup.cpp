#include "language/lookup.h"

#include "language/documentfacts.h"
#include "language/namespan.h"

namespace LookUp {

QByteArray nameAt(const TextPieces& text, qsizetype position) {
    const NameSpan::Span span = NameSpan::around(text, position);
    return text.slice(span.start, span.end);
}

QString tipOf(const ClassIndex& index, QByteArrayView name) {
    if (name.isEmpty())
        return QString();
    const QString wanted = QString::fromLatin1(name);
    QStringList lines;
    const DocumentClasses& document = index.document();
    for (const ClassHead& head : document.headsNamed(name))
        lines.append(QStringLiteral("this document, line %1: %2")
                         .arg(head.line + 1)
                         .arg(shownLine(document.lines().line(head.line))));
    for (const ClassIndex::IncludedHit& hit : index.includedEntries(wanted))
        lines.append(hit.declaration.isEmpty()
                         ? QStringLiteral("%1, line %2").arg(hit.file).arg(hit.line)
                         : QStringLiteral("%1, line %2: %3")
                               .arg(hit.file)
                               .arg(hit.line)
                               .arg(hit.declaration));
    for (const ClassIndex::ListHit& hit : index.listEntries(wanted))
        lines.append(QStringLiteral("%1  (%2)").arg(hit.line.toString(), index.listName(hit.list)));
    return lines.join(QLatin1Char('\n'));
}

std::vector<Place> placesOf(const ClassIndex& index, QByteArrayView name) {
    std::vector<Place> places;
    if (name.isEmpty())
        return places;
    const QString wanted = QString::fromLatin1(name);
    const std::vector<ClassHead> heads = index.document().headsNamed(name);
    const std::vector<ClassIndex::IncludedHit> included = index.includedEntries(wanted);
    auto document = [&](bool defined) {
        for (const ClassHead& head : heads) {
            if (head.forward == defined)
                continue;
            Place place;
            place.where = Place::Where::Document;
            place.defined = defined;
            place.position = head.position;
            place.length = head.length;
            place.line = int(head.line) + 1;
            places.push_back(place);
        }
    };
    auto includes = [&](bool defined) {
        for (const ClassIndex::IncludedHit& hit : included) {
            if (hit.defined != defined)
                continue;
            Place place;
            place.where = Place::Where::Included;
            place.defined = defined;
            place.path = hit.path;
            place.file = hit.file;
            place.line = hit.line;
            place.column = hit.column;
            place.length = hit.name.size();
            places.push_back(place);
        }
    };
    document(true);
    includes(true);
    for (const ClassIndex::ListHit& hit : index.listEntries(wanted)) {
        Place place;
        place.where = Place::Where::List;
        place.defined = true;
        place.list = hit.list;
        place.entry = hit.entry;
        places.push_back(place);
    }
    document(false);
    includes(false);
    return places;
}

std::vector<Place> definitionOf(const ClassIndex& index, QByteArrayView name, Reach reach) {
    std::vector<Place> places = placesOf(index, name);
    if (reach == Reach::Files)
        std::erase_if(places, [](const Place& place) { return place.where == Place::Where::List; });
    if (places.empty())
        return places;
    const Place first = places.front();
    std::erase_if(places, [&first](const Place& place) {
        return place.where != first.where || place.defined != first.defined;
    });
    return places;
}

} // namespace LookUp
