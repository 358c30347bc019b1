#include "windows/uscanwindow.h"

#include <QCloseEvent>
#include <QShowEvent>
#include <QtCharts/QChart>
#include <QtCharts/QValueAxis>

#include "receiver/de3701.h"
#include "receiver/logic/axisticks.h"
#include "windows/windowplace.h"

TFSCAN::TFSCAN(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName("FSCAN");
    BuildForm();
    Wire();
    FSCAN = this;
}

void TFSCAN::Wire()
{
    connect(ScanChart, &QChart::plotAreaChanged, this, [this] { UpdateAxisMarks(); });
    connect(BottomAxis, &QValueAxis::rangeChanged, this, [this] { UpdateAxisMarks(); });
}

// Marks a readable distance apart whatever the window's size and the range:
// up to 20 intervals 50 to 200 pixels apart on the frequency axis, about 10
// on the level axis.
void TFSCAN::UpdateAxisMarks()
{
    const QRectF area = ScanChart->plotArea();
    const auto apply = [](QValueAxis *axis, const TAxisTicks &t) {
        axis->setTickType(QValueAxis::TicksDynamic);
        axis->setTickAnchor(t.Anchor);
        axis->setTickInterval(t.Interval);
    };
    apply(BottomAxis, ChooseTicks(BottomAxis->min(), BottomAxis->max(), area.width(), 20, 50, 200));
    apply(LeftAxis, ChooseTicks(LeftAxis->min(), LeftAxis->max(), area.height(), 10, 20, 100));
}

TFSCAN::~TFSCAN()
{
    if (FSCAN == this)
        FSCAN = nullptr;
}

void TFSCAN::showEvent(QShowEvent *e)
{
    if (!e->spontaneous())
        CentreOnMainWindow(this);
    QWidget::showEvent(e);
}

void TFSCAN::closeEvent(QCloseEvent *e) { QWidget::closeEvent(e); }
