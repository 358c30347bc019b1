#pragma once
// The text of a documentation file; empty when it cannot be read.
#include <QString>
#include <string>

QString ReadTextFile(const QString &path);
bool IsPlainFile(const std::string &path);
