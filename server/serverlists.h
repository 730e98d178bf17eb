#pragma once

#include "program/listfolder.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QThreadPool>
#include <QTimer>
#include <functional>

// The reference lists the server completes from and checks against: read from a folder in
// a worker thread, as the panes show them, and read again a moment after a list or the
// folder changes on disk.
class ServerLists : public QObject {
    Q_OBJECT
public:
    // The pause after a change on disk before the lists are read again, in milliseconds:
    // a list being written is read once it is written.
    static constexpr int kSettle = 200;

    using Receiver = std::function<void(const ListFolder& lists)>;
    explicit ServerLists(Receiver receiver, QObject* parent = nullptr);
    ~ServerLists() override;

    // Reads the lists of `folder`, now and whenever they change; each reading is handed to
    // the receiver.
    void read(const QString& folder);
    const QString& folder() const { return m_folder; }

private:
    void readAgain();
    void take(quint64 reading, const ListFolder& lists);

    Receiver m_receiver;
    QString m_folder;
    quint64 m_readings = 0; // counts the readings begun; only the last one counts
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    QThreadPool m_worker; // last: its thread is waited for before the rest goes
};
