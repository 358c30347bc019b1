// Layout of the state and preset manager: the file list across the top, the
// picture buttons and Done below it; 254 x 190 as laid out.
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "forms/formkit.h"
#include "windows/filelistbox.h"
#include "windows/umanager.h"

using FormKit::Named;

namespace {

// One picture per picture button. Move to state and Move to channel share a drawing that differs
// only in colour and letter.
enum class TIcon { Rename, Copy, MoveToState, MoveToChannel, Delete };

// The picture buttons' icons, drawn so they need no image files.
QIcon MakeIcon(TIcon kind)
{
    // A transparent 28 by 28 pixmap, the same as the icon size the buttons ask for, so the picture
    // is not scaled.
    QPixmap pm(28, 28);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x30, 0x30, 0x30);
    // Draws a page: the rectangle outlined in ink, then text lines inset 3 px at each side. They
    // start 5 px below the top and repeat every 4 px while more than 2 px above the bottom. For
    // (3, 3, 15, 21) that gives lines at y 8, 12, 16 and 20, running from x 6 to x 15.
    auto sheet = [&](QRectF r, QColor fill) {
        p.setPen(QPen(ink, 1.4));
        p.setBrush(fill);
        p.drawRect(r);
        for (double y = r.top() + 5; y < r.bottom() - 2; y += 4)
            p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
    };
    // A rightward arrow at mid height: a shaft from x 12 to x 25 at y 14, and two strokes meeting
    // at the tip (25, 14).
    auto arrow = [&](QColor c) {
        p.setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(12, 14), QPointF(25, 14));
        p.drawLine(QPointF(20, 9), QPointF(25, 14));
        p.drawLine(QPointF(20, 19), QPointF(25, 14));
    };
    switch (kind) {
    case TIcon::Rename: {
        sheet(QRectF(3, 3, 15, 21), Qt::white);
        // An orange diagonal stroke from the page's lower edge up to the icon's right side.
        p.setPen(QPen(QColor(0xc0, 0x60, 0x00), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(12, 24), QPointF(25, 8));
        break;
    }
    case TIcon::Copy:
        // The grey page is drawn first so that the white one, offset by 7 and 5 px, covers part of
        // it.
        sheet(QRectF(3, 3, 14, 18), QColor(0xe8, 0xe8, 0xe8));
        sheet(QRectF(10, 8, 14, 18), Qt::white);
        break;
    case TIcon::MoveToState:
    case TIcon::MoveToChannel: {
        sheet(QRectF(2, 5, 12, 17), Qt::white);
        arrow(kind == TIcon::MoveToState ? QColor(0x20, 0x60, 0xc0) : QColor(0x20, 0x90, 0x40));
        QFont f = p.font();
        f.setPixelSize(9);
        f.setBold(true);
        p.setFont(f);
        p.setPen(ink);
        // The bold 9 px letter, S for state or C for channel, sits in the lower right corner below
        // the arrow's tip.
        p.drawText(QRectF(14, 17, 14, 11), Qt::AlignCenter, kind == TIcon::MoveToState ? "S" : "C");
        break;
    }
    case TIcon::Delete:
        // A red cross drawn corner to corner, from 6 to 22 on both axes.
        p.setPen(QPen(QColor(0xc0, 0x20, 0x20), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6, 6), QPointF(22, 22));
        p.drawLine(QPointF(22, 6), QPointF(6, 22));
        break;
    }
    return QIcon(pm);
}

QToolButton *PictureButton(QWidget *parent, const char *name, const QString &hint, TIcon icon)
{
    auto *b = Named(new QToolButton(parent), name);
    // At a fixed 40 by 46, the buttons never grow with the window; the stretch in their row takes
    // the extra width instead.
    b->setFixedSize(40, 46);
    b->setIcon(MakeIcon(icon));
    b->setIconSize(QSize(28, 28));
    b->setToolTip(hint);
    b->setAutoRaise(true);   // a flat picture button
    return b;
}

}   // namespace

void TUMGR::BuildForm()
{
    setObjectName("UMGR");
    setWindowTitle(tr("State Manager"));
    // The minimum of 240 by 160 lies just under the opening size of 254 by 190, so the window can
    // shrink only a little.
    setMinimumSize(240, 160);

    TFLB = Named(new TFileListBox(this), "TFLB");
    SetFontHeight(TFLB, 13);
    SPREN = PictureButton(this, "SPREN", tr("Rename"), TIcon::Rename);
    SPCOPY = PictureButton(this, "SPCOPY", tr("Copy"), TIcon::Copy);
    SPMOVE2ST = PictureButton(this, "SPMOVE2ST", tr("Move to state"), TIcon::MoveToState);
    SPMOVE2CH = PictureButton(this, "SPMOVE2CH", tr("Move to channel"), TIcon::MoveToChannel);
    SPDEL1 = PictureButton(this, "SPDEL1", tr("Delete"), TIcon::Delete);
    BDONE = Named(new QPushButton(tr("&Done"), this), "BDONE");

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(2, 0, 4, 2);
    buttons->setSpacing(0);
    // With no spacing, the five 40 px buttons fill 200 px after the 2 px left margin. The stretch
    // then pushes Done to the right edge, 4 px in.
    for (QToolButton *b : {SPREN, SPCOPY, SPMOVE2ST, SPMOVE2CH, SPDEL1})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(BDONE);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // Only the list has stretch, so it takes all the height left above the button row.
    column->addWidget(TFLB, 1);
    column->addLayout(buttons);

    resize(254, 190);
    column->activate();   // the list's design width is read from the laid-out form
}
