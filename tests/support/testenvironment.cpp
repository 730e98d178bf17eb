/*
 * Puts a test in throwaway folders for its lifetime. The constructor saves the process's directory
 * and two XDG variables before changing them, and the destructor puts them back. The write helpers
 * check themselves with Qt Test macros, which record a failure and return only from the helper, so
 * the calling test runs on.
 */
#include "testenvironment.h"

#include <QDir>
#include <QFile>
#include <QTest>

TestEnvironment::TestEnvironment()
    : m_oldDir(QDir::currentPath())
    , m_oldConfigHome(qgetenv("XDG_CONFIG_HOME"))
    , m_oldStateHome(qgetenv("XDG_STATE_HOME")) {
    QVERIFY(m_work.isValid());
    QVERIFY(m_config.isValid());
    QVERIFY(m_state.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_state.path()));
    QVERIFY(QDir::setCurrent(m_work.path()));
}

// This body runs before the members are destroyed, so the process has left the work folder by the
// time QTemporaryDir removes it.
TestEnvironment::~TestEnvironment() {
    QDir::setCurrent(m_oldDir);
    // A null value means the variable was not set at the start, so it is removed again instead of
    // being left behind empty.
    if (m_oldConfigHome.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", m_oldConfigHome);
    if (m_oldStateHome.isNull())
        qunsetenv("XDG_STATE_HOME");
    else
        qputenv("XDG_STATE_HOME", m_oldStateHome);
}

QString TestEnvironment::preferencesPath() const {
    return m_config.filePath(QStringLiteral("kyvwendrake.cfg"));
}

void TestEnvironment::writeFile(const QString& name, const QByteArray& bytes) const {
    writeBytes(QDir(m_work.path()).absoluteFilePath(name), bytes);
}

// A file that cannot be opened gives the same empty result as an empty file; readBytes() tells the
// two apart.
QByteArray TestEnvironment::readFile(const QString& name) const {
    QFile file(QDir(m_work.path()).absoluteFilePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void TestEnvironment::writePreferences(const QByteArray& bytes) const {
    QFile file(preferencesPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// QFile::copy does not overwrite, so a file of the same name already in the work folder fails the
// test.
void TestEnvironment::copyBundledData() const {
    const QDir data(QStringLiteral(KYV_DATA_DIR));
    const QStringList names = data.entryList(QDir::Files);
    QVERIFY(!names.isEmpty());
    for (const QString& name : names)
        QVERIFY(QFile::copy(data.filePath(name), m_work.filePath(name)));
}

void TestEnvironment::writeSmallData(const QByteArray& templateText) const {
    for (const char* name :
         {"ammos.kyv", "weps.kyv", "highs.kyv", "lands.kyv", "airs.kyv", "ships.kyv", "miscs.kyv"})
        writeFile(QString::fromLatin1(name), QByteArray("classes of ") + name + "\r\n");
    writeFile(QStringLiteral("template.kyv"), templateText);
    writeFile(QStringLiteral("helpfiledoc.rtf"), "help");
}

QByteArray bundledData(const QString& name) {
    QFile file(QDir(QStringLiteral(KYV_DATA_DIR)).filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}
