/*
 * Keeps the folder path ending in a slash so FileName can join it to an item's text. SetDirectory
 * always refreshes the list, and UpdateFileList rebuilds it with signals blocked and no row left
 * current.
 */
#include "windows/filelistbox.h"

#include <QDir>

TFileListBox::TFileListBox(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void TFileListBox::SetDirectory(const QString &dir)
{
    directory = dir;
    // For example, "States" becomes "States/", so a selected "a.txt" gives "States/a.txt". An
    // empty folder stays empty and lists nothing.
    if (!directory.isEmpty() && !directory.endsWith('/'))
        directory += '/';
    UpdateFileList();
}

void TFileListBox::UpdateFileList()
{
    // Rebuilding the items is no choice of the user: no selection-change reports.
    const QSignalBlocker quiet(this);
    clear();
    if (directory.isEmpty())
        return;
    const QStringList names = QDir(directory).entryList(QDir::Files, QDir::Name);
    addItems(names);
    // No row is current after a refresh, so nothing reads as selected until a file is picked.
    setCurrentRow(-1);
}

QString TFileListBox::FileName() const
{
    const QList<QListWidgetItem *> selected = selectedItems();
    if (selected.isEmpty() || directory.isEmpty())
        return QString();
    return directory + selected.first()->text();
}

bool TFileListBox::SelectFile(const QString &name)
{
    const QList<QListWidgetItem *> found = findItems(name, Qt::MatchExactly);
    if (found.isEmpty())
        return false;
    setCurrentItem(found.first());
    found.first()->setSelected(true);
    return true;
}

void TFileListBox::ClearSelection()
{
    clearSelection();
    // NoUpdate moves the current index away without touching the selection that was just cleared.
    setCurrentRow(-1, QItemSelectionModel::NoUpdate);
}
