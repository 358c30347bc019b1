// Which controls are usable: the switched-off and switched-on looks, the keys
// allowed in each panel mode, and the keypad's digit entry.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTimer>
#include <cmath>

#include "core/program/textconv.h"
#include "mainwindow/de3701.h"

namespace {
// findChildren searches recursively, so every descendant of root with type T is switched, not only
// direct children.
template <class T> void SetAll(QWidget *root, bool enabled)
{
    for (T *c : root->findChildren<T *>())
        c->setEnabled(enabled);
}
}   // namespace

// This is the switched-off look: every component is disabled and labels are hidden. Then the
// serial-parameter and address menus, the REM key, the frequency digit labels, LBADDR and the SHSW
// and SHSWB2 shapes are enabled again.
void TDE3701::DisableAllControls()
{
    for (QWidget *c : Components) {
        if (qobject_cast<TLabel *>(c))
            c->hide();
        c->setEnabled(false);
    }
    for (int i = 1; i <= 12; ++i)
        SHBars[static_cast<std::size_t>(i)]->hide();
    for (QAction *a : {MLSTATE, MSSTATE, MSCHANN, MRSTATE, MSAVEAUX, MSmeter, MCONTBITE})
        a->setEnabled(false);
    MChannels->setEnabled(false);
    MOTHER->setEnabled(false);
    MRFAMP->setEnabled(false);
    MSERPARMS->setEnabled(true);
    MRXADD->setEnabled(true);
    BREM->setEnabled(true);
    for (TLabel *l : RXFreqLabels)
        l->setEnabled(true);
    LBADDR->setEnabled(true);
    SHSW->setEnabled(true);
    SHSWB2->setEnabled(true);
}

void TDE3701::EnableAllControls()
{
    for (QAction *a : menuBar()->findChildren<QAction *>())
        a->setEnabled(true);
    for (QMenu *m : menuBar()->findChildren<QMenu *>())
        m->setEnabled(true);
    const QColor lit = ColorFromBGR(PanelLitColor);
    const QColor font = ColorFromBGR(LCDFontColor);
    for (QWidget *c : Components) {
        if (qobject_cast<TSpinEditEx *>(c) || qobject_cast<TComboBoxEx *>(c)) {
            c->setEnabled(true);
        } else if (qobject_cast<TShape *>(c)) {
            c->show();
            c->setEnabled(true);
        } else if (qobject_cast<TJButton *>(c)) {
            // A key is a panel too: it keeps its own colours, and its enabled
            // state is the panel mode's (EnableAllButtons, SetActiveButtons).
        } else if (auto *panel = qobject_cast<QFrame *>(c);
                   panel && c->metaObject() == &QFrame::staticMetaObject) {
            // Only an object whose exact class is QFrame takes the lit colour. A subclass fails
            // the metaObject check and falls through to the label branch.
            panel->setEnabled(true);
            QPalette pal = panel->palette();
            pal.setColor(QPalette::Window, lit);
            panel->setPalette(pal);
        } else if (auto *label = qobject_cast<TLabel *>(c)) {
            // The display colour is for the display: the white labels on the
            // top bar and at the IF-gain knob stay white.
            const QWidget *on = label->parentWidget();
            // A label is recoloured only when its tag is not -1 and its parent is one of the three
            // display panels. It is enabled and shown in either case.
            if (Tag(label) != -1 && (on == PLEFT || on == PCENTER || on == PRIGHT)) {
                QPalette pal = label->palette();
                pal.setColor(QPalette::WindowText, font);
                pal.setColor(QPalette::Window, lit);
                label->setPalette(pal);
            }
            label->setEnabled(true);
            label->show();
        }
    }
    // Shapes were just shown above, so with the S-meter off the twelve bars are hidden again here.
    if (MSmeter->isChecked()) {
        TSmeter->start();
    } else {
        TSmeter->stop();
        for (int i = 1; i <= 12; ++i)
            SHBars[static_cast<std::size_t>(i)]->hide();
    }
    MSG->setEnabled(true);
    DoMessages();
}

void TDE3701::DisableAllButtons()
{
    // With MENALL checked, keys are never disabled. DisableKeypad and SetActiveButtons keep the
    // same rule.
    if (MENALL->isChecked())
        return;
    SetAll<TJButton>(Client, false);
    SetAll<TSpinEditEx>(Client, false);
    SetAll<TComboBoxEx>(Client, false);
}

void TDE3701::EnableAllButtons() { SetAll<TJButton>(Client, true); }

void TDE3701::EnableKeypad()
{
    for (TJButton *k : BDigits)
        k->setEnabled(true);
    BPLMI->setEnabled(true);
}

void TDE3701::DisableKeypad()
{
    if (MENALL->isChecked())
        return;
    for (TJButton *k : BDigits)
        k->setEnabled(false);
    BPLMI->setEnabled(false);
}

void TDE3701::EnableCmdKeys()
{
    for (TJButton *k : {BREM, BRCL, BBFO, BUSB, BCHAN, BFREQ, BISB, BLSB, BFSK, BAM, BCW, BFM, BTUNEP, BTUNEM,
                        BSCAN, BSTORE})
        k->setEnabled(true);
}

void TDE3701::EnableCombosAndEdits()
{
    for (QWidget *c : {static_cast<QWidget *>(SPFREQ), static_cast<QWidget *>(CBXMODE),
                       static_cast<QWidget *>(CBXBW), static_cast<QWidget *>(CBXAGC)})
        c->setEnabled(true);
}

void TDE3701::GiveControlsBack()
{
    // Lists, edits and the receiver selector come back only in Normal mode. In other modes, the
    // keys follow SetActiveButtons alone.
    if (PanelState == Panel::Normal) {
        EnableCombosAndEdits();
        SPRXNUM->setEnabled(true);
    }
    SetActiveButtons();   // SPFREQ then only while tuning is enabled
}

void TDE3701::GivePanelToScanWindow()
{
    PanelState = Panel::Scanning;
    if (!MENALL->isChecked())
        BSCAN->setEnabled(false);
}

void TDE3701::SetActiveButtons()
{
    if (MENALL->isChecked())
        return;
    // Each mode disables keys where needed and then enables its own set. A mode not listed here,
    // such as AddrEntry, leaves every key as it was.
    switch (PanelState) {
    case Panel::Normal:
        EnableAllButtons();
        EnableKeypad();
        if (!RXState.TuneEnabled)
            SPFREQ->setEnabled(false);
        break;
    case Panel::FreqEntry:
        DisableAllButtons();
        EnableKeypad();
        for (TJButton *k : {BRCL, BFREQ, BENTER})
            k->setEnabled(true);
        break;
    case Panel::BFOAdjust:
        DisableAllButtons();
        for (TJButton *k : {BBFO, BENTER, BREM})
            k->setEnabled(true);
        break;
    case Panel::ChanRecall:
        DisableAllButtons();
        EnableKeypad();
        for (TJButton *k : {BRCL, BSCAN, BENTER})
            k->setEnabled(true);
        break;
    case Panel::ChanStore:
        DisableAllButtons();
        EnableKeypad();
        BENTER->setEnabled(true);
        break;
    // Unlike the other modes, this one does not call DisableAllButtons. Keys not listed, such as
    // TUNE- and the keypad, keep their state.
    case Panel::Scanning:
        // SCAN too: it does nothing while a scan window has the panel.
        for (TJButton *k :
             {BREM, BBFO, BTUNEP, BSTORE, BENTER, BFREQ, BCHAN, BRCL, BISB, BLSB, BUSB, BAM, BCW, BFM, BSCAN})
            k->setEnabled(false);
        break;
    case Panel::BiteConfidence:
    case Panel::BiteFaultFinding:
    case Panel::BiteFactory:
        DisableAllButtons();
        BENTER->setEnabled(true);
        BRCL->setEnabled(true);
        // The message is logged at each call in these three modes.
        LogMessage(tr("When BITE finishes, press ENTER."));
        break;
    default: break;
    }
}

void TDE3701::KeyboardHandler(const QString &key)
{
    if (key.isEmpty())
        return;
    // Only the first character of key is used.
    const QChar k = key.at(0);
    switch (PanelState) {
    case Panel::FreqEntry: {
        QString s = GetRxstring();
        // The digit replaces the first '-' placeholder. The placeholder then moves to the next
        // position, or one further when that position holds the decimal point, so a '-' just
        // before '.' jumps past it.
        const qsizetype p = s.indexOf(QChar('-'));
        if (p < 0)
            return;   // entry complete
        s[p] = k;
        const qsizetype next = (p + 1 < s.size() && s.at(p + 1) == QChar('.')) ? p + 2 : p + 1;
        double kHz = 0;
        // The text with the new digit is checked before anything is shown. If it does not parse,
        // or exceeds MaxFreqHz, the display is left unchanged.
        if (!TextToDouble(s.toStdString(), kHz))
            return;
        if (KHzToHzTruncated(kHz) > MaxFreqHz) {
            LogMessage(tr("RX can't tune to that frequency."));
            return;
        }
        if (next < s.size())
            s[next] = QChar('-');
        PutRXString(s);
        break;
    }
    case Panel::ChanRecall:
    case Panel::ChanStore:
        // The two channel characters shift left: with "07" shown, key 3 gives "73".
        ChanEntry[0] = ChanEntry[1];
        ChanEntry[1] = k;
        PutChanString(ChanEntry);
        break;
    case Panel::AddrEntry:
        // A one-character address keeps the tens blank. With two characters, they shift as for
        // channels, so "12" and key 5 give "25". A key that is not an ASCII digit does not replace
        // the units character.
        if (CommParms.NumAddrChars == 1) {
            ChanEntry[0] = QChar(' ');
            if (k.isDigit() && k.unicode() < 128)
                ChanEntry[1] = k;
        } else if (CommParms.NumAddrChars == 2) {
            ChanEntry[0] = ChanEntry[1];
            if (k.isDigit() && k.unicode() < 128)
                ChanEntry[1] = k;
        }
        PutAddrString(ChanEntry);
        break;
    default: break;
    }
}
