#include "workspace/bracecount.h"

BraceCount countBraces(QStringView text) {
    BraceCount count;
    for (const QChar c : text) {
        count.opening += c == u'{';
        count.closing += c == u'}';
    }
    return count;
}

QString braceReport(const BraceCount& count) {
    return QStringLiteral("You have %1 opening brackets for %2 closing brackets.")
        .arg(count.opening)
        .arg(count.closing);
}
