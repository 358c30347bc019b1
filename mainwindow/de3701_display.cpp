// Front-panel display: frequency, channel and address digits, annunciators,
// display lines, knob pointer, lists, colours, font scaling and caption.
#include <QAction>
#include <QPlainTextEdit>
#include <QSignalBlocker>

#include "core/receiver/displayformat.h"
#include "mainwindow/de3701.h"

namespace {

// Only the text role changes, so a label keeps the background colour EnableAllControls gives it.
void SetTextColor(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

void Show(std::initializer_list<QWidget *> ws, bool visible)
{
    for (QWidget *w : ws)
        w->setVisible(visible);
}

}   // namespace

// Redraws the whole front panel from RXState and the panel mode. Each part also calls DoMessages
// itself, so it runs between the parts as well as at the end.
void TDE3701::UpdateDisplay()
{
    UpdateLeftPanel();
    UpdateCenterPanel();
    UpdateRightPanel();
    UpdateIFGainAndSquelch();
    UpdateSquelchLabel();
    UpdateSpinAndCombos();
    UpdateKHzPerTurnLabel();
    DoMessages();
}

void TDE3701::UpdateLeftPanel()
{
    // Every state-dependent label is hidden first, and only the groups for the current PanelState
    // are shown again. In ChanRecall, for example, the address digits stay off.
    Show({LBADDR, LBCHAN, LBADDRTENS, LBADDRUNITS, LBCHANTENS, LBCHANUNITS, LBSCAN, LBREMOTE, LBWARN}, false);
    if (PanelState == Panel::AddrDisplay) {
        Show({LBADDR, LBADDRTENS, LBADDRUNITS}, true);
        PutAddrString(DisplayFormat::AddressText(RXAddress));
    }
    if (PanelState == Panel::ChanRecall || PanelState == Panel::ChanStore) {
        Show({LBWARN, LBCHAN, LBCHANTENS, LBCHANUNITS}, true);
        // CurChanIdx is checked against 0 and TRXChannels::Count before RXChannels is indexed.
        // With -1 or any other out-of-range index, the SCAN tag simply stays hidden.
        if (CurChanIdx >= 0 && CurChanIdx < TRXChannels::Count && RXChannels[CurChanIdx].ScanFlag) {
            LBSCAN->setText(QStringLiteral("SCAN"));
            LBSCAN->show();
        }
    }
    if (PanelState == Panel::Scanning) {
        Show({LBCHAN, LBCHANTENS, LBCHANUNITS, LBSCAN}, true);
        LBSCAN->setText(QStringLiteral("SCANNING"));
    }
    LBREMOTE->setVisible(RemoteActive);
    LBFAULT->setVisible(FaultFlag);
    DispRXf();
    DoMessages();
}

void TDE3701::DispRXf()
{
    PutRXString(DisplayFormat::FrequencyText(RXState.FreqHz));
    SpinEditUpdateOnly(SPFREQ, RXState.FreqHz);
    DoMessages();
}

void TDE3701::PutRXString(const QString &S)
{
    // Short texts are right-justified to the nine digit labels, so "5000.0" fills the last six. A
    // text longer than nine characters keeps only its first nine, because the loop stops at 9.
    const QString s = S.size() < 9 ? S.rightJustified(9, QChar(' ')) : S;
    for (int i = 0; i < 9; ++i)
        RXFreqLabels[static_cast<std::size_t>(i)]->setText(s.mid(i, 1));
}

QString TDE3701::GetRxstring() const
{
    QString s;
    for (const TLabel *l : RXFreqLabels)
        s += l->text();
    // Trimming removes the padding PutRXString adds. KeyboardHandler reads the typed digits and
    // the '-' placeholder back this way.
    return s.trimmed();
}

void TDE3701::PutChanString(const QString &S)
{
    // Characters 0 and 1 go to the tens and units labels. A one-character text leaves the units
    // label empty, because mid past the end returns an empty string.
    LBCHANTENS->setText(S.mid(0, 1));
    LBCHANUNITS->setText(S.mid(1, 1));
}

QString TDE3701::GetChanString() const { return LBCHANTENS->text() + LBCHANUNITS->text(); }

void TDE3701::PutAddrString(const QString &S)
{
    LBADDRTENS->setText(S.mid(0, 1));
    LBADDRUNITS->setText(S.mid(1, 1));
}

QString TDE3701::GetAddrString() const { return LBADDRTENS->text() + LBADDRUNITS->text(); }

void TDE3701::UpdateCenterPanel()
{
    // All meter scales and tuning annunciators are hidden first. A nonzero MeterMode then shows
    // the RF scale in dBuV, and zero shows the AF scale in dBm.
    Show({LBAF,   LBdbMW1,   LBdbMW2, LBdbMW3,    LBdbMW4, LBdbMW5,  LBDBM,  LBRF,   LBdb0,
          LBdb20, LBdb40,    LBdb60,  LBdb80,     LBdb100, LBdb120,  LBDBuV, LBMUTE, LBCOR,
          LBTUNE, LBCHANNEL, LBBFO,   LBVARIABLE, LBSLOW,  LBMEDIUM, LBFAST, LBLOCK},
         false);
    if (RXState.MeterMode)
        Show({LBRF, LBdb0, LBdb20, LBdb40, LBdb60, LBdb80, LBdb100, LBdb120, LBDBuV}, true);
    else
        Show({LBAF, LBdbMW1, LBdbMW2, LBdbMW3, LBdbMW4, LBdbMW5, LBDBM}, true);
    if (RXState.MuteOn)
        LBMUTE->show();
    if (RXState.TuneEnabled) {
        // TuneStep 1 and 10 share the LBSLOW label with different texts, 100 shows MEDIUM and
        // every other step FAST. With tuning disabled, only LOCK is shown.
        switch (RXState.TuneStep) {
        case 1:
            LBSLOW->setText(QStringLiteral("SLOW+"));
            LBSLOW->show();
            break;
        case 10:
            LBSLOW->setText(QStringLiteral("SLOW"));
            LBSLOW->show();
            break;
        case 100: LBMEDIUM->show(); break;
        default: LBFAST->show(); break;
        }
    } else {
        LBLOCK->show();
    }
    DoMessages();
}

void TDE3701::UpdateRightPanel()
{
    // Menu mode hides the mode, AGC, bandwidth, BFO and antenna labels. Otherwise the BFO
    // frequency label appears only in CW.
    if (PanelState == Panel::Menu) {
        Show({LBMODE, LBAGC, LBBW, LBBFOF, LBANT}, false);
    } else {
        Show({LBMODE, LBAGC, LBBW, LBANT}, true);
        LBBFOF->setVisible(RXState.Mode == RxMode::CW);
    }
    const DisplayFormat::TLine1Texts t = DisplayFormat::Line1From(RXState);
    FormatDisplayLine1(t.Mode, t.AgcMode, t.AgcTime, t.Squelch);
    FormatDisplayLine2(DisplayFormat::BandwidthText(RXState.BWHz), DisplayFormat::BFOText(RXState.BFOHz),
                       DisplayFormat::AntennaText(RXState.RFAmp, RXState.Antenna));
    DoMessages();
}

void TDE3701::FormatDisplayLine1(const QString &ModeText, const QString &AGCModeText,
                                 const QString &AGCTimeText, const QString &SQText)
{
    LBDISPLINE1->setText(DisplayFormat::FormatLine1(ModeText, AGCModeText, AGCTimeText, SQText));
}

void TDE3701::FormatDisplayLine2(const QString &BWText, const QString &BFOText, const QString &AntText)
{
    LBDISPLINE2->setText(DisplayFormat::FormatLine2(BWText, BFOText, AntText, RXState.Mode));
}

void TDE3701::UpdateIFGainAndSquelch()
{
    // The knob pointer shows the COR level while squelch is on and the IF gain otherwise.
    // KnobPointerPos places it from the geometry of SHRFG and the width of SHIFG.
    const int32_t v = RXState.SquelchOn ? RXState.CORLevel : RXState.IFGain;
    const DisplayFormat::TPoint p = DisplayFormat::KnobPointerPos(SHRFG->x(), SHRFG->y(), SHRFG->width(),
                                                                  SHRFG->height(), SHIFG->width(), v);
    SHIFG->move(p.X, p.Y);
    // The number beside the knob shows the squelch level, or the IF gain only in the two manual
    // AGC modes. With any other AGC mode it is hidden.
    if (RXState.SquelchOn) {
        LBIFGSQ->setText(QString::number(RXState.CORLevel));
        LBIFGSQ->show();
    } else if (RXState.AGCMode == AgcMode::Manual || RXState.AGCMode == AgcMode::AutoManual) {
        LBIFGSQ->setText(QString::number(RXState.IFGain));
        LBIFGSQ->show();
    } else {
        LBIFGSQ->hide();
    }
    DoMessages();
}

void TDE3701::UpdateSquelchLabel()
{
    LBIFG->setText(RXState.SquelchOn ? QStringLiteral("SQ LEVEL") : QStringLiteral("IF GAIN"));
    DoMessages();
}

void TDE3701::UpdateSpinAndCombos()
{
    SpinEditUpdateOnly(SPFREQ, RXState.FreqHz);
    SPFREQ->setEnabled(RXState.TuneEnabled);
    {
        // The lists' change handlers answer the user, not the program's own redraw.
        const QSignalBlocker blockMode(CBXMODE);
        const QSignalBlocker blockAGC(CBXAGC);
        // A mode or AGC index outside the list becomes -1, which leaves the box with no current
        // item instead of an invalid one.
        CBXMODE->setCurrentIndex(RXState.Mode >= 0 && RXState.Mode < CBXMODE->count() ? RXState.Mode : -1);
        const int agc = DisplayFormat::AGCListIndex(RXState.AGCMode, RXState.AGCTime);
        CBXAGC->setCurrentIndex(agc >= 0 && agc < CBXAGC->count() ? agc : -1);
    }
    DoMessages();
}

// A handler that runs inside setValue sees SpinUpdating true. Once the call returns, the flag is
// false again.
void TDE3701::SpinEditUpdateOnly(TSpinEditEx *Edit, int32_t Value)
{
    SpinUpdating = true;
    Edit->setValue(Value);
    SpinUpdating = false;
}

void TDE3701::UpdateKHzPerTurnLabel()
{
    // The kHz-per-turn label is hidden while tuning is locked and in timed mode (HzPerTurn 0 in
    // the configuration).
    if (!RXState.TuneEnabled || MTIMED->isChecked()) {
        LBKHZT->hide();
        return;
    }
    LBKHZT->setText(DisplayFormat::KHzPerTurnText(HzPerTurn));
    LBKHZT->show();
}

void TDE3701::SetColors(uint32_t Colour)
{
    // Colour is in BGR order and is converted once. Display labels, the nine frequency digits,
    // scale labels 1 to 13 and bars 1 to 12 take it, while LBBITE, LBHFREC and LBRAXXXX are set
    // white whatever the colour.
    const QColor c = ColorFromBGR(Colour);
    for (QWidget *w :
         {LBADDR,   LBADDRTENS, LBADDRUNITS, LBAF,        LBAGC,       LBANT,      LBBFO,      LBBFOF,
          LBBW,     LBCHAN,     LBCHANNEL,   LBCOR,       LBdb0,       LBdb20,     LBdb40,     LBdb60,
          LBdb80,   LBdb100,    LBdb120,     LBDBM,       LBDBuV,      LBdbMW1,    LBdbMW2,    LBdbMW3,
          LBdbMW4,  LBdbMW5,    LBFAST,      LBFAULT,     LBFREQ,      LBKHZ,      LBLOCK,     LBMASTER,
          LBMEDIUM, LBMODE,     LBMUTE,      Lbnetw,      LBREMOTE,    LBRF,       LBSCAN,     LBSLOW,
          LBTUNE,   LBVARIABLE, LBWARN,      LBDISPLINE1, LBDISPLINE2, LBCHANTENS, LBCHANUNITS})
        SetTextColor(w, c);
    for (TLabel *l : RXFreqLabels)
        SetTextColor(l, c);
    for (int i = 1; i <= 13; ++i)
        SetTextColor(LSCALE[static_cast<std::size_t>(i)], c);
    for (QWidget *w : {LBBITE, LBHFREC, LBRAXXXX})
        SetTextColor(w, Qt::white);
    for (int i = 1; i <= 12; ++i) {
        SHBars[static_cast<std::size_t>(i)]->SetBrushColor(c);
        SHBars[static_cast<std::size_t>(i)]->SetPenColor(c);
    }
    DoMessages();
}

// Each key, label or text edit among the first DesignSlots components gets a height from its
// DesignFontHeight entry, the client size against the design size, and FontMagnification. The last
// argument is true for components tagged 0, or for all of them when MMAGALLF is checked. A key's
// font is set on its LCaption widget.
void TDE3701::FontMagnify()
{
    const int32_t W = Client->width(), H = Client->height();
    const bool all = MMAGALLF->isChecked();
    for (int i = 0; i < Components.size() && i < DesignSlots; ++i) {
        QWidget *c = Components[i];
        auto *key = qobject_cast<TJButton *>(c);
        if (!key && !qobject_cast<TLabel *>(c) && !qobject_cast<QPlainTextEdit *>(c))
            continue;
        const int32_t h = DisplayFormat::MagnifiedFontHeight(DesignFontHeight[static_cast<std::size_t>(i)], W,
                                                             H, DesignClientWidth, DesignClientHeight,
                                                             FontMagnification, Tag(c) == 0 || all);
        SetFontHeight(key ? key->LCaption() : c, h);
    }
}

void TDE3701::SetMainFormCaption()
{
    // The caption is rebuilt from the version, port, speed, address width and RXAddress.
    // SaveConfig calls this after each save attempt.
    setWindowTitle(DisplayFormat::MainCaption(QString::fromStdString(VersionStr),
                                              QString::fromStdString(CommParms.PortName), CommParms.Speed,
                                              CommParms.NumAddrChars, RXAddress));
}
