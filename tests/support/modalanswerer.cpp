#include "modalanswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>

ModalAnswerer::ModalAnswerer() {
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::poll);
    m_timer.start();
}

ModalAnswerer::~ModalAnswerer() = default;

void ModalAnswerer::poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == m_current)
        return;
    m_current = modal;
    // A dialog kept between uses (a file dialog) is answered again when it next shows.
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        connect(
            dialog, &QDialog::finished, this, [this] { m_current = nullptr; },
            Qt::SingleShotConnection);
    if (auto* box = qobject_cast<QMessageBox*>(modal))
        seen.append({box->windowTitle(), box->text(), box->icon(), box->objectName()});

    Answer answer;
    if (!m_answers.isEmpty())
        answer = m_answers.takeFirst();
    // Answer after the dialog has finished showing.
    QTimer::singleShot(0, modal, [modal, answer] {
        if (answer) {
            answer(modal);
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (QAbstractButton* escape = box->escapeButton())
                escape->click();
            else
                box->reject();
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        }
    });
}

ModalAnswerer::Answer ModalAnswerer::press(QMessageBox::StandardButton button) {
    return [button](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box && box->button(button))
            box->button(button)->click();
    };
}

ModalAnswerer::Answer ModalAnswerer::chooseFile(const QString& path) {
    return [path](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog)
            return;
        if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            edit->setText(path);
        else
            dialog->selectFile(path);
        static_cast<QDialog*>(dialog)->accept();
    };
}

ModalAnswerer::Answer ModalAnswerer::reject() {
    return [](QWidget* modal) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    };
}

QStringList ModalAnswerer::seenTexts() const {
    QStringList texts;
    for (const SeenBox& box : seen)
        texts.append(box.text);
    return texts;
}
