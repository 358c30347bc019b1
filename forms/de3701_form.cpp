// Layout of the main window: every control of the front panel with its name,
// caption, design geometry (client area 1077 x 320), font and Tag.
#include <QAction>
#include <QFrame>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTimer>

#include "mainwindow/de3701.h"

namespace {

// Fixed colours of the front panel; the strip, panels, label text and test line draw with these.
const QColor StripBlue(0x1f, 0x3b, 0x87);
const QColor PanelGrey(0x80, 0x80, 0x80);
const QColor DesignYellow = ColorFromBGR(0x00FDFF);   // 65023, the form's display colour
const QColor BiteGround(0x0a, 0x0f, 0x24);

// The three looks MakeFont can give: plain sans text, the digit displays and the two alphanumeric
// lines.
enum TFontKind { Arial, Digits, DotMatrix };

// Returns a default-sized QFont with only a family list and style set; Qt takes the first family
// that is installed. Callers set the height afterwards with SetFontHeight.
QFont MakeFont(TFontKind kind)
{
    QFont f;
    switch (kind) {
    case Arial: f.setFamilies({"Arial", "Liberation Sans", "DejaVu Sans"}); break;
    case Digits:
        // The panel's seven-segment face is rarely installed; a fixed-pitch face keeps the columns.
        f.setFamilies({"Digital dream Fat", "DejaVu Sans Mono", "Liberation Mono"});
        f.setStyleHint(QFont::Monospace);
        f.setBold(true);
        f.setItalic(true);
        break;
    // Unlike Digits, neither bold nor italic.
    case DotMatrix:
        f.setFamilies({"Dotrice", "DejaVu Sans Mono", "Liberation Mono"});
        f.setStyleHint(QFont::Monospace);
        break;
    }
    return f;
}

// Each control goes through Place, so every control gets its object name, design geometry and Tag,
// and is appended to the window's component list in creation order, in one step.
class TFormBuilder {
public:
    TFormBuilder(TDE3701 *w, QList<QWidget *> &components) : w(w), components(components) {}

    // Returns the pointer with the type it was given, so callers keep the concrete control type.
    // Tag defaults to 0.
    template <class T> T *Place(T *c, const char *name, int x, int y, int width, int height, int tag = 0)
    {
        c->setObjectName(QString::fromLatin1(name));
        c->setGeometry(x, y, width, height);
        SetTag(c, tag);
        components.append(c);
        return c;
    }

    // Defaults to Arial-family text in DesignYellow, left aligned and vertically centred.
    TLabel *Label(QWidget *parent, const char *name, const QString &text, int x, int y, int width, int height,
                  int fontHeight, int tag = 0, TFontKind kind = Arial, QColor color = DesignYellow,
                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
    {
        auto *l = Place(new TLabel(parent), name, x, y, width, height, tag);
        l->setText(text);
        l->setFont(MakeFont(kind));
        // Must follow setFont: setFont replaces the whole font, and MakeFont's font has the
        // default size, so a height set earlier would be lost.
        SetFontHeight(l, fontHeight);
        l->setAlignment(align);
        QPalette p = l->palette();
        // A QLabel paints its text with the WindowText role, so the colour goes through the
        // palette.
        p.setColor(QPalette::WindowText, color);
        l->setPalette(p);
        return l;
    }

    TShape *Shape(QWidget *parent, const char *name, TShapeType type, int x, int y, int width, int height,
                  QColor brush, QColor pen, int tag = 0)
    {
        auto *s = Place(new TShape(parent), name, x, y, width, height, tag);
        s->SetShape(type);
        s->SetBrushColor(brush);
        s->SetPenColor(pen);
        return s;
    }

    // Keys default to 44 x 32 and always sit on the client widget, with a 10-pixel caption font.
    // Their Tag stays at Place's default of 0 unless set later.
    TJButton *Key(const char *name, const QString &caption, int x, int y, int width = 44, int height = 32)
    {
        auto *b = Place(new TJButton(caption, w->Client), name, x, y, width, height);
        b->LCaption()->setFont(MakeFont(Arial));
        SetFontHeight(b->LCaption(), 10);
        return b;
    }

    QFrame *Panel(const char *name, int x, int y, int width, int height)
    {
        auto *p = Place(new QFrame(w->Client), name, x, y, width, height);
        p->setFrameShape(QFrame::Panel);
        p->setFrameShadow(QFrame::Sunken);
        // Without auto-fill, the Window colour set below would not be painted behind the panel's
        // children.
        p->setAutoFillBackground(true);
        QPalette pal = p->palette();
        pal.setColor(QPalette::Window, PanelGrey);
        p->setPalette(pal);
        return p;
    }

private:
    TDE3701 *w;
    // A reference: the list given to the constructor must outlive the builder, and every Place
    // call appends to it.
    QList<QWidget *> &components;
};

// White text on a transparent 96 x 18 pixmap, the same size as the IMMakerLogo label it fills.
QPixmap MakerLogo()
{
    QPixmap pm(96, 18);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    QFont f = MakeFont(Arial);
    f.setPixelSize(14);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(pm.rect(), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("DE3701"));
    return pm;
}

}   // namespace

// The client widget must exist first, because the builder and every key are parented to it. The
// menu is built only after all controls are placed.
void TDE3701::BuildForm()
{
    Client = new QWidget(this);
    Client->setObjectName("Client");
    // Needed for the dark Window colour below to be painted.
    Client->setAutoFillBackground(true);
    {
        QPalette pal = Client->palette();
        pal.setColor(QPalette::Window, QColor(0x3a, 0x3a, 0x40));
        Client->setPalette(pal);
    }
    setCentralWidget(Client);
    // Every control created through the builder lands in Components in the order of the calls
    // below.
    TFormBuilder b(this, Components);
    const QColor white = Qt::white;

    // Top strip.
    Shape2 = b.Shape(Client, "Shape2", TShapeType::Rectangle, 0, 0, 1077, 120, StripBlue, StripBlue, -1);
    IMMakerLogo = b.Place(new QLabel(Client), "IMMakerLogo", 8, 3, 96, 18, -1);
    IMMakerLogo->setPixmap(MakerLogo());
    // Passing 0 and Arial explicitly here only lets the colour argument be given.
    LBHFREC = b.Label(Client, "LBHFREC", "Receiver ID", 112, 3, 170, 18, 12, 0, Arial, white);
    LBRAXXXX1 = b.Label(Client, "LBRAXXXX1", "RX Model:", 288, 3, 70, 18, 12, -1, Arial, white);
    LBRAXXXX = b.Label(Client, "LBRAXXXX", "", 360, 3, 130, 18, 12, 0, Arial, white);
    // Test captions run to some ninety characters: two wrapped lines fit above
    // the displays. A dark ground of its own makes the red of a failure as
    // readable as the white on the blue strip.
    LBBITE = b.Label(Client, "LBBITE", "", 494, 0, 302, 24, 10, 0, Arial, white);
    LBBITE->setWordWrap(true);
    LBBITE->setContentsMargins(4, 0, 4, 0);
    LBBITE->SetBacking(BiteGround);

    // Left display: address, channel, frequency.
    PLEFT = b.Panel("PLEFT", 6, 24, 296, 90);
    LBADDR = b.Label(PLEFT, "LBADDR", "ADDRESS", 4, 4, 60, 14, 10, -1);
    // The address and channel digits carry their place value as Tag: 10 for tens, 1 for units.
    LBADDRTENS =
        b.Label(PLEFT, "LBADDRTENS", "0", 6, 20, 22, 30, 20, 10, Digits, DesignYellow, Qt::AlignCenter);
    LBADDRUNITS =
        b.Label(PLEFT, "LBADDRUNITS", "0", 28, 20, 22, 30, 20, 1, Digits, DesignYellow, Qt::AlignCenter);
    LBCHAN = b.Label(PLEFT, "LBCHAN", "CHANNEL", 56, 4, 60, 14, 10, -1);
    LBCHANTENS =
        b.Label(PLEFT, "LBCHANTENS", "0", 58, 20, 22, 30, 20, 10, Digits, DesignYellow, Qt::AlignCenter);
    LBCHANUNITS =
        b.Label(PLEFT, "LBCHANUNITS", "0", 80, 20, 22, 30, 20, 1, Digits, DesignYellow, Qt::AlignCenter);
    LBFREQ = b.Label(PLEFT, "LBFREQ", "FREQUENCY", 118, 4, 100, 14, 10, -1);
    struct Digit {
        const char *name;
        int tag;
        const char *text;
    };
    // Each frequency digit's Tag is its place value in Hz. The dot carries -1, and the design text
    // reads 29999.999.
    const Digit digits[9] = {
        {"RXFreq10M", 10000000, "2"}, {"RXFreq1M", 1000000, "9"}, {"RXFreq100K", 100000, "9"},
        {"RXFreq10K", 10000, "9"},    {"RXFreq1K", 1000, "9"},    {"RXFreqDOT", -1, "."},
        {"RXFreq100H", 100, "9"},     {"RXFreq10H", 10, "9"},     {"RXFreq1H", 1, "9"}};
    int x = 114;
    for (int i = 0; i < 9; ++i) {
        // The dot is 8 wide and digits are 17. From x = 114 the digits run 114, 131, 148, 165,
        // 182, the dot is at 199, then 207, 224, 241, ending at 258, just left of the kHz label at
        // 262.
        const int width = digits[i].tag == -1 ? 8 : 17;
        RXFreqLabels[static_cast<std::size_t>(i)] =
            b.Label(PLEFT, digits[i].name, digits[i].text, x, 20, width, 30, 20, digits[i].tag, Digits,
                    DesignYellow, Qt::AlignCenter);
        x += width;
    }
    // The named members alias the same labels as the array, so a change through either shows in
    // both.
    RXFreq10M = RXFreqLabels[0];
    RXFreq1M = RXFreqLabels[1];
    RXFreq100K = RXFreqLabels[2];
    RXFreq10K = RXFreqLabels[3];
    RXFreq1K = RXFreqLabels[4];
    RXFreqDOT = RXFreqLabels[5];
    RXFreq100H = RXFreqLabels[6];
    RXFreq10H = RXFreqLabels[7];
    RXFreq1H = RXFreqLabels[8];
    LBKHZ = b.Label(PLEFT, "LBKHZ", "kHz", 262, 30, 30, 14, 10, -1);
    LBWARN = b.Label(PLEFT, "LBWARN", QString::fromUtf8("\u25B2"), 60, 50, 40, 12, 10, 0, Arial, DesignYellow,
                     Qt::AlignCenter);
    Shape7 = b.Shape(PLEFT, "Shape7", TShapeType::Rectangle, 52, 46, 3, 3, DesignYellow, DesignYellow);
    Shape9 = b.Shape(PLEFT, "Shape9", TShapeType::Rectangle, 108, 46, 3, 3, DesignYellow, DesignYellow);
    Lbnetw = b.Label(PLEFT, "Lbnetw", "NET", 4, 70, 30, 14, 12, -1);
    LBREMOTE = b.Label(PLEFT, "LBREMOTE", "REMOTE", 36, 70, 58, 14, 12, -1);
    LBMASTER = b.Label(PLEFT, "LBMASTER", "MASTER", 96, 70, 56, 14, 12, -1);
    LBSCAN = b.Label(PLEFT, "LBSCAN", "SCANNING", 154, 70, 72, 14, 12, -1);
    LBFAULT = b.Label(PLEFT, "LBFAULT", "FAULT", 230, 70, 50, 14, 12, -1);

    // Centre display: meter.
    PCENTER = b.Panel("PCENTER", 306, 24, 226, 90);
    LBRF = b.Label(PCENTER, "LBRF", "RF", 1, 2, 14, 12, 9, -1);
    const char *rfNames[7] = {"LBdb0", "LBdb20", "LBdb40", "LBdb60", "LBdb80", "LBdb100", "LBdb120"};
    const char *rfTexts[7] = {"0", "20", "40", "60", "80", "100", "120"};
    // Pointers to the members let one loop both create each label and store it in its named field.
    TLabel **rfLabels[7] = {&LBdb0, &LBdb20, &LBdb40, &LBdb60, &LBdb80, &LBdb100, &LBdb120};
    for (int i = 0; i < 7; ++i)
        *rfLabels[i] = b.Label(PCENTER, rfNames[i], rfTexts[i], 14 + i * 30, 2, 22, 12, 9, -1, Arial,
                               DesignYellow, Qt::AlignCenter);
    LBDBuV = b.Label(PCENTER, "LBDBuV", QString::fromUtf8("dB\u03BCV"), 203, 28, 23, 14, 9, -1);
    // Indices start at 1; this loop never sets LSCALE[0]. Tick i sits at 22 + (i - 1) x 15, from
    // 22 to 202.
    for (int i = 1; i <= 13; ++i)
        LSCALE[static_cast<std::size_t>(i)] =
            b.Label(PCENTER, qPrintable(QStringLiteral("LSCALE%1").arg(i)), QString::fromUtf8("\u2502"),
                    22 + (i - 1) * 15, 14, 6, 12, 10, -2, Arial, DesignYellow, Qt::AlignCenter);
    // Bar i starts at 26 + (i - 1) x 15 and is 11 wide. It ends at 37 + (i - 1) x 15, exactly
    // where tick i + 1 begins, so the 12 bars fill the gaps between the 13 ticks.
    for (int i = 1; i <= 12; ++i)
        SHBars[static_cast<std::size_t>(i)] =
            b.Shape(PCENTER, qPrintable(QStringLiteral("SHB%1").arg(i)), TShapeType::Rectangle,
                    26 + (i - 1) * 15, 28, 11, 14, DesignYellow, DesignYellow);
    LBAF = b.Label(PCENTER, "LBAF", "AF", 1, 44, 14, 12, 9, -1);
    const char *afNames[5] = {"LBdbMW1", "LBdbMW2", "LBdbMW3", "LBdbMW4", "LBdbMW5"};
    const char *afTexts[5] = {"-9", "-6", "-3", "0", "2"};
    TLabel **afLabels[5] = {&LBdbMW1, &LBdbMW2, &LBdbMW3, &LBdbMW4, &LBdbMW5};
    for (int i = 0; i < 5; ++i)
        *afLabels[i] = b.Label(PCENTER, afNames[i], afTexts[i], 44 + i * 32, 44, 22, 12, 9, -1, Arial,
                               DesignYellow, Qt::AlignCenter);
    LBDBM = b.Label(PCENTER, "LBDBM", "dBm", 200, 44, 26, 12, 9, -1);
    LBMUTE = b.Label(PCENTER, "LBMUTE", "MUTE", 2, 58, 36, 14, 10, -1);
    LBCOR = b.Label(PCENTER, "LBCOR", "COR", 40, 58, 28, 14, 10, -1);
    LBTUNE = b.Label(PCENTER, "LBTUNE", "TUNE", 70, 58, 34, 14, 10, -1);
    LBCHANNEL = b.Label(PCENTER, "LBCHANNEL", "CHANNEL", 106, 58, 56, 14, 10, -1);
    LBBFO = b.Label(PCENTER, "LBBFO", "BFO", 164, 58, 26, 14, 10, -1);
    LBLOCK = b.Label(PCENTER, "LBLOCK", "LOCK", 192, 58, 32, 14, 10, -1);
    LBVARIABLE = b.Label(PCENTER, "LBVARIABLE", "VARIABLE", 2, 73, 60, 14, 10, -1);
    LBSLOW = b.Label(PCENTER, "LBSLOW", "SLOW+", 70, 73, 44, 14, 10, -1);
    LBMEDIUM = b.Label(PCENTER, "LBMEDIUM", "MEDIUM", 116, 73, 52, 14, 10, -1);
    LBFAST = b.Label(PCENTER, "LBFAST", "FAST", 172, 73, 34, 14, 10, -1);

    // Right display: the two alphanumeric lines.
    PRIGHT = b.Panel("PRIGHT", 536, 24, 258, 90);
    LBMODE = b.Label(PRIGHT, "LBMODE", "MODE", 6, 2, 60, 14, 10, -1);
    LBAGC = b.Label(PRIGHT, "LBAGC", "AGC", 126, 2, 60, 14, 10, -1);
    // Both display lines use the DotMatrix face and a Tag of 0, unlike the fixed captions around
    // them.
    LBDISPLINE1 = b.Label(PRIGHT, "LBDISPLINE1", "---Display Line 1---", 4, 17, 250, 26, 20, 0, DotMatrix);
    LBDISPLINE2 = b.Label(PRIGHT, "LBDISPLINE2", "---Display Line 2---", 4, 44, 250, 26, 20, 0, DotMatrix);
    LBBW = b.Label(PRIGHT, "LBBW", "BW", 6, 72, 40, 14, 10, -1);
    LBBFOF = b.Label(PRIGHT, "LBBFOF", "BFO", 90, 72, 40, 14, 10, -1);
    LBANT = b.Label(PRIGHT, "LBANT", "ANT", 186, 72, 40, 14, 10, -1);

    // Message pane, upper right.
    SHMEMOBAK = b.Shape(Client, "SHMEMOBAK", TShapeType::Rectangle, 798, 2, 277, 116,
                        QColor(0x20, 0x20, 0x20), QColor(0x20, 0x20, 0x20), -1);
    MSG = b.Place(new QPlainTextEdit(Client), "MSG", 801, 5, 271, 110);
    MSG->setReadOnly(true);
    MSG->setUndoRedoEnabled(false);   // a log has nothing to undo; the history would only grow
    MSG->setFocusPolicy(Qt::NoFocus);
    // Only a vertical scroll bar: long lines wrap at the pane's width.
    MSG->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    MSG->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    MSG->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MSG->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MSG->setFont(MakeFont(Arial));
    SetFontHeight(MSG, 10);
    // The viewport gets the filter as well as the editor, so events on either reach this window's
    // eventFilter.
    MSG->viewport()->installEventFilter(this);
    MSG->installEventFilter(this);   // resizes and font changes keep the last line in view

    // Left key block: power switch, keypad and function keys.
    SHSWB1 = b.Shape(Client, "SHSWB1", TShapeType::RoundRect, 8, 140, 34, 80, QColor(0xb0, 0x10, 0x10),
                     QColor(0x60, 0, 0), -1);
    SHSWB2 = b.Shape(Client, "SHSWB2", TShapeType::Rectangle, 15, 150, 20, 60, QColor(0x18, 0x18, 0x18),
                     Qt::black, -1);
    SHSW = b.Shape(Client, "SHSW", TShapeType::RoundRect, 11, 188, 28, 22, QColor(0xd8, 0xd8, 0xd8),
                   QColor(0x50, 0x50, 0x50), -1);
    LBPOWER = b.Label(Client, "LBPOWER", "POWER", 2, 224, 48, 14, 10, -1, Arial, white, Qt::AlignCenter);
    // Left-block columns step by 48 and rows by 38. With 44 x 32 keys, that leaves 4-pixel and
    // 6-pixel gaps.
    const int cx[6] = {54, 102, 150, 198, 246, 294};
    const int ry[4] = {128, 166, 204, 242};
    BREM = b.Key("BREM", "REM", cx[0], ry[0]);
    BFREQ = b.Key("BFREQ", "FREQ", cx[1], ry[0]);
    BDigits[1] = b.Key("B1", "1", cx[2], ry[0]);
    BDigits[2] = b.Key("B2", "2", cx[3], ry[0]);
    BDigits[3] = b.Key("B3", "3", cx[4], ry[0]);
    BTUNEP = b.Key("BTUNEP", "TUNE\n+", cx[5], ry[0]);
    BADDR = b.Key("BADDR", "ADDR", cx[0], ry[1]);
    BCHAN = b.Key("BCHAN", "CHAN", cx[1], ry[1]);
    BDigits[4] = b.Key("B4", "4", cx[2], ry[1]);
    BDigits[5] = b.Key("B5", "5", cx[3], ry[1]);
    BDigits[6] = b.Key("B6", "6", cx[4], ry[1]);
    BTUNEM = b.Key("BTUNEM", "TUNE\n-", cx[5], ry[1]);
    // The third and fourth rows have no key in the first column.
    BSCAN = b.Key("BSCAN", "SCAN", cx[1], ry[2]);
    BDigits[7] = b.Key("B7", "7", cx[2], ry[2]);
    BDigits[8] = b.Key("B8", "8", cx[3], ry[2]);
    BDigits[9] = b.Key("B9", "9", cx[4], ry[2]);
    BBFO = b.Key("BBFO", "BFO", cx[5], ry[2]);
    BSTORE = b.Key("BSTORE", "STORE", cx[1], ry[3]);
    BPLMI = b.Key("BPLMI", "+/-", cx[2], ry[3]);
    BDigits[0] = b.Key("B0", "0", cx[3], ry[3]);
    BRCL = b.Key("BRCL", "RCL", cx[4], ry[3]);
    BENTER = b.Key("BENTER", "ENTER", cx[5], ry[3]);
    // Keys whose captions follow only the window size, not the font magnification.
    for (TJButton *k : {BREM, BADDR, BTUNEP, BTUNEM, BBFO, BDigits[6]})
        SetTag(k, -1);
    // Disabled in the design state; SetActiveButtons decides at run time.
    for (TJButton *k : BDigits)
        k->setEnabled(false);
    // Unlike the digits, the comment above does not cover these two. They start disabled in the
    // same way.
    BSTORE->setEnabled(false);
    BPLMI->setEnabled(false);

    // Tuning knob.
    SHKNOB1 = b.Shape(Client, "SHKNOB1", TShapeType::Circle, 352, 124, 180, 180, QColor(0x22, 0x22, 0x26),
                      QColor(0x70, 0x70, 0x78), -1);
    SHKNOB1->SetPenWidth(3);
    SHKNOB = b.Shape(Client, "SHKNOB", TShapeType::Circle, 352 + 81, 124 + 12, 18, 18,
                     QColor(0x9a, 0x9a, 0xa2), QColor(0x40, 0x40, 0x44), -1);
    // The caption matches the kHz-per-turn entry checked at build time in BuildMenu (M1KHZT,
    // 1000).
    LBKHZT = b.Label(Client, "LBKHZT", "1 kHz/t", 352, 304, 180, 16, 15, -1, Arial, QColor(0xa0, 0xa0, 0xa0),
                     Qt::AlignCenter);

    // Right key block.
    const int kx[6] = {546, 592, 638, 684, 730, 776};
    BM1 = b.Key("BM1", "M1", kx[0], ry[0]);
    BM2 = b.Key("BM2", "M2", kx[1], ry[0]);
    BM3 = b.Key("BM3", "M3", kx[2], ry[0]);
    BM4 = b.Key("BM4", "M4", kx[3], ry[0]);
    BMETER = b.Key("BMETER", "METER", kx[0], ry[1]);
    BMENU = b.Key("BMENU", "MENU", kx[1], ry[1]);
    BRUNH = b.Key("BRUNH", "RUN/\nHOLD", kx[2], ry[1]);
    BLS = b.Key("BLS", "L/S", kx[3], ry[1]);
    BAUX = b.Key("BAUX", "AUX", kx[4], ry[1]);
    BFSK = b.Key("BFSK", "FSK", kx[5], ry[1]);
    BISB = b.Key("BISB", "ISB", kx[0], ry[2]);
    BLSB = b.Key("BLSB", "LSB", kx[1], ry[2]);
    BUSB = b.Key("BUSB", "USB", kx[2], ry[2]);
    BAM = b.Key("BAM", "AM", kx[3], ry[2]);
    BCW = b.Key("BCW", "CW", kx[4], ry[2]);
    BFM = b.Key("BFM", "FM", kx[5], ry[2]);
    BSQL = b.Key("BSQL", "SQLCH", kx[0], ry[3]);
    BMAN = b.Key("BMAN", "MAN", kx[1], ry[3]);
    BAGCM = b.Key("BAGCM", "AGC -", kx[2], ry[3]);
    BAGCP = b.Key("BAGCP", "AGC +", kx[3], ry[3]);
    BBWM = b.Key("BBWM", "BW -", kx[4], ry[3]);
    BBWP = b.Key("BBWP", "BW +", kx[5], ry[3]);

    // Right column: receiver selector, frequency, lists, knobs.
    LBRXNUM = b.Label(Client, "LBRXNUM", "RX #", 832, 124, 62, 20, 10, -1, Arial, white);
    SPRXNUM = b.Place(new TSpinEditEx(Client), "SPRXNUM", 900, 122, 60, 22);
    // At build time the spin box can hold only 1.
    SPRXNUM->setRange(1, 1);
    LBFR = b.Label(Client, "LBFR", "Freq. (Hz)", 832, 150, 66, 20, 10, -1, Arial, white);
    SPFREQ = b.Place(new TSpinEditEx(Client), "SPFREQ", 900, 148, 170, 22);
    // From 0 up to 29999990, in Hz, as its label says.
    SPFREQ->setRange(0, 29999990);
    SPFREQ->setAlignment(Qt::AlignRight);
    LBFR1 = b.Label(Client, "LBFR1", "Mode", 832, 176, 66, 20, 10, -1, Arial, white);
    CBXMODE = b.Place(new TComboBoxEx(Client), "CBXMODE", 900, 174, 170, 22);
    CBXMODE->addItems({"AUX", "USB", "LSB", "AM", "FM", "CW", "FSK", "ISB U", "ISB L"});
    LBFR2 = b.Label(Client, "LBFR2", "Bandwidth", 832, 202, 66, 20, 10, -1, Arial, white);
    CBXBW = b.Place(new TComboBoxEx(Client), "CBXBW", 900, 200, 170, 22);
    LBFR3 = b.Label(Client, "LBFR3", "AGC", 832, 228, 66, 20, 10, -1, Arial, white);
    CBXAGC = b.Place(new TComboBoxEx(Client), "CBXAGC", 900, 226, 170, 22);
    CBXAGC->addItems({"SHORT", "MED", "LONG", "Lk11d", "Lk111n", "MAN", "SHORT MAN", "MED MAN", "LONG MAN",
                      "Lk11d MAN", "Lk11n MAN"});
    // Each pointer is cast to QWidget so the braced list has a single element type for the range
    // loop.
    for (QWidget *c :
         {static_cast<QWidget *>(SPRXNUM), static_cast<QWidget *>(SPFREQ), static_cast<QWidget *>(CBXMODE),
          static_cast<QWidget *>(CBXBW), static_cast<QWidget *>(CBXAGC)}) {
        c->setFont(MakeFont(Arial));
        SetFontHeight(c, 11);
    }
    SHRFG = b.Shape(Client, "SHRFG", TShapeType::Circle, 852, 254, 40, 40, QColor(0x22, 0x22, 0x26),
                    QColor(0x70, 0x70, 0x78), -1);
    // The 4-pixel marker spans 870 to 874, so it is centred on the 40-pixel knob (852 to 892,
    // centre 872) near its top. SHVOL1 sits the same way on SHVOL (centre 964).
    SHIFG = b.Shape(Client, "SHIFG", TShapeType::Circle, 870, 258, 4, 5, Qt::white, Qt::white, -1);
    LBIFGSQ = b.Label(Client, "LBIFGSQ", "", 856, 268, 32, 12, 8, 0, Arial, white, Qt::AlignCenter);
    LBIFG = b.Label(Client, "LBIFG", "IF GAIN", 834, 298, 76, 14, 10, -1, Arial, white, Qt::AlignCenter);
    SHVOL = b.Shape(Client, "SHVOL", TShapeType::Circle, 944, 254, 40, 40, QColor(0x22, 0x22, 0x26),
                    QColor(0x70, 0x70, 0x78), -1);
    SHVOL1 = b.Shape(Client, "SHVOL1", TShapeType::Circle, 962, 258, 4, 5, Qt::white, Qt::white, -1);
    LBVOLUME = b.Label(Client, "LBVOLUME", "VOLUME", 926, 298, 76, 14, 10, -1, Arial, white, Qt::AlignCenter);
    SHPH = b.Shape(Client, "SHPH", TShapeType::Circle, 1024, 260, 28, 28, QColor(0x70, 0x70, 0x78),
                   QColor(0x30, 0x30, 0x34), -1);
    // This black 12-pixel dot is concentric with the 28-pixel jack ring (both centred at 1038,
    // 274).
    Shape1 = b.Shape(Client, "Shape1", TShapeType::Circle, 1032, 268, 12, 12, Qt::black, Qt::black, -1);
    LBPHN = b.Label(Client, "LBPHN", "PHONES", 1004, 298, 70, 14, 10, -1, Arial, white, Qt::AlignCenter);

    // The panel's colour look for the digit labels (transparent until power-on lights them).
    for (TLabel *l : Client->findChildren<TLabel *>())
        l->setAutoFillBackground(false);

    // Non-visual.
    TSmeter = new QTimer(this);
    TSmeter->setObjectName("TSmeter");
    TSmeter->setInterval(500);
    TSMDISP = new QTimer(this);
    TSMDISP->setObjectName("TSMDISP");
    TSMDISP->setInterval(450);
    TBITE = new TStartTimer(this);
    TBITE->setObjectName("TBITE");
    TBITE->setInterval(5000);
    TUPDDISP = new QTimer(this);
    TUPDDISP->setObjectName("TUPDDISP");
    TUPDDISP->setInterval(1000);
    TNET = new QTimer(this);
    TNET->setObjectName("TNET");
    TNET->setInterval(300);

    // Runs last, after every control field is set.
    BuildMenu();
}
