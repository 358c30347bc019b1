#pragma once
// The band scan's curve on a Qt chart. Every point lives here, in the
// window's compact array; the chart gets only what its pixels can show: the
// curve reduced to columns of half a pixel (first, lowest, highest and
// last point of each run of points in one column), drawn as a step line (a
// horizontal run to each new x, then a vertical run to its y). The reduction is made
// again when the plot area or an axis changes and extended point by point
// while a scan adds points. It is split into line series: at most eight when
// the reduction is made again, then series of PiecePoints reduced points as a
// scan extends it, so a new point redraws only the last series.
#include <QList>
#include <QObject>
#include <QPen>
#include <QPointer>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <vector>

#include "core/windows/curvecolumns.h"
#include "core/windows/scanpoints.h"

class QWidget;

class TScanSeries : public QObject {
    Q_OBJECT
public:
    // Reduced points per series while a scan adds them.
    static constexpr std::size_t PiecePoints = 64;
    // Columns of half a pixel: a run of many points, drawn smoothed with a
    // pen two pixels wide, then inks nearly as wide a stripe as all its
    // points did, at half the points of quarter-pixel columns.
    static constexpr int ColumnsPerPixel = 2;

    // `view` shows the chart; its pixel ratio counts the device's pixels.
    TScanSeries(QChart *chart, QValueAxis *xAxis, QValueAxis *yAxis, QWidget *view,
                QObject *parent = nullptr);

    // False, and nothing added, when there is no memory for the point.
    bool Add(double x, double y);
    // A whole curve in place of the one there is (a loaded file).
    void Replace(TScanPoints &&points);
    void Clear();

    int Count() const { return static_cast<int>(points.Size()); }
    const TScanPoints &Points() const { return points; }
    bool XExtent(double &lo, double &hi) const { return points.XExtent(lo, hi); }

    // What the chart draws: the reduced curve and the plot it was made for,
    // and the line series that carry it, first to last.
    const TColumnCurve &Columns() const { return columns; }
    QList<QLineSeries *> Pieces() const;

    void SetPen(const QPen &pen);
    // The plot as it is now; makes the reduction again when it differs.
    void Follow();

private:
    TPlotMap CurrentMap() const;
    void Rebuild();
    QLineSeries *NewPiece();
    void DrawPiece(std::size_t k);
    void TrimPieces(std::size_t count);

    QChart *chart;
    QValueAxis *xAxis, *yAxis;
    QPointer<QWidget> view;
    QPen pen;
    TScanPoints points;
    TColumnCurve columns;
    std::vector<QLineSeries *> pieces;
    std::vector<std::size_t> starts;   // each piece's first reduced point
};
