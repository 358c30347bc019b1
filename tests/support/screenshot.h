#pragma once
// Saves a picture of a window when OMBRIX_SCREENSHOT_DIR names a folder, so a
// test run can show what the window looked like.
#include <QDir>
#include <QWidget>

inline void Screenshot(QWidget *w, const QString &name)
{
    const QByteArray dir = qgetenv("OMBRIX_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        w->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(name));
}
