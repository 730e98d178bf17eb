#include "platform/editor/referencelistreader.h"

#include "language/classindex.h"
#include "platform/textpane.h"

#include <QEvent>
#include <QWidget>
#include <limits>

ReferenceListReader::ReferenceListReader(ClassIndex& index, const QList<TextPane*>& panes,
                                         QObject* parent)
    : QObject(parent)
    , m_index(index) {
    m_idle.setSingleShot(true);
    m_idle.setInterval(0);
    connect(&m_idle, &QTimer::timeout, this, &ReferenceListReader::step);
    m_readings.resize(size_t(panes.size()));
    for (qsizetype i = 0; i < panes.size(); ++i) {
        m_readings[size_t(i)].pane = panes[i];
        connect(panes[i], &TextPane::textReplaced, this, [this, i] {
            Reading& reading = m_readings[size_t(i)];
            reading.restart();
            if (m_started)
                m_idle.start();
        });
    }
}

void ReferenceListReader::startAfterFirstPaint(QWidget* widget) {
    m_painted = widget;
    widget->installEventFilter(this);
}

bool ReferenceListReader::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_painted && event->type() == QEvent::Paint) {
        m_painted->removeEventFilter(this);
        // After this paint, not during it.
        QTimer::singleShot(0, this, &ReferenceListReader::start);
    }
    return QObject::eventFilter(watched, event);
}

void ReferenceListReader::start() {
    if (m_started)
        return;
    m_started = true;
    m_idle.start();
}

bool ReferenceListReader::isDone() const {
    for (const Reading& reading : m_readings)
        if (reading.wanted)
            return false;
    return true;
}

bool ReferenceListReader::readStep(int list, qsizetype characters) {
    Reading& reading = m_readings[size_t(list)];
    if (!reading.started) {
        // The text as the pane gives it, shared with the pane: fetching it is a step of
        // its own.
        reading.started = true;
        reading.text = reading.pane ? reading.pane->cachedText() : QString();
        return false;
    }
    if (reading.next < reading.text.size())
        reading.next = readListEntries(reading.text, reading.next, characters, reading.entries);
    if (reading.next < reading.text.size())
        return false;
    m_index.setList(list, std::move(reading.text), std::move(reading.entries));
    reading.restart();
    reading.wanted = false;
    emit listRead(list);
    return true;
}

void ReferenceListReader::step() {
    for (size_t list = 0; list < m_readings.size(); ++list) {
        if (!m_readings[list].wanted)
            continue;
        readStep(int(list), kStepCharacters);
        m_idle.start();
        return;
    }
}

void ReferenceListReader::readAll() {
    m_started = true;
    for (size_t list = 0; list < m_readings.size(); ++list)
        while (m_readings[list].wanted)
            readStep(int(list), std::numeric_limits<qsizetype>::max() / 2);
}
