// Band-scan file benchmark: curves of a million and two million points loaded,
// drawn, repainted, resized, cleared and saved through the band-scan window,
// each figure next to its floor measured in the same run: a plain C read of the
// same file (fgets + strtod) for a load, a C write of the same lines + fdatasync
// + rename for a save. Prints the ratios, the window's longest stretch without
// answering during a load, and the resident memory before and after the loads,
// after Clear and over three loads in a row.
//
//   bench_scanfile [POINTS ...]      (default 1000000 2000000)
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QtCharts/QChartView>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/program/globals.h"
#include "core/windows/bandscanfile.h"
#include "mainwindow/de3701.h"
#include "tools/benchhome.h"
#include "tools/benchutil.h"
#include "windows/scanseries.h"
#include "windows/uscanwindow.h"

namespace {

double ResidentMB() { return double(ResidentKiB()) / 1024.0; }

// A band of noise with carriers on it across 0 to 30 MHz, in the window's own
// format; written line by line, so the benchmark's own memory stays small.
void WriteBand(const std::string &path, int points)
{
    FILE *f = std::fopen(path.c_str(), "w");
    if (!f)
        return;
    std::fputs((BandScanSetupLine({15000, 29999999, 1, -1, -1, -1}) + "\n").c_str(), f);
    std::string line;
    uint64_t h = 3701;
    for (int i = 0; i < points; ++i) {
        const double mhz = 0.015 + (30.0 - 0.015) * i / (points - 1);
        h = h * 6364136223846793005ull + 1442695040888963407ull;
        double level = 15 + double(h >> 54) / 1024.0 * 12;
        for (double c : {3.3, 5.96, 6.09, 7.2, 9.5, 15.4, 21.6})
            level = std::max(level, 85 * std::exp(-std::pow((mhz - c) / 0.05, 2)));
        line.clear();
        AppendBandScanPointLine(line, mhz, level);
        line += '\n';
        std::fputs(line.c_str(), f);
    }
    std::fclose(f);
}

// Two files alike, compared a piece at a time.
bool SameFiles(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    char pa[65536], pb[65536];
    for (;;) {
        const qint64 na = fa.read(pa, sizeof pa), nb = fb.read(pb, sizeof pb);
        if (na != nb || na < 0)
            return false;
        if (na == 0)
            return true;
        if (std::memcmp(pa, pb, std::size_t(na)) != 0)
            return false;
    }
}

// The floor of a load: the same lines read and converted by plain C.
double CReadMs(const std::string &path, long &points)
{
    const double t0 = NowMs();
    points = 0;
    FILE *f = std::fopen(path.c_str(), "r");
    if (!f)
        return -1;
    char line[1100];
    double sum = 0;
    if (std::fgets(line, sizeof line, f)) {
        while (std::fgets(line, sizeof line, f)) {
            char *end = nullptr;
            const double x = std::strtod(line, &end);
            const double y = *end == ';' ? std::strtod(end + 1, nullptr) : 0;
            sum += x + y;
            ++points;
        }
    }
    std::fclose(f);
    if (sum < 0)
        std::printf(" ");   // keeps the conversions
    return NowMs() - t0;
}

// The floor of a save: the same lines written by plain C, on disk, then renamed.
double CWriteMs(const std::string &path, const TScanPoints &points)
{
    const std::string temp = path + ".c-tmp";
    const double t0 = NowMs();
    FILE *f = std::fopen(temp.c_str(), "w");
    if (!f)
        return -1;
    std::fprintf(f, "\"SETUP\";\"15000:29999999:1:-1:-1:-1:\"\n");
    for (const TScanPoint &p : points.View())
        std::fprintf(f, "%09.6f;%03.0f\n", p.X, p.Y);
    std::fflush(f);
    ::fdatasync(::fileno(f));
    std::fclose(f);
    std::rename(temp.c_str(), path.c_str());
    return NowMs() - t0;
}

// Until the window has handled everything pending and a new event too; and
// what was left for deleting later, as the program's event loop would.
void Settle()
{
    bool seen = false;
    QTimer::singleShot(0, [&seen] { seen = true; });
    while (!seen)
        QApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct TLoadFigures {
    double ms = 0;        // from the Open to the window answering, chart drawn
    double stallMs = 0;   // the longest stretch without answering on the way
    std::size_t points = 0;
};

TLoadFigures LoadIntoWindow(TFSCAN &scan, TBenchHome &home, const QString &path)
{
    TLoadFigures r;
    double last = 0;
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const double now = NowMs();
        r.stallMs = std::max(r.stallMs, now - last);
        last = now;
    });
    home.Dialogs().fileAnswers = {path};
    probe.start();
    const double t0 = NowMs();
    last = t0;
    scan.BLOADCSVClick();
    r.stallMs = std::max(r.stallMs, NowMs() - last);
    scan.repaint();
    Settle();
    r.ms = NowMs() - t0;
    probe.stop();
    r.points = scan.ScanSignalLevel->Points().Size();
    return r;
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double RepaintMs(TFSCAN &scan)
{
    std::vector<double> t;
    for (int i = 0; i < 5; ++i) {
        const double t0 = NowMs();
        scan.ScanPlot->viewport()->repaint();
        t.push_back(NowMs() - t0);
    }
    return Median(t);
}

double ResizeMs(TFSCAN &scan, int width, int height)
{
    const double t0 = NowMs();
    scan.resize(width, height);
    Settle();
    scan.repaint();
    return NowMs() - t0;
}

}   // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (!a.empty() && a.find_first_not_of("0123456789") == std::string::npos) {
            counts.push_back(std::clamp(std::atoi(a.c_str()), 2, 50'000'000));
        } else {
            std::fprintf(stderr, "usage: %s [POINTS ...]\n", argv[0]);
            return 2;
        }
    }
    if (counts.empty())
        counts = {1'000'000, 2'000'000};

    QApplication app(argc, argv);
    TBenchHome home;
    if (!home.Valid())
        return 1;
    TDE3701 window;
    if (!MainWindowShown(window))
        return 1;
    TFSCAN scan;
    scan.show();
    scan.resize(900, 500);
    scan.repaint();
    Settle();

    std::printf("Band-scan files through the band-scan window (medians of 3 where it says so); resident "
                "memory from /proc/self/statm\n");
    int missed = 0;
    for (const int n : counts) {
        const std::string file = BandScansDir + "bench-" + std::to_string(n) + ".csv";
        const QString path = QString::fromStdString(file);
        WriteBand(file, n);
        long cPoints = 0;
        CReadMs(file, cPoints);   // the file in the page cache for both
        std::vector<double> cReads;
        for (int k = 0; k < 3; ++k)
            cReads.push_back(CReadMs(file, cPoints));

        scan.BCLEARSCANClick();
        Settle();
        const double before = ResidentMB();
        std::vector<TLoadFigures> loads{LoadIntoWindow(scan, home, path)};
        const double loaded = ResidentMB();
        const double repaint = RepaintMs(scan);
        std::vector<double> wider, back;
        for (int k = 0; k < 3; ++k) {
            wider.push_back(ResizeMs(scan, 1300, 700));
            back.push_back(ResizeMs(scan, 900, 500));
        }

        const QString saved = QString::fromStdString(BandScansDir + "saved-" + std::to_string(n) + ".csv");
        std::vector<double> saves, cWrites;
        for (int k = 0; k < 3; ++k) {
            home.Dialogs().fileAnswers = {saved};
            const double t0 = NowMs();
            scan.BSAVESCANClick();
            saves.push_back(NowMs() - t0);
            cWrites.push_back(CWriteMs(BandScansDir + "c-saved.csv", scan.ScanSignalLevel->Points()));
        }

        scan.BCLEARSCANClick();
        Settle();
        const double cleared = ResidentMB();
        std::vector<double> again;
        for (int k = 0; k < 3; ++k) {
            loads.push_back(LoadIntoWindow(scan, home, path));
            again.push_back(ResidentMB());
        }
        scan.BCLEARSCANClick();
        Settle();
        const bool same = SameFiles(path, saved);

        std::vector<double> loadMs, stallMs;
        for (const TLoadFigures &l : loads) {
            loadMs.push_back(l.ms);
            stallMs.push_back(l.stallMs);
        }
        const bool two = n >= 2'000'000;
        const double cRead = Median(cReads), load = Median(loadMs), cWrite = Median(cWrites),
                     save = Median(saves);
        const double loadTarget = two ? 16 : 8, memTarget = two ? 350 : 200;
        const auto verdict = [&missed](bool ok) {
            missed += !ok;
            return ok ? "met" : "MISSED";
        };
        std::printf("\n%d points (%ld read by C), %zu loaded%s\n", n, cPoints, loads.front().points,
                    same ? ", saved back byte for byte" : ", SAVED FILE DIFFERS");
        missed += !same;
        std::printf("  %-50s %9s %9s %7s  %s\n", "figure", "ms/MB", "floor", "ratio", "target");
        std::printf("  %-50s %9.1f %9.1f %7.2f  <= %.0fx %s\n",
                    "Open to answering, chart drawn (floor: C read)", load, cRead, load / cRead, loadTarget,
                    verdict(load / cRead <= loadTarget));
        std::printf("  %-50s %9.1f\n", "  the first load of the four", loads.front().ms);
        std::printf("  %-50s %9.1f\n", "  longest stretch without answering (worst)",
                    *std::max_element(stallMs.begin(), stallMs.end()));
        std::printf("  %-50s %9.1f %9s %7s  < 100 ms %s\n", "repaint of the chart (median of 5)", repaint, "",
                    "", verdict(repaint < 100));
        std::printf("  %-50s %9.1f %9s %7s  < 100 ms %s\n", "resize 900x500 to 1300x700, drawn",
                    Median(wider), "", "", verdict(Median(wider) < 100));
        std::printf("  %-50s %9.1f %9s %7s  < 100 ms %s\n", "resize back, drawn", Median(back), "", "",
                    verdict(Median(back) < 100));
        std::printf("  %-50s %9.1f %9.1f %7.2f  <= 2.5x %s\n", "save (floor: C write + fdatasync + rename)",
                    save, cWrite, save / cWrite, verdict(save / cWrite <= 2.5));
        std::printf("  %-50s %9.1f %9s %7s  < %.0f MB %s\n", "resident MB after the load", loaded, "", "",
                    memTarget, verdict(loaded < memTarget));
        std::printf("  %-50s %9.1f %9.1f %7s  within 20 MB %s\n",
                    "resident MB after Clear (floor: before the load)", cleared, before, "",
                    verdict(cleared - before <= 20));
        std::printf("  %-50s %9.1f %9.1f %7s  no growth %s\n",
                    "resident MB after three loads (floor: the first)", again.back(), again.front(), "",
                    verdict(again.back() - again.front() <= 5));
        std::fflush(stdout);
        QFile::remove(path);
        QFile::remove(saved);
    }
    return missed ? 1 : 0;
}
