/*
 * Maps the caller's row 0 onto the horizontal header and each later row r onto table row r - 1.
 * Only cells in new rows are created here, and column 0 of each new row is read-only.
 */
#include "windows/stringgrid.h"

#include <QHeaderView>

TStringGrid::TStringGrid(int columns, QWidget *parent) : QTableWidget(0, columns, parent)
{
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void TStringGrid::SetRowCount(int rows)
{
    const int old = rowCount();
    // For example, SetRowCount(5) keeps four table rows. A count of 0 or below keeps only the
    // header, with no table rows.
    setRowCount(std::max(rows, 1) - 1);
    // Only rows added by this call get items, so SetCells can use item() on any row after the
    // header.
    for (int r = old; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c) {
            auto *item = new QTableWidgetItem;
            if (c == 0)   // the fixed column is not edited
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            setItem(r, c, item);
        }
}

QString TStringGrid::Cells(int column, int row) const
{
    if (row == 0) {
        const QTableWidgetItem *h = horizontalHeaderItem(column);
        return h ? h->text() : QString();
    }
    // Row 3, for example, reads table row 2; a cell with no item gives an empty string.
    const QTableWidgetItem *i = item(row - 1, column);
    return i ? i->text() : QString();
}

void TStringGrid::SetCells(int column, int row, const QString &text)
{
    // Rows are counted with the header, so a row equal to RowCount is out of range and ignored.
    if (column < 0 || column >= columnCount() || row < 0 || row >= RowCount())
        return;
    if (row == 0) {
        setHorizontalHeaderItem(column, new QTableWidgetItem(text));
        return;
    }
    item(row - 1, column)->setText(text);
}
