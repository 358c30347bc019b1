#pragma once
// Small helpers shared by the auxiliary windows' layouts.
#include <QFont>
#include <QString>
#include <QStringList>
#include <QWidget>

// Gives a control its design name, the name tests and the code find it by.
template <class T> T *Named(T *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A font of the first installed family of `families`, `px` pixels high.
inline QFont PixelFont(const QStringList &families, int px)
{
    QFont f;
    f.setFamilies(families);
    f.setPixelSize(px);
    return f;
}

inline QFont ArialFont(int px) { return PixelFont({"Arial", "Liberation Sans", "DejaVu Sans"}, px); }
