#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>

// A message box the program showed, as the user saw it.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString objectName;
};

// Answers the program's modal boxes and dialogs from a timer, the way a user would.
// Each modal widget that appears is handed to the next queued answer; with none queued,
// a message box is closed with its escape button (OK for an error box) and any other
// dialog is rejected. Every message box is recorded in `seen`.
class ModalAnswerer : public QObject {
    Q_OBJECT
public:
    using Answer = std::function<void(QWidget*)>;

    ModalAnswerer();
    ~ModalAnswerer() override;

    void queue(Answer answer) { m_answers.append(std::move(answer)); }
    int pendingAnswers() const { return int(m_answers.size()); }

    // Ready-made answers.
    static Answer press(QMessageBox::StandardButton button);
    // Types a file name into a file dialog and accepts it.
    static Answer chooseFile(const QString& path);
    static Answer reject();

    QList<SeenBox> seen;

    // The texts of the seen message boxes.
    QStringList seenTexts() const;

private:
    void poll();

    QTimer m_timer;
    QList<Answer> m_answers;
    QPointer<QWidget> m_current;
};
