#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

// A picture control: a JPEG picture drawn unscaled from the control's top-left corner and
// clipped to the control. A picture that cannot be read or decoded leaves the control
// empty (it draws nothing).
class PictureBox : public QWidget {
    Q_OBJECT
    // The JPEG file the picture is read from: a resource (":/...") or a file path.
    Q_PROPERTY(QString jpegFile READ jpegFile WRITE setJpegFile)
public:
    explicit PictureBox(QWidget* parent = nullptr);

    QString jpegFile() const { return m_jpegFile; }
    void setJpegFile(const QString& path);
    // Decodes JPEG bytes; bytes that do not decode leave the picture empty.
    void setJpeg(const QByteArray& bytes);

    // The decoded picture; null when there is none.
    const QImage& image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_jpegFile;
    QImage m_image;
};
