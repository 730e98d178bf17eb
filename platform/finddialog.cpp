#include "platform/finddialog.h"

FindDialog::FindDialog(QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Find"));
    setModal(false);
}
