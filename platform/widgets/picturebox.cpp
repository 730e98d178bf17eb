#include "platform/widgets/picturebox.h"

#include "platform/rtf/jpegdecoder.h"

#include <QFile>
#include <QPainter>

PictureBox::PictureBox(QWidget* parent)
    : QWidget(parent) {}

void PictureBox::setJpegFile(const QString& path) {
    m_jpegFile = path;
    QFile file(path);
    setJpeg(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
}

void PictureBox::setJpeg(const QByteArray& bytes) {
    m_image = bytes.isEmpty() ? QImage() : decodeJpeg(bytes);
    update();
}

void PictureBox::paintEvent(QPaintEvent*) {
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_image); // the painter clips to the control
}
