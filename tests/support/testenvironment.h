#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A test's own working directory, configuration and state folders: the process works in a
// fresh temporary folder and $XDG_CONFIG_HOME and $XDG_STATE_HOME point at others, all
// removed afterwards.
class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    QString workDir() const { return m_work.path(); }
    QString configDir() const { return m_config.path(); }
    QString stateDir() const { return m_state.path(); }
    // Where the program keeps recovery copies of unsaved text.
    QString recoveryDir() const { return m_state.path() + QStringLiteral("/kyvwendrake/recovery"); }
    // A path in the working directory.
    QString path(const QString& name) const { return m_work.filePath(name); }
    QString preferencesPath() const;

    void writeFile(const QString& name, const QByteArray& bytes) const;
    QByteArray readFile(const QString& name) const;
    void writePreferences(const QByteArray& bytes) const;
    // Copies the bundled data files (reference files, template, help document) here.
    void copyBundledData() const;
    // Small data files instead: each reference file names itself ("classes of ammos.kyv"),
    // the template holds `templateText`, the help document is a word.
    void writeSmallData(const QByteArray& templateText = "class A {\r\n};\r\n") const;

private:
    QTemporaryDir m_work;
    QTemporaryDir m_config;
    QTemporaryDir m_state;
    QString m_oldDir;
    QByteArray m_oldConfigHome;
    QByteArray m_oldStateHome;
};

// The bytes of a bundled data file.
QByteArray bundledData(const QString& name);

// The bytes of a file anywhere; "<missing>" when it cannot be read.
QByteArray readBytes(const QString& path);
// Writes a file anywhere, failing the test when it cannot be written whole.
void writeBytes(const QString& path, const QByteArray& bytes);
