#include "windows/scanseries.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {
// A reduced curve made in one go gets at most about this many series: a
// curve that no column reduces (points in no order) stays a few series.
constexpr std::size_t RebuiltPieces = 8;
// Before the chart is laid out: more columns than any screen has.
constexpr int UnlaidColumns = 16384;
constexpr double UnlaidRows = 2048;
}   // namespace

TScanSeries::TScanSeries(QChart *chart, QValueAxis *xAxis, QValueAxis *yAxis, QWidget *view, QObject *parent)
    : QObject(parent), chart(chart), xAxis(xAxis), yAxis(yAxis), view(view)
{
    columns.Reset(CurrentMap());
    connect(chart, &QChart::plotAreaChanged, this, &TScanSeries::Follow);
    connect(xAxis, &QValueAxis::rangeChanged, this, &TScanSeries::Follow);
    connect(yAxis, &QValueAxis::rangeChanged, this, &TScanSeries::Follow);
}

void TScanSeries::SetPen(const QPen &p)
{
    pen = p;
    for (QLineSeries *s : pieces)
        s->setPen(pen);
}

QList<QLineSeries *> TScanSeries::Pieces() const
{
    return QList<QLineSeries *>(pieces.begin(), pieces.end());
}

TPlotMap TScanSeries::CurrentMap() const
{
    const QRectF area = chart->plotArea();
    const double ratio = view ? view->devicePixelRatioF() : 1.0;
    TPlotMap m;
    m.XLo = xAxis->min();
    m.XHi = xAxis->max();
    m.YLo = yAxis->min();
    m.YHi = yAxis->max();
    const bool laidOut = area.width() >= 1 && area.height() >= 1;
    m.Columns = laidOut ? std::max(1, int(std::ceil(area.width() * ratio * ColumnsPerPixel))) : UnlaidColumns;
    m.Rows = laidOut ? area.height() * ratio : UnlaidRows;
    return m;
}

void TScanSeries::Follow()
{
    if (!(CurrentMap() == columns.Map()))
        Rebuild();
}

QLineSeries *TScanSeries::NewPiece()
{
    auto *s = new QLineSeries(this);
    s->setPen(pen);
    s->setPointsVisible(false);
    s->setPointLabelsVisible(false);
    chart->addSeries(s);
    s->attachAxis(xAxis);
    s->attachAxis(yAxis);
    return s;
}

// The step line of piece k: from the last point of the piece before it (so
// the line stays whole), a horizontal then a vertical run to each point.
void TScanSeries::DrawPiece(std::size_t k)
{
    const std::vector<TScanPoint> &r = columns.Points();
    const std::size_t begin = starts[k];
    const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : r.size();
    QList<QPointF> line;
    line.reserve(qsizetype(2 * (end - begin) + 1));
    for (std::size_t i = begin; i < end; ++i) {
        if (i == 0) {
            line.append(QPointF(r[0].X, r[0].Y));
            continue;
        }
        if (i == begin)
            line.append(QPointF(r[i - 1].X, r[i - 1].Y));
        line.append(QPointF(r[i].X, r[i - 1].Y));
        line.append(QPointF(r[i].X, r[i].Y));
    }
    pieces[k]->replace(line);
}

void TScanSeries::TrimPieces(std::size_t count)
{
    while (pieces.size() > count) {
        QLineSeries *s = pieces.back();
        pieces.pop_back();
        chart->removeSeries(s);
        delete s;
    }
    while (pieces.size() < count)
        pieces.push_back(NewPiece());
}

void TScanSeries::Rebuild()
{
    columns.Rebuild(points.View(), CurrentMap());
    const std::size_t reduced = columns.Points().size();
    const std::size_t per = std::max(PiecePoints, (reduced + RebuiltPieces - 1) / RebuiltPieces);
    // Only the last column run can still grow (Add): it must lie wholly in
    // the last piece, whose start moves back to the run's start.
    starts.clear();
    if (reduced > 0)
        starts.push_back(0);
    for (std::size_t s = per; s < reduced; s += per)
        starts.push_back(s);
    if (starts.size() > 1 && columns.LastRunStart() < starts.back()) {
        // The last run must be wholly the last piece's.
        starts.back() = columns.LastRunStart();
        if (starts.back() <= starts[starts.size() - 2])
            starts.pop_back();
    }
    TrimPieces(starts.size());
    for (std::size_t k = 0; k < pieces.size(); ++k)
        DrawPiece(k);
}

bool TScanSeries::Add(double x, double y)
{
    if (!points.Append({x, y}))
        return false;
    const std::size_t from = columns.Extend({x, y});
    // A new run opens a new piece once the last one is long enough.
    if (starts.empty() || (columns.StartedRun() && from - starts.back() >= PiecePoints)) {
        starts.push_back(from);
        pieces.push_back(NewPiece());
    }
    DrawPiece(pieces.size() - 1);
    return true;
}

void TScanSeries::Replace(TScanPoints &&loaded)
{
    points = std::move(loaded);
    Rebuild();
}

void TScanSeries::Clear()
{
    points.Clear();
    columns.Reset(CurrentMap());
    starts.clear();
    TrimPieces(0);
    ReturnFreedMemory();
}
