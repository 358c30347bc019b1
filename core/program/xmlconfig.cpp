/*
 * Keeps settings in a QDomDocument whose root element holds one child element per section, with
 * each key as an attribute. Loading goes through ReadRegularFile and LoadFromData, and any failure
 * leaves the document with no root; saving serialises with ToData and hands the bytes to
 * ReplaceFile. Reads find the section through Section, which creates nothing, while writes go
 * through SectionForWrite, which creates the root and the section on demand.
 */
#include "core/program/xmlconfig.h"

#include "core/program/fileio.h"

TXMLConfig::TXMLConfig(const QString &rootName) { Clear(rootName); }

void TXMLConfig::Clear(const QString &rootName)
{
    // Resets fully before adding the XML declaration and the root, so no old content survives
    // Clear.
    doc = QDomDocument();
    doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"),
                                                    QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    doc.appendChild(doc.createElement(rootName));
}

QString TXMLConfig::RootName() const { return doc.documentElement().tagName(); }

bool TXMLConfig::LoadFromData(const QByteArray &data, QString *error)
{
    QDomDocument d;
    QString msg;
    int line = 0, column = 0;
    if (!d.setContent(data, &msg, &line, &column)) {
        // A parse failure discards the old document too, so RootName is then empty.
        doc = QDomDocument();
        if (error)
            *error = QStringLiteral("%1 (line %2, column %3)").arg(msg).arg(line).arg(column);
        return false;
    }
    doc = d;
    return true;
}

bool TXMLConfig::LoadFromFile(const QString &path, QString *error)
{
    // A settings file is a few KB; anything near this size is not one.
    constexpr qint64 MaxFileBytes = 1 << 20;
    QByteArray data;
    QString why;
    // One byte over the limit is requested, so a file of exactly 1 MiB loads and a larger one is
    // detected as too large.
    const TFileRead r = ReadRegularFile(path, MaxFileBytes + 1, data, &why);
    if (r == TFileRead::Ok && data.size() > MaxFileBytes)
        why = QStringLiteral("file too large");
    if (r != TFileRead::Ok || data.size() > MaxFileBytes) {
        doc = QDomDocument();
        if (error)
            *error = r == TFileRead::Missing ? QStringLiteral("no such file") : why;
        return false;
    }
    return LoadFromData(data, error);
}

QByteArray TXMLConfig::ToData() const { return doc.toByteArray(2); }

bool TXMLConfig::SaveToFile(const QString &path, QString *error) const
{
    return ReplaceFile(path, ToData(), error);
}

QDomElement TXMLConfig::Section(const QString &section) const
{
    const QDomElement root = doc.documentElement();
    // firstChildElement gives the first section of that name; a null root gives a null element,
    // which reads treat as missing.
    return section.isEmpty() ? root : root.firstChildElement(section);
}

QDomElement TXMLConfig::SectionForWrite(const QString &section)
{
    QDomElement root = doc.documentElement();
    if (root.isNull()) {
        // A document emptied by a failed load gets a root named Config, whatever name it had
        // before.
        root = doc.createElement(QStringLiteral("Config"));
        doc.appendChild(root);
    }
    if (section.isEmpty())
        return root;
    QDomElement e = root.firstChildElement(section);
    if (e.isNull())
        e = root.appendChild(doc.createElement(section)).toElement();
    return e;
}

bool TXMLConfig::HasValue(const QString &section, const QString &key) const
{
    const QDomElement e = Section(section);
    return !e.isNull() && e.hasAttribute(key);
}

QString TXMLConfig::GetValue(const QString &section, const QString &key, const QString &def) const
{
    const QDomElement e = Section(section);
    if (e.isNull() || !e.hasAttribute(key))
        return def;
    return e.attribute(key);
}

int32_t TXMLConfig::GetValue(const QString &section, const QString &key, int32_t def) const
{
    if (!HasValue(section, key))
        return def;
    bool ok = false;
    // " 42 " gives 42; "4.2" or "0x2A" fails and gives def.
    const int v = Section(section).attribute(key).trimmed().toInt(&ok, 10);   // C locale
    return ok ? v : def;
}

bool TXMLConfig::GetValue(const QString &section, const QString &key, bool def) const
{
    if (!HasValue(section, key))
        return def;
    const QString v = Section(section).attribute(key);
    if (v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (v.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return def;
}

void TXMLConfig::SetValue(const QString &section, const QString &key, const QString &value)
{
    SectionForWrite(section).setAttribute(key, value);
}

void TXMLConfig::SetValue(const QString &section, const QString &key, int32_t value)
{
    SetValue(section, key, QString::number(value));
}

void TXMLConfig::SetValue(const QString &section, const QString &key, bool value)
{
    // Written capitalised; GetValue accepts any letter case.
    SetValue(section, key, value ? QStringLiteral("True") : QStringLiteral("False"));
}
