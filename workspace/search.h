#pragma once

#include <QStringView>

// Position of the first occurrence of `what` in `text` that starts at or after `from`,
// matching case exactly; -1 when there is none, when `what` is empty or when `from` lies
// outside the text. Only forward: nothing before `from` is looked at.
qsizetype findForward(QStringView text, QStringView what, qsizetype from);
