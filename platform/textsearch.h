#pragma once

#include <QStringView>

// Position of the first occurrence of `what` in `text` that starts at or after `from` and
// ends at or before `to` (the text's end when `to` lies past it); -1 when there is none,
// when `what` is empty or when `from` lies outside the text or past `to`. Only forward:
// nothing before `from` is looked at.
qsizetype findInRange(QStringView text, QStringView what, qsizetype from, qsizetype to,
                      Qt::CaseSensitivity sensitivity);
