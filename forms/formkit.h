#pragma once
// Small helpers of the auxiliary windows' layouts.
#include <QFont>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "mainwindow/widgets.h"

namespace FormKit {

template <class T> T *Named(T *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A font of the given family (with fall-backs of the same kind) and height in pixels.
inline void SetFace(QWidget *w, const QStringList &families, int height, bool bold = false,
                    bool italic = false)
{
    QFont f = w->font();
    f.setFamilies(families);
    f.setBold(bold);
    f.setItalic(italic);
    if (families.contains(QStringLiteral("Monospace")))
        f.setStyleHint(QFont::Monospace);
    w->setFont(f);
    SetFontHeight(w, height);
}

inline const QStringList SansFaces{"Sans", "DejaVu Sans", "Liberation Sans"};
inline const QStringList ArialFaces{"Arial", "Liberation Sans", "DejaVu Sans"};
inline const QStringList MonoFaces{"DejaVu Sans Mono", "Liberation Mono", "Monospace"};
inline const QStringList NotoMonoFaces{"Noto Mono", "DejaVu Sans Mono", "Liberation Mono", "Monospace"};

}   // namespace FormKit
