// Creation, first showing, proportional resizing and exit of the main window.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>

#include "core/program/activities.h"
#include "core/receiver/knobmath.h"
#include "core/windows/windowrect.h"
#include "mainwindow/appexit.h"
#include "mainwindow/de3701.h"
#include "mainwindow/dialogs.h"

namespace {

// Sets up the main window, records each component's design geometry and font height, and rescales
// them when the window is resized; it also handles exit. FormCreate fills the per-slot Design
// arrays and then sets the design client size, and FormResize returns early until that size is
// non-zero. Rescaling multiplies each design value by the current client size over the design
// size: left and width by width, top and height by height, and fonts by width unless a Tag of -2
// makes them follow height. Exit saves the config and any loaded files, asks for confirmation, and
// hands the receiver back before requesting process exit.
int32_t ScaleBy(int32_t x, int32_t num, int32_t den)
{
    // A zero denominator returns x unscaled; otherwise, for example, ScaleBy(100, 1616, 1077) is
    // 161600/1077 = 150.04, giving 150.
    if (den == 0)
        return x;
    // 64-bit product, quotient truncated toward zero.
    return static_cast<int32_t>(static_cast<int64_t>(x) * num / den);
}

QWidget *FontCarrier(QWidget *c)
{
    // A key's font is on its caption label, so that label is the one measured and resized.
    if (auto *key = qobject_cast<TJButton *>(c))
        return key->LCaption();
    return c;
}

bool HasScaledFont(QWidget *c)
{
    // Only these control types have their font heights recorded and scaled; all others keep their
    // font size.
    return qobject_cast<TLabel *>(c) || qobject_cast<TJButton *>(c) || qobject_cast<QPlainTextEdit *>(c) ||
           qobject_cast<TSpinEditEx *>(c) || qobject_cast<TComboBoxEx *>(c);
}

QSize ScreenSize(const QWidget *w)
{
    const QScreen *s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    // Uses the window's screen, then the primary screen, then a fixed 1920x1080 when there is no
    // screen at all.
    return s ? s->size() : QSize(1920, 1080);
}

}   // namespace

void TDE3701::ComputeKnobGeometry(double radiusDivisor)
{
    const double W = SHKNOB1->width(), H = SHKNOB1->height(), L = SHKNOB1->x(), T = SHKNOB1->y();
    const double w = SHKNOB->width(), h = SHKNOB->height();
    // Half of the gap between the outer and inner shape widths for a divisor of 2.0; with W=100
    // and w=20 that is 40, while the resize divisor of 2.3 gives about 34.8.
    KnobRadius = radiusDivisor == 2.0 ? (W - w) * 0.5 : (W - w) / radiusDivisor;
    // The dot's origin centres the inner shape within the outer one; KnobCX, KnobCY and KnobR are
    // in the outer shape's own coordinates.
    KnobDotX0 = L + (W - w) * 0.5;
    KnobDotY0 = T + (H - h) * 0.5;
    KnobCX = W * 0.5;
    KnobCY = H * 0.5;
    KnobR = W * 0.5;
}

void TDE3701::FormCreate()
{
    // A non-empty document error stops setup: the flag is set and exit is requested before
    // anything else is built.
    if (!DocErrorMsg.empty()) {
        Dialogs().Message(this, TDlgType::Error, "Error", QString::fromStdString(DocErrorMsg),
                          TDlgButtons::Ok);
        createAborted = true;
        RequestProcessExit(0);
        return;
    }
    LBDISPLINE1->setText("");
    LBDISPLINE2->setText("");
    setWindowTitle(QString::fromStdString("Ombrix " + VersionStr));

    const QScreen *screen = QGuiApplication::primaryScreen();
    // Non-square pixels only trigger a warning; scaling goes ahead anyway.
    if (screen) {
        const int ppiX = qRound(screen->physicalDotsPerInchX());
        const int ppiY = qRound(screen->physicalDotsPerInchY());
        if (ppiX != ppiY)
            Dialogs().Message(this, TDlgType::Information, "Ombrix",
                              QString("This screen does not have square pixels:\nPPI_X=%1 PPI_Y=%2\n"
                                      "Expect strange behaviour in scaling routines.")
                                  .arg(ppiX)
                                  .arg(ppiY),
                              TDlgButtons::Ok);
    }

    PutRXString("");
    BREM->setEnabled(true);
    MSmeter->setEnabled(false);
    MOTHER->setEnabled(false);
    TBITE->stop();
    PanelState = Panel::Off;
    LoadChannelsDir();
    ReadConfig();
    ComputeKnobGeometry(2.0);
    SPFREQ->setEnabled(false);

    // At most DesignSlots components are recorded; FormResize loops over the same bound, so any
    // extra component keeps its geometry.
    for (int i = 0; i < Components.size() && i < DesignSlots; ++i) {
        QWidget *c = Components[i];
        DesignLeft[i] = c->x();
        DesignTop[i] = c->y();
        DesignWidth[i] = c->width();
        DesignHeight[i] = c->height();
        // Font heights are recorded only for the scaled types.
        if (HasScaledFont(c))
            DesignFontHeight[i] = FontHeight(FontCarrier(c));
    }
    // The window adds the menu bar's height on top of the client, so the client gets exactly the
    // design size.
    resize(1077, 320 + menuBar()->sizeHint().height());
    Client->resize(1077, 320);
    // Set last: resizes that happen earlier return at FormResize's zero check.
    DesignClientHeight = 320;
    DesignClientWidth = 1077;
}

TWindowRect TDE3701::ShownGeometry() const
{
    const QSize screen = ScreenSize(this);
    // The stored position and size go in together with the current and screen sizes;
    // ShownWindowRect decides what is actually shown.
    return ShownWindowRect({MainWindowLeft, MainWindowTop, MainWindowWidth, MainWindowHeight}, width(),
                           height(), screen.width(), screen.height());
}

void TDE3701::FormShow()
{
    const TWindowRect shown = ShownGeometry();
    resize(shown.Width, shown.Height);
    move(shown.Left, shown.Top);
    SetMainFormCaption();
    DisableAllControls();
    DoMessages();
    // All labels start hidden, and so do shapes whose Tag is not -1; shapes tagged -1 stay
    // visible.
    for (QWidget *c : Components) {
        if (qobject_cast<TLabel *>(c))
            c->hide();
        else if (qobject_cast<TShape *>(c) && Tag(c) != -1)
            c->hide();
    }
}

void TDE3701::FormResize()
{
    if (DesignClientWidth == 0 || DesignClientHeight == 0)
        return;   // before the design size is recorded there is nothing to scale from
    const bool wasBusy = BusyFlag;
    // Held for the whole rescale.
    BusyFlag = true;
    const int32_t CW = Client->width(), CH = Client->height();
    const int32_t DCW = DesignClientWidth, DCH = DesignClientHeight;
    for (int i = 0; i < Components.size() && i < DesignSlots; ++i) {
        QWidget *c = Components[i];
        c->setGeometry(ScaleBy(DesignLeft[i], CW, DCW), ScaleBy(DesignTop[i], CH, DCH),
                       ScaleBy(DesignWidth[i], CW, DCW), ScaleBy(DesignHeight[i], CH, DCH));
        if (HasScaledFont(c)) {
            // Tag -2 scales the font by client height, any other tag by width; a 12-pixel font
            // with the client widened from 1077 to 2154 becomes 24.
            const int32_t h =
                Tag(c) == -2 ? ScaleBy(DesignFontHeight[i], CH, DCH) : ScaleBy(DesignFontHeight[i], CW, DCW);
            SetFontHeight(FontCarrier(c), h);
        }
    }
    // The divisor of 2.3, rather than the 2.0 used at creation, gives a smaller orbit radius for
    // the dot.
    ComputeKnobGeometry(2.3);
    const double T = SHKNOB1->y(), H = SHKNOB1->height(), L = SHKNOB1->x(), W = SHKNOB1->width();
    // The pointer angle is recomputed from a point centred over the knob shape, half its height
    // above its top.
    PlaceKnobDot(Knob::PointerAngle(L + W * 0.5, T - H * 0.5));
    UpdateIFGainAndSquelch();
    // Scaled by itself the lever could end a pixel off the slot's bottom.
    PlacePowerLever(PanelState != Panel::Off);
    // A longer operation that held the flag keeps it.
    BusyFlag = wasBusy;
}

void TDE3701::MExitClick()
{
    // The config is always saved; the channel and last-state files are saved only when their loads
    // ran.
    SaveConfig();
    if (ChanFileLoaded)
        SaveChanFile();
    if (LastStateLoaded)
        SaveLastState();
    const bool confirmed = [this] {
        // A box runs its own event loop. A power click waiting in the queue
        // must not start its sequence in there: a Yes would take effect only
        // once that sequence had ended, after all its attempts and questions.
        const TActivityScope asking(TActivity::ExitQuestion);
        return Dialogs().Message(this, TDlgType::Confirmation, "Close program", "Really exit?",
                                 TDlgButtons::YesNo) == TDlgResult::Yes;
    }();
    if (confirmed)
        CloseProgram();
}

void TDE3701::CloseProgram()
{
    // The S-meter timer is stopped and level reads are disabled only when the meter was on.
    if (MSmeter->isChecked()) {
        TSmeter->stop();
        LevelReadEnabled = false;
    }
    // The receiver is handed back and the port closed only when a port handle is open.
    if (SerHandle > 0) {
        HandBackReceiver();
        ClosePort(false);
    }
    RequestProcessExit(0);
    // A click that waited for a sequence or for the exit question switches nothing now.
    Activities().Cancel(TEntry::PowerSwitchOn);
    Activities().Cancel(TEntry::PowerSwitchOff);
}
