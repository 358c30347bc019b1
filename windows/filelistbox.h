#pragma once
// A list of the plain files of one folder, sorted by name: the manager's view
// of "States/" or "Channels/". It shows what was on disk at its last refresh.
#include <QListWidget>

class TFileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TFileListBox(QWidget *parent = nullptr);

    QString Directory() const { return directory; }
    // The folder to list (ending in "/" or not); the list is refreshed.
    void SetDirectory(const QString &dir);
    void UpdateFileList();
    // Full path of the selected file; empty when nothing is selected.
    QString FileName() const;
    // Selects the file of that name (without folder), if listed.
    bool SelectFile(const QString &name);
    void ClearSelection();

private:
    QString directory;
};
