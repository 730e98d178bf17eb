#include "platform/widgets/gotolinedialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <algorithm>

GoToLineDialog::GoToLineDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("GoToLineDialog"));
    setWindowTitle(QStringLiteral("Go to Line"));
    m_label = new QLabel(this);
    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("lineNumber"));
    // Digits only; how many is not limited: a number past the last line means the last.
    m_number->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    m_label->setBuddy(m_number);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_number);
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_number, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_buttons->button(QDialogButtonBox::Ok)->setEnabled(!text.isEmpty());
    });
}

qint64 GoToLineDialog::ask(qint64 lineCount, qint64 current) {
    m_lineCount = std::max<qint64>(1, lineCount);
    m_label->setText(QStringLiteral("&Line number (1 - %1):").arg(m_lineCount));
    m_number->setText(QString::number(current));
    m_number->selectAll();
    m_number->setFocus();
    if (exec() != QDialog::Accepted)
        return 0;
    bool small = false;
    const qulonglong number = m_number->text().toULongLong(&small);
    // Digits too many for a number are a line past the last one.
    if (!small || number >= qulonglong(m_lineCount))
        return m_lineCount;
    return std::max<qint64>(1, qint64(number));
}
