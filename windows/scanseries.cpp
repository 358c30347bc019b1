#include "windows/scanseries.h"

#include <algorithm>

namespace {
// Points loaded in one go go into longer pieces: they are built once, before
// the chart sees them, and fewer series keep the chart quick.
constexpr int BatchChunkPoints = 16384;
}   // namespace

TScanSeries::TScanSeries(QChart *chart, QValueAxis *xAxis, QValueAxis *yAxis, QObject *parent)
    : QObject(parent), chart(chart), xAxis(xAxis), yAxis(yAxis)
{
}

void TScanSeries::SetPen(const QPen &p)
{
    pen = p;
    for (QLineSeries *s : pieces)
        s->setPen(pen);
}

QLineSeries *TScanSeries::NewPiece()
{
    auto *s = new QLineSeries(this);
    s->setPen(pen);
    s->setPointsVisible(false);
    s->setPointLabelsVisible(false);
    return s;
}

// The step from point i - 1 to point i, or point i alone when it opens the curve.
void TScanSeries::AppendTo(QList<QPointF> &out, std::size_t i) const
{
    if (i > 0)
        out.append(QPointF(points[i].x(), points[i - 1].y()));
    out.append(points[i]);
}

void TScanSeries::Add(double x, double y)
{
    points.emplace_back(x, y);
    const std::size_t i = points.size() - 1;
    if (i == 0) {
        xLo = xHi = x;
    } else {
        xLo = std::min(xLo, x);
        xHi = std::max(xHi, x);
    }
    QList<QPointF> step;
    if (pieces.isEmpty() || lastPieceCount >= ChunkPoints) {
        // A new piece begins where the last one ended, so the line stays whole.
        QLineSeries *piece = NewPiece();
        if (i > 0)
            piece->append(points[i - 1]);
        chart->addSeries(piece);
        piece->attachAxis(xAxis);
        piece->attachAxis(yAxis);
        pieces.append(piece);
        lastPieceCount = i > 0 ? 1 : 0;
    }
    AppendTo(step, i);
    pieces.last()->append(step);
    ++lastPieceCount;
}

void TScanSeries::AddMany(std::span<const QPointF> more)
{
    if (more.empty())
        return;
    std::size_t i = points.size();
    if (i == 0) {
        xLo = xHi = more.front().x();
    }
    for (const QPointF &p : more) {
        xLo = std::min(xLo, p.x());
        xHi = std::max(xHi, p.x());
    }
    points.insert(points.end(), more.begin(), more.end());
    while (i < points.size()) {
        QLineSeries *piece = NewPiece();
        QList<QPointF> line;
        int count = 0;
        if (i > 0) {
            line.append(points[i - 1]);
            count = 1;
        }
        for (; i < points.size() && count < BatchChunkPoints; ++i, ++count)
            AppendTo(line, i);
        piece->replace(line);
        chart->addSeries(piece);
        piece->attachAxis(xAxis);
        piece->attachAxis(yAxis);
        pieces.append(piece);
        lastPieceCount = count;
    }
}

void TScanSeries::Clear()
{
    for (QLineSeries *s : pieces) {
        chart->removeSeries(s);
        delete s;
    }
    pieces.clear();
    points.clear();
    lastPieceCount = 0;
}

bool TScanSeries::XExtent(double &lo, double &hi) const
{
    if (points.empty())
        return false;
    lo = xLo;
    hi = xHi;
    return true;
}
