#include "shell/application.h"

#include "platform/widgets/guard.h"
#include "windows/aboutwindow.h"
#include "windows/helpwindow.h"
#include "windows/preferenceswindow.h"
#include "workspace/workspacewindow.h"

#include <QApplication>
#include <QIcon>
#include <QStandardPaths>

TKYVProgram* KYVProgram = nullptr;
TForm1* Form1 = nullptr;
TForm2* Form2 = nullptr;
TForm5* Form5 = nullptr;

QString helpFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
           QStringLiteral("/Sorrelby/Helpfile.hlp");
}

void initialiseApplication() {
    QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
    // The icon and the desktop entry's name let the desktop show the program's own icon
    // on its windows and in the task switcher.
    QIcon icon;
    for (const char* size : {"48", "128", "256"})
        icon.addFile(QStringLiteral(":/icons/kyvwendrake-%1.png").arg(QLatin1String(size)));
    QApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(QStringLiteral(KYV_APP_ID));
    qApp->setProperty("helpFile", helpFilePath());
}

namespace {

template <typename Form> Form* createWithHandler() {
    auto* form = new Form;
    runGuarded([form] { form->FormCreate(); });
    return form;
}

} // namespace

void createWindowSet() {
    KYVProgram = createWithHandler<TKYVProgram>();
    Form1 = new TForm1;
    Form2 = createWithHandler<TForm2>();
    Form5 = createWithHandler<TForm5>();
    KYVProgram->show();
}

void startProgram(const QString& file) {
    initialiseApplication();
    createWindowSet();
    if (!file.isEmpty())
        runGuarded([&file] { KYVProgram->openDocument(file); });
}

void destroyWindowSet() {
    delete Form5;
    delete Form2;
    delete Form1;
    delete KYVProgram;
    Form5 = nullptr;
    Form2 = nullptr;
    Form1 = nullptr;
    KYVProgram = nullptr;
}
