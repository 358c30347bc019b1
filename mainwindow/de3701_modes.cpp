// Mode, squelch, AGC and bandwidth controls of the lower right key block and
// the mode, bandwidth and AGC lists beside the frequency field.
#include <algorithm>

#include "core/receiver/commands.h"
#include "core/receiver/paramformat.h"
#include "mainwindow/de3701.h"

namespace {

const char *const SquelchNote = QT_TRANSLATE_NOOP("TDE3701", "NOTE: Squelch does not work in MAN modes.");

// The filters of the current mode: upper sideband for USB and ISB upper, lower
// sideband for LSB and ISB lower, the symmetric ones for everything else.
struct TFilterList {
    const std::array<TBandwidth, 16> *entries;
    int32_t count;

    const TBandwidth &operator[](int32_t i) const { return (*entries)[static_cast<std::size_t>(i)]; }
};

TFilterList CurrentFilterList()
{
    const auto clampCount = [](int32_t n) { return std::clamp<int32_t>(n, 0, 16); };
    switch (RXState.Mode) {
    case RxMode::USB:
    case RxMode::ISBUpper: return {&BWList1, clampCount(BWList1Count)};
    case RxMode::LSB:
    case RxMode::ISBLower: return {&BWList2, clampCount(BWList2Count)};
    default: return {&BWList3, clampCount(BWList3Count)};
    }
}

// Makes entry `index` of the current mode's filters (kept in range) the
// chosen one; nullptr when the receiver reported no filter for this mode.
const TBandwidth *ChooseFilter(int32_t index)
{
    const TFilterList list = CurrentFilterList();
    if (list.count == 0)
        return nullptr;
    BWIndex = std::clamp<int32_t>(index, 0, list.count - 1);
    return &list[BWIndex];
}

bool IsManualAGC(int32_t agcMode) { return agcMode == AgcMode::Manual || agcMode == AgcMode::AutoManual; }

// The AGC list's items: parameter and the AGC mode and time they stand for.
struct TAGCItem {
    const char *param;
    int32_t mode, time;
};
constexpr TAGCItem AGCItems[] = {
    {"0,0", AgcMode::Auto, AgcTime::Short},       {"0,1", AgcMode::Auto, AgcTime::Med},
    {"0,2", AgcMode::Auto, AgcTime::Long},        {"0,3", AgcMode::Auto, AgcTime::Lk11d},
    {"0,4", AgcMode::Auto, AgcTime::Lk11n},       {"1,0", AgcMode::Manual, AgcTime::Short},
    {"2,0", AgcMode::AutoManual, AgcTime::Short}, {"2,1", AgcMode::AutoManual, AgcTime::Med},
    {"2,2", AgcMode::AutoManual, AgcTime::Long},  {"2,3", AgcMode::AutoManual, AgcTime::Lk11d},
    {"2,4", AgcMode::AutoManual, AgcTime::Lk11n},
};

// Holds BusyFlag for a handler's exchange and drops it on every way out.
class TBusyScope {
public:
    TBusyScope() { BusyFlag = true; }
    ~TBusyScope() { BusyFlag = false; }
    TBusyScope(const TBusyScope &) = delete;
    TBusyScope &operator=(const TBusyScope &) = delete;
};

}   // namespace

// ---- Mode keys

namespace {
enum class TModeFollowUp { Status, ParsedStatus, ParsedNoList };
}

static void RunModeKey(TDE3701 *w, int32_t mode, TModeFollowUp followUp)
{
    if (BusyFlag)
        return;
    TBusyScope busy;
    if (!w->Exchange(CMD_M, DecimalParam(mode)))
        return;
    if (followUp != TModeFollowUp::Status && !w->ParseStatus())
        return;   // a rejected reply ends the key quietly
    w->GetStatus();
    w->SetActiveButtons();
    if (followUp == TModeFollowUp::ParsedNoList) {
        w->UpdateDisplay();
        return;
    }
    w->UpdateRightPanel();
    w->UpdateSpinAndCombos();
    w->SetBWCombo();
}

void TDE3701::BUSBClick() { RunModeKey(this, RxMode::USB, TModeFollowUp::Status); }
void TDE3701::BLSBClick() { RunModeKey(this, RxMode::LSB, TModeFollowUp::Status); }
void TDE3701::BAMClick() { RunModeKey(this, RxMode::AM, TModeFollowUp::Status); }
void TDE3701::BFMClick() { RunModeKey(this, RxMode::FM, TModeFollowUp::Status); }
void TDE3701::BCWClick() { RunModeKey(this, RxMode::CW, TModeFollowUp::Status); }
void TDE3701::BFSKClick() { RunModeKey(this, RxMode::FSK, TModeFollowUp::ParsedNoList); }

void TDE3701::BISBClick()
{
    // Alternates the two sidebands; from any other mode it starts with the upper one.
    RunModeKey(this, RXState.Mode == RxMode::ISBUpper ? RxMode::ISBLower : RxMode::ISBUpper,
               TModeFollowUp::ParsedStatus);
}

// ---- Squelch and AGC keys

void TDE3701::BSQLClick()
{
    if (BusyFlag)
        return;
    TBusyScope busy;
    const bool on = !RXState.SquelchOn;
    if (on && IsManualAGC(RXState.AGCMode))
        LogMessage(tr(SquelchNote));   // sent all the same
    if (!Exchange(CMD_SQU, FlagParam(on)) || !Exchange(CMD_QSQU, {}, {.Parse = true}))
        return;
    UpdateRightPanel();
    UpdateIFGainAndSquelch();
    UpdateSquelchLabel();
}

void TDE3701::BMANClick()
{
    if (BusyFlag)
        return;
    TBusyScope busy;
    // AGC -> MAN -> AGC and MAN -> AGC; a mode the receiver never reports starts over at AGC.
    const int32_t m = RXState.AGCMode;
    const int32_t next = (m < AgcMode::Auto || m >= AgcMode::AutoManual) ? AgcMode::Auto : m + 1;
    if (Exchange(CMD_AGC, AGCParam(next, RXState.AGCTime)) && Exchange(CMD_QAGC, {}, {.Parse = true})) {
        SetActiveButtons();
        UpdateRightPanel();
        UpdateSpinAndCombos();
        UpdateIFGainAndSquelch();
    }
    if (RXState.SquelchOn && IsManualAGC(RXState.AGCMode)) {
        LogMessage(tr(SquelchNote));
        GetStatus();
        UpdateRightPanel();
    }
}

static void StepAGCTime(TDE3701 *w, int32_t delta)
{
    if (BusyFlag)
        return;
    TBusyScope busy;
    // At either end of the range the unchanged setting is sent again.
    const int32_t t = std::clamp<int32_t>(RXState.AGCTime + delta, AgcTime::Short, AgcTime::Lk11n);
    if (!w->Exchange(CMD_AGC, AGCParam(RXState.AGCMode, t)) || !w->Exchange(CMD_QAGC, {}, {.Parse = true}))
        return;
    RXState.AGCTime = t;
    w->SetActiveButtons();
    w->UpdateDisplay();
    w->UpdateSpinAndCombos();
}

void TDE3701::BAGCMClick() { StepAGCTime(this, -1); }
void TDE3701::BAGCPClick() { StepAGCTime(this, +1); }

// ---- Bandwidth keys

static void StepFilter(TDE3701 *w, int32_t delta)
{
    if (BusyFlag)
        return;
    TBusyScope busy;
    const TBandwidth *chosen = ChooseFilter(BWIndex + delta);
    if (!chosen)
        return;
    const TBandwidth entry = *chosen;
    if (!w->Exchange(CMD_B, FilterParam(entry.BWType, entry.BWNumber)) ||
        !w->Exchange(CMD_QB, {}, {.Parse = true}))
        return;
    RXState.BWHz = entry.FHigh - entry.FLow;
    BusyFlag = false;
    w->UpdateRightPanel();
    w->UpdateSpinAndCombos();
    w->SetBWCombo();
}

void TDE3701::BBWMClick()
{
    StepFilter(this, -1);
    DoMessages();
}

void TDE3701::BBWPClick() { StepFilter(this, +1); }

// ---- Lists

void TDE3701::CBXMODEChange()
{
    if (BusyFlag)
        return;
    const int mode = CBXMODE->currentIndex();
    if (mode < 0)
        return;
    TBusyScope busy;
    // No reply is read here; the link takes the unread one off the line before the next command.
    if (!SendCommand(CMD_M, DecimalParam(mode))) {
        LogMessage(CommandFailedText());
        return;
    }
    RXState.Mode = mode;
    GetStatus();
    UpdateDisplay();
    EnableCmdKeys();
    EnableCombosAndEdits();
    SetActiveButtons();
}

void TDE3701::CBXBWChange()
{
    if (BusyFlag)
        return;
    TBusyScope busy;
    const TBandwidth *chosen = ChooseFilter(CBXBW->currentIndex());
    if (!chosen)
        return;
    const TBandwidth entry = *chosen;
    // Own exchange: the list leaves B's reply to the link and ends quietly when QB's does not come.
    if (!SendCommand(CMD_B, FilterParam(entry.BWType, entry.BWNumber))) {
        LogMessage(CommandFailedText());
        return;
    }
    if (!SendCommand(CMD_QB, "")) {
        LogMessage(CommandFailedText());
        return;
    }
    if (!GetReply())
        return;
    RXState.BWHz = entry.FHigh - entry.FLow;
    BusyFlag = false;
    GetStatus();
    UpdateDisplay();
    UpdateSpinAndCombos();
    SetBWCombo();
}

void TDE3701::CBXAGCChange()
{
    // The AGC list runs also while another exchange holds the flag.
    BusyFlag = true;
    const int item = CBXAGC->currentIndex();
    if (item >= 0 && item < int(std::size(AGCItems))) {
        // The choice stands whatever the receiver answers: own exchange, nothing logged.
        const TAGCItem &a = AGCItems[item];
        RXState.AGCMode = a.mode;
        RXState.AGCTime = a.time;
        if (SendCommand(CMD_AGC, a.param))
            GetReply();
    }
    EnableCmdKeys();
    EnableCombosAndEdits();
    UpdateDisplay();
    UpdateSpinAndCombos();
    BusyFlag = false;
}

void TDE3701::SetBWCombo()
{
    CBXBW->clear();
    const TFilterList list = CurrentFilterList();
    for (int32_t i = 0; i < list.count; ++i)
        CBXBW->addItem(QString::number(list[i].BWHz));
    const int k = CBXBW->findText(QString::number(RXState.BWHz), Qt::MatchExactly);
    if (k >= 0)
        BWIndex = k;
    CBXBW->setCurrentIndex(k);
}

void TDE3701::WireModes()
{
    const std::pair<TJButton *, void (TDE3701::*)()> keys[] = {
        {BUSB, &TDE3701::BUSBClick},   {BLSB, &TDE3701::BLSBClick},   {BAM, &TDE3701::BAMClick},
        {BFM, &TDE3701::BFMClick},     {BCW, &TDE3701::BCWClick},     {BFSK, &TDE3701::BFSKClick},
        {BISB, &TDE3701::BISBClick},   {BSQL, &TDE3701::BSQLClick},   {BMAN, &TDE3701::BMANClick},
        {BAGCM, &TDE3701::BAGCMClick}, {BAGCP, &TDE3701::BAGCPClick}, {BBWM, &TDE3701::BBWMClick},
        {BBWP, &TDE3701::BBWPClick},
    };
    for (const auto &[key, handler] : keys)
        connect(key, &TJButton::clicked, this, handler);
    // Only the user's picks: the program's own index changes must not send anything.
    connect(CBXMODE, &QComboBox::activated, this, &TDE3701::CBXMODEChange);
    connect(CBXBW, &QComboBox::activated, this, &TDE3701::CBXBWChange);
    connect(CBXAGC, &QComboBox::activated, this, &TDE3701::CBXAGCChange);
}
