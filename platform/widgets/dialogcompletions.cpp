#include "platform/widgets/dialogcompletions.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDialog>

void closeCompletionsWithDialog(QDialog* dialog) {
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog] {
        for (QCompleter* completer : dialog->findChildren<QCompleter*>()) {
            if (QAbstractItemView* list = completer->popup(); list && list->isVisible())
                list->hide();
        }
    });
}
