#include "windows/uscanwindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QShowEvent>
#include <QTimer>
#include <QtCharts/QChart>
#include <QtCharts/QValueAxis>

#include "core/program/fileio.h"
#include "core/program/globals.h"
#include "core/program/textconv.h"
#include "core/receiver/commands.h"
#include "core/receiver/paramformat.h"
#include "core/receiver/rflevel.h"
#include "core/windows/axisticks.h"
#include "core/windows/bandscanfile.h"
#include "mainwindow/appexit.h"
#include "mainwindow/de3701.h"
#include "mainwindow/dialogs.h"
#include "mainwindow/widgets.h"
#include "windows/scancontrol.h"
#include "windows/scanseries.h"
#include "windows/windowplace.h"

namespace {

const char *const SaveFilter = QT_TRANSLATE_NOOP("TFSCAN", "CSV files (*.csv)");
const char *const OpenFilter = QT_TRANSLATE_NOOP("TFSCAN", "CSV scan files (*.csv)");

// The longest values the frequency edits hold (8 and 5 characters).
bool FitsEdit(int32_t v, int chars)
{
    int32_t hi = 1;
    for (int i = 0; i < chars; ++i)
        hi *= 10;
    return v < hi && v > -(hi / 10);
}

// A timer's own start, so one that acts at switch-on does so.
template <class Timer> void SetTimerEnabled(Timer *t, bool on)
{
    if (!on)
        t->stop();
    else if (!t->isActive())
        t->start();
}

}   // namespace

TFSCAN::TFSCAN(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName("FSCAN");
    BuildForm();
    Wire();
    FSCAN = this;
}

TFSCAN::~TFSCAN()
{
    StopScan = true;
    if (FSCAN == this)
        FSCAN = nullptr;
}

void TFSCAN::Wire()
{
    connect(ScanChart, &QChart::plotAreaChanged, this, [this] { UpdateAxisMarks(); });
    connect(BSTARTScaN, &TJButton::clicked, this, &TFSCAN::BSTARTScaNClick);
    connect(BSTOPSCAN, &TJButton::clicked, this, &TFSCAN::BSTOPSCANClick);
    connect(BCLEARSCAN, &TJButton::clicked, this, &TFSCAN::BCLEARSCANClick);
    connect(BSAVESCAN, &TJButton::clicked, this, &TFSCAN::BSAVESCANClick);
    connect(BLOADCSV, &TJButton::clicked, this, &TFSCAN::BLOADCSVClick);
    connect(BCLOSEW, &TJButton::clicked, this, &TFSCAN::BCLOSEWClick);
    // A choice of the user's, not the program's own selections.
    connect(CBMODE, &QComboBox::activated, this, [this] { CBMODEChange(); });
}

// Marks a readable distance apart whatever the window's size and the range:
// up to 20 intervals 50 to 200 pixels apart on the frequency axis, about 10
// on the level axis.
void TFSCAN::UpdateAxisMarks()
{
    const QRectF area = ScanChart->plotArea();
    // Interval first: marks of the old interval over a new range could be millions.
    const auto apply = [](QValueAxis *axis, const TAxisTicks &t) {
        axis->setTickInterval(t.Interval);
        axis->setTickAnchor(t.Anchor);
        axis->setTickType(QValueAxis::TicksDynamic);
    };
    apply(BottomAxis, ChooseTicks(BottomAxis->min(), BottomAxis->max(), area.width(), 20, 50, 200));
    apply(LeftAxis, ChooseTicks(LeftAxis->min(), LeftAxis->max(), area.height(), 10, 20, 100));
}

void TFSCAN::SetFrequencyRange(double lo, double hi)
{
    // Points at one frequency, or at frequencies no double tells apart, get
    // a kHz around them: the marks of a range lost in rounding never advance.
    const TAxisRange r = DrawableRange(lo, hi, 0.001);
    // A fixed number of marks while the range changes; the range's own follow.
    BottomAxis->setTickType(QValueAxis::TicksFixed);
    BottomAxis->setRange(r.Lo, r.Hi);
    UpdateAxisMarks();
}

void TFSCAN::Inform(const QString &text)
{
    Dialogs().Message(this, TDlgType::Information, windowTitle(), text, TDlgButtons::Ok);
}

double TFSCAN::InterpRFLevel(int32_t code) const { return InterpolateRFLevel(code); }

// ---- Mode and bandwidth lists

void TFSCAN::FillBandwidths(int mode)
{
    const std::array<TBandwidth, 16> *list = &BWList3;
    int32_t count = BWList3Count;
    scanBWList = FilterList::Symmetric;
    if (mode == RxMode::USB || mode == RxMode::ISBUpper) {
        list = &BWList1;
        count = BWList1Count;
        scanBWList = FilterList::UpperSideband;
    } else if (mode == RxMode::LSB || mode == RxMode::ISBLower) {
        list = &BWList2;
        count = BWList2Count;
        scanBWList = FilterList::LowerSideband;
    }
    ScanBWTable = *list;
    CBBANDW->clear();
    for (int32_t i = 0; i < std::clamp(count, 0, 16); ++i)
        CBBANDW->addItem(QString::number(ScanBWTable[std::size_t(i)].BWHz));
    CBBANDW->setCurrentIndex(-1);
}

void TFSCAN::CBMODEChange() { FillBandwidths(CBMODE->currentIndex()); }

// ---- Scan set-up

bool TFSCAN::SetupChart()
{
    const int32_t start = IEFSTART->Value(), stop = IEFSTOP->Value();
    if (stop <= start) {
        Inform(tr("Stop frequency must be greater that start frequency."));
        return false;
    }
    bottomAuto = false;
    SetFrequencyRange(start / 1e6, stop / 1e6);
    return true;
}

// A setting the receiver took: acknowledged, answered, and not with an error report.
bool TFSCAN::Accepted(const char *cmd, const std::string &param)
{
    if (!DE3701->Exchange(cmd, param))
        return false;
    if (RXReply.starts_with("ERR")) {
        DE3701->LogMessage(TDE3701::NotAcknowledgedText() + QString::fromStdString(RXReply));
        return false;
    }
    return true;
}

bool TFSCAN::SetupRX()
{
    const int32_t start = IEFSTART->Value(), stop = IEFSTOP->Value(), step = IEFSTEP->Value();
    // Frequencies the receiver cannot tune and a step that never reaches the
    // stop are refused before anything is sent.
    if (start > MaxFreqHz || start < 0) {
        Inform(tr("Invalid start frequency"));
        return false;
    }
    if (stop > MaxFreqHz) {
        Inform(tr("Invalid stop frequency"));
        return false;
    }
    if (step > MaxFreqHz || step <= 0) {
        Inform(tr("Invalid frequency step"));
        return false;
    }
    if (!DE3701)
        return false;

    // Each exchange lets other handlers run: a Stop or Close taken there, or a
    // power-off, ends the set-up before its next command, without a word.
    const QPointer<TFSCAN> self(this);
    const auto goOn = [&] { return self && !StopScan && ScanMayRun(); };
    BusyFlag = true;
    if (CBMODE->currentIndex() < 0) {
        CBMODE->setCurrentIndex(RxMode::AM);
        // The filters offered must be those of AM, whatever was chosen before.
        if (scanBWList != FilterList::Symmetric)
            FillBandwidths(RxMode::AM);
    }
    bool ok = goOn() && Accepted(CMD_M, DecimalParam(CBMODE->currentIndex()));
    if (!self)
        return false;
    if (CBBANDW->currentIndex() < 0)
        CBBANDW->setCurrentIndex(std::min(3, CBBANDW->count() - 1));
    const int bw = CBBANDW->currentIndex();
    if (ok && goOn())
        ok = bw >= 0 && Accepted(CMD_B, FilterParam(ScanBWTable[std::size_t(bw)].BWType,
                                                    ScanBWTable[std::size_t(bw)].BWNumber));
    if (!self)
        return false;
    if (CBAGC->currentIndex() < 0)
        CBAGC->setCurrentIndex(AgcTime::Med);
    if (ok && goOn())
        ok = Accepted(CMD_AGC, AGCParam(AgcMode::Auto, CBAGC->currentIndex()));
    if (ok && goOn())
        ok = Accepted(CMD_F, DecimalParam(start));
    BusyFlag = false;
    if (!goOn())
        return false;

    if (!ok) {
        Inform(tr("One or more commands failed."));
        return false;
    }
    if (!timersStopped) {
        SavedSMeterEnabled = DE3701->TSmeter->isActive();
        SavedBITEEnabled = DE3701->TBITE->isActive();
        DE3701->TSmeter->stop();
        DE3701->TBITE->stop();
        timersStopped = true;
    }
    return true;
}

// ---- The scan

int32_t TFSCAN::ReadLevelCode(int32_t previous)
{
    // Own exchange: the level query of each point; a failed read repeats the previous level.
    if (!DE3701->SendCommand(CMD_QRFL, {}) || !DE3701->ReadLevelReply())
        return previous;
    // The three digits after the keyword.
    int32_t code = 0;
    if (RXReply.starts_with("RFL") && RXReply.size() >= 6 && TextToInt(RXReply.substr(3, 3), code))
        return code;
    return previous;
}

void TFSCAN::AddPoint(double mhz, double dbuv)
{
    // No memory for another point: the scan ends after this pass.
    if (!ScanSignalLevel->Add(mhz, dbuv)) {
        StopScan = true;
        return;
    }
    if (bottomAuto && (mhz < BottomAxis->min() || mhz > BottomAxis->max()))
        FollowPoints();
}

// Released limits: the axis spans the points there are.
void TFSCAN::FollowPoints()
{
    double lo = 0, hi = 0;
    if (!ScanSignalLevel->XExtent(lo, hi))
        return;
    SetFrequencyRange(lo, hi);
}

void TFSCAN::BSTARTScaNClick()
{
    if (Activities().Admit(TEntry::BandScanStart, this) == TAnswer::Refuse) {
        // A second Start while the scan runs does nothing.
        if (IsLoading())
            Inform(tr("Scan data are still being loaded from a file; start the scan when the loading has "
                      "ended."));
        else if (Activities().Running(TActivity::BiteRun) || Activities().Running(TActivity::PanelBite))
            Inform(tr("A BITE run holds the receiver; start the scan when it has ended."));
        return;
    }
    const QPointer<TFSCAN> self(this);
    {
        // From the set-up on, which pumps events too: rig-control clients are
        // refused changes of the receiver, and Load waits for the end.
        const TActivityScope scan(TActivity::BandScan, this);
        // A Stop or Close from here on counts, also one taken in the set-up.
        StopScan = false;
        Scan();
        if (self)
            BSTARTScaN->SetCaption(tr("Start scan"));
    }
    // A Close taken while the scan ran restores now that none of the scan's
    // commands can follow: its restore is the last word.
    if (self && restoreWaits)
        RestoreAfterClose();
}

void TFSCAN::Scan()
{
    // Handlers run between the points; one of them may end the program.
    const QPointer<TFSCAN> self(this);
    const QPointer<TDE3701> main(DE3701);
    // Neither returns true after a pump that ended the window, the receiver or the scan.
    if (!SetupChart() || !SetupRX())
        return;
    const int64_t f0 = IEFSTART->Value(), f1 = IEFSTOP->Value(), s = IEFSTEP->Value();
    const int64_t n = (f1 - f0) / s;

    RXState.MeterMode = true;
    // A first reading that fails plots this one, taken at the start frequency
    // already; a level read that fails too gives 255, no signal.
    RXState.RFLevel = 255;
    main->GetLevel();
    if (!self || !main)
        return;
    int32_t code = RXState.RFLevel;
    // The command count after the scan's own commands at f.
    uint64_t tuned = main->CommandsSent();
    int64_t k = 0, f = f0;
    for (;;) {
        // Stopped, closed, switched off or exiting in the last pump: no further command.
        if (StopScan || !ScanMayRun())
            break;
        BusyFlag = true;
        BSTARTScaN->SetCaption(QStringLiteral("Scanning\n(%1/%2)").arg(k).arg(n));
        // Another handler talked to the receiver between two points (a key, a
        // channel recall) and may have tuned it elsewhere: every point is
        // measured at the frequency it is recorded under.
        if (main->CommandsSent() != tuned && !Accepted(CMD_F, DecimalParam(f)))
            break;
        code = ReadLevelCode(code);
        // A read that found the device gone gives no point: it was never measured.
        if (!self || !main || !ScanMayRun())
            break;
        AddPoint(double(f) / 1e6, InterpRFLevel(code));
        ++k;
        if (f >= f1)
            break;
        f += s;
        // A frequency the receiver does not take gets no point.
        const bool last = !Accepted(CMD_F, DecimalParam(f));
        tuned = main->CommandsSent();
        BusyFlag = false;
        main->DoMessages();
        if (!self || !main)
            return;
        if (last)
            break;
    }
    BusyFlag = false;
}

void TFSCAN::BSTOPSCANClick()
{
    StopScan = true;
    BSTARTScaN->SetCaption(tr("Start scan"));
}

void TFSCAN::BCLEARSCANClick()
{
    // A load under way ends without its points.
    loadCancelled = IsLoading();
    ScanSignalLevel->Clear();
    bottomAuto = false;
    SetFrequencyRange(0, 30);
    IEFSTART->setFocus();
}

// ---- Files

void TFSCAN::BSAVESCANClick()
{
    if (Activities().Admit(TEntry::BandScanSave, this) == TAnswer::Refuse) {
        Inform(tr("Scan data are still being loaded from a file; save them when the loading has ended."));
        return;
    }
    const QString proposed =
        BandScanFileName(QDateTime::currentDateTime(), IEFSTART->Value(), IEFSTOP->Value());
    QString path = Dialogs().SaveFileName(this, tr("Save scan data"), QString::fromStdString(BandScansDir),
                                          proposed, tr(SaveFilter));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += ".csv";
    // Nothing can be created where a folder or a device has the name.
    const QFileInfo target(path);
    if (target.exists() && !target.isFile()) {
        Inform(tr("Can't create file \"%1\".").arg(path));
        return;
    }
    const TBandScanSetup setup{IEFSTART->Value(),      IEFSTOP->Value(),        IEFSTEP->Value(),
                               CBMODE->currentIndex(), CBBANDW->currentIndex(), CBAGC->currentIndex()};
    const TScanPoints &points = ScanSignalLevel->Points();
    std::string text = BandScanSetupLine(setup) + '\n';
    text.reserve(text.size() + points.Size() * 14);
    for (const TScanPoint &p : points.View()) {
        AppendBandScanPointLine(text, p.X, p.Y);
        text += '\n';
    }
    // Written beside the old file, flushed to disk and only then put in its place.
    const bool written = ReplaceFile(path, QByteArray::fromRawData(text.data(), qsizetype(text.size())));
    // The text of a long curve leaves no trace in the program's size.
    std::string().swap(text);
    ReturnFreedMemory();
    if (!written)
        Inform(tr("Can't write file \"%1\".").arg(path));
}

// The six values of a set-up line into the edits and lists; false, and
// nothing changed, when one of them does not fit.
bool TFSCAN::ApplySetup(const TBandScanSetup &s)
{
    const auto inList = [](int32_t v, int count) { return v >= -1 && v < count; };
    if (!FitsEdit(s.Start, 8) || !FitsEdit(s.Stop, 8) || !FitsEdit(s.Step, 5) ||
        !inList(s.Mode, CBMODE->count()) || !inList(s.AGC, CBAGC->count()))
        return false;
    // The bandwidth index belongs to the mode's filter list.
    int bandwidths = CBBANDW->count();
    if (s.Mode >= 0) {
        const int32_t counts[] = {BWList1Count, BWList2Count, BWList3Count};
        const int list = (s.Mode == RxMode::USB || s.Mode == RxMode::ISBUpper)   ? 0
                         : (s.Mode == RxMode::LSB || s.Mode == RxMode::ISBLower) ? 1
                                                                                 : 2;
        bandwidths = std::clamp(counts[list], 0, 16);
    }
    if (!inList(s.Bandwidth, bandwidths))
        return false;
    IEFSTART->SetValue(s.Start);
    IEFSTOP->SetValue(s.Stop);
    IEFSTEP->SetValue(s.Step);
    CBMODE->setCurrentIndex(s.Mode);
    if (s.Mode >= 0)
        FillBandwidths(s.Mode);
    CBBANDW->setCurrentIndex(s.Bandwidth);
    CBAGC->setCurrentIndex(s.AGC);
    return true;
}

void TFSCAN::BLOADCSVClick()
{
    // The file's points would mix with the scan's under the file's set-up line.
    if (Activities().Admit(TEntry::BandScanLoadFile, this) == TAnswer::Refuse) {
        Inform(IsLoading() ? tr("Scan data are still being loaded from a file; load another file when the "
                                "loading has ended.")
                           : tr("A scan is running; load scan data when it has ended."));
        return;
    }
    // Released also when the choice is cancelled; the next scan or Clear sets them again.
    bottomAuto = true;
    FollowPoints();
    const QString path = Dialogs().OpenFileName(this, tr("Load scan data"),
                                                QString::fromStdString(BandScansDir), tr(OpenFilter));
    if (path.isEmpty())
        return;
    ScanSignalLevel->Clear();
    const QString name = QFileInfo(path).fileName();
    // Only a plain file, checked and opened in one: a folder, a pipe or a device is no scan.
    QFile file;
    TUniqueFd fd;
    if (OpenRegularFile(path, fd) != TFileRead::Ok ||
        !file.open(fd.Get(), QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        Inform(tr("Can't open file \"%1\".").arg(name));
        return;
    }
    fd.Release();   // the file closes it
    std::optional<TBandScanLoad> read = ReadScanFile(file);
    file.close();
    if (!read)
        return;   // cleared, or the window or the program ended meanwhile
    TBandScanLoad r = std::move(*read);

    const QString badSetup =
        tr("Band scan file \"%1\" has an invalid SETUP line, not loading file.").arg(name);
    switch (r.Status) {
    case TBandScanStatus::FirstLineUnreadable: Inform(tr("Can't read file \"%1\".").arg(name)); return;
    case TBandScanStatus::NoSetup: Inform(tr("SETUP line not found, not loading file.")); return;
    case TBandScanStatus::BadSetup: Inform(badSetup); return;
    default: break;
    }
    // Nothing of a set-up line is applied unless all of it fits.
    if (!ApplySetup(r.Setup)) {
        Inform(badSetup);
        return;
    }
    switch (r.Status) {
    case TBandScanStatus::BadPoint:
        Inform(tr("Band scan file \"%1\" has invalid data, loading aborted.").arg(name));
        return;
    case TBandScanStatus::OutOfMemory:
        Inform(tr("Band scan file \"%1\" does not fit into memory, loading aborted.").arg(name));
        return;
    default: break;
    }
    // The released axis first, so the curve is reduced once, for the range it is drawn on.
    double lo = 0, hi = 0;
    if (r.Points.XExtent(lo, hi))
        SetFrequencyRange(lo, hi);
    ScanSignalLevel->Replace(std::move(r.Points));
    if (r.Status == TBandScanStatus::ReadError)
        Inform(tr("Can't read file \"%1\".").arg(path));
}

// The file's points straight into an array of their own, the window
// answering between pieces of the file; nothing when Clear, or the end of
// the window or of the program, came meanwhile.
std::optional<TBandScanLoad> TFSCAN::ReadScanFile(QFile &file)
{
    constexpr qint64 PieceBytes = 256 * 1024;
    constexpr qint64 PauseMs = 25;   // at most this long without an answer
    TBandScanReader reader;
    // Lines the window writes are about 14 bytes; a wrong guess costs nothing
    // but address space.
    reader.Expect(std::size_t(std::max<qint64>(file.size(), 0) / 14 + 1));
    const QPointer<TFSCAN> self(this);
    const TActivityScope loading(TActivity::BandScanLoad, this);
    loadCancelled = false;
    QByteArray piece(PieceBytes, Qt::Uninitialized);
    QElapsedTimer sincePause;   // not started before the first pause
    bool readError = false;
    for (;;) {
        const qint64 got = file.read(piece.data(), PieceBytes);
        if (got <= 0) {
            readError = got < 0;
            break;
        }
        if (!reader.Feed(std::string_view(piece.constData(), std::size_t(got))))
            break;
        // After the first piece too: however quick the machine, a client
        // or a click that came meanwhile is answered before the rest.
        if (!sincePause.isValid() || sincePause.elapsed() >= PauseMs) {
            if (DE3701)
                DE3701->DoMessages();
            else
                QCoreApplication::processEvents();
            if (!self)
                return std::nullopt;
            if (loadCancelled || ProcessExitRequested())
                return std::nullopt;
            sincePause.start();
        }
    }
    return reader.Finish(readError);
}

// ---- Showing and closing

void TFSCAN::FormShow()
{
    for (TJLabeledIntegerEdit *e : {IEFSTART, IEFSTOP, IEFSTEP})
        e->SetText(QString());
    for (QComboBox *c : {CBMODE, CBBANDW, CBAGC})
        c->setCurrentIndex(-1);
    // Shown again while a closed scan winds down: its restore still gives the timers back.
    if (!restoreWaits)
        timersStopped = false;
}

void TFSCAN::FormClose()
{
    StopScan = true;
    hide();
    // A scan under way (its set-up included) still has a command in flight
    // that would undo a restore sent now: it ends first and restores then.
    if (Activities().Running(TActivity::BandScan, this)) {
        restoreWaits = true;
        return;
    }
    RestoreAfterClose();
}

void TFSCAN::RestoreAfterClose()
{
    restoreWaits = false;
    const bool stopped = timersStopped;
    timersStopped = false;
    // With the power off nothing goes to the receiver, and the power
    // sequence has the timers in hand.
    if (!DE3701 || SerHandle <= 0)
        return;
    const QPointer<TDE3701> main(DE3701);
    main->RestoreState();
    if (stopped && main) {
        SetTimerEnabled(main->TSmeter, SavedSMeterEnabled);
        LevelReadEnabled = SavedSMeterEnabled;
        SetTimerEnabled(main->TBITE, SavedBITEEnabled);
    }
}

void TFSCAN::BCLOSEWClick() { FormClose(); }

void TFSCAN::showEvent(QShowEvent *e)
{
    if (!e->spontaneous()) {
        CentreOnMainWindow(this);
        FormShow();
    }
    QWidget::showEvent(e);
}

void TFSCAN::closeEvent(QCloseEvent *e)
{
    FormClose();
    e->ignore();   // hidden already; the window lives on
}
