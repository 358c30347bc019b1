#pragma once
// The band scan's curve on a Qt chart: the points as the scan measured them,
// drawn as a step line (a horizontal run to each new x, then a vertical run to
// its y). The points live here; the chart gets them in short line series of
// at most ChunkPoints points each, so adding a point recomputes one short
// series and never the whole curve.
#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <span>
#include <vector>

class TScanSeries : public QObject {
    Q_OBJECT
public:
    static constexpr int ChunkPoints = 64;

    TScanSeries(QChart *chart, QValueAxis *xAxis, QValueAxis *yAxis, QObject *parent = nullptr);

    void Add(double x, double y);
    void AddMany(std::span<const QPointF> points);
    void Clear();
    int Count() const { return static_cast<int>(points.size()); }
    QPointF Point(int i) const { return points[static_cast<std::size_t>(i)]; }
    const std::vector<QPointF> &Points() const { return points; }

    // The x range of the points; false when there are none.
    bool XExtent(double &lo, double &hi) const;
    // The line series on the chart, first to last (for tests and the look).
    QList<QLineSeries *> Pieces() const { return pieces; }

    void SetPen(const QPen &pen);

private:
    QLineSeries *NewPiece();
    void AppendTo(QList<QPointF> &out, std::size_t i) const;

    QChart *chart;
    QValueAxis *xAxis, *yAxis;
    QPen pen;
    std::vector<QPointF> points;
    QList<QLineSeries *> pieces;
    int lastPieceCount = 0;   // points of the last piece, its shared first point included
    double xLo = 0, xHi = 0;
};
