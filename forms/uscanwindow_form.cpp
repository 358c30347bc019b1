// Layout of the band-scan window: the chart over the whole width, below it the
// frequency edits and the mode, bandwidth and AGC lists, then the buttons.
// Client area 825 x 442.
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include "forms/formkit.h"
#include "mainwindow/widgets.h"
#include "windows/scanseries.h"
#include "windows/uscanwindow.h"

using FormKit::Named;
using FormKit::SetFace;

namespace {

// A list with its label above it.
QVBoxLayout *Labelled(QLabel *label, QWidget *control)
{
    // Label over control with 2 px between them. The caller adds the returned box to another
    // layout, which then owns it.
    auto *box = new QVBoxLayout;
    box->setSpacing(2);
    box->addWidget(label);
    box->addWidget(control);
    return box;
}

}   // namespace

void TFSCAN::BuildForm()
{
    setWindowTitle(tr("Band Scan Window"));
    resize(825, 442);

    // The chart is created without a parent; the QChartView built with it takes ownership of it.
    ScanChart = new QChart;
    ScanChart->setObjectName("ScanChart");
    ScanChart->legend()->hide();
    ScanChart->setTitle(QString());
    ScanChart->setMargins(QMargins(4, 4, 8, 2));
    ScanPlot = Named(new QChartView(ScanChart, this), "ScanPlot");
    ScanPlot->setRenderHint(QPainter::Antialiasing);
    // At least 336 of the 442 px height goes to the chart. It also takes any extra height, as it
    // holds the only stretch in the page.
    ScanPlot->setMinimumHeight(336);

    LeftAxis = Named(new QValueAxis(ScanChart), "LeftAxis");
    // Eleven ticks over 0 to 120 put a label every 12 units.
    LeftAxis->setRange(0, 120);
    LeftAxis->setTickCount(11);
    LeftAxis->setLabelFormat("%g");
    LeftAxis->setTitleText(QString::fromUtf8("db\u03bcV"));
    QFont titleFont;
    titleFont.setFamilies(FormKit::SansFaces);
    titleFont.setPixelSize(13);
    LeftAxis->setTitleFont(titleFont);
    BottomAxis = Named(new QValueAxis(ScanChart), "BottomAxis");
    // Twenty-one ticks over 0 to 30 put a label every 1.5 MHz, shown with three decimals, such as
    // 1.500.
    BottomAxis->setRange(0, 30);
    BottomAxis->setTickCount(21);
    BottomAxis->setLabelFormat("%.3f");
    BottomAxis->setTitleText(tr("f, MHz"));
    ScanChart->addAxis(BottomAxis, Qt::AlignBottom);
    ScanChart->addAxis(LeftAxis, Qt::AlignLeft);

    ScanSignalLevel =
        Named(new TScanSeries(ScanChart, BottomAxis, LeftAxis, ScanPlot, this), "ScanSignalLevel");
    ScanSignalLevel->SetPen(QPen(QColor(0x00, 0x80, 0x00), 2));

    IEFSTART = Named(new TJLabeledIntegerEdit(tr("Start frequency"), 15000, 8, this), "IEFSTART");
    IEFSTOP = Named(new TJLabeledIntegerEdit(tr("Stop frequency"), 29999999, 8, this), "IEFSTOP");
    IEFSTEP = Named(new TJLabeledIntegerEdit(tr("Frequency step"), 1000, 5, this), "IEFSTEP");
    for (TJLabeledIntegerEdit *e : {IEFSTART, IEFSTOP, IEFSTEP}) {
        // The captions of the three edits use the Arial faces and the edits themselves the mono
        // faces, both at 14.
        SetFace(e->EditLabel(), FormKit::ArialFaces, 14);
        SetFace(e->Edit(), FormKit::MonoFaces, 14);
        e->setMinimumWidth(130);
    }

    LBMODE = Named(new QLabel(tr("Mode"), this), "LBMODE");
    SetFace(LBMODE, FormKit::ArialFaces, 14);
    CBMODE = Named(new QComboBox(this), "CBMODE");
    CBMODE->addItems({"AUX", "USB", "LSB", "AM", "FM", "CW", "FSK", "ISBU", "ISBL"});
    // Index 3 makes AM the mode on opening.
    CBMODE->setCurrentIndex(3);
    LBBANDW = Named(new QLabel(tr("Bandwidth"), this), "LBBANDW");
    SetFace(LBBANDW, FormKit::ArialFaces, 14);
    CBBANDW = Named(new QComboBox(this), "CBBANDW");
    CBBANDW->addItems({"300", "1000", "3200", "6000", "16000"});
    // Index 3 makes 6000 the bandwidth on opening.
    CBBANDW->setCurrentIndex(3);
    LBAGC = Named(new QLabel(tr("AGC"), this), "LBAGC");
    CBAGC = Named(new QComboBox(this), "CBAGC");
    CBAGC->addItems({"SHORT", "MEDIUM", "LONG", "Link II data", "Link II normal"});
    // Index 0 makes SHORT the AGC setting on opening.
    CBAGC->setCurrentIndex(0);
    for (QComboBox *c : {CBMODE, CBBANDW, CBAGC})
        c->setMinimumWidth(110);

    // Each scan button first gets the palette's button colour. Start and Stop then override it
    // with green and red, so those calls must come after this helper.
    auto button = [this](const char *name, const QString &caption) {
        auto *b = Named(new TJButton(caption, this), name);
        SetFace(b->LCaption(), FormKit::ArialFaces, 14);
        b->SetColor(palette().color(QPalette::Button));
        // All six buttons get at least 48 px of height, including the two whose captions break
        // onto a second line.
        b->setMinimumHeight(48);
        b->setCursor(Qt::PointingHandCursor);
        return b;
    };
    BSTARTScaN = button("BSTARTScaN", tr("Start scan"));
    BSTARTScaN->SetColor(QColor(0x00, 0xff, 0x00));
    BSTOPSCAN = button("BSTOPSCAN", tr("Stop scan"));
    BSTOPSCAN->SetColor(QColor(0xff, 0x00, 0x00));
    BCLEARSCAN = button("BCLEARSCAN", tr("Clear scan"));
    BSAVESCAN = button("BSAVESCAN", tr("Save scan data\nto CSV file"));
    BLOADCSV = button("BLOADCSV", tr("Load scan data\nfrom CSV file"));
    BCLOSEW = button("BCLOSEW", tr("Close window"));

    auto *fields = new QHBoxLayout;
    fields->setSpacing(10);
    for (TJLabeledIntegerEdit *e : {IEFSTART, IEFSTOP, IEFSTEP})
        fields->addWidget(e, 0, Qt::AlignBottom);
    fields->addLayout(Labelled(LBMODE, CBMODE));
    fields->addLayout(Labelled(LBBANDW, CBBANDW));
    fields->addLayout(Labelled(LBAGC, CBAGC));

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    for (TJButton *b : {BSTARTScaN, BSTOPSCAN, BCLEARSCAN, BSAVESCAN, BLOADCSV, BCLOSEW})
        buttons->addWidget(b);

    auto *page = new QVBoxLayout(this);
    // There is no margin at the top or sides, so the chart reaches the window edges. The fields
    // and buttons below get their own 8 px side margins.
    page->setContentsMargins(0, 0, 0, 6);
    page->addWidget(ScanPlot, 1);
    auto *below = new QVBoxLayout;
    below->setContentsMargins(8, 0, 8, 0);
    below->addLayout(fields);
    below->addLayout(buttons);
    page->addLayout(below);
}
