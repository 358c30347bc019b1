// Front-panel display (placeholder until built; the digit writers are final).
#include "receiver/de3701.h"

void TDE3701::UpdateDisplay() {}
void TDE3701::UpdateLeftPanel() {}
void TDE3701::UpdateCenterPanel() {}
void TDE3701::UpdateRightPanel() {}
void TDE3701::UpdateIFGainAndSquelch() {}
void TDE3701::UpdateSquelchLabel() {}
void TDE3701::UpdateSpinAndCombos() {}
void TDE3701::FormatDisplayLine1(const QString &, const QString &, const QString &, const QString &) {}
void TDE3701::FormatDisplayLine2(const QString &, const QString &, const QString &) {}
void TDE3701::DispRXf() {}

// Strings shorter than nine characters are padded with spaces on the left, one character per
// label: "14250" shows as four blank labels and then 1, 4, 2, 5, 0. A longer string shows only its
// first nine characters.
void TDE3701::PutRXString(const QString &S)
{
    const QString s = S.size() < 9 ? S.rightJustified(9, QChar(' ')) : S;
    for (int i = 0; i < 9; ++i)
        RXFreqLabels[static_cast<std::size_t>(i)]->setText(s.mid(i, 1));
}

// Joins the nine label texts and trims spaces at both ends, so the padding added by PutRXString is
// dropped again.
QString TDE3701::GetRxstring() const
{
    QString s;
    for (const TLabel *l : RXFreqLabels)
        s += l->text();
    return s.trimmed();
}

// The first character goes to the tens label and the second to the units label. A one-character
// string leaves the units label empty, and characters after the second are ignored.
void TDE3701::PutChanString(const QString &S)
{
    LBCHANTENS->setText(S.mid(0, 1));
    LBCHANUNITS->setText(S.mid(1, 1));
}

QString TDE3701::GetChanString() const
{
    return LBCHANTENS->text() + LBCHANUNITS->text();
}

void TDE3701::PutAddrString(const QString &S)
{
    LBADDRTENS->setText(S.mid(0, 1));
    LBADDRUNITS->setText(S.mid(1, 1));
}

QString TDE3701::GetAddrString() const
{
    return LBADDRTENS->text() + LBADDRUNITS->text();
}

// SpinUpdating is true only while setValue runs, so anything that setValue triggers synchronously
// sees it set.
void TDE3701::SpinEditUpdateOnly(TSpinEditEx *Edit, int32_t Value)
{
    SpinUpdating = true;
    Edit->setValue(Value);
    SpinUpdating = false;
}

void TDE3701::SetColors(uint32_t) {}
void TDE3701::FontMagnify() {}
void TDE3701::SetMainFormCaption() {}
void TDE3701::UpdateKHzPerTurnLabel() {}
void TDE3701::WireDisplay() {}
