#pragma once

#include "server/textdocument.h"

#include <QJsonObject>

struct OpenDocument;

// The completion list at byte `offset` of a document, as the editing pane's list has it:
// the class names its index has that begin with the name before the caret, letters compared
// as capitals, in the list's order and at most kListLimit of them, each with the pane or
// file it comes from (detail) and the list's line (documentation); at the start of a
// statement in a class body, the property names the document and its includes use come
// first, the most used first. Nothing in a comment. The list is marked incomplete, so that
// the client asks again as the author types on, and gets only the names that fit.
QJsonObject completionList(OpenDocument& document, qsizetype offset, PositionEncoding encoding);

namespace Completion {
// Names given at a time, as the editing pane gives them.
constexpr int kListLimit = 100;
} // namespace Completion
