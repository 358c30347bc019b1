// The band-scan window against the receiver simulator: the set-up and scan
// commands, the chart, stop and close during a scan, the timers it borrows,
// and the CSV files it saves and loads.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <functional>
#include <sys/stat.h>

#include "core/program/activities.h"
#include "core/program/fileio.h"
#include "core/receiver/rflevel.h"
#include "core/windows/bandscanfile.h"
#include "core/windows/curvecolumns.h"
#include "tests/support/event_probe.h"
#include "tests/support/receiver_fixture.h"
#include "tests/support/scoped_override.h"
#include "tests/support/screenshot.h"
#include "windows/scanseries.h"
#include "windows/uenttestno.h"
#include "windows/uscanwindow.h"

// Readable failure messages.
static void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class BandScanTest : public ReceiverFixture {
protected:
    // One carrier around 7.001 MHz over a floor of code 230.
    static TSimState ScanState()
    {
        TSimState s = TestState();
        s.rfLevel = 230;
        s.carriers = {{7'001'000, 2'000, 100}};
        return s;
    }

    void SetUp() override
    {
        ReceiverFixture::SetUp();
        StartReceiver(ScanState());
        if (HasFatalFailure())
            return;
        CommParms.Protocol = 0;   // no RTS pauses: the scans run at the line's pace
        scan = std::make_unique<TFSCAN>();
        scan->show();
        sim->ClearLog();
        dialogs.shown.clear();   // the start-up's own notes
    }
    void TearDown() override
    {
        scan.reset();
        ReceiverFixture::TearDown();
    }

    void Reshow()
    {
        scan->hide();
        scan->show();
    }
    void Range(int32_t start, int32_t stop, int32_t step)
    {
        scan->IEFSTART->SetValue(start);
        scan->IEFSTOP->SetValue(stop);
        scan->IEFSTEP->SetValue(step);
    }
    std::vector<QPointF> Points() const
    {
        std::vector<QPointF> r;
        for (const TScanPoint &p : scan->ScanSignalLevel->Points().View())
            r.emplace_back(p.X, p.Y);
        return r;
    }
    QStringList Boxes() const
    {
        QStringList r;
        for (const auto &s : dialogs.shown)
            r << s.text;
        return r;
    }
    // Everything the chart's line series hold.
    qsizetype ChartPoints() const
    {
        qsizetype n = 0;
        for (const QLineSeries *s : scan->ScanSignalLevel->Pieces())
            n += s->count();
        return n;
    }
    // The chart draws the array's points reduced to the columns of its plot:
    // a step line whose corners are, for each run of consecutive points in
    // one column, its first, lowest, highest and last point.
    void ExpectChartHoldsTheColumnsOfThePoints() const;
    QString ScanFile(const QString &name) const { return QString::fromStdString(BandScansDir) + name; }
    static void Write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray Read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    void Load(const QString &path)
    {
        dialogs.fileAnswers = {path};
        scan->BLOADCSVClick();
    }

    std::unique_ptr<TFSCAN> scan;
};

double Db(int code) { return InterpolateRFLevel(code); }

void BandScanTest::ExpectChartHoldsTheColumnsOfThePoints() const
{
    const TPlotMap &map = scan->ScanSignalLevel->Columns().Map();
    const QRectF area = scan->ScanChart->plotArea();
    // Made for the plot as it is: its axes, and half-pixel columns across it.
    ASSERT_EQ(map.XLo, scan->BottomAxis->min());
    ASSERT_EQ(map.XHi, scan->BottomAxis->max());
    ASSERT_EQ(map.YLo, scan->LeftAxis->min());
    ASSERT_EQ(map.YHi, scan->LeftAxis->max());
    ASSERT_EQ(map.Columns, int(std::ceil(area.width() * scan->ScanPlot->devicePixelRatioF() *
                                         TScanSeries::ColumnsPerPixel)));

    // The series, one after the other, are one step line: each begins where
    // the one before it ended, then a horizontal and a vertical run per corner.
    std::vector<QPointF> line;
    for (const QLineSeries *piece : scan->ScanSignalLevel->Pieces()) {
        const QList<QPointF> p = piece->points();
        ASSERT_FALSE(p.isEmpty());
        if (!line.empty()) {
            ASSERT_EQ(p.front(), line.back());
            line.insert(line.end(), p.begin() + 1, p.end());
        } else {
            line.insert(line.end(), p.begin(), p.end());
        }
    }
    std::vector<TScanPoint> corners;
    if (!line.empty()) {
        ASSERT_EQ(line.size() % 2, 1u);
        corners.push_back({line[0].x(), line[0].y()});
        for (std::size_t i = 1; i < line.size(); i += 2) {
            ASSERT_EQ(line[i].y(), line[i - 1].y()) << i;   // horizontal
            ASSERT_EQ(line[i + 1].x(), line[i].x()) << i;   // vertical
            corners.push_back({line[i + 1].x(), line[i + 1].y()});
        }
    }

    const auto points = scan->ScanSignalLevel->Points().View();
    std::size_t at = 0;
    for (std::size_t i = 0; i < points.size();) {
        const int64_t column = map.Column(points[i].X);
        std::size_t j = i;
        double lo = points[i].Y, hi = points[i].Y;
        for (; j < points.size() && map.Column(points[j].X) == column; ++j) {
            lo = std::min(lo, points[j].Y);
            hi = std::max(hi, points[j].Y);
        }
        // first, lowest, highest, last: at most four corners, two for a run of two or more
        const std::size_t n = std::min<std::size_t>(j - i, 4);
        ASSERT_LT(at, corners.size()) << "run at point " << i;
        std::size_t k = at;
        double clo = corners[k].Y, chi = corners[k].Y;
        for (; k < corners.size() && k < at + n && map.Column(corners[k].X) == column; ++k) {
            clo = std::min(clo, corners[k].Y);
            chi = std::max(chi, corners[k].Y);
        }
        ASSERT_GE(k - at, std::min<std::size_t>(j - i, 2)) << "run at point " << i;
        EXPECT_EQ(corners[at], map.Clamped(points[i])) << "run at point " << i;
        EXPECT_EQ(corners[k - 1], map.Clamped(points[j - 1])) << "run at point " << i;
        EXPECT_EQ(clo, map.Clamped({points[i].X, lo}).Y) << "run at point " << i;
        EXPECT_EQ(chi, map.Clamped({points[i].X, hi}).Y) << "run at point " << i;
        at = k;
        i = j;
    }
    EXPECT_EQ(at, corners.size());
}

// A band of noise with carriers on it, as a file the window wrote.
QByteArray NoisyBand(int points, double fromMHz, double toMHz)
{
    QByteArray text = "\"SETUP\";\"15000:29999999:1000:-1:-1:-1:\"\n";
    uint64_t h = 3701;
    for (int i = 0; i < points; ++i) {
        const double mhz = fromMHz + (toMHz - fromMHz) * i / (points - 1);
        h = h * 6364136223846793005ull + 1442695040888963407ull;
        double level = 15 + double(h >> 54) / 1024.0 * 12;
        for (double c : {3.3, 5.96, 6.09, 7.2, 9.5, 15.4, 21.6})
            level = std::max(level, 85 * std::exp(-std::pow((mhz - c) / 0.05, 2)));
        text += QByteArray::fromStdString(BandScanPointLine(mhz, level)) + '\n';
    }
    return text;
}

}   // namespace

TEST_F(BandScanTest, SetUpAndThreePointScanSendExactlyTheirCommands)
{
    Range(7'000'000, 7'002'000, 1000);
    QStringList captions;
    TEventProbe probe([&] {
        if (captions.isEmpty() || captions.last() != scan->BSTARTScaN->Caption())
            captions << scan->BSTARTScaN->Caption();
    });
    scan->BSTARTScaNClick();

    // Nothing chosen: AM, the fourth symmetric filter, AGC MEDIUM; then one
    // level read, and per point a level query and the next frequency.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"M3", "B3,04", "AGC0,1", "F7000000", "QRFL", "QRFL",
                                                "F7001000", "QRFL", "F7002000", "QRFL"}));
    EXPECT_EQ(Points(), (std::vector<QPointF>{{7.0, Db(165)}, {7.001, Db(100)}, {7.002, Db(165)}}));
    EXPECT_EQ(scan->BottomAxis->min(), 7.0);
    EXPECT_EQ(scan->BottomAxis->max(), 7.002);
    EXPECT_EQ(scan->LeftAxis->min(), 0);
    EXPECT_EQ(scan->LeftAxis->max(), 120);
    // Seen while the scan lets events run, after each pass but the last.
    EXPECT_EQ(captions, (QStringList{"Scanning\n(0/2)", "Scanning\n(1/2)"}));
    EXPECT_EQ(scan->BSTARTScaN->Caption(), "Start scan");
    EXPECT_EQ(scan->CBMODE->currentIndex(), 3);
    EXPECT_EQ(scan->CBBANDW->currentIndex(), 3);
    EXPECT_EQ(scan->CBAGC->currentIndex(), 1);
    EXPECT_TRUE(RXState.MeterMode);
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join("|").toStdString();
    EXPECT_FALSE(Activities().Running(TActivity::BandScan, scan.get()));
}

TEST_F(BandScanTest, PointsGoPastTheStopByLessThanAStepAndAScanAddsToTheCurve)
{
    Range(100000, 100010, 3);
    QStringList captions;
    TEventProbe probe([&] { captions << scan->BSTARTScaN->Caption(); });
    scan->BSTARTScaNClick();
    std::vector<double> xs;
    for (const QPointF &p : Points())
        xs.push_back(p.x());
    EXPECT_EQ(xs, (std::vector<double>{0.1, 0.100003, 0.100006, 0.100009, 0.100012}));
    EXPECT_EQ(captions,
              (QStringList{"Scanning\n(0/3)", "Scanning\n(1/3)", "Scanning\n(2/3)", "Scanning\n(3/3)"}));

    scan->BSTARTScaNClick();
    EXPECT_EQ(Points().size(), 10u);
    scan->BCLEARSCANClick();
    EXPECT_TRUE(Points().empty());
    EXPECT_EQ(scan->BottomAxis->min(), 0);
    EXPECT_EQ(scan->BottomAxis->max(), 30);
}

// A range over two of the simulator's broadcast carriers: the curve has their
// shape, the axes hold the range, and it survives a resize and a save and load.
TEST_F(BandScanTest, ScanOfTheBandDrawsItsCarriersAndKeepsThemThroughResizeAndLoad)
{
    TSimState band = ScanState();
    band.carriers = DefaultSimCarriers();   // 5.96 MHz at code 140, 6.09 MHz at 125
    band.rfLevel = 230;
    ResetReceiver(band);
    Range(5'800'000, 6'300'000, 5'000);
    scan->resize(800, 450);
    scan->BSTARTScaNClick();
    const std::vector<QPointF> p = Points();
    ASSERT_EQ(p.size(), 101u);
    const auto strongest =
        std::max_element(p.begin(), p.end(), [](auto &a, auto &b) { return a.y() < b.y(); });
    EXPECT_NEAR(strongest->x(), 6.09, 0.0051);
    auto at = [&](double mhz) { return p[std::size_t(std::lround((mhz - 5.8) / 0.005))].y(); };
    EXPECT_GT(at(5.96), at(5.85) + 10);   // the weaker carrier stands out of the floor
    EXPECT_GT(at(6.09), at(5.96));
    EXPECT_NEAR(at(5.8), at(6.3), 6);   // floor at both ends
    EXPECT_EQ(scan->BottomAxis->min(), 5.8);
    EXPECT_EQ(scan->BottomAxis->max(), 6.3);
    Screenshot(scan.get(), "bandscan.png");
    scan->resize(1200, 700);
    Screenshot(scan.get(), "bandscan-resized.png");

    const QString path = ScanFile("carriers.csv");
    dialogs.fileAnswers = {path};
    scan->BSAVESCANClick();
    scan->BCLEARSCANClick();
    Load(path);
    ASSERT_EQ(Points().size(), p.size());
    for (std::size_t i = 0; i < p.size(); ++i)
        EXPECT_EQ(Points()[i], QPointF(p[i].x(), std::round(p[i].y()))) << i;
    EXPECT_EQ(scan->BottomAxis->min(), 5.8);
    EXPECT_EQ(scan->BottomAxis->max(), 6.3);
    scan->resize(900, 500);
    Screenshot(scan.get(), "bandscan-loaded.png");
}

TEST_F(BandScanTest, BadRangesAreRefusedBeforeAnythingIsSent)
{
    struct Case {
        int32_t start, stop, step;
        const char *message;
        double axisMin, axisMax;   // the range check sets the axis before the set-up refuses
    };
    const Case cases[] = {
        {7'000'000, 7'000'000, 1000, "Stop frequency must be greater that start frequency.", 0, 30},
        {30'000'000, 20'000'000, 1000, "Stop frequency must be greater that start frequency.", 0, 30},
        {30'000'000, 35'000'000, 1000, "Invalid start frequency", 30, 35},
        {1'000'000, 35'000'000, 1000, "Invalid stop frequency", 1, 35},
        {1'000'000, 2'000'000, 0, "Invalid frequency step", 1, 2},
        {1'000'000, 2'000'000, -5, "Invalid frequency step", 1, 2},
        {1'000'000, 2'000'000, 30'000'000, "Invalid frequency step", 1, 2},
    };
    for (const Case &c : cases) {
        scan->BCLEARSCANClick();
        dialogs.shown.clear();
        Range(c.start, c.stop, c.step);
        scan->BSTARTScaNClick();
        EXPECT_EQ(Boxes(), QStringList{c.message}) << c.start << " " << c.stop << " " << c.step;
        EXPECT_EQ(scan->BottomAxis->min(), c.axisMin) << c.message;
        EXPECT_EQ(scan->BottomAxis->max(), c.axisMax) << c.message;
        EXPECT_TRUE(Sent().empty()) << c.message;
        EXPECT_TRUE(Points().empty());
    }
}

TEST_F(BandScanTest, RefusedSetUpCommandStopsTheRestAndTheScan)
{
    window->TSmeter->start();
    sim->ScriptAnswers("B", {SimReply("ERR2,\"B\",\"invalid parameter\";")});
    Range(7'000'000, 7'002'000, 1000);
    scan->BSTARTScaNClick();
    EXPECT_EQ(Boxes(), QStringList{"One or more commands failed."});
    EXPECT_EQ(SettingCommands(*sim), (std::vector<std::string>{"M3", "B3,04"}));
    EXPECT_TRUE(Points().empty());
    EXPECT_TRUE(window->TSmeter->isActive());   // untouched

    // A mode the receiver does not acknowledge at all: nothing after it.
    sim->ClearLog();
    dialogs.shown.clear();
    sim->ScriptAnswers("M", std::vector<TSimAnswer>(6, {TSimAnswer::Silent, {}}));
    scan->BSTARTScaNClick();
    EXPECT_EQ(Boxes(), QStringList{"One or more commands failed."});
    EXPECT_EQ(SettingCommands(*sim), std::vector<std::string>(6, "M3"));
}

TEST_F(BandScanTest, ChoosingAModeOffersItsFilters)
{
    // TestFilters: widths 2400, 3000 upper; 2400, 3000, 6000 lower; 1000, 3000, 6000, 12000 symmetric.
    const QStringList upper{"2400", "3000"}, lower{"2400", "3000", "6000"},
        both{"1000", "3000", "6000", "12000"};
    const QStringList lists[] = {both, upper, lower, both, both, both, both, upper, lower};
    for (int mode = 0; mode < 9; ++mode) {
        scan->CBMODE->setCurrentIndex(mode);
        scan->CBMODEChange();
        EXPECT_EQ(ComboItems(scan->CBBANDW), lists[mode]) << mode;
        EXPECT_EQ(scan->CBBANDW->currentIndex(), -1) << mode;
    }
    // USB chosen, then the window shown again: the scan's default AM gets AM's filters.
    scan->CBMODE->setCurrentIndex(1);
    scan->CBMODEChange();
    Reshow();
    EXPECT_EQ(scan->CBMODE->currentIndex(), -1);
    Range(7'000'000, 7'001'000, 1000);
    scan->BSTARTScaNClick();
    EXPECT_EQ(SettingCommands(*sim).at(1), "B3,04");
    // A list shorter than four takes its last filter.
    sim->ClearLog();
    scan->CBMODE->setCurrentIndex(1);
    scan->CBMODEChange();
    scan->BSTARTScaNClick();
    EXPECT_EQ(SettingCommands(*sim).at(0), "M1");
    EXPECT_EQ(SettingCommands(*sim).at(1), "B1,02");
}

TEST_F(BandScanTest, ShowingEmptiesTheEditsButKeepsTheirValuesAndTheCurve)
{
    Range(7'000'000, 7'001'000, 1000);
    scan->BSTARTScaNClick();
    Reshow();
    EXPECT_EQ(scan->IEFSTART->Text(), "");
    EXPECT_EQ(scan->IEFSTART->Value(), 7'000'000);
    EXPECT_EQ(scan->IEFSTEP->Value(), 1000);
    EXPECT_EQ(scan->CBAGC->currentIndex(), -1);
    EXPECT_EQ(Points().size(), 2u);
}

TEST_F(BandScanTest, LevelRepliesThatAreNoNumberRepeatThePreviousLevel)
{
    // The second and third point's readings: letters, then a reply behind many empty ones.
    TSimAnswer late = SimReply("RFL010;");
    late.emptyBefore = 40;
    sim->ScriptAnswers("QRFL", {SimReply("RFL165;"), SimReply("RFL100;"), SimReply("RFLabc;"), late});
    Range(7'000'000, 7'003'000, 1000);
    scan->BSTARTScaNClick();
    const std::vector<QPointF> p = Points();
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0].y(), Db(100));
    EXPECT_EQ(p[1].y(), Db(100));
    EXPECT_EQ(p[2].y(), Db(100));
    EXPECT_EQ(p[3].y(), Db(230));   // the receiver's own again
}

TEST_F(BandScanTest, AFirstReadingThatFailsTakesTheLevelReadBeforeIt)
{
    sim->ScriptAnswers("QRFL", {SimReply("RFL150;"), SimReply("RFLxyz;")});
    Range(7'000'000, 7'001'000, 1000);
    scan->BSTARTScaNClick();
    ASSERT_EQ(Points().size(), 2u);
    EXPECT_EQ(Points()[0].y(), Db(150));

    // Neither reading usable: no signal.
    scan->BCLEARSCANClick();
    sim->ScriptAnswers("QRFL", {SimReply("RFL"), SimReply("RFL???;")});
    scan->BSTARTScaNClick();
    ASSERT_EQ(Points().size(), 2u);
    EXPECT_EQ(Points()[0].y(), Db(255));
}

TEST_F(BandScanTest, AFrequencyTheReceiverRefusesEndsTheScanWithoutAPoint)
{
    Range(29'998'000, 29'999'999, 1000);
    scan->BSTARTScaNClick();
    EXPECT_EQ(Points(), (std::vector<QPointF>{{29.998, Db(230)}, {29.999, Db(230)}}));
    EXPECT_EQ(Sent().back(), "F30000000");
    EXPECT_EQ(scan->BSTARTScaN->Caption(), "Start scan");
    EXPECT_FALSE(Activities().Running(TActivity::BandScan, scan.get()));
}

TEST_F(BandScanTest, StopEndsTheScanAfterThePassAndASecondStartIsRefused)
{
    Range(7'000'000, 7'100'000, 1000);
    int passes = 0;
    QString captionAfterStop;
    TEventProbe probe([&] {
        if (++passes == 3) {
            scan->BSTARTScaNClick();   // while scanning: nothing
            scan->BSTOPSCANClick();
            captionAfterStop = scan->BSTARTScaN->Caption();
        }
    });
    scan->BSTARTScaNClick();
    EXPECT_EQ(captionAfterStop, "Start scan");
    EXPECT_EQ(Points().size(), 3u);
    // The frequency of the pass that was stopped got no point.
    const std::vector<std::string> sent = Sent();
    EXPECT_EQ(sent.back(), "F7003000");
    EXPECT_EQ(std::count(sent.begin(), sent.end(), std::string("M3")), 1);
    EXPECT_FALSE(Activities().Running(TActivity::BandScan, scan.get()));
}

TEST_F(BandScanTest, CloseDuringAScanRestoresTheReceiverAndSendsNoMoreScanCommands)
{
    Range(7'000'000, 7'100'000, 1000);
    int passes = 0;
    TEventProbe probe([&] {
        if (++passes == 2) {
            sim->ClearLog();
            scan->BCLOSEWClick();
        }
    });
    scan->BSTARTScaNClick();
    EXPECT_FALSE(scan->isVisible());
    EXPECT_FALSE(Activities().Running(TActivity::BandScan, scan.get()));
    // Only the restore of the panel's state: its frequency, mode, filter, AGC, squelch.
    EXPECT_EQ(SettingCommands(*sim),
              (std::vector<std::string>{"F7000000", "M3", "B3,02", "AGC0,02", "SQU0"}));
    EXPECT_EQ(sim->State().freqHz, 7'000'000);
    EXPECT_TRUE(RXState.MeterMode);
}

// With the receiver's messages logged the set-up pumps events in each of its
// exchanges. A Stop, Close or frame close taken there ends the scan before
// its first point: a Stop leaves the receiver as far as the set-up got; after
// a Close the restore of the panel's state is the last thing sent, and the
// timers are as before.
TEST_F(BandScanTest, StopOrCloseInTheSetUpEndsTheScanBeforeItsFirstPoint)
{
    enum class TPress { Stop, Close, Frame };
    struct Case {
        const char *name;
        TPress press;
        const char *during;               // the set-up command whose exchange the press comes in
        std::vector<std::string> setUp;   // what the set-up sent
    };
    const std::vector<std::string> all = {"M3", "B3,04", "AGC0,1", "F1000000"};
    const std::vector<std::string> restore = {"F7000000", "M3", "B3,02", "AGC0,02", "SQU0"};
    const Case cases[] = {
        {"Stop in the first command", TPress::Stop, "M3", {"M3"}},
        {"Stop in the last command", TPress::Stop, "F1000000", all},
        {"Close in the first command", TPress::Close, "M3", {"M3"}},
        {"Close in the last command", TPress::Close, "F1000000", all},
        {"frame close in the first command", TPress::Frame, "M3", {"M3"}},
        {"frame close in the last command", TPress::Frame, "F1000000", all},
    };
    window->MSHOWC->setChecked(true);
    window->MSmeter->setChecked(true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Reshow();
        Range(1'000'000, 1'300'000, 1000);   // 300 points
        window->TSmeter->start();
        sim->ClearLog();
        dialogs.shown.clear();
        bool pressed = false;
        TEventProbe probe([&] {
            const QStringList log = window->MessageLines();
            if (pressed || !Activities().Running(TActivity::BandScan, scan.get()) || log.isEmpty() ||
                !log.back().startsWith("Sent: ") || !log.back().contains(c.during))
                return;
            pressed = true;
            switch (c.press) {
            case TPress::Stop: scan->BSTOPSCANClick(); break;
            case TPress::Close: scan->BCLOSEWClick(); break;
            case TPress::Frame: scan->close(); break;
            }
        });
        scan->BSTARTScaNClick();
        ASSERT_TRUE(pressed);
        EXPECT_FALSE(Activities().Running(TActivity::BandScan, scan.get()));
        EXPECT_TRUE(Points().empty());
        EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join("|").toStdString();
        EXPECT_EQ(scan->BSTARTScaN->Caption(), "Start scan");
        const std::vector<std::string> sent = Sent();
        EXPECT_EQ(std::count(sent.begin(), sent.end(), std::string("QRFL")), 0) << "no level read";
        if (c.press == TPress::Stop) {
            EXPECT_TRUE(scan->isVisible());
            EXPECT_EQ(SettingCommands(*sim), c.setUp);
            continue;
        }
        EXPECT_FALSE(scan->isVisible());
        std::vector<std::string> expected = c.setUp;
        expected.insert(expected.end(), restore.begin(), restore.end());
        EXPECT_EQ(SettingCommands(*sim), expected);
        // The receiver as the panel shows it.
        EXPECT_EQ(sim->State().freqHz, RXState.FreqHz);
        EXPECT_EQ(sim->State().mode, RXState.Mode);
        EXPECT_EQ(sim->State().bwNumber, RXState.BWNumber);
        EXPECT_EQ(sim->State().agcTime, RXState.AGCTime);
        EXPECT_TRUE(window->TSmeter->isActive()) << "the level poll as before";
    }
}

// One operation holds the receiver at a time: a BITE action taken between two
// points of a band scan starts nothing, and Start during a BITE action, or
// while a finished BITE level waits for RCL, says why and sends nothing.
TEST_F(BandScanTest, BiteAndBandScanDoNotRunInsideEachOther)
{
    TFEntTestNo testNumber;
    bool asked = false, tried = false;
    Range(7'000'000, 7'005'000, 1000);
    // An operator who leaves the test-number dialog at once, should it come.
    TEventProbe leave([&] {
        if (testNumber.isVisible()) {
            asked = true;
            testNumber.hide();
        }
    });
    TEventProbe probe([&] {
        if (tried || Points().empty() || !Activities().Running(TActivity::BandScan, scan.get()))
            return;
        tried = true;
        window->MBITEUCONFClick();
        window->MFACTBITEClick();
        window->MFFBITEClick();
        window->MDETERRLISTClick();
    });
    scan->BSTARTScaNClick();
    ASSERT_TRUE(tried);
    EXPECT_FALSE(asked);
    EXPECT_EQ(Points().size(), 6u);
    const std::vector<std::string> sent = Sent();
    EXPECT_EQ(
        std::count_if(sent.begin(), sent.end(), [](const std::string &c) { return c.starts_with("BITE"); }),
        0);
    EXPECT_EQ(PanelState, Panel::Normal);

    const QString refused = "A BITE run holds the receiver; start the scan when it has ended.";
    // Inside the error list's exchanges.
    sim->ClearLog();
    dialogs.shown.clear();
    bool started = false;
    TEventProbe press([&] {
        if (!started && Activities().Running(TActivity::BiteRun)) {
            started = true;
            scan->BSTARTScaNClick();
        }
    });
    window->MDETERRLISTClick();
    ASSERT_TRUE(started);
    EXPECT_EQ(Boxes(), QStringList{refused});
    std::vector<std::string> others = SettingCommands(*sim);
    std::erase_if(others, [](const std::string &c) { return c.starts_with("BITE7,") || c == "RCL"; });
    EXPECT_EQ(others, std::vector<std::string>{}) << "only the error list's own commands";

    // A finished level that waits for RCL still has the receiver.
    PanelState = Panel::BiteDone;
    sim->ClearLog();
    dialogs.shown.clear();
    scan->BSTARTScaNClick();
    EXPECT_EQ(Boxes(), QStringList{refused});
    EXPECT_TRUE(Sent().empty());
    PanelState = Panel::Normal;
}

TEST_F(BandScanTest, TimersComeBackOnlyWhenTheWindowStoppedThem)
{
    // Opened and closed without a scan: as the restore leaves them.
    window->MSmeter->setChecked(false);
    window->TBITE->start();
    scan->BCLOSEWClick();
    EXPECT_TRUE(window->TBITE->isActive());
    EXPECT_FALSE(window->TSmeter->isActive());

    // Two scans, then close: the states from before the first.
    scan->show();
    window->MSmeter->setChecked(true);
    window->TSmeter->start();
    window->TBITE->stop();
    LevelReadEnabled = true;
    Range(7'000'000, 7'001'000, 1000);
    scan->BSTARTScaNClick();
    EXPECT_FALSE(window->TSmeter->isActive());
    EXPECT_FALSE(window->TBITE->isActive());
    window->TBITE->start();   // switched on meanwhile: the window does not take this state
    scan->BSTARTScaNClick();
    window->MSmeter->setChecked(false);
    scan->BCLOSEWClick();
    EXPECT_TRUE(window->TSmeter->isActive());
    EXPECT_TRUE(LevelReadEnabled);
    EXPECT_FALSE(window->TBITE->isActive());

    // A failed set-up stops nothing, and closing the frame does what Close does.
    scan->show();
    window->TBITE->start();
    sim->ScriptAnswers("AGC", {SimReply("ERR2,\"AGC\",\"invalid parameter\";")});
    scan->BSTARTScaNClick();
    EXPECT_TRUE(window->TBITE->isActive());
    scan->close();
    EXPECT_FALSE(scan->isVisible());
    EXPECT_TRUE(window->TBITE->isActive());
}

TEST_F(BandScanTest, SavedFileHoldsTheSetUpLineAndThePointsByteForByte)
{
    Range(15000, 29'999'999, 1000);   // and nothing selected since the window was shown
    scan->ScanSignalLevel->Add(7.05, 38.4);
    scan->ScanSignalLevel->Add(0.015, 120);
    const QString path = ScanFile("first.csv");
    dialogs.fileAnswers = {path};
    scan->BSAVESCANClick();
    EXPECT_EQ(Read(path),
              QByteArray("\"SETUP\";\"15000:29999999:1000:-1:-1:-1:\"\n07.050000;038\n00.015000;120\n"));
    ASSERT_EQ(dialogs.fileDirs.size(), 1);
    EXPECT_EQ(dialogs.fileDirs[0], QString::fromStdString(BandScansDir));
    EXPECT_TRUE(QRegularExpression("^Scan-\\d\\d-\\d\\d-\\d{4}-\\d\\d-\\d\\d-\\d\\d-15000-29999999\\.csv$")
                    .match(dialogs.fileNames[0])
                    .hasMatch())
        << dialogs.fileNames[0].toStdString();

    // An empty chart writes the set-up line only; a name without extension gets ".csv".
    scan->BCLEARSCANClick();
    dialogs.fileAnswers = {ScanFile("empty")};
    scan->BSAVESCANClick();
    EXPECT_EQ(Read(ScanFile("empty.csv")), QByteArray("\"SETUP\";\"15000:29999999:1000:-1:-1:-1:\"\n"));
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(BandScanTest, SavedScanLoadsBackToTheSamePointsAndSelections)
{
    Range(7'000'000, 7'004'000, 1000);
    scan->CBMODE->setCurrentIndex(2);
    scan->CBMODEChange();
    scan->CBBANDW->setCurrentIndex(2);
    scan->CBAGC->setCurrentIndex(4);
    scan->BSTARTScaNClick();
    const std::vector<QPointF> scanned = Points();
    ASSERT_EQ(scanned.size(), 5u);
    const QString path = ScanFile("round.csv");
    dialogs.fileAnswers = {path};
    scan->BSAVESCANClick();

    scan->BCLEARSCANClick();
    Reshow();   // selections cleared
    Range(1, 2, 3);
    Load(path);
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join("|").toStdString();
    std::vector<QPointF> expected;
    for (const QPointF &p : scanned)
        expected.emplace_back(p.x(), std::round(p.y()));   // whole dB in the file
    EXPECT_EQ(Points(), expected);
    EXPECT_EQ(scan->IEFSTART->Value(), 7'000'000);
    EXPECT_EQ(scan->IEFSTOP->Value(), 7'004'000);
    EXPECT_EQ(scan->IEFSTEP->Value(), 1000);
    EXPECT_EQ(scan->CBMODE->currentIndex(), 2);
    EXPECT_EQ(ComboItems(scan->CBBANDW), (QStringList{"2400", "3000", "6000"}));
    EXPECT_EQ(scan->CBBANDW->currentIndex(), 2);
    EXPECT_EQ(scan->CBAGC->currentIndex(), 4);
    // Released limits follow the loaded points.
    EXPECT_TRUE(scan->FrequencyAxisReleased());
    EXPECT_EQ(scan->BottomAxis->min(), 7.0);
    EXPECT_EQ(scan->BottomAxis->max(), 7.004);

    // Nothing selected is saved as -1 and loads back as no selection.
    Reshow();
    dialogs.fileAnswers = {path};
    scan->BSAVESCANClick();
    scan->CBAGC->setCurrentIndex(2);
    Load(path);
    EXPECT_EQ(scan->CBMODE->currentIndex(), -1);
    EXPECT_EQ(scan->CBBANDW->currentIndex(), -1);
    EXPECT_EQ(scan->CBAGC->currentIndex(), -1);
}

TEST_F(BandScanTest, SavingAndLoadingIgnoreADecimalCommaLocale)
{
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "run tools/install-deps.sh";
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    scan->ScanSignalLevel->Add(7.05, 38.4);
    const QString path = ScanFile("comma.csv");
    dialogs.fileAnswers = {path};
    scan->BSAVESCANClick();
    const QByteArray bytes = Read(path);
    Load(path);
    std::setlocale(LC_ALL, saved.c_str());
    QLocale::setDefault(QLocale::c());
    EXPECT_TRUE(bytes.endsWith("\n07.050000;038\n")) << bytes.toStdString();
    EXPECT_EQ(Points(), (std::vector<QPointF>{{7.05, 38}}));
}

TEST_F(BandScanTest, BadFilesGiveTheirMessageAndNeverAHalfFilledChart)
{
    const QByteArray setup = "\"SETUP\";\"1000000:2000000:1000:3:1:0:\"\n";
    struct Case {
        const char *name;
        QByteArray content;   // empty name: a folder of that name
        QString message;
        std::size_t points;
    };
    const Case cases[] = {
        {"nosetup.csv", "Freq;Level\n01.000000;010\n", "SETUP line not found, not loading file.", 0},
        {"truncated.csv", setup + "01.000000;010\n01.0010",
         "Band scan file \"truncated.csv\" has invalid data, loading aborted.", 0},
        {"letters.csv", setup + "01.000000;010\n01.001000;1O\n",
         "Band scan file \"letters.csv\" has invalid data, loading aborted.", 0},
        {"emptyline.csv", setup + "01.000000;010\n\n",
         "Band scan file \"emptyline.csv\" has invalid data, loading aborted.", 0},
        {"empty.csv", "", "Can't read file \"empty.csv\".", 0},
        {"badsetup.csv", "\"SETUP\";\"1000000:2000000:x:3:1:0:\"\n01.000000;010\n",
         "Band scan file \"badsetup.csv\" has an invalid SETUP line, not loading file.", 0},
        {"badindex.csv", "\"SETUP\";\"1000000:2000000:1000:3:9:0:\"\n01.000000;010\n",
         "Band scan file \"badindex.csv\" has an invalid SETUP line, not loading file.", 0},
        {"good.csv", setup + "01.000000;010\n01.001000;020\n", QString(), 2},
    };
    for (const Case &c : cases) {
        Write(ScanFile(c.name), c.content);
        scan->ScanSignalLevel->Add(5, 5);   // something on the chart before
        dialogs.shown.clear();
        Range(7, 8, 9);
        Load(ScanFile(c.name));
        EXPECT_EQ(Boxes(), c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.name;
        EXPECT_EQ(Points().size(), c.points) << c.name;
        EXPECT_EQ(ChartPoints() == 0, c.points == 0) << c.name;
        // The set-up is applied only from a set-up line that is whole.
        const bool applied = QByteArray(c.content).startsWith(setup);
        EXPECT_EQ(scan->IEFSTART->Value(), applied ? 1'000'000 : 7) << c.name;
    }

    dialogs.shown.clear();
    ASSERT_TRUE(QDir().mkpath(ScanFile("folder.csv")));
    Load(ScanFile("folder.csv"));
    EXPECT_EQ(Boxes(), QStringList{"Can't open file \"folder.csv\"."});
    dialogs.shown.clear();
    Load(ScanFile("missing.csv"));
    EXPECT_EQ(Boxes(), QStringList{"Can't open file \"missing.csv\"."});
    // A pipe is refused at once, not waited on for a writer.
    ASSERT_EQ(::mkfifo(ScanFile("pipe.csv").toLocal8Bit().constData(), 0600), 0);
    dialogs.shown.clear();
    Load(ScanFile("pipe.csv"));
    EXPECT_EQ(Boxes(), QStringList{"Can't open file \"pipe.csv\"."});
    EXPECT_TRUE(Points().empty());
    EXPECT_EQ(ChartPoints(), 0);

    // Cancelled: the chart stays, and the axis limits are released all the same.
    scan->ScanSignalLevel->Add(5, 5);
    scan->ScanSignalLevel->Add(6, 5);
    dialogs.fileAnswers.clear();
    scan->BLOADCSVClick();
    EXPECT_EQ(Points().size(), 2u);
    EXPECT_EQ(scan->BottomAxis->min(), 5);
    EXPECT_EQ(scan->BottomAxis->max(), 6);
}

// Files whose values sit at the edge of what a double holds: each is drawn
// (the frequency axis a finite range with a bounded number of marks that
// advance) or refused, and neither hangs the chart.
TEST_F(BandScanTest, FilesAtTheLimitsOfNumbersAreDrawnOrRefused)
{
    const QByteArray setup = "\"SETUP\";\"1000000:1029900:100:3:2:1:\"\n";
    const QByteArray huge = "17" + QByteArray(307, '0') + ".0";      // 1.7e308, as fixed-point text
    const QByteArray far = "1" + QByteArray(300, '0') + ".000000";   // 1e300 MHz
    const QByteArray beyond = "1" + QByteArray(309, '0');            // not a double at all
    struct Case {
        const char *name;
        QByteArray points;
        std::size_t count;   // 0: refused as invalid data
    };
    const Case cases[] = {
        {"nextdouble.csv", "1.0;050\n1.0000000000000002;060\n", 2},
        {"tengiga.csv", "10000000000.000000;050\n10000000000.000001;060\n10000000000.000002;070\n", 3},
        {"extremes.csv", huge + ";050\n-" + huge + ";060\n", 2},
        {"extremelevels.csv", "01.000000;" + huge + "\n01.000100;-" + huge + "\n", 2},
        {"farone.csv", far + ";050\n", 1},
        {"fartwo.csv", far + ";050\n" + far + ";060\n", 2},
        {"beyond.csv", "01.000000;050\n" + beyond + ";060\n", 0},
        {"infinite.csv", "01.000000;050\ninf;060\n", 0},
        {"nan.csv", "01.000000;nan\n", 0},
    };
    for (const Case &c : cases) {
        Write(ScanFile(c.name), setup + c.points);
        dialogs.shown.clear();
        Load(ScanFile(c.name));
        const QStringList expected =
            c.count ? QStringList()
                    : QStringList{
                          QString("Band scan file \"%1\" has invalid data, loading aborted.").arg(c.name)};
        EXPECT_EQ(Boxes(), expected) << c.name;
        EXPECT_EQ(Points().size(), c.count) << c.name;
        for (const QValueAxis *axis : {scan->BottomAxis, scan->LeftAxis}) {
            const double lo = axis->min(), hi = axis->max(), step = axis->tickInterval();
            ASSERT_TRUE(std::isfinite(lo) && std::isfinite(hi) && std::isfinite(hi - lo)) << c.name;
            ASSERT_GT(hi, lo) << c.name;
            ASSERT_GT(step, 0) << c.name;
            EXPECT_LE((hi - lo) / step, 1000) << c.name;
            // A mark one interval on is another number.
            EXPECT_GT(hi + step, hi) << c.name;
            EXPECT_LT(lo - step, lo) << c.name;
        }
        scan->resize(900, 500);
        EXPECT_FALSE(scan->grab().isNull()) << c.name;
        Screenshot(scan.get(), QString("bandscan-%1.png").arg(c.name));
    }
}

TEST_F(BandScanTest, TheChartDrawsEachColumnsFirstLowestHighestAndLastOfTheArray)
{
    Write(ScanFile("band.csv"), NoisyBand(10'000, 0.015, 30));
    scan->resize(900, 500);
    Load(ScanFile("band.csv"));
    ASSERT_EQ(Points().size(), 10'000u);
    EXPECT_FALSE(scan->grab().isNull());
    // Far fewer than the points: a column of half a pixel holds several.
    EXPECT_LT(ChartPoints(), 2 * 4 * TScanSeries::ColumnsPerPixel * 900);
    ExpectChartHoldsTheColumnsOfThePoints();
    Screenshot(scan.get(), "bandscan-10000.png");

    // Made again for the new width after a resize.
    const int before = scan->ScanSignalLevel->Columns().Map().Columns;
    scan->resize(1300, 700);
    EXPECT_FALSE(scan->grab().isNull());
    EXPECT_GT(scan->ScanSignalLevel->Columns().Map().Columns, before);
    ExpectChartHoldsTheColumnsOfThePoints();

    // Extended point by point: a scan over part of the band, and points going
    // back over it, then the scan range's axis.
    Range(7'000'000, 7'300'000, 1000);
    scan->BSTARTScaNClick();
    ASSERT_EQ(Points().size(), 10'301u);
    ExpectChartHoldsTheColumnsOfThePoints();
    for (int i = 0; i < 3000; ++i)
        ASSERT_TRUE(scan->ScanSignalLevel->Add(7.3 - i * 1e-4 + (i % 7) * 3e-5, (i * 37) % 120));
    ExpectChartHoldsTheColumnsOfThePoints();
    Screenshot(scan.get(), "bandscan-extended.png");
}

TEST_F(BandScanTest, ClearEmptiesTheArrayAndTheChartAndGivesTheMemoryBack)
{
    Write(ScanFile("big.csv"), NoisyBand(200'000, 1, 2));
    Write(ScanFile("small.csv"), NoisyBand(1000, 1, 2));
    Load(ScanFile("big.csv"));
    ASSERT_EQ(Points().size(), 200'000u);
    EXPECT_GT(ChartPoints(), 0);
    scan->BCLEARSCANClick();
    EXPECT_EQ(scan->ScanSignalLevel->Points().Size(), 0u);
    EXPECT_EQ(scan->ScanSignalLevel->Points().CapacityBytes(), 0u);
    EXPECT_EQ(ChartPoints(), 0);
    EXPECT_TRUE(scan->ScanSignalLevel->Columns().Points().empty());

    // A new load holds its own points only, in no more memory than they need and a guess.
    Load(ScanFile("big.csv"));
    Load(ScanFile("small.csv"));
    EXPECT_EQ(Points().size(), 1000u);
    EXPECT_LE(scan->ScanSignalLevel->Points().CapacityBytes(), 64u * 1024u);
    ExpectChartHoldsTheColumnsOfThePoints();
}

// A long load lets the window answer; Clear then ends it without its points,
// and a second load, a scan or the window's end meanwhile do no harm.
TEST_F(BandScanTest, LongLoadsLetTheWindowAnswerAndClearEndsThem)
{
    Write(ScanFile("long.csv"), NoisyBand(1'000'000, 0.015, 30));
    int answered = 0;
    std::function<void()> during;
    TEventProbe probe([&] {
        if (scan && scan->IsLoading()) {
            ++answered;
            if (during)
                std::exchange(during, nullptr)();
        }
    });
    Load(ScanFile("long.csv"));
    EXPECT_GT(answered, 0);
    EXPECT_EQ(Points().size(), 1'000'000u);
    EXPECT_TRUE(Boxes().isEmpty());

    answered = 0;
    during = [&] {
        dialogs.fileAnswers = {ScanFile("long.csv")};
        scan->BLOADCSVClick();   // one load at a time: nothing
        Range(7'000'000, 7'010'000, 1000);
        scan->BSTARTScaNClick();   // would hold the load up: nothing
        scan->BCLEARSCANClick();
    };
    Load(ScanFile("long.csv"));
    EXPECT_EQ(answered, 1);
    EXPECT_TRUE(Points().empty());
    EXPECT_EQ(ChartPoints(), 0);
    EXPECT_TRUE(Sent().empty());
    EXPECT_FALSE(scan->IsLoading());
    EXPECT_EQ(Boxes(), (QStringList{"Scan data are still being loaded from a file; load another file when "
                                    "the loading has ended.",
                                    "Scan data are still being loaded from a file; start the scan when the "
                                    "loading has ended."}));
    EXPECT_EQ(dialogs.fileTitles.size(), 2) << "no file chooser for the refused Load";
    dialogs.shown.clear();

    during = [&] { scan.reset(); };
    Load(ScanFile("long.csv"));
    EXPECT_EQ(scan, nullptr);
}

// A file loaded while the scan runs would mix its points with the scan's
// under the file's set-up line: Load is refused with a box, no file chooser
// opens, and the curve and its saved file are the scan's alone.
TEST_F(BandScanTest, LoadDuringAScanIsRefusedAndTheCurveStaysTheScans)
{
    QByteArray other = "\"SETUP\";\"1000000:1001999:1:-1:-1:-1:\"\n";
    for (int i = 0; i < 2000; ++i)
        other += QByteArray::fromStdString(BandScanPointLine((1'000'000 + i) / 1e6, 40)) + '\n';
    Write(ScanFile("other.csv"), other);
    // With the receiver's messages logged, events run inside the set-up's
    // exchanges already, before the first point.
    for (const bool logged : {false, true}) {
        SCOPED_TRACE(logged ? "logged, pressed during the set-up" : "not logged");
        window->MSHOWC->setChecked(logged);
        Reshow();
        scan->BCLEARSCANClick();
        dialogs.shown.clear();
        dialogs.fileTitles.clear();
        Range(7'000'000, 7'020'000, 1000);   // 21 points
        int pressedAt = -1;
        TEventProbe probe([&] {
            if (pressedAt >= 0 || !Activities().Running(TActivity::BandScan, scan.get()))
                return;
            pressedAt = int(Points().size());
            dialogs.fileAnswers = {ScanFile("other.csv")};
            scan->BLOADCSVClick();
        });
        scan->BSTARTScaNClick();
        ASSERT_GE(pressedAt, 0);
        if (logged) {
            EXPECT_EQ(pressedAt, 0);
        }
        EXPECT_EQ(Boxes(), QStringList{"A scan is running; load scan data when it has ended."});
        EXPECT_TRUE(dialogs.fileTitles.isEmpty()) << "no file chooser during the scan";
        const std::vector<QPointF> points = Points();
        ASSERT_EQ(points.size(), 21u);
        for (std::size_t i = 0; i < points.size(); ++i)
            EXPECT_DOUBLE_EQ(points[i].x(), (7'000'000 + 1000.0 * double(i)) / 1e6) << i;
        EXPECT_FALSE(scan->FrequencyAxisReleased()) << "the scan's range, not a released axis";

        dialogs.fileAnswers = {ScanFile("saved.csv")};
        scan->BSAVESCANClick();
        const QList<QByteArray> lines = Read(ScanFile("saved.csv")).split('\n');
        ASSERT_EQ(lines.size(), 23);   // the set-up line, 21 points, the empty piece after the last line feed
        EXPECT_EQ(lines[0], "\"SETUP\";\"7000000:7020000:1000:3:3:1:\"");

        // Once the scan has ended, Load takes the file.
        dialogs.shown.clear();
        Load(ScanFile("other.csv"));
        EXPECT_TRUE(Boxes().isEmpty());
        EXPECT_EQ(Points().size(), 2000u);
    }
}

// While a file loads, no control writes, clears or replaces its points half
// way: Save is refused with a box (also onto the file itself), Close and the
// frame's close only hide the window, and settings changed meanwhile give
// way to the file's set-up line. What loaded saves back byte for byte.
TEST_F(BandScanTest, ControlsDuringALoadKeepEveryPointAndTheFileOnDisk)
{
    const QByteArray text = NoisyBand(1'000'000, 0.015, 30);
    Write(ScanFile("long.csv"), text);
    const QString refused =
        "Scan data are still being loaded from a file; save them when the loading has ended.";
    const struct {
        const char *name;
        std::function<void(TFSCAN &)> close;
    } closes[] = {
        {"the frame's close", [](TFSCAN &w) { w.close(); }},
        {"Close", [](TFSCAN &w) { w.BCLOSEWClick(); }},
    };
    for (const auto &c : closes) {
        SCOPED_TRACE(c.name);
        Reshow();
        dialogs.shown.clear();
        bool acted = false, hidden = false;
        TEventProbe probe([&] {
            if (acted || !scan || !Activities().Running(TActivity::BandScanLoad, scan.get()))
                return;
            acted = true;
            dialogs.fileAnswers = {ScanFile("other.csv")};
            scan->BSAVESCANClick();
            dialogs.fileAnswers = {ScanFile("long.csv")};   // onto the file being loaded
            scan->BSAVESCANClick();
            Range(7'000'000, 7'100'000, 500);
            scan->CBAGC->setCurrentIndex(2);
            c.close(*scan);
            hidden = !scan->isVisible();
        });
        Load(ScanFile("long.csv"));
        ASSERT_TRUE(acted);
        EXPECT_TRUE(hidden);
        EXPECT_FALSE(Activities().Running(TActivity::BandScanLoad, scan.get()));
        EXPECT_EQ(Boxes(), (QStringList{refused, refused}));
        EXPECT_FALSE(QFile::exists(ScanFile("other.csv")));
        EXPECT_TRUE(Read(ScanFile("long.csv")) == text);
        EXPECT_EQ(scan->ScanSignalLevel->Points().Size(), 1'000'000u);
        // The file's set-up line, not what was typed meanwhile.
        EXPECT_EQ(scan->IEFSTART->Value(), 15000);
        EXPECT_EQ(scan->IEFSTEP->Value(), 1000);
        EXPECT_EQ(scan->CBAGC->currentIndex(), -1);
    }
    // Shown again, the window saves what it loaded, onto the file itself.
    Reshow();
    dialogs.shown.clear();
    dialogs.fileAnswers = {ScanFile("long.csv")};
    scan->BSAVESCANClick();
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_TRUE(Read(ScanFile("long.csv")) == text);
}

TEST_F(BandScanTest, NoMemoryForThePointsSaysSoOrEndsTheScan)
{
    static TPointMemoryFunction real = nullptr;
    const TPointMemoryGuard limited([](void *old, std::size_t oldBytes, std::size_t newBytes) -> void * {
        return newBytes > 64 * 1024 ? nullptr : real(old, oldBytes, newBytes);
    });
    real = limited.Previous();
    Write(ScanFile("band.csv"), NoisyBand(10'000, 1, 2));
    Load(ScanFile("band.csv"));
    EXPECT_EQ(Boxes(), QStringList{"Band scan file \"band.csv\" does not fit into memory, loading aborted."});
    EXPECT_TRUE(Points().empty());
    EXPECT_EQ(ChartPoints(), 0);

    // The scan ends after the pass whose point found no room.
    Range(7'000'000, 7'010'000, 1000);
    {
        const TPointMemoryGuard none([](void *, std::size_t, std::size_t) -> void * { return nullptr; });
        scan->BSTARTScaNClick();
    }
    EXPECT_TRUE(Points().empty());
    const std::vector<std::string> sent = Sent();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), std::string("QRFL")), 2);
    EXPECT_FALSE(Activities().Running(TActivity::BandScan, scan.get()));
}

// What the window saves it loads back, and a file it loads it saves again
// byte for byte, a million points and more alike: no limit but memory.
TEST_F(BandScanTest, AMillionLinesAndMoreLoadExactlyAndSaveBackByteForByte)
{
    QByteArray text = "\"SETUP\";\"15000:29999999:30:3:1:0:\"\n";
    text.reserve(30'000'000);
    for (int i = 0; i < 1'000'000; ++i)
        text += QByteArray::fromStdString(BandScanPointLine((15000 + 30.0 * i) / 1e6, i % 121)) + '\n';
    const auto loadAndSave = [&](const char *name, std::size_t points) {
        Write(ScanFile(name), text);
        dialogs.shown.clear();
        Load(ScanFile(name));
        EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join("|").toStdString();
        EXPECT_EQ(scan->ScanSignalLevel->Points().Size(), points);
        dialogs.fileAnswers = {ScanFile("saved.csv")};
        scan->BSAVESCANClick();
        EXPECT_TRUE(Read(ScanFile("saved.csv")) == text) << name;
    };
    loadAndSave("million.csv", 1'000'000);
    const std::vector<QPointF> p = Points();
    ASSERT_EQ(p.size(), 1'000'000u);
    EXPECT_EQ(p.front(), QPointF(0.015, 0));
    EXPECT_EQ(p[123456], QPointF((15000 + 30.0 * 123456) / 1e6, 123456 % 121));
    EXPECT_EQ(p.back(), QPointF((15000 + 30.0 * 999999) / 1e6, 999999 % 121));
    scan->resize(900, 500);
    EXPECT_FALSE(scan->grab().isNull());   // drawn, not hung

    // Past two million points (once the load's limit) all the same.
    for (int i = 0; i < 1'000'001; ++i)
        text += "01.000000;010\n";
    loadAndSave("twomillion.csv", 2'000'001);
}

TEST_F(BandScanTest, UnwritableFileSaysSo)
{
    scan->ScanSignalLevel->Add(7.05, 38.4);
    const QString folder = ScanFile("taken");
    ASSERT_TRUE(QDir().mkpath(folder));
    dialogs.fileAnswers = {folder + ".csv"};
    ASSERT_TRUE(QDir().mkpath(folder + ".csv"));
    scan->BSAVESCANClick();
    EXPECT_EQ(Boxes(), QStringList{"Can't create file \"" + folder + ".csv\"."});

    // A save that cannot reach the disk keeps the old file and leaves no temporary one.
    const QString path = ScanFile("kept.csv");
    Write(path, "old contents\n");
    dialogs.shown.clear();
    dialogs.fileAnswers = {path};
    {
        const TSyncGuard failing([](int) {
            errno = EIO;
            return -1;
        });
        scan->BSAVESCANClick();
    }
    EXPECT_EQ(Boxes(), QStringList{"Can't write file \"" + path + "\"."});
    EXPECT_EQ(Read(path), QByteArray("old contents\n"));
    QStringList left = QDir(QString::fromStdString(BandScansDir)).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left, QStringList{"kept.csv"});
}
