// Starts the program over small data files in a temporary folder, puts the editing pane
// into move mode and prints a screen point inside the pane, so that a script can drag it
// out with the real mouse of an X server. Ends by itself after a while.

#include "platform/editor/plaintextpane.h"
#include "shell/application.h"
#include "workspace/workspacewindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir work;
    QTemporaryDir config;
    if (!work.isValid() || !config.isValid())
        return 2;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QDir::setCurrent(work.path());
    bool written = writeFile(config.filePath(QStringLiteral("kyvwendrake.cfg")), "1\r\nTEMPLATE");
    written = written && writeFile(QStringLiteral("template.kyv"), "class Floating {\r\n};\r\n");
    for (const char* name : {"ammos.kyv", "weps.kyv", "highs.kyv", "lands.kyv", "airs.kyv",
                             "ships.kyv", "miscs.kyv", "helpfiledoc.rtf"})
        written = written && writeFile(QString::fromLatin1(name), "list\r\n");
    if (!written)
        return 2;

    initialiseApplication();
    createWindowSet();
    KYVProgram->findChild<QAction*>(QStringLiteral("Movethewindow1"))->trigger();

    QTimer::singleShot(0, [] {
        const TextPane* editing =
            KYVProgram->findChild<PlainTextPane*>(QStringLiteral("editingtext"));
        const QPoint point = editing->editor()->viewport()->mapToGlobal(QPoint(60, 80));
        std::printf("%d %d\n", point.x(), point.y());
        std::fflush(stdout);
    });
    QTimer::singleShot(60000, &app, &QApplication::quit);
    const int result = app.exec();
    destroyWindowSet();
    return result;
}
