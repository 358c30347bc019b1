#pragma once
// A small XML settings store: values addressed by section and key, every key an
// attribute of its section's element under the root. Reads take a default.
#include <QByteArray>
#include <QDomDocument>
#include <QString>
#include <cstdint>

class TXMLConfig {
public:
    // An empty document with the given root element.
    explicit TXMLConfig(const QString &rootName = QStringLiteral("Config"));

    // Replaces the document by the file's. False when the file is missing, not a
    // regular file, unreadable, larger than 1 MB or not well-formed; the store is
    // then empty and `error` says why.
    bool LoadFromFile(const QString &path, QString *error = nullptr);
    bool LoadFromData(const QByteArray &data, QString *error = nullptr);

    // Writes the whole document to a temporary file renamed over `path` once it
    // is on disk, so the old file survives a failed write (ReplaceFile).
    bool SaveToFile(const QString &path, QString *error = nullptr) const;
    QByteArray ToData() const;

    // Starts again from nothing with the given root element.
    void Clear(const QString &rootName);
    QString RootName() const;

    // An empty section addresses the root element itself.
    bool HasValue(const QString &section, const QString &key) const;
    QString GetValue(const QString &section, const QString &key, const QString &def) const;
    QString GetValue(const QString &section, const QString &key, const char *def) const
    {
        return GetValue(section, key, QString::fromUtf8(def));
    }
    // Decimal integers; a missing or malformed text gives `def`.
    int32_t GetValue(const QString &section, const QString &key, int32_t def) const;
    // "True"/"False" in any letter case; anything else gives `def`.
    bool GetValue(const QString &section, const QString &key, bool def) const;

    void SetValue(const QString &section, const QString &key, const QString &value);
    void SetValue(const QString &section, const QString &key, const char *value)
    {
        SetValue(section, key, QString::fromUtf8(value));
    }
    void SetValue(const QString &section, const QString &key, int32_t value);
    void SetValue(const QString &section, const QString &key, bool value);

private:
    QDomElement Section(const QString &section) const;
    QDomElement SectionForWrite(const QString &section);
    QDomDocument doc;
};
