/*
 * Small panel controls built on Qt widgets. Labels, shapes and spin edits forward their mouse
 * events through an owned TMouseSignals object. Its wheel signal carries a bool by reference: a
 * connected slot that sets it claims the wheel, and otherwise the base class scrolls. TLabel
 * shrinks its drawing font until the text fits, and TJButton reacts to presses with its frame
 * shadow. TJLabeledIntegerEdit keeps an integer in step with validated text, and TStartTimer
 * signals each switch from off to on.
 */
#include "mainwindow/widgets.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <QWheelEvent>

// A null object or a missing property both give 0, since an invalid QVariant converts to 0.
int Tag(const QObject *o) { return o ? o->property("Tag").toInt() : 0; }

void SetTag(QObject *o, int tag) { o->setProperty("Tag", tag); }

int FontHeight(const QWidget *w)
{
    const QVariant v = w->property("FontHeight");
    if (v.isValid())
        return v.toInt();
    // A font sized in points reports -1 here.
    return w->font().pixelSize();
}

void SetFontHeight(QWidget *w, int height)
{
    w->setProperty("FontHeight", height);
    QFont f = w->font();
    // The stored height keeps its sign, but the font uses its magnitude with a floor of one: -12
    // gives 12 px and 0 gives 1 px.
    f.setPixelSize(std::max(1, std::abs(height)));
    w->setFont(f);
}

namespace {
int WheelDelta(const QWheelEvent *e)
{
    // The vertical delta wins, and the horizontal one is used only when vertical is zero, as on a
    // tilted wheel.
    return e->angleDelta().y() != 0 ? e->angleDelta().y() : e->angleDelta().x();
}
}   // namespace

// ---- TLabel

TLabel::TLabel(QWidget *parent) : QLabel(parent) { setMouseTracking(true); }

void TLabel::mouseMoveEvent(QMouseEvent *e)
{
    emit events.MouseMove(this, e->position().toPoint(), e->buttons());
}

void TLabel::mousePressEvent(QMouseEvent *e)
{
    emit events.MouseDown(this, e->button(), e->position().toPoint());
}

void TLabel::mouseReleaseEvent(QMouseEvent *e)
{
    emit events.MouseUp(this, e->button(), e->position().toPoint());
    // Clicked needs only a left release inside the label; where the press happened is not checked.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit Clicked();
}

void TLabel::mouseDoubleClickEvent(QMouseEvent *e) { QLabel::mouseDoubleClickEvent(e); }

// The fit test and the manual drawing both use these flags, so they lay the text out as QLabel
// would.
int TLabel::TextFlags() const { return int(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0); }

bool TLabel::TextFits(const QFont &f) const
{
    const QRect room = contentsRect();
    const QRect needed = QFontMetrics(f).boundingRect(room, TextFlags(), text());
    return needed.width() <= room.width() && needed.height() <= room.height();
}

QFont TLabel::DrawnFont() const
{
    QFont f = font();
    if (text().isEmpty() || TextFits(f))
        return f;
    const int smallest = 6;
    // A point-sized font has no pixel size, so the resolved size is taken. Each step removes one
    // pixel, and the floor is checked after the step: 14 px text that fits at 11 tries 13, 12,
    // then 11.
    int size = f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
    do {
        f.setPixelSize(--size);
    } while (size > smallest && !TextFits(f));
    return f;
}

void TLabel::SetBacking(const QColor &colour)
{
    backing = colour;
    update();
}

void TLabel::paintEvent(QPaintEvent *e)
{
    // The backing is painted before the text, so the text lies on top of it.
    if (backing.isValid() && !text().isEmpty()) {
        QPainter ground(this);
        ground.setRenderHint(QPainter::Antialiasing);
        ground.setPen(Qt::NoPen);
        ground.setBrush(backing);
        ground.drawRoundedRect(QRectF(rect()), 3, 3);
    }
    const QFont f = DrawnFont();
    // An unchanged font leaves all painting to QLabel. A shrunk one is drawn here in the
    // foreground colour with the same flags.
    if (f == font()) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter p(this);
    p.setFont(f);
    p.setPen(palette().color(foregroundRole()));
    p.drawText(contentsRect(), TextFlags(), text());
}

void TLabel::enterEvent(QEnterEvent *) { emit events.MouseEnter(this); }

void TLabel::wheelEvent(QWheelEvent *e)
{
    bool handled = false;
    emit events.MouseWheel(this, WheelDelta(e), handled);
    // Accepting the event keeps the wheel from reaching the parent.
    if (handled)
        e->accept();
    else
        QLabel::wheelEvent(e);
}

// ---- TShape

TShape::TShape(QWidget *parent) : QWidget(parent) { setMouseTracking(true); }

void TShape::SetShape(TShapeType s)
{
    shape = s;
    update();
}

void TShape::SetBrushColor(const QColor &c)
{
    brush = c;
    update();
}

void TShape::SetPenColor(const QColor &c)
{
    pen = c;
    update();
}

void TShape::SetPenWidth(int w)
{
    penWidth = w;
    update();
}

void TShape::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Rectangles skip antialiasing so their edges stay sharp.
    p.setRenderHint(QPainter::Antialiasing, shape != TShapeType::Rectangle);
    p.setBrush(brush);
    if (penWidth > 0)
        p.setPen(QPen(pen, penWidth));
    else
        p.setPen(Qt::NoPen);
    // The rectangle is inset by half the pen width so the centred stroke stays inside the widget:
    // pen 4 on 100x40 draws from 2 to 98 across.
    const qreal half = penWidth / 2.0;
    QRectF r = QRectF(rect()).adjusted(half, half, -half, -half);
    switch (shape) {
    case TShapeType::Rectangle: p.drawRect(r); break;
    case TShapeType::RoundRect:
        // The corner radius is a quarter of the shorter side, e.g. 10 on 100x40.
        p.drawRoundedRect(r, std::min(r.width(), r.height()) / 4, std::min(r.width(), r.height()) / 4);
        break;
    case TShapeType::Ellipse: p.drawEllipse(r); break;
    case TShapeType::Circle: {
        const qreal d = std::min(r.width(), r.height());
        p.drawEllipse(QRectF(r.center().x() - d / 2, r.center().y() - d / 2, d, d));
        break;
    }
    }
}

void TShape::mouseMoveEvent(QMouseEvent *e)
{
    emit events.MouseMove(this, e->position().toPoint(), e->buttons());
}

void TShape::mousePressEvent(QMouseEvent *e)
{
    emit events.MouseDown(this, e->button(), e->position().toPoint());
}

void TShape::mouseReleaseEvent(QMouseEvent *e)
{
    emit events.MouseUp(this, e->button(), e->position().toPoint());
}

void TShape::enterEvent(QEnterEvent *) { emit events.MouseEnter(this); }

void TShape::wheelEvent(QWheelEvent *e)
{
    bool handled = false;
    emit events.MouseWheel(this, WheelDelta(e), handled);
    if (handled)
        e->accept();
    else
        QWidget::wheelEvent(e);
}

// ---- TJButton

TJButton::TJButton(const QString &text, QWidget *parent)
    : QFrame(parent), image(new QLabel(this)), caption(new TLabel(this))
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setLineWidth(2);
    setAutoFillBackground(true);
    // Both children let mouse events through, so presses reach the frame's own handlers.
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    image->setAlignment(Qt::AlignCenter);
    image->hide();
    caption->setText(text);
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    caption->setAlignment(Qt::AlignCenter);
    caption->setWordWrap(false);
    UpdateLook();
}

QString TJButton::Caption() const { return caption->text(); }

void TJButton::SetCaption(const QString &text) { caption->setText(text); }

void TJButton::SetColor(const QColor &c)
{
    face = c;
    UpdateLook();
}

void TJButton::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton) {
        pressed = true;
        setFrameShadow(QFrame::Sunken);
    }
}

void TJButton::mouseReleaseEvent(QMouseEvent *e)
{
    // A release counts only after a left press on this button. Releasing outside just raises the
    // frame again.
    if (e->button() != Qt::LeftButton || !pressed)
        return;
    pressed = false;
    setFrameShadow(QFrame::Raised);
    if (rect().contains(e->position().toPoint()) && isEnabled())
        emit clicked();
}

void TJButton::resizeEvent(QResizeEvent *e)
{
    QFrame::resizeEvent(e);
    // Image and caption both fill the contents rectangle and overlay each other.
    image->setGeometry(contentsRect());
    caption->setGeometry(contentsRect());
}

void TJButton::changeEvent(QEvent *e)
{
    QFrame::changeEvent(e);
    // An enable change re-runs the colouring so the caption turns grey or back.
    if (e->type() == QEvent::EnabledChange)
        UpdateLook();
}

void TJButton::UpdateLook()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, face);
    setPalette(pal);
    QPalette cp = caption->palette();
    // Lightness runs from 0 to 255. The default face 0x50,0x50,0x58 has lightness (88+80)/2 = 84,
    // so its caption is white.
    const bool lightFace = face.lightness() > 140;
    const QColor text = lightFace ? Qt::black : Qt::white;
    cp.setColor(QPalette::WindowText, isEnabled() ? text : QColor(0x90, 0x90, 0x90));
    caption->setPalette(cp);
}

// ---- TSpinEditEx

TSpinEditEx::TSpinEditEx(QWidget *parent) : QSpinBox(parent) {}

void TSpinEditEx::wheelEvent(QWheelEvent *e)
{
    bool handled = false;
    emit events.MouseWheel(this, WheelDelta(e), handled);
    if (handled)
        e->accept();
    else
        QSpinBox::wheelEvent(e);
}

// ---- TJLabeledIntegerEdit

TJLabeledIntegerEdit::TJLabeledIntegerEdit(const QString &text, int v, int maxLength, QWidget *parent)
    : QWidget(parent), label(new QLabel(text, this)), edit(new QLineEdit(this)), value(v)
{
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    box->addWidget(label);
    box->addWidget(edit);
    label->setBuddy(edit);
    edit->setMaxLength(maxLength);
    // Digits with an optional sign; whether a value makes sense is the window's check.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression("-?[0-9]*"), edit));
    edit->setText(QString::number(value));
    setFocusProxy(edit);
    connect(edit, &QLineEdit::textEdited, this, &TJLabeledIntegerEdit::TextEdited);
    // The display format is plain decimal: "007" reads back as "7" once editing ends.
    connect(edit, &QLineEdit::editingFinished, this, [this] {
        // Empty text or a lone "-" holds no value and is left as typed. Any other text is
        // rewritten in plain decimal form.
        if (!edit->text().isEmpty() && edit->text() != "-")
            edit->setText(QString::number(value));
    });
}

void TJLabeledIntegerEdit::SetValue(int v)
{
    // The text is always rewritten, but ValueChanged fires only for a new value.
    const bool changed = v != value;
    value = v;
    edit->setText(QString::number(v));
    if (changed)
        emit ValueChanged(v);
}

QString TJLabeledIntegerEdit::Text() const { return edit->text(); }

void TJLabeledIntegerEdit::SetText(const QString &text)
{
    edit->setText(text);
    // A programmatic setText does not raise textEdited, so the value is updated here by hand.
    TextEdited(edit->text());
}

void TJLabeledIntegerEdit::TextEdited(const QString &text)
{
    bool ok = false;
    // A failed parse ("", "-", or a number beyond int range) keeps the last value.
    const int v = text.toInt(&ok);
    if (ok && v != value) {
        value = v;
        emit ValueChanged(v);
    }
}

void TStartTimer::start()
{
    // The state is read before the start, because afterwards the timer is always active.
    const bool wasOn = isActive();
    QTimer::start();
    if (!wasOn)
        emit Started();
}
