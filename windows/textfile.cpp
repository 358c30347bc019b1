/*
 * Reads a whole file as UTF-8 text, which is empty when the file cannot be opened, and tells
 * whether a path names a plain file.
 */
#include "windows/textfile.h"

#include <QFile>
#include <QFileInfo>

QString ReadTextFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

bool IsPlainFile(const std::string &path) { return QFileInfo(QString::fromStdString(path)).isFile(); }
