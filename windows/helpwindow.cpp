#include "windows/helpwindow.h"

#include "platform/richtext/richtextpane.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/windowframe.h"

#include <QAbstractScrollArea>
#include <QPushButton>

namespace {
const QRect kOuterGeometry(213, 91, 654, 590);
}

TForm2::TForm2(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    ui.setupUi(this);
    setAttribute(Qt::WA_QuitOnClose, false);
    setOuterGeometry(this, kOuterGeometry);

    ui.RichEdit1->editor()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui.RichEdit1->editor()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(ui.Button1, &QPushButton::clicked, this, guarded([this] { Button1Click(); }));
}

void TForm2::FormCreate() {
    ui.RichEdit1->loadFromFile(QStringLiteral("helpfiledoc.rtf"));
}

void TForm2::Button1Click() {
    hide();
}

void TForm2::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        setOuterGeometry(this, kOuterGeometry); // the frame is known now
    }
}
