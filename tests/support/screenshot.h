#pragma once
// Saves a picture of a window when OMBRIX_SCREENSHOT_DIR names a folder, so a
// test run can show what the window looked like.
#include <QDir>
#include <QWidget>

inline bool ScreenshotsWanted() { return !qEnvironmentVariableIsEmpty("OMBRIX_SCREENSHOT_DIR"); }

inline void Screenshot(QWidget *w, const QString &name)
{
    if (!ScreenshotsWanted())
        return;
    const QString dir = qEnvironmentVariable("OMBRIX_SCREENSHOT_DIR");
    QDir().mkpath(dir);
    w->grab().save(QDir(dir).filePath(name));
}
