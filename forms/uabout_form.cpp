// Layout of the about box: a small picture, the program's name, what it is
// for, the version and the credits above OK; 321 x 280 as laid out.
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "forms/formkit.h"
#include "windows/uabout.h"

using FormKit::Named;

namespace {

// A short wave train: the picture of the about box, 64 x 14.
QPixmap WavePicture()
{
    QPixmap pm(64, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath wave;
    for (int x = 0; x <= 64; ++x) {
        const double envelope = std::sin(M_PI * x / 64.0);
        const double y = 7.0 - 6.0 * envelope * std::sin(x * 0.75);
        if (x == 0)
            wave.moveTo(x, y);
        else
            wave.lineTo(x, y);
    }
    p.setPen(QPen(QColor(0x1f, 0x3b, 0x87), 1.6));
    p.drawPath(wave);
    return pm;
}

QLabel *Centred(QWidget *parent, const char *name, const QString &text)
{
    auto *l = Named(new QLabel(text, parent), name);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

}   // namespace

void TFAbout::BuildForm()
{
    setObjectName("FAbout");
    setWindowTitle(tr("About Ombrix"));

    Image1 = Named(new QLabel(this), "Image1");
    Image1->setPixmap(WavePicture());
    Image1->setFixedSize(64, 14);
    Label1 = Centred(this, "Label1", "Ombrix");
    FormKit::SetFace(Label1, FormKit::SansFaces, -32);
    Label2 = Centred(this, "Label2", tr("A program to control") + "\n" + tr("the DE3701 receiver"));
    Label2->setWordWrap(true);
    FormKit::SetFace(Label2, FormKit::SansFaces, -16, true);
    LVersion = Centred(this, "LVersion", QString());
    LVersion->setWordWrap(true);
    FormKit::SetFace(LVersion, FormKit::SansFaces, -13, true);
    Ltranslator = Centred(this, "Ltranslator", tr("English texts by the Ombrix developers"));
    FormKit::SetFace(Ltranslator, FormKit::SansFaces, -13, false, true);
    Button1 = Named(new QPushButton(tr("OK"), this), "Button1");

    auto *column = new QVBoxLayout(this);
    column->addWidget(Image1, 0, Qt::AlignHCenter);
    column->addWidget(Label1);
    column->addWidget(Label2);
    column->addStretch(1);
    column->addWidget(LVersion);
    column->addWidget(Ltranslator);
    column->addStretch(1);
    column->addWidget(Button1);
    setFixedSize(321, 280);   // a dialog border: not resized by the user
}
