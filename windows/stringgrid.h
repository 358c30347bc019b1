#pragma once
// A grid of text cells whose row 0 is the header row and whose column 0 is a
// fixed column, addressed as Cells(column, row) like the dialogs expect.
#include <QTableWidget>

class TStringGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit TStringGrid(int columns, QWidget *parent = nullptr);

    int RowCount() const { return rowCount() + 1; }   // the header row included
    void SetRowCount(int rows);                       // the header row included, at least 1
    QString Cells(int column, int row) const;
    void SetCells(int column, int row, const QString &text);
};
