#include "platform/widgets/messageboxes.h"

#include <QCoreApplication>
#include <QMessageBox>

QString applicationTitle() {
    return QCoreApplication::applicationName();
}

QString withFullStop(const QString& message) {
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + QLatin1Char('.');
    return message;
}

void showErrorBox(const QString& message) {
    QMessageBox box(QMessageBox::Critical, applicationTitle(), withFullStop(message),
                    QMessageBox::Ok);
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.exec();
}

bool askConfirmation(const QString& question) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), question,
                    QMessageBox::Yes | QMessageBox::No);
    box.setObjectName(QStringLiteral("ConfirmBox"));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void showInformation(const QString& message) {
    QMessageBox box(QMessageBox::NoIcon, applicationTitle(), message, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("InformationBox"));
    box.exec();
}
