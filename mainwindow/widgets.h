#pragma once
// Small panel controls of our own: a key with a caption label, a shape, a label
// and a spin edit that report mouse events, an integer edit with its label, a
// list box, and a timer that also fires when it is switched on.
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <QWidget>

class QPainter;

// `Tag` of a control or menu entry; kept as a dynamic property.
int Tag(const QObject *o);
void SetTag(QObject *o, int tag);

// Font height in the panel's units: the pixel height of the font (sign kept as given).
int FontHeight(const QWidget *w);
void SetFontHeight(QWidget *w, int height);

// Mouse-event forwarding shared by the panel controls.
class TMouseSignals : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void MouseMove(QWidget *sender, QPoint pos, Qt::MouseButtons buttons);
    void MouseDown(QWidget *sender, Qt::MouseButton button, QPoint pos);
    void MouseUp(QWidget *sender, Qt::MouseButton button, QPoint pos);
    void MouseEnter(QWidget *sender);
    void MouseWheel(QWidget *sender, int delta, bool &handled);
};

class TLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLabel(QWidget *parent = nullptr);
    TMouseSignals *Events() { return &events; }
    // The font the text is drawn with: the label's own, or a smaller one
    // where the text would not fit at its own.
    QFont DrawnFont() const;
    // A ground of its own drawn behind the text while there is text, for a
    // caption whose colours do not stand out from what lies under the label.
    void SetBacking(const QColor &colour);

signals:
    void Clicked();

protected:
    void mouseMoveEvent(QMouseEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    // A magnified caption is never cut: see DrawnFont.
    void paintEvent(QPaintEvent *e) override;

private:
    int TextFlags() const;
    bool TextFits(const QFont &f) const;
    TMouseSignals events;
    QColor backing;   // invalid: none
};

enum class TShapeType { Rectangle, Circle, RoundRect, Ellipse };

class TShape : public QWidget {
    Q_OBJECT
public:
    explicit TShape(QWidget *parent = nullptr);

    TShapeType Shape() const { return shape; }
    void SetShape(TShapeType s);
    QColor BrushColor() const { return brush; }
    void SetBrushColor(const QColor &c);
    QColor PenColor() const { return pen; }
    void SetPenColor(const QColor &c);
    void SetPenWidth(int w);
    TMouseSignals *Events() { return &events; }

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;

private:
    TShapeType shape = TShapeType::Rectangle;
    QColor brush = Qt::white;
    QColor pen = Qt::black;
    int penWidth = 1;
    TMouseSignals events;
};

// A front-panel key: a raised panel with an optional image and a caption label.
class TJButton : public QFrame {
    Q_OBJECT
public:
    explicit TJButton(const QString &caption, QWidget *parent = nullptr);

    QLabel *LCaption() const { return caption; }
    QString Caption() const;
    void SetCaption(const QString &text);
    // Face colour; the caption turns dark on a light face so it stays readable.
    void SetColor(const QColor &face);
    void Click() { emit clicked(); }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void UpdateLook();
    QLabel *image;
    TLabel *caption;
    QColor face{0x50, 0x50, 0x58};
    bool pressed = false;
};

// An integer edit with its label above it. The value is the text's integer
// while the text holds one; an empty or partial text keeps the last value.
class TJLabeledIntegerEdit : public QWidget {
    Q_OBJECT
public:
    TJLabeledIntegerEdit(const QString &label, int value, int maxLength, QWidget *parent = nullptr);

    QLabel *EditLabel() const { return label; }
    QLineEdit *Edit() const { return edit; }
    int Value() const { return value; }
    void SetValue(int v);   // also shows it
    QString Text() const;
    void SetText(const QString &text);

signals:
    void ValueChanged(int value);

private:
    void TextEdited(const QString &text);
    QLabel *label;
    QLineEdit *edit;
    int value;
};

class TSpinEditEx : public QSpinBox {
    Q_OBJECT
public:
    explicit TSpinEditEx(QWidget *parent = nullptr);
    TMouseSignals *Events() { return &events; }

protected:
    void wheelEvent(QWheelEvent *e) override;

private:
    TMouseSignals events;
};

class TComboBoxEx : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
};

// A timer that also fires Started each time it is switched on, so that its
// handler runs once right away and then every interval. Started is emitted
// only on the change from off to on; starting a running timer restarts it.
class TStartTimer : public QTimer {
    Q_OBJECT
public:
    using QTimer::QTimer;
    void start();   // hides QTimer::start(): every switch-on goes through here

signals:
    void Started();
};
